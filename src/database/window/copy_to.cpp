// Copy to another database: the formula on the sheet becomes a new record of another
// database file, which becomes the current database; cancel returns to the database the
// copy began in, found by its file name. A copy that cannot be made (the target missing,
// locked or read-only, a full disk) says so in one message with the reason and the file,
// and leaves the window on the database and the record it began on.
#include "app/window/form1.h"

#include "database/window/form3.h"
#include "database/database_files.h"
#include "database/password_rules.h"
#include "database/record_edit_rules.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "record/handler_guard.h"

#include <QFileInfo>

namespace talvenor {

void Form1::fuzhidao_Click(int index)
{
    if (index < 0 || index >= int(fuzhidao1.size()))
        return;
    if (refusedWithoutDatabase(QStringLiteral("复制到")))
        return;
    state_.edit.jilubiaoshi = recordIdentity(sheetValue());
    const QString target = fuzhidao1[std::size_t(index)]->data().toString();
    const QChar cr(13);
    if (!askYesNo(QStringLiteral("  确实要使用并将当前记录复制到:") + cr + u'"' + target + u'"' + cr +
                  QStringLiteral("数据库吗?")))
        return;
    const SheetValue source = sheetValue();
    if (const Recordset* rs = Data1->recordset())
        state_.edit.zhizheng = rs->absolutePosition();
    // The database the copy began in, by its file name: the menus are rebuilt by the switch.
    state_.database.yuanshujuku = QFileInfo(Data1->databaseName()).fileName();
    // With a password set the switch waits for it, as a choice of database does.
    const std::optional<QString> password = qidongmima();
    if (!password || !password->isEmpty()) {
        state_.database.shujukumingcheng = target;
        form3()->carryOut = [this, target, source] { copyInto(target, source); };
        if (!handedToPasswordDialog(QString::fromUtf8(kCaptionChooseDatabase)))
            form3()->carryOut = nullptr;
        return;
    }
    copyInto(target, source);
}

bool Form1::copyInto(const QString& target, const SheetValue& source)
{
    const Recordset* begunOn = Data1->recordset();
    // A copy that is not made ends where it began: on the database it began in (switched
    // back to when the switch went through) and on the record it began on (found again when
    // the set was read anew), in browse state. One message says that no copy was made and why.
    const auto notMade = [&](const QString& details) {
        state_.database.fuzhidaobiaozhi = SwitchReason::Chosen;
        if (QFileInfo(Data1->databaseName()).fileName() != state_.database.yuanshujuku)
            returnToSourceDatabase();
        if (Data1->recordset() && Data1->recordset() != begunOn) {
            try {
                showRecordAt(findRecord(state_.edit.jilubiaoshi));
            } catch (const DbError&) {
            }
        }
        msgBox(copyNotMadeText(target, details));
        return false;
    };
    // The target is looked at before anything changes: it must open as a formula database
    // and be able to take the record.
    const QString path = databasePath(target);
    if (const auto failed = failureOf(path, [&] { checkWritableFormulaDatabase(path); }))
        return notMade(withErrorNumber(failed->details, failed->number));
    const int item = databaseItem(target);
    if (item < 0)
        return notMade(QStringLiteral("\n数据库菜单中没有这个数据库"));
    state_.database.shuaxinbiaozhi = RequeryFlag::Pending;
    state_.database.fuzhidaobiaozhi = SwitchReason::CopyTo;
    state_.edit.beginCopyTo();
    std::optional<HandlerFailure> switchFailure;
    const bool switched = shujuku1_Click(item, &switchFailure);
    if (!switched || state_.database.shuaxinbiaozhi != RequeryFlag::Done ||
        QFileInfo(Data1->databaseName()).fileName() != target) {
        return notMade(switchFailure ? withErrorNumber(switchFailure->details, switchFailure->number)
                                     : QStringLiteral("\n不能切换到这个数据库"));
    }
    QString appendFailure;
    if (appendRecord(&source, &appendFailure))
        return true;
    return notMade(appendFailure);
}

bool Form1::returnToSourceDatabase()
{
    const int item = databaseItem(state_.database.yuanshujuku);
    if (item < 0) {
        state_.database.fuzhidaobiaozhi = SwitchReason::Chosen;
        msgBox(operationFailureText(QStringLiteral("取消"),
                                    QStringLiteral("\n找不到原来的数据库:") + state_.database.yuanshujuku));
        return false;
    }
    state_.database.fuzhidaobiaozhi = SwitchReason::CopyToCancel;
    const bool switched = shujuku1_Click(item);
    state_.database.fuzhidaobiaozhi = SwitchReason::Chosen;
    return switched;
}

}  // namespace talvenor
