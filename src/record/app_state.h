#pragma once
// The main window's state without its widgets: the flags its handlers pass one another,
// the pending operation of the record edit cycle, the options of the calculation strip,
// which panel the tools menu has open, the database bookkeeping and the settings record.
// The windows display and edit it; a caption or a box is never read back to learn it.
// Texts the user sees (menu captions, messages) are made from it where they are shown.
#include "record/settings_columns.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace talvenor {

// The start flag (qidongbiaozhi): pending from the load until the first refresh pass has
// run the start-up step. The sort's start-up fallback reads it while the step runs.
enum class StartFlag { Idle, Pending };

// The stop request (tingzhibiaozhi) of a running calculation: the stop button and Esc
// make it, the run takes it.
enum class StopRequest { None, Requested };

// The pending operation of the record edit cycle (bianjicaozuo).
enum class PendingOperation { None, Add, Copy, Modify, Delete, CopyToDatabase };
// Its name in messages: "添加", "复制", "修改", "删除", "复制到数据库"; "" for none.
QString operationText(PendingOperation operation);

// The print mode (dayinfangshi): with prices only for the print that asked for them.
enum class PrintMode { Plain, WithPrices };

// The reason of a database switch (fuzhidaobiaozhi): the user's choice from the menu (with
// its question and password), or the copy-to joining its target or going back after a cancel.
enum class SwitchReason { Chosen, CopyTo, CopyToCancel };

// The requery flag (shuaxinbiaozhi): a copy-to marks it pending; the date sort and the
// searches, which read the table anew, mark it done.
enum class RequeryFlag { None, Pending, Done };

// The panel the tools menu has open in the place the remarks and the lab-result correction
// panel share: opening one closes the other's item. The remarks are open at the start.
enum class OpenPanel { None, Remarks, LabCorrection };

// The calculation strip's options, as its controls show them.
struct CalculationOptions {
    bool exact = false;          // 精确方式 (Check2)
    bool fixedTotal = true;      // 固定总量 (Check3)
    bool pricePriority = true;   // 价格优先 (Check4)
    bool newVersion = false;     // 用新版 (Check5)
    QString total = QStringLiteral("1000");   // the batch total (Combo1)
    QString precision = QStringLiteral("2");  // the precision (Combo2)
    std::array<int, 7> quzhengshu{1, 1, 1, 1, 1, 1, 1};   // rounding units of all and of each item
};

// A record by what identifies it in its database, whatever the sheet's boxes show: the
// database file and the record's rowid in it.
struct RecordMark {
    QString database;                   // the database file's path
    std::optional<std::int64_t> rowid;  // nothing: no record was current
};

// The edit cycle: what the edit menu began and on which record.
struct EditCycle {
    PendingOperation bianjicaozuo = PendingOperation::None;   // the pending operation
    RecordMark startRecord;                // the record the edit began on
    QString givenNumber;                   // the number the program gave a new record
    int zhizheng = 0;                      // saved record position

    // An edit begins its operation (None: the copy-to submenu opened, nothing pending yet).
    void begin(PendingOperation operation) { bianjicaozuo = operation; }
    // A cancel reads the table again and returns to the record the edit began on, except
    // after a modify, which stayed on its record.
    bool cancelReturnsToRecord() const { return bianjicaozuo != PendingOperation::Modify; }
    // A cancel after a copy-to also returns to the database it began in.
    bool cancelReturnsToSource() const { return bianjicaozuo == PendingOperation::CopyToDatabase; }
};

// The formula databases: the one a dialog is about to act on and the copy-to's way back.
struct DatabaseState {
    QString current;            // the database the settings name, as the database menus were last built
    QString shujukumingcheng;   // database named while the password dialog asks
    QString yuanshujuku;        // file name of the database a copy-to began in
    double bianhaomax = 0;      // largest formula number of the current database
    // The last pass met labels alike but for blanks, or none was made: then any write may
    // change which label stands for a product, and the labels are read again after it.
    bool labelsAlike = true;
    QStringList labels;         // the query menu's product labels, ascending
    SwitchReason fuzhidaobiaozhi = SwitchReason::Chosen;
    RequeryFlag shuaxinbiaozhi = RequeryFlag::None;

    // A switch the copy-to makes asks no question and no password.
    bool switchAsksUser() const { return fuzhidaobiaozhi == SwitchReason::Chosen; }
};

// The pick lists and the keypad: the field the keypad writes and the rows last clicked.
struct PickState {
    int ziduandaima = 0;         // keypad target field code
    int mingchenghang = 0;       // rows clicked last in the three row columns
    int chandihang = 0;
    int cunfangweizhihang = 0;
};

struct AppState {
    bool editing = false;            // edit state: a record is being edited (else browse state)
    StartFlag qidongbiaozhi = StartFlag::Idle;
    bool startStepRunning = false;   // the start-up step waits in a message box
    StopRequest tingzhibiaozhi = StopRequest::None;
    PrintMode dayinfangshi = PrintMode::Plain;
    OpenPanel openPanel = OpenPanel::Remarks;
    bool queryOpen = false;          // the combined-query window is open
    CalculationOptions options;
    EditCycle edit;
    DatabaseState database;
    SettingsRecord settings;
    QString companyName;             // the sheet's title: the settings' company name once read
    QString Tag;                     // the window's tag by the platform ("Windows XP" here)
    PickState picks;
    QString programDir;              // the program's folder (where the executable lies); tests point it elsewhere

    // The start-up step runs when the flag is pending and it is not already running (a
    // pass that comes while it waits in a message box); true when it begins now.
    bool beginStartStep();
    void endStartStep();
    // From the load until the start-up step has ended (also while it waits in a message
    // box): what the start-up's password dialog waits for.
    bool startUpPending() const { return qidongbiaozhi == StartFlag::Pending || startStepRunning; }

    // Esc and the stop button ask; a run takes the request (and clears it) as it pumps.
    void requestStop() { tingzhibiaozhi = StopRequest::Requested; }
    void clearStop() { tingzhibiaozhi = StopRequest::None; }
    bool stopRequested() const { return tingzhibiaozhi == StopRequest::Requested; }

    // The tools menu's panels. Each toggle returns the panel open afterwards.
    OpenPanel toggleRemarks();
    OpenPanel toggleLabCorrection();
    // The lab panel's own close: the remarks stay as they are.
    void closeLabCorrection();
};

// The captions of the tools menu's items that show the state: 备注 "关闭备注(&B)" while the
// remarks are open, else "打开备注(&B)"; the lab panel's "关闭配方化验校正(&J)" while it is
// open, else "进入配方化验校正(&J)"; the combined query's "关闭综合查询(&Z)" while its window
// is open, else "打开综合查询(&Z)".
struct StateCaptions {
    QString remarks;
    QString labCorrection;
    QString combinedQuery;
    bool operator==(const StateCaptions&) const = default;
};
StateCaptions stateCaptions(const AppState& state);

}  // namespace talvenor
