#pragma once
// The formula databases: the data control on the current database, the database menus
// (选择数据库(&X) and 复制到(&D)), creating and switching databases, the sort orders, the
// largest-number pass and the start-up's opening of the current database.
#include "database/database_files.h"
#include "database/record_scan.h"
#include "platform/recordset.h"
#include "record/app_state.h"
#include "record/handler_guard.h"
#include "record/window/busy_doors.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace talvenor {

class DataControl;
class Passwords;
class QueryMenus;
class SettingsEditors;
class SheetBinder;

class DatabaseMenus {
public:
    struct Doors {
        std::function<void()> databaseChanging;  // a database is about to be created or switched to
        std::function<void()> refreshNow;        // one refresh pass at once, after a switch
        std::function<void()> commandsChanged;   // the menus were rebuilt: their items' states follow
    };

    // Makes the data control in `sheetFrame`, bound to the sheet's value.
    DatabaseMenus(QWidget* mainWindow, QWidget* sheetFrame, AppState& state, const SheetBinder& binder,
                  SettingsEditors& settings, Passwords& passwords, QueryMenus& queryMenus, BusyDoors busy, Doors doors);
    ~DatabaseMenus();
    DatabaseMenus(const DatabaseMenus&) = delete;
    DatabaseMenus& operator=(const DatabaseMenus&) = delete;

    // ------------------------------------------------------------------ controls
    DataControl* Data1() const;
    const std::vector<QAction*>& shujuku1() const;    // 0 creates a database, 1 the separator, 2 on the files
    const std::vector<QAction*>& fuzhidao1() const;   // the databases of 复制到(&D)

    // ------------------------------------------------------------------ the menus
    // Rebuilds 选择数据库(&X) and 复制到(&D) from the database folder; the database the
    // settings name is the disabled item.
    void shujukucaidan();
    // 新建数据库(&X): a new database from the template, after a question (and the password).
    bool newDatabase();
    // A database of the menu, for the reason in the state's switch reason (a copy-to or its
    // cancel asks no question and no password); true when switched to, false for a name the
    // menu does not list. Given `failure` (a copy-to's switch), a failed switch puts its
    // failure there instead of showing it.
    bool chooseDatabase(const QString& name, std::optional<HandlerFailure>* failure = nullptr);
    // Whether the database menu lists the database file `name`.
    bool hasDatabase(const QString& name) const;
    // The steps of a creation and of a switch, also for the password dialog once the user's
    // password is given: the file is opened and checked before anything is stored, and a
    // failure names the file after `failureText` and its number, leaving the database that
    // was current. The busy text shows in the data control's caption meanwhile. Given
    // `failure`, a switch that fails shows no message of its own for it: the failure goes
    // there, for the caller to tell.
    bool createDatabase(const QString& name, const QString& busyText, const QString& failureText);
    bool useDatabase(const QString& name, const QString& busyText, const QString& failureText,
                     std::optional<HandlerFailure>* failure = nullptr);
    // A formula database of the folder by its file name.
    QString databasePath(const QString& name) const;
    // The menus the main menus made: the database items, the copy-to items and the five
    // sort items (3 the separator).
    void useMenus(QMenu* databases, QMenu* copyTo, std::array<QAction*, 5> sortItems);

