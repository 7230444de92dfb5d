// The record edit cycle of the main window: the edit menu's add, copy, modify and delete,
// save and cancel. Every store of a record is one transaction; an append or a store that
// fails stops its operation with a message and writes nothing into another record.
#include "database/window/record_editing.h"

#include "database/window/database_busy.h"
#include "database/window/database_menus.h"
#include "database/window/passwords.h"
#include "database/password_rules.h"
#include "database/record_edit_rules.h"
#include "database/record_scan.h"
#include "database/record_sources.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/recordset.h"
#include "platform/regular_file.h"
#include "platform/window/ui_data_control.h"
#include "record/handler_guard.h"
#include "record/window/pick_lists.h"
#include "record/window/sheet.h"
#include "record/window/sheet_binder.h"

#include <QDate>

#include <algorithm>

namespace talvenor {

namespace {

// What a write is about to change: a record added, or the product values of the record it
// replaces or deletes (nothing when they cannot be read: the labels are then read again).
struct WriteStart {
    bool added = false;
    std::optional<ProductValues> product;
};

WriteStart writeStart(const Recordset& rs)
{
    WriteStart start;
    start.added = rs.editMode() == Recordset::EditMode::Add;
    const std::optional<std::int64_t> key = rs.currentKey();
    if (!start.added && key) {
        try {
            start.product = storedProduct(*rs.database(), *key);
        } catch (const DbError&) {
        }
    }
    return start;
}

// Whether the write just made left the set of products, and so the query menu, as it was.
// The change of the labels by the write the set `rs` made last, from the write alone;
// nothing when only a whole pass can tell (the labels were alike, or the write cannot be read).
std::optional<LabelChange> labelsAfter(const Recordset& rs, const WriteStart& start, const DatabaseState& state,
                                       bool deleted)
{
    const std::optional<std::int64_t> written = rs.lastWrittenKey();
    if (state.labelsAlike || !written || (!start.added && !start.product))
        return std::nullopt;
    try {
        return labelChangeOfWrite(*rs.database(), state.labels, start.product, *written, deleted);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// The pause of an append before edit state: the timers keep ticking, so the refresh and
// the display labels already show the new record.
void appendPause() { pumpEventsFor(200, QEventLoop::ExcludeUserInputEvents); }

QString failureText(const QString& operation, const DbError& e, const QString& file)
{
    return operationFailureText(operation, dbFailureDetails(e, file));
}

// A new record keeps the number it was given unless another program's record took that
// number since: it then takes the next free one, inside the transaction that stores it, so
// that two programs adding at once never store one number twice. A number the user typed
// instead is stored as typed. `renumbered` gets the given and the stored number.
void keepNewNumberFree(Recordset& rs, const QString& given, std::optional<std::pair<QString, QString>>& renumbered)
{
    renumbered.reset();
    if (rs.editMode() != Recordset::EditMode::Add || given.isEmpty())
        return;
    const QString column = QStringLiteral("配方编号");
    Database& db = *rs.database();
    if (rs.text(column).trimmed() != given || !formulaNumberHeld(db, formulaNumberValue(given)))
        return;
    const std::optional<QString> next = nextFormulaNumber(largestFormulaNumber(db));
    if (!next)
        throw DbError(dberr::kEngine, numberTooWideText(QStringLiteral("保存")), db.path());
    rs.setValue(column, *next);
    renumbered = {given, *next};
}

// A record command refused, with its message, while no database is open or while the
// current one cannot take a write.
bool refused(DatabaseMenus& databases, PendingOperation operation)
{
    return databases.refusedWithoutDatabase(operationText(operation)) ||
           databases.refusedReadOnly(operationText(operation));
}

}  // namespace

RecordEditing::RecordEditing(AppState& state, const SheetBinder& binder, Sheet& sheet, PickLists& pickLists,
                             DatabaseMenus& databases, Passwords& passwords, BusyDoors busy, Doors doors)
    : state_(state), binder_(binder), sheet_(sheet), pickLists_(pickLists),
      databases_(databases), passwords_(passwords), busy_(std::move(busy)), doors_(std::move(doors))
{
}

RecordEditing::~RecordEditing() = default;

void RecordEditing::noteStartRecord()
{
    const DataControl* data = databases_.Data1();
    const Recordset* rs = data->recordset();
    state_.edit.startRecord = {data->databaseName(), rs ? rs->currentKey() : std::nullopt};
}

void RecordEditing::showStartRecord()
{
    const RecordMark& mark = state_.edit.startRecord;
    const DataControl* data = databases_.Data1();
    const Recordset* rs = data->recordset();
    std::optional<int> at;
    if (rs && mark.rowid && (data->databaseName() == mark.database || files::sameFile(data->databaseName(), mark.database)))
        at = rs->positionOf(*mark.rowid);
    showRecordAt(at);
}

void RecordEditing::showRecordAt(std::optional<int> position)
{
    Recordset* rs = databases_.Data1()->recordset();
    if (!rs || rs->recordCount() == 0)
        return;
    if (position) {
        rs->moveFirst();
        rs->move(*position);
        if (!rs->eof())
            return;
    }
    rs->moveLast();
}

void RecordEditing::showCurrentAsStored()
{
    DataControl* data = databases_.Data1();
    Recordset* rs = data->recordset();
    if (!rs || rs->rereadCurrent())
        return;
    data->refresh();
    showRecordAt(state_.edit.zhizheng);
}

void RecordEditing::startEditOperation(PendingOperation operation)
{
    SheetValue sheet = binder_.read();
    noteStartRecord();
    state_.edit.begin(operation);
    sheet.Check1.fill(0);
    binder_.write(sheet);
}

bool RecordEditing::startUnlessRefused(PendingOperation operation)
{
    const int told = databases_.replacementsTold();
    if (refused(databases_, operation) ||
        (operation != PendingOperation::Add && refusedOffFormula(told, operationText(operation))))
        return false;
    startEditOperation(operation);
    return true;
}

bool RecordEditing::refusedOffFormula(int toldBefore, const QString& operation)
{
    if (databases_.replacementsTold() == toldBefore ||
        databases_.lastReplacement().shown == FileReplacement::Shown::SameRecord)
        return false;
    const FileReplacement& replacement = databases_.lastReplacement();
    const DbError why = replacement.unusable.isEmpty()
                            ? DbError(dberr::kRecordDeleted, QStringLiteral("开始%1时显示的配方在新文件中已没有,没有%1").arg(operation))
                            : DbError(dberr::kCannotOpen, replacement.unusable);
    msgBox(failureText(operation, why, databases_.Data1()->databaseName()));
    return true;
}

QStringList RecordEditing::shownInPart() const
{
    const Recordset* rs = databases_.Data1()->recordset();
    return rs && rs->hasCurrent() ? rs->cutColumns() : QStringList();
}

bool RecordEditing::appendRecord(const SheetValue* copyOf, QString* failure, const QStringList& cutInCopy)
{
    const QString operation = operationText(state_.edit.bianjicaozuo);
    // `shown` is the message, `details` what went wrong for a caller that tells it.
    const auto refuse = [failure](const QString& shown, const QString& details) {
        if (failure)
            *failure = details;
        else
            msgBox(shown);
        return false;
    };
    DataControl* data = databases_.Data1();
    Recordset* rs = data->recordset();
    if (!rs) {
        const QString details = QStringLiteral("\n没有打开的配方数据库");
        return refuse(operationFailureText(operation, details), details);
    }
    // The number comes first: one that would not fit its field is refused, not cut.
    const std::optional<QString> number = nextFormulaNumber(state_.database.bianhaomax);
    if (!number) {
        const QString words = numberTooWideText(operation);
        return refuse(words, u'\n' + words);
    }
    state_.edit.zhizheng = rs->absolutePosition();
    try {
        rs->addNew();
    } catch (const DbError& e) {
        return refuse(failureText(operation, e, data->databaseName()),
                      withErrorNumber(dbFailureDetails(e, data->databaseName()), e.number()));
    }
    SheetValue v = binder_.read();
    if (copyOf)
        v = copiedFormula(*copyOf, v);
    stampNewRecord(v, *number, recordDate(QDate::currentDate()));
    state_.edit.givenNumber = *number;
    binder_.write(v);
    appendPause();
    sheet_.nengfoubianji(true);
    if (!cutInCopy.isEmpty())
        msgBox(copiedInPartText(cutInCopy, rs->textReadLimit()));
    return true;
}

void RecordEditing::beginAdd()
{
    if (!startUnlessRefused(PendingOperation::Add))
        return;
    if (askYesNo(QStringLiteral("确实要_添加_吗?")))
        appendRecord(nullptr);
}

void RecordEditing::beginCopy()
{
    if (!startUnlessRefused(PendingOperation::Copy))
        return;
    if (!askYesNo(QStringLiteral("确实要_复制_吗?")))
        return;
    // Taken before the new record exists, whose empty fields replace the sheet.
    const SheetValue source = binder_.read();
    appendRecord(&source, nullptr, shownInPart());
}

// Opening the copy-to submenu is no command yet (nothing pending); its items are refused
// on their own.
void RecordEditing::openCopyToMenu() { startEditOperation(PendingOperation::None); }

void RecordEditing::beginModify()
{
    if (!startUnlessRefused(PendingOperation::Modify))
        return;
    if (refusedGoneRecord(PendingOperation::Modify) || !askYesNo(QStringLiteral("确实要_修改_吗?")))
        return;
    if (const Recordset* rs = databases_.Data1()->recordset())
        state_.edit.zhizheng = rs->absolutePosition();
    if (!passwords_.handedToPasswordDialog(QString::fromUtf8(kCaptionModify)))
        modifyRecord();
}

void RecordEditing::beginDelete()
{
    if (!startUnlessRefused(PendingOperation::Delete))
        return;
    // A table whose size cannot be read is not deleted from.
    const Recordset* rs = databases_.Data1()->recordset();
    if (!rs || rs->recordCount() < 1) {
        msgBox(QStringLiteral("没有可以删除的记录!"));
        return;
    }
    if (rs->recordCount() == 1) {
        msgBox(QStringLiteral("不能删除最后一个记录!"));
        return;
    }
    if (refusedGoneRecord(PendingOperation::Delete) || !askYesNo(QStringLiteral("确实要_删除_吗?")))
        return;
    if (!passwords_.handedToPasswordDialog(QString::fromUtf8(kCaptionDelete)))
        deleteRecord();
}

void RecordEditing::modifyRecord()
{
    DataControl* data = databases_.Data1();
    Recordset* rs = data->recordset();
    if (!rs || !rs->hasCurrent()) {
        msgBox(operationFailureText(operationText(PendingOperation::Modify), QStringLiteral("\n没有可以修改的记录")));
        return;
    }
    try {
        // The edit begins from the record as the file holds it now, which another program
        // may have changed since it was shown.
        if (!rs->rereadCurrent())
            throw DbError(dberr::kRecordDeleted);
        rs->edit();
    } catch (const DbError& e) {
        msgBox(failureText(operationText(PendingOperation::Modify), e, data->databaseName()));
        try {
            showCurrentAsStored();
        } catch (const DbError&) {
        }
        return;
    }
    sheet_.nengfoubianji(true);
}

void RecordEditing::deleteRecord()
{
    DataControl* data = databases_.Data1();
    Recordset* rs = data->recordset();
    if (!rs || !rs->hasCurrent())
        return;
    DatabaseBusy busy(busy_, *data, QStringLiteral("  正在删除,请稍侯..."));
    busy.pause();
    const WriteStart before = writeStart(*rs);
    try {
        // A record another program changed since it was shown is not deleted unseen.
        rs->remove(true);
    } catch (const DbError& e) {
        // Nothing was deleted: the record stays current, as the file holds it.
        busy.end();
        msgBox(failureText(operationText(PendingOperation::Delete), e, data->databaseName()));
        try {
            showCurrentAsStored();
        } catch (const DbError&) {
        }
        return;
    }
    // The cursor comes back to the deleted record's place in the date order.
    rs->moveNext();
    if (rs->eof() && rs->recordCount() > 0)
        rs->moveLast();
    state_.edit.zhizheng = std::max(0, rs->absolutePosition());
    databases_.xunzhaobianhaomax_and_chongzhichaxuncaidan(labelsAfter(*rs, before, state_.database, true));
    showRecordAt(state_.edit.zhizheng);
}

bool RecordEditing::baocun_Click()
{
    pickLists_.Form_Click();
    if (databases_.refusedWithoutDatabase(QStringLiteral("保存")) || databases_.refusedOlderFormat(QStringLiteral("保存")))
        return false;
    DataControl* data = databases_.Data1();
    // Everything that can be known before the question is asked first: no question whose
    // answer could not be carried out. The sheet stays in edit state with what was typed.
    if (const std::optional<QString> refusal = saveRefusal()) {
        msgBox(*refusal);
        return false;
    }
    if (!doors_.formatNumbers())
        return false;
    if (!askYesNo(QStringLiteral("确实要_保存_吗?")))
        return false;
    // A field that shows only the start of a longer stored text and was edited: the user
    // says whether the edit replaces the whole stored text or the stored text stays.
    QStringList replaceCut;
    if (const QStringList cut = data->changedCutColumns(); !cut.isEmpty()) {
        const int limit = data->recordset() ? data->recordset()->textReadLimit() : 0;
        switch (dialogs().message(replaceCutTextsQuestion(cut, limit), MsgButtons::YesNoCancel, MsgIcon::Question)) {
        case MsgResult::Yes:
            replaceCut = cut;
            break;
        case MsgResult::No:
            break;
        default:
            return false;
        }
    }
    sheet_.zifuchangdukongzhi(0);
    DatabaseBusy busy(busy_, *data, QStringLiteral("  正在保存,请稍侯..."));
    busy.pause();
    const WriteStart before = data->recordset() ? writeStart(*data->recordset()) : WriteStart();
    // Inside the storing transaction: a modified record must still be the one the edit
    // began from, and a new record's number must still be free.
    std::optional<std::pair<QString, QString>> renumbered;
    Recordset::UpdateChecks checks;
    checks.recordUnchanged = true;
    checks.beforeWrite = [this, &renumbered](Recordset& rs) {
        keepNewNumberFree(rs, state_.edit.givenNumber, renumbered);
    };
    try {
        data->updateRecord(checks, replaceCut);
    } catch (const DbError& e) {
        // Nothing was stored: the sheet stays in edit state with what the user typed.
        busy.end();
        msgBox(saveRefusedText(e, data->databaseName()));
        return false;
    }
    const std::optional<std::int64_t> saved = data->recordset() ? data->recordset()->lastWrittenKey() : std::nullopt;
    // The largest-number pass reads the table again and leaves it in date order with the
    // date item checked, whatever order was checked before: a sort in the checked order
    // first would be replaced at once, and would only cost a second reading of the table.
    databases_.xunzhaobianhaomax_and_chongzhichaxuncaidan(
        data->recordset() ? labelsAfter(*data->recordset(), before, state_.database, false) : std::nullopt);
    // The record just stored, by its rowid (the last one when the set was not read anew).
    const Recordset* rs = data->recordset();
    sheet_.nengfoubianji(false);
    showRecordAt(rs && saved ? rs->positionOf(*saved) : std::nullopt);
    if (renumbered)
        msgBox(renumberedText(renumbered->first, renumbered->second));
    return true;
}

std::optional<QString> RecordEditing::saveRefusal()
{
    DataControl* data = databases_.Data1();
    Recordset* rs = data->recordset();
    if (!rs)
        return std::nullopt;
    try {
        // The file at the name: readable and writable, a database of the set's records, its
        // folder taking a write.
        if (const std::optional<DbError> refusal = rs->writeRefusal())
            return saveRefusedText(*refusal, data->databaseName());
        if (rs->editMode() != Recordset::EditMode::Edit)
            return std::nullopt;
        // The record being modified is gone from the file now at the database's name, as
        // the user has been told.
        if (!rs->editedRecordInSet())
            return editedRecordGoneText(data->databaseName());
        // Still there, and as the edit read it: another program's change is not written over.
        if (const std::optional<DbError> gone = rs->editedRecordRefusal())
            return saveRefusedText(*gone, data->databaseName());
        if (!rs->columnsChangedSinceRead().isEmpty())
            return saveRefusedText(DbError(dberr::kRecordChanged), data->databaseName());
    } catch (const DbError& e) {
        return saveRefusedText(e, data->databaseName());
    }
    return std::nullopt;
}

bool RecordEditing::refusedGoneRecord(PendingOperation operation)
{
    DataControl* data = databases_.Data1();
    Recordset* rs = data->recordset();
    if (!rs || !rs->hasCurrent())
        return false;
    try {
        if (operation == PendingOperation::Delete) {
            // A record another program changed since it was shown is not deleted unseen: it
            // is shown as stored, and a delete of it is the user's next choice.
            if (rs->columnsChangedSinceRead().isEmpty())
                return false;
            msgBox(failureText(operationText(operation), DbError(dberr::kRecordChanged), data->databaseName()));
        } else {
            // An edit begins from the record as the file holds it now, which the question is
            // about.
            if (rs->rereadCurrent())
                return false;
            msgBox(failureText(operationText(operation), DbError(dberr::kRecordDeleted), data->databaseName()));
        }
    } catch (const DbError& e) {
        msgBox(failureText(operationText(operation), e, data->databaseName()));
    }
    try {
        showCurrentAsStored();
    } catch (const DbError&) {
    }
    return true;
}

bool RecordEditing::unboundFromUnusableFile()
{
    DataControl* data = databases_.Data1();
    const Recordset* rs = data->recordset();
    if (!rs || !rs->unusableFileAtName())
        return false;
    const DbError why = *rs->unusableFileAtName();
    data->unbind(why);
    return true;
}

bool RecordEditing::quxiao_Click()
{
    pickLists_.Form_Click();
    if (!askYesNo(QStringLiteral("确实要_取消_吗?")))
        return false;
    const auto step = [](auto&& body) {
        try {
            body();
        } catch (const DbError& e) {
            msgBox(operationFailureText(QStringLiteral("取消"), dbFailureDetails(e)));
        }
    };
    DataControl* data = databases_.Data1();
    sheet_.zifuchangdukongzhi(0);
    step([&] { data->updateControls(); });
    // A file renamed over the database during the edit is told of once, as on every other
    // path, and the record the notice names is the one shown afterwards.
    if (!state_.edit.cancelReturnsToSource())
        step([&] {
            if (data->followFileAtName())
                noteStartRecord();
        });
    // A file at the name that cannot serve: no record of the file it replaced is shown.
    if (!state_.edit.cancelReturnsToSource() && unboundFromUnusableFile()) {
        sheet_.nengfoubianji(false);
        return true;
    }
    if (state_.edit.cancelReturnsToRecord()) {
        step([&] { data->refresh(); });
        if (state_.edit.cancelReturnsToSource())
            returnToSourceDatabase();
        // The record the edit began on, or the last one when it is gone: a record is
        // always current afterwards.
        step([&] { showStartRecord(); });
    } else {
        // The modified record as the file holds it now: another program may have changed
        // it meanwhile (a save refused for that is cancelled to see what it holds).
        step([&] { showCurrentAsStored(); });
    }
    sheet_.nengfoubianji(false);
    return true;
}

}  // namespace talvenor
