#pragma once
// The two print commands of 文件: the formula report without and with prices, laid out in
// the report window, which is made at its first use and closes with the main window.
#include "record/app_state.h"
#include "record/sheet_value.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;

namespace talvenor {

class DatabaseMenus;
class PickLists;
class Sheet;
class SheetBinder;
class SheetFormat;
class wek_dayin;

class ReportCommands {
public:
    struct Doors {
        // Where the menu bar's captions lie on the screen: the report window opens clear
        // of them, so the menus stay a click away.
        std::function<QRect()> menuBarRect;
    };

    ReportCommands(QWidget* mainWindow, AppState& state, const SheetBinder& binder, Sheet& sheet, PickLists& pickLists,
                   SheetFormat& format, DatabaseMenus& databases, Doors doors);
    ~ReportCommands();
    ReportCommands(const ReportCommands&) = delete;
    ReportCommands& operator=(const ReportCommands&) = delete;

    // "打印(&P)": the sheet as the formula report, without prices unless the print mode
    // asks for them; the print mode is plain after every run.
    void dayin_Click();
    // "含价格打印(&D)": the sheet prepared, the print mode set, the report with prices.
    void hanbeizhudayin_Click();
    // The report window, made on first use and shown (again) modeless, restored, in front and
    // active; nullptr, after one message, when it cannot be made.
    wek_dayin* showReportWindow();
    void closeReportWindow();
    QMainWindow* reportWindow() const;
    // Makes the report window (a fresh one in the program's folder); tests put their own
    // here to meet one that cannot be made.
    std::function<wek_dayin*()> makeReportWindow;

private:
    // The sheet made ready for a report: pick lists hidden, numbers formatted, the remarks
    // panel open (and the lab-result correction panel closed). What the report shows is
    // kept in `printed_`; in browse state the record's boxes keep the stored texts.
    void prepareSheetForPrint();

    QWidget* mainWindow_;
    AppState& state_;
    const SheetBinder& binder_;
    Sheet& sheet_;
    PickLists& pickLists_;
    SheetFormat& format_;
    DatabaseMenus& databases_;
    Doors doors_;
    QPointer<QMainWindow> reportWindow_;
    SheetValue printed_;
};

}  // namespace talvenor
