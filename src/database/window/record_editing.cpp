// The record edit cycle of the main window: the edit menu's add, copy, modify and delete,
// save and cancel. Every store of a record is one transaction; an append or a store that
// fails stops its operation with a message and writes nothing into another record.
#include "app/window/form1.h"

#include "database/window/form3.h"
#include "database/password_rules.h"
#include "database/record_edit_rules.h"
#include "database/record_scan.h"
#include "database/record_sources.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "record/handler_guard.h"

#include <QDate>

#include <algorithm>
#include <map>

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
// The labels after the write the set `rs` made last, from the write alone; nothing when
// only a whole pass can tell (the labels were alike, or the write cannot be read).
std::optional<QStringList> labelsAfter(const Recordset& rs, const WriteStart& start, const DatabaseState& state,
                                       bool deleted)
{
    const std::optional<std::int64_t> written = rs.lastWrittenKey();
    if (state.labelsAlike || !written || (!start.added && !start.product))
        return std::nullopt;
    try {
        return labelsAfterWrite(*rs.database(), state.labels, start.product, *written, deleted);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// A busy text in the data control's caption for a tenth of a second while the window
// repaints; the user's input waits for the operation.
void busyPause(Form1& f, const QString& text)
{
    pumpEventsFor(100, QEventLoop::ExcludeUserInputEvents, [&] { f.controls().Data1->setCaption(text); });
}

// The pause of an append before edit state: the timers keep ticking, so the refresh and
// the display labels already show the new record.
void appendPause() { pumpEventsFor(200, QEventLoop::ExcludeUserInputEvents); }

QString failureText(const QString& operation, const DbError& e, const QString& file)
{
    return operationFailureText(operation, dbFailureDetails(e, file));
}

}  // namespace

RecordEditing::RecordEditing(QWidget* mainWindow, AppState& state, const SheetBinder& binder, Sheet& sheet,
                             PickLists& pickLists, DatabaseMenus& databases, Passwords& passwords, BusyDoors busy,
                             Doors doors)
    : mainWindow_(mainWindow), state_(state), binder_(binder), sheet_(sheet), pickLists_(pickLists),
      databases_(databases), passwords_(passwords), busy_(std::move(busy)), doors_(std::move(doors))
{
}

RecordEditing::~RecordEditing() = default;

std::optional<int> Form1::findRecord(const std::array<QString, 10>& identity)
{
    const Recordset* rs = Data1->recordset();
    if (!rs)
        return std::nullopt;
    std::vector<std::pair<QString, QString>> equal;
    for (std::size_t i = 0; i < identity.size(); ++i)
        equal.emplace_back(recordIdentityColumns()[i], identity[i]);
    // The date order's key, which its index holds, takes the engine straight to the record.
    QString dateKey;
    for (const char* column : {"年", "月", "日", "配方编号"})
        for (std::size_t i = 0; i < identity.size(); ++i)
            if (recordIdentityColumns()[i] == QString::fromUtf8(column))
                dateKey += identity[i];
    const int at = rs->findFirst(equal, {{sortKey(kSortByDate), dateKey}});
    return at < 0 ? std::nullopt : std::optional<int>(at);
}

void Form1::showRecordAt(std::optional<int> position)
{
    Recordset* rs = Data1->recordset();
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

void Form1::startEditOperation(PendingOperation operation)
{
    state_.edit.jilubiaoshi = recordIdentity(sheetValue());
    state_.edit.begin(operation);
    for (VbCheck* c : Check1)
        c->setValue(0);
}

bool Form1::appendRecord(const SheetValue* copyOf, QString* failure)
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
    Recordset* rs = Data1->recordset();
    if (!rs) {
        const QString details = QStringLiteral("\n没有打开的配方数据库");
        return refuse(operationFailureText(operation, details), details);
    }
    // The number comes first: one that would not fit its field is refused, not cut.
    const std::optional<QString> number = nextFormulaNumber(state_.database.bianhaomax);
    if (!number) {
        const QString words =
            QStringLiteral("新配方的编号超过了配方编号的%1位宽度,不能%2!").arg(formulaNumberWidth()).arg(operation);
        return refuse(words, u'\n' + words);
    }
    state_.edit.zhizheng = rs->absolutePosition();
    try {
        rs->addNew();
    } catch (const DbError& e) {
        return refuse(failureText(operation, e, Data1->databaseName()), withErrorNumber(dbFailureDetails(e, Data1->databaseName()), e.number()));
    }
    SheetValue v = sheetValue();
    if (copyOf)
        v = copiedFormula(*copyOf, v);
    stampNewRecord(v, *number, recordDate(QDate::currentDate()));
    setSheetValue(v);
    appendPause();
    nengfoubianji(true);
    return true;
}

void Form1::bianji_Click(int index)
{
    // Opening the copy-to submenu is no command yet (nothing pending); its items are
    // refused on their own.
    static const std::map<int, PendingOperation> kRefusedAs = {{0, PendingOperation::Add},
                                                               {1, PendingOperation::Copy},
                                                               {3, PendingOperation::Modify},
                                                               {5, PendingOperation::Delete}};
    const auto it = kRefusedAs.find(index);
    const PendingOperation operation = it == kRefusedAs.end() ? PendingOperation::None : it->second;
    if (operation != PendingOperation::None &&
        (refusedWithoutDatabase(operationText(operation)) || refusedReadOnly(operationText(operation))))
        return;
    startEditOperation(operation);
    switch (index) {
    case 0:
        if (askYesNo(QStringLiteral("确实要_添加_吗?")))
            appendRecord(nullptr);
        break;
    case 1: {
        if (!askYesNo(QStringLiteral("确实要_复制_吗?")))
            break;
        // Taken before the new record exists, whose empty fields replace the sheet.
        const SheetValue source = sheetValue();
        appendRecord(&source);
        break;
    }
    case 3:
        if (!askYesNo(QStringLiteral("确实要_修改_吗?")))
            break;
        if (Data1->recordset())
            state_.edit.zhizheng = Data1->recordset()->absolutePosition();
        if (!handedToPasswordDialog(QString::fromUtf8(kCaptionModify)))
            modifyRecord();
        break;
    case 5: {
        // A table whose size cannot be read is not deleted from.
        const Recordset* rs = Data1->recordset();
        if (!rs || rs->recordCount() < 1) {
            msgBox(QStringLiteral("没有可以删除的记录!"));
            break;
        }
        if (rs->recordCount() == 1) {
            msgBox(QStringLiteral("不能删除最后一个记录!"));
            break;
        }
        if (!askYesNo(QStringLiteral("确实要_删除_吗?")))
            break;
        if (!handedToPasswordDialog(QString::fromUtf8(kCaptionDelete)))
            deleteRecord();
        break;
    }
    default:
        break;
    }
}

void Form1::modifyRecord()
{
    Recordset* rs = Data1->recordset();
    if (!rs || !rs->hasCurrent()) {
        msgBox(operationFailureText(operationText(PendingOperation::Modify), QStringLiteral("\n没有可以修改的记录")));
        return;
    }
    try {
        rs->edit();
    } catch (const DbError& e) {
        msgBox(failureText(operationText(PendingOperation::Modify), e, Data1->databaseName()));
        return;
    }
    nengfoubianji(true);
}

void Form1::deleteRecord()
{
    Recordset* rs = Data1->recordset();
    if (!rs || !rs->hasCurrent())
        return;
    Timer1->stop();
    setCursor(Qt::WaitCursor);
    busyPause(*this, QStringLiteral("  正在删除,请稍侯..."));
    const WriteStart before = writeStart(*rs);
    try {
        rs->remove();
    } catch (const DbError& e) {
        // Nothing was deleted: the record stays current.
        Timer1->start();
        unsetCursor();
        msgBox(failureText(operationText(PendingOperation::Delete), e, Data1->databaseName()));
        return;
    }
    // The cursor comes back to the deleted record's place in the date order.
    rs->moveNext();
    if (rs->eof() && rs->recordCount() > 0)
        rs->moveLast();
    state_.edit.zhizheng = std::max(0, rs->absolutePosition());
    xunzhaobianhaomax_and_chongzhichaxuncaidan(labelsAfter(*rs, before, state_.database, true));
    showRecordAt(state_.edit.zhizheng);
    Timer1->start();
    unsetCursor();
}

bool Form1::baocun_Click()
{
    Form_Click();
    if (refusedWithoutDatabase(QStringLiteral("保存")))
        return false;
    if (!geshihuashuzi_Click())
        return false;
    if (!askYesNo(QStringLiteral("确实要_保存_吗?")))
        return false;
    zifuchangdukongzhi(0);
    Timer1->stop();
    setCursor(Qt::WaitCursor);
    busyPause(*this, QStringLiteral("  正在保存,请稍侯..."));
    const RecordIdentity identity = recordIdentity(sheetValue());
    const WriteStart before = Data1->recordset() ? writeStart(*Data1->recordset()) : WriteStart();
    try {
        Data1->updateRecord();
    } catch (const DbError& e) {
        // Nothing was stored: the sheet stays in edit state with what the user typed.
        Timer1->start();
        unsetCursor();
        msgBox(failureText(QStringLiteral("保存"), e, Data1->databaseName()));
        return false;
    }
    // The largest-number pass reads the table again and leaves it in date order with the
    // date item checked, whatever order was checked before: a sort in the checked order
    // first would be replaced at once, and would only cost a second reading of the table.
    xunzhaobianhaomax_and_chongzhichaxuncaidan(
        Data1->recordset() ? labelsAfter(*Data1->recordset(), before, state_.database, false) : std::nullopt);
    std::optional<int> at;
    try {
        at = findRecord(identity);
    } catch (const DbError&) {
    }
    nengfoubianji(false);
    showRecordAt(at);
    Timer1->start();
    unsetCursor();
    return true;
}

bool Form1::quxiao_Click()
{
    Form_Click();
    if (!askYesNo(QStringLiteral("确实要_取消_吗?")))
        return false;
    const auto step = [](auto&& body) {
        try {
            body();
        } catch (const DbError& e) {
            msgBox(operationFailureText(QStringLiteral("取消"), dbFailureDetails(e)));
        }
    };
    zifuchangdukongzhi(0);
    step([&] { Data1->updateControls(); });
    if (state_.edit.cancelReturnsToRecord()) {
        step([&] { Data1->refresh(); });
        if (state_.edit.cancelReturnsToSource())
            returnToSourceDatabase();
        // The record the edit began on, or the last one when it is gone: a record is
        // always current afterwards.
        step([&] { showRecordAt(findRecord(state_.edit.jilubiaoshi)); });
    }
    nengfoubianji(false);
    return true;
}

}  // namespace talvenor
