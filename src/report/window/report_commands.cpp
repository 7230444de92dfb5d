// The main window's two print commands: the formula report with and without prices, laid
// out in the report window, which is made at its first use.
#include "app/window/form1.h"

#include "platform/window/ui_controls.h"
#include "platform/window/ui_placement.h"
#include "record/handler_guard.h"
#include "report/window/form_wek_dayin.h"
#include "report/report_formula.h"

#include <new>

namespace talvenor {

ReportCommands::ReportCommands(QWidget* mainWindow, AppState& state, const SheetBinder& binder, Sheet& sheet,
                               PickLists& pickLists, SheetFormat& format, DatabaseMenus& databases)
    : mainWindow_(mainWindow), state_(state), binder_(binder), sheet_(sheet), pickLists_(pickLists), format_(format),
      databases_(databases)
{
}

ReportCommands::~ReportCommands() = default;

void Form1::prepareSheetForPrint()
{
    Form_Click();
    geshihuashuzi_Click();   // reports its own failure; the print goes on with the sheet as it is
    // Whatever the panel's state and its menu item, the last toggle made opens it.
    if (Frame2->isHidden()) beizhu_Click();
    if (state_.openPanel != OpenPanel::Remarks) {
        beizhu_Click();
    } else {
        beizhu_Click();
        beizhu_Click();
    }
}

wek_dayin* Form1::showReportWindow()
{
    auto* w = qobject_cast<wek_dayin*>(reportWindow_.data());
    if (!w) {
        try {
            // The part's maker when one was put there, else the window's own.
            const std::function<wek_dayin*()>& make = reports_->makeReportWindow ? reports_->makeReportWindow
                                                                                 : makeReportWindow;
            w = make ? make() : nullptr;
        } catch (const std::bad_alloc&) {
            w = nullptr;
        }
        if (!w || !w->ReportX1) {
            delete w;
            msgBox(QStringLiteral("打印窗口无法打开,不能打印报表。"));
            return nullptr;
        }
        reportWindow_ = w;
        // It opens where the menu captions stay in sight, so the menus are a click away.
        QRect captions;
        for (const VbLabel* l : Lab_caidan) captions |= QRect(l->mapToGlobal(QPoint()), l->size());
        openBesideMain(w, this, captions);
    }
    w->show();
    w->raise();
    return w;
}

void Form1::closeReportWindow()
{
    if (reportWindow_) reportWindow_->close();
}

void Form1::dayin_Click()
{
    if (refusedWithoutDatabase(QStringLiteral("打印"))) {
        state_.dayinfangshi = PrintMode::Plain;
        return;
    }
    const bool withPrices = state_.dayinfangshi == PrintMode::WithPrices;
    if (!withPrices) prepareSheetForPrint();
    if (wek_dayin* w = showReportWindow())
        layOutFormulaReport(w->ReportX1->grid(), sheetValue(), state_.companyName, withPrices);
    state_.dayinfangshi = PrintMode::Plain;
}

void Form1::hanbeizhudayin_Click()
{
    if (refusedWithoutDatabase(QStringLiteral("打印")))
        return;
    runHandler(QStringLiteral("含价格打印_出现错误!,错误号:"), [&] {
        prepareSheetForPrint();
        state_.dayinfangshi = PrintMode::WithPrices;
        dayin_Click();
    });
}

}  // namespace talvenor
