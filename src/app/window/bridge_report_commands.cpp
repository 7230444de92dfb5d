// The report commands' part while their code lives in the main window: its functions
// forward to the main window's.
#include "app/window/form1.h"

#include "report/window/form_wek_dayin.h"

namespace talvenor {

void Form1::makeReportCommands()
{
    makeReportWindow = [this] {
        auto* w = new wek_dayin();
        w->programDir = programDir();
        return w;
    };

    reports_ = std::make_unique<ReportCommands>(this, state_, binder(), *sheet_, *pickLists_, *sheetFormat_,
                                                *databaseMenus_);
    reports_->legacy_ = this;
}

void Form1::aliasReportCommands() {}

void ReportCommands::dayin_Click() { legacy_->dayin_Click(); }
void ReportCommands::hanbeizhudayin_Click() { legacy_->hanbeizhudayin_Click(); }
wek_dayin* ReportCommands::showReportWindow() { return legacy_->showReportWindow(); }
void ReportCommands::closeReportWindow() { legacy_->closeReportWindow(); }
QMainWindow* ReportCommands::reportWindow() const { return legacy_->reportWindow(); }

}  // namespace talvenor