    // ------------------------------------------------------------------ opening and sorting
    // Sort order `order` (kSortBy…): the whole table in that order, the last record current.
    // False after a failure, which it has reported (or, given `failure`, put there for the
    // caller to tell); while the start flag is pending a failure first falls back to the last
    // database of the menu.
    bool paixu_Click(int order, std::optional<HandlerFailure>* failure = nullptr);
    // The sort menu's item: refused while no database is open.
    void sortFromMenu(int order);
    void markSortItem(int order);
    // The largest-number pass: the records in date order with the last one current, the
    // largest number and the query menu's labels fresh. False when the table could not be
    // opened (the sort has said so, or has put it in `failure`). After a write whose change
    // of the labels the write alone tells (`labelChange`) only the number is read and the
    // labels take that change.
    bool xunzhaobianhaomax_and_chongzhichaxuncaidan(const std::optional<LabelChange>& labelChange = std::nullopt,
                                                    std::optional<HandlerFailure>* failure = nullptr);
    // The largest number and the labels of a pass become the window's, the query menu's
    // items with them.
    void takeScan(FormulaScan scan);
    // Start-up: the data control on the database the settings name (its columns completed),
    // then the largest-number pass, whose sort falls back to the last database of the menu.
    bool openCurrentDatabase();
    // The load's initial database, its columns brought up to date first.
    void showInitialDatabase(const QString& path);
    // The start-up step's record counter.
    void showStartCounter();
    // Adds the columns a formula database lacks; gives why they could not be added (see
    // upgradeFormulaDatabase).
    std::optional<DbError> wek_tianjia_shujvku_ziduan(const DatabaseFile& file);
    // A formula database made ready to be read as the current one, the same at the start-up
    // and at a switch: the columns it lacks, then the indexes its orders and the
    // largest-number pass read, before either reads it (on a large table they take many times
    // as long without them). Gives why the columns could not be added; a file that cannot
    // take them takes no index either.
    std::optional<DbError> prepareForReading(const DatabaseFile& file);

    // ------------------------------------------------------------------ refusals
    // A record command refused while no formula database is open (none could be, at the
    // start-up or after a failed switch), with one message that names the file, says why and
    // how to go on; or while the current one cannot take a write (a read-only file, folder or
    // disk), with the message a refused save gives. True then, and the caller does nothing.
    // Every record command begins on the file now at the database's name: the first of them
    // after another file was renamed over it opens that file (Recordset::followFileAtName).
    // Before a write begins, the current database of an older format (one the start-up or a
    // switch could not complete, or a file renamed over it) gets the columns it lacks; when
    // it still cannot, the command is refused with the reason, as for a file that cannot take
    // a write.
    bool refusedWithoutDatabase(const QString& operation);
    bool refusedReadOnly(const QString& operation);
    // The older-format part of refusedReadOnly alone: for a save, whose edit has begun.
    bool refusedOlderFormat(const QString& operation);
    // How many notices of a file replaced at the database's name were given, and the last:
    // a command whose start met one learns from it whether the sheet still shows its formula.
    int replacementsTold() const { return replacementsTold_; }
    const FileReplacement& lastReplacement() const { return lastReplacement_; }
    // The data control is off while a record is edited.
    void showEditState(bool editing);

private:
    // The whole table in the order `order`, the last record current; throws on a failure.
    void showSorted(int order);
    // The current database given the columns it lacks, the shown record read again with them;
    // why they cannot be added, nothing when it has them all (or has them now).
    std::optional<DbError> completeCurrentDatabase();
    // The current database found replaced at its name: its number and labels read anew, and
    // the one notice.
    void fileReplaced(const FileReplacement& replacement);
    // The start-up's completion of the database it opens: the columns it lacks and the sort
    // indexes, of the file its name is resolved into once.
    void completeAtStartUp(const QString& path);
    // The data control loads every record into the sheet's value and stores the value's record.
    void bindSheetToRecord();
    // Tells once, after the moves of the step that showed it, that the record shown holds
    // texts longer than the sheet reads of them.
    void noteShownRecord();
    void tellCutTexts();

    QWidget* mainWindow_;
    AppState& state_;
    const SheetBinder& binder_;
    SettingsEditors& settings_;
    Passwords& passwords_;
    QueryMenus& queryMenus_;
    BusyDoors busy_;
    Doors doors_;
    DataControl* Data1_ = nullptr;
    QMenu* databases_ = nullptr;
    QMenu* copyTo_ = nullptr;
    std::array<QAction*, 5> sortItems_{};
    std::vector<QAction*> shujuku1_;
    std::vector<QAction*> fuzhidao1_;
    // The databases of the folder as the menus were last built: the items of both menus,
    // the start-up's fallback to the last one.
    std::vector<DatabaseMenuItem> items_;
    // The receiver of the notice's signal and timer: it goes with this part, so neither
    // reaches a part that is gone.
    std::unique_ptr<QObject> noticeContext_;
    bool cutNoticePending_ = false;
    int replacementsTold_ = 0;
    FileReplacement lastReplacement_;
    QString cutToldFor_;   // the record last told of (its file and rowid), empty for none
};

}  // namespace talvenor
