#pragma once
// The record edit cycle: add, copy, modify and delete a formula, save and cancel, and copy
// the formula to another database. Every store of a record is one transaction; an append or
// a store that fails stops its operation with a message and writes nothing into another record.
#include "record/app_state.h"
#include "record/sheet_value.h"
#include "record/window/busy_doors.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>


namespace talvenor {

class DatabaseMenus;
class Passwords;
class PickLists;
class Sheet;
class SheetBinder;

class RecordEditing {
public:
    struct Doors {
        std::function<bool()> formatNumbers;   // the number formatting pass; false when it stopped
    };

    RecordEditing(AppState& state, const SheetBinder& binder, Sheet& sheet, PickLists& pickLists,
                  DatabaseMenus& databases, Passwords& passwords, BusyDoors busy, Doors doors);
    ~RecordEditing();
    RecordEditing(const RecordEditing&) = delete;
    RecordEditing& operator=(const RecordEditing&) = delete;

    // ------------------------------------------------------------------ the edit menu
    void beginAdd();
    void beginCopy();
    // The copy-to submenu opening: the record is noted, nothing pending, the ticks cleared.
    void openCopyToMenu();
    void beginModify();
    void beginDelete();
    // 复制到(&D): the sheet's formula as a new record of the database file `database`.
    void fuzhidao_Click(const QString& database);

    // ------------------------------------------------------------------ save and cancel
    // 保存记录(&V): false when not stored (answered No, a number that cannot be formatted, a
    // refused write: the sheet then stays in edit state with every value typed).
    bool baocun_Click();
    // 取消记录(&N): false when answered No.
    bool quxiao_Click();
    // What the password dialog carries out once the password is given.
    void modifyRecord();
    void deleteRecord();

private:
    // The record noted, the operation pending and the ticks cleared.
    void startEditOperation(PendingOperation operation);
    // A record command's start: refused (with its message) while no database is open or the
    // current one cannot take a write, else the operation started. False when refused.
    bool startUnlessRefused(PendingOperation operation);
    // A new record pending, filled from the sheet (a copy of `copyOf` when given), and edit
    // state. False when none could be appended: the message is shown, or, given `failure`,
    // what went wrong goes there (lines of their own) for the caller to tell.
    // `cutInCopy` names the columns of which the copy holds only the start (the sheet showed
    // no more of them): the user is told once the new record is pending.
    bool appendRecord(const SheetValue* copyOf, QString* failure = nullptr, const QStringList& cutInCopy = {});
    // The columns of the record shown whose stored texts the sheet holds only the start of.
    QStringList shownInPart() const;
    // The current record noted as the one the edit begins on, by its database file and
    // its rowid there.
    void noteStartRecord();
    // The record the edit began on shown again; the last one when it is gone or its
    // database is not the current one.
    void showStartRecord();
    // A command on the formula shown refused, with its message, when its start found the
    // file at the database's name replaced (a notice given since `toldBefore` notices) by
    // one that lacks that formula: it acts on no other formula the sheet shows now.
    bool refusedOffFormula(int toldBefore, const QString& operation);
    // Why a save cannot be made, as its message, asked before its question: the file at
    // the name cannot take the write (Recordset::writeRefusal), or the record being modified
    // is gone from it or was changed there by another program. Nothing when the save may go
    // on (its transaction checks the record again).
    std::optional<QString> saveRefusal();
    // A modify or delete refused before its question, with its message, when the file no
    // longer holds the record shown (the set is then read anew) or, for a delete, holds it
    // changed by another program (it is then shown as stored). A modify's record is shown as
    // the file holds it now.
    bool refusedGoneRecord(PendingOperation operation);
    // The data control let go of the set when the file at the database's name cannot serve
    // (Recordset::unusableFileAtName): the sheet shows no record of the file it replaced.
    bool unboundFromUnusableFile();
    // The record at `position`, or the last one when there is none there.
    void showRecordAt(std::optional<int> position);
    // The current record shown as the file holds it now; when it is gone, the set read
    // anew and the record at the noted position shown.
    void showCurrentAsStored();
    // The copy itself once the target may be switched to; false (after one message) when
    // no copy was made.
    bool copyInto(const QString& target, const SheetValue& source, const QStringList& cutInCopy);
    // Why a copy into the database `target` cannot be made (the lines after copyNotMadeText's
    // lead): it does not open as a formula database that takes a write, its next number is
    // too wide, the menu lacks it. Nothing when it can.
    std::optional<QString> copyTargetRefusal(const QString& target);
    bool returnToSourceDatabase();

    AppState& state_;
    const SheetBinder& binder_;
    Sheet& sheet_;
    PickLists& pickLists_;
    DatabaseMenus& databases_;
    Passwords& passwords_;
    BusyDoors busy_;
    Doors doors_;
};

}  // namespace talvenor
