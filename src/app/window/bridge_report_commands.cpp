// The report commands' part, made with its doors; the main window's old functions forward
// to it.
#include "app/window/form1.h"

#include "report/window/form_wek_dayin.h"

namespace talvenor {

void Form1::makeReportCommands()
{
    ReportCommands::Doors doors;
    doors.menuBarRect = [this] {
        QRect bar;
        for (const VbLabel* l : sheetMouse_->Lab_caidan()) bar |= QRect(l->mapToGlobal(QPoint()), l->size());
        return bar;
    };
    reports_ = std::make_unique<ReportCommands>(this, state_, binder(), *sheet_, *pickLists_, *sheetFormat_,
                                                *databaseMenus_, std::move(doors));
    // A maker the tests put into the window's controls goes before the part's own.
    reports_->makeReportWindow = [this, own = std::move(reports_->makeReportWindow)] {
        return makeReportWindow ? makeReportWindow() : own();
    };
}

void Form1::aliasReportCommands() {}

void Form1::dayin_Click() { reports_->dayin_Click(); }
void Form1::hanbeizhudayin_Click() { reports_->hanbeizhudayin_Click(); }
wek_dayin* Form1::showReportWindow() { return reports_->showReportWindow(); }
void Form1::closeReportWindow() { reports_->closeReportWindow(); }

}  // namespace talvenor
