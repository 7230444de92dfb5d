// The main window's two print commands: the formula report with and without prices, laid
// out in the report window, which is made at its first use.
#include "report/window/report_commands.h"

#include "database/window/database_menus.h"
#include "display/window/sheet_format.h"
#include "platform/dialogs.h"
#include "platform/window/ui_placement.h"
#include "record/handler_guard.h"
#include "record/window/pick_lists.h"
#include "record/window/sheet.h"
#include "record/window/sheet_binder.h"
#include "report/window/form_wek_dayin.h"
#include "report/report_formula.h"

#include <new>

namespace talvenor {

ReportCommands::ReportCommands(QWidget* mainWindow, AppState& state, const SheetBinder& binder, Sheet& sheet,
                               PickLists& pickLists, SheetFormat& format, DatabaseMenus& databases, Doors doors)
    : makeReportWindow([&state] {
          auto* w = new wek_dayin();
          w->programDir = state.programDir;
          return w;
      }),
      mainWindow_(mainWindow), state_(state), binder_(binder), sheet_(sheet), pickLists_(pickLists), format_(format),
      databases_(databases), doors_(std::move(doors))
{
}

ReportCommands::~ReportCommands() = default;

QMainWindow* ReportCommands::reportWindow() const { return reportWindow_; }

void ReportCommands::prepareSheetForPrint()
{
    pickLists_.Form_Click();
    printed_ = binder_.read();
    format_.formatSheetNumbers(printed_);   // reports its own failure; the print goes on with the sheet as it is
    // Whatever the panels showed, the report's sheet has the remarks open.
    sheet_.openRemarks();
}

wek_dayin* ReportCommands::showReportWindow()
{
    auto* w = qobject_cast<wek_dayin*>(reportWindow_.data());
    if (!w) {
        try {
            w = makeReportWindow ? makeReportWindow() : nullptr;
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
        openBesideMain(w, mainWindow_, doors_.menuBarRect ? doors_.menuBarRect() : QRect());
    }
    // Every report comes to the front: restored when it was minimised (a maximised window
    // stays maximised), above the main window, and active, so that the user sees it refilled.
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void ReportCommands::closeReportWindow()
{
    if (reportWindow_) reportWindow_->close();
}

void ReportCommands::dayin_Click()
{
    if (databases_.refusedWithoutDatabase(QStringLiteral("打印"))) {
        state_.dayinfangshi = PrintMode::Plain;
        return;
    }
    const bool withPrices = state_.dayinfangshi == PrintMode::WithPrices;
    if (!withPrices) prepareSheetForPrint();
    if (wek_dayin* w = showReportWindow())
        layOutFormulaReport(w->ReportX1->grid(), printed_, state_.companyName, withPrices);
    state_.dayinfangshi = PrintMode::Plain;
}

void ReportCommands::hanbeizhudayin_Click()
{
    if (databases_.refusedWithoutDatabase(QStringLiteral("打印")))
        return;
    runHandler(QStringLiteral("含价格打印_出现错误!,错误号:"), [&] {
        prepareSheetForPrint();
        state_.dayinfangshi = PrintMode::WithPrices;
        dayin_Click();
    });
}

}  // namespace talvenor
