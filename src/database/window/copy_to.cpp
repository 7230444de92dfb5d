// Copy to another database: the formula on the sheet becomes a new record of another
// database file, which becomes the current database; cancel returns to the database the
// copy began in, found by its file name. A copy that cannot be made (the target missing,
// locked or read-only, a full disk) says so in one message with the reason and the file,
// and leaves the window on the database and the record it began on, and the target as it
// was.
#include "database/window/record_editing.h"

#include "database/window/database_menus.h"
#include "database/window/form3.h"
#include "database/window/passwords.h"
#include "database/database_files.h"
#include "database/password_rules.h"
#include "database/record_edit_rules.h"
#include "database/record_scan.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "record/handler_guard.h"
#include "record/window/sheet_binder.h"

#include <QFileInfo>

namespace talvenor {

void RecordEditing::fuzhidao_Click(const QString& target)
{
    const int told = databases_.replacementsTold();
    if (databases_.refusedWithoutDatabase(QStringLiteral("复制到")) || refusedOffFormula(told, QStringLiteral("复制到")))
        return;
    noteStartRecord();
    // A copy that cannot be made is refused before the question.
    if (const std::optional<QString> why = copyTargetRefusal(target)) {
        msgBox(copyNotMadeText(target, *why));
        return;
    }
    const QChar cr(13);
    if (!askYesNo(QStringLiteral("  确实要使用并将当前记录复制到:") + cr + u'"' + target + u'"' + cr +
                  QStringLiteral("数据库吗?")))
        return;
    const SheetValue source = binder_.read();
    const QStringList cut = shownInPart();
    const DataControl* data = databases_.Data1();
    if (const Recordset* rs = data->recordset())
        state_.edit.zhizheng = rs->absolutePosition();
    // The database the copy began in, by its file name: the menus are rebuilt by the switch.
    state_.database.yuanshujuku = QFileInfo(data->databaseName()).fileName();
    // With a password set the switch waits for it, as a choice of database does.
    const std::optional<QString> password = passwords_.qidongmima();
    if (!password || !password->isEmpty()) {
        state_.database.shujukumingcheng = target;
        passwords_.form3()->carryOut = [this, target, source, cut] { copyInto(target, source, cut); };
        if (!passwords_.handedToPasswordDialog(QString::fromUtf8(kCaptionChooseDatabase)))
            passwords_.form3()->carryOut = nullptr;
        return;
    }
    copyInto(target, source, cut);
}

bool RecordEditing::copyInto(const QString& target, const SheetValue& source, const QStringList& cutInCopy)
{
    const DataControl* data = databases_.Data1();
    // Once a switch was tried the set has been read anew, whether the switch went through
    // or fell back (a new set may even stand where the old one stood in memory).
    bool reread = false;
    // A copy that is not made ends where it began: on the database it began in (switched
    // back to when the switch went through) and on the record it began on (found again when
    // the set was read anew), in browse state. One message says that no copy was made and why.
    const auto notMade = [&](const QString& details) {
        state_.database.fuzhidaobiaozhi = SwitchReason::Chosen;
        if (QFileInfo(data->databaseName()).fileName() != state_.database.yuanshujuku)
            returnToSourceDatabase();
        if (reread && data->recordset()) {
            try {
                showStartRecord();
            } catch (const DbError&) {
            }
        }
        msgBox(copyNotMadeText(target, details));
        return false;
    };
    // Looked at again: the password may have taken a while.
    if (const std::optional<QString> why = copyTargetRefusal(target))
        return notMade(*why);
    state_.database.shuaxinbiaozhi = RequeryFlag::Pending;
    state_.database.fuzhidaobiaozhi = SwitchReason::CopyTo;
    state_.edit.begin(PendingOperation::CopyToDatabase);
    std::optional<HandlerFailure> switchFailure;
    reread = true;
    const bool switched = databases_.chooseDatabase(target, &switchFailure);
    if (!switched || state_.database.shuaxinbiaozhi != RequeryFlag::Done ||
        QFileInfo(data->databaseName()).fileName() != target) {
        return notMade(switchFailure ? withErrorNumber(switchFailure->details, switchFailure->number)
                                     : QStringLiteral("\n不能切换到这个数据库"));
    }
    QString appendFailure;
    if (appendRecord(&source, &appendFailure, cutInCopy))
        return true;
    return notMade(appendFailure);
}

std::optional<QString> RecordEditing::copyTargetRefusal(const QString& target)
{
    // The target is looked at before anything changes: it must open as a formula database
    // and be able to take the record, under a number that fits. (The switch adds the columns
    // an older target lacks, so a copy refused after it would leave the target changed.)
    const QString path = databases_.databasePath(target);
    std::optional<QString> number;
    if (const auto failed = failureOf(path, [&] {
            const DatabaseFile file = resolveDatabaseFile(path);
            checkWritableFormulaDatabase(file);
            number = nextFormulaNumber(largestFormulaNumber(*Database::open(file, Database::Mode::ReadOnly)));
        }))
        return withErrorNumber(failed->details, failed->number);
    if (!number)
        return u'\n' + numberTooWideText(operationText(PendingOperation::CopyToDatabase));
    if (!databases_.hasDatabase(target))
        return QStringLiteral("\n数据库菜单中没有这个数据库");
    return std::nullopt;
}

bool RecordEditing::returnToSourceDatabase()
{
    if (!databases_.hasDatabase(state_.database.yuanshujuku)) {
        state_.database.fuzhidaobiaozhi = SwitchReason::Chosen;
        msgBox(operationFailureText(QStringLiteral("取消"),
                                    QStringLiteral("\n找不到原来的数据库:") + state_.database.yuanshujuku));
        return false;
    }
    state_.database.fuzhidaobiaozhi = SwitchReason::CopyToCancel;
    const bool switched = databases_.chooseDatabase(state_.database.yuanshujuku);
    state_.database.fuzhidaobiaozhi = SwitchReason::Chosen;
    return switched;
}

}  // namespace talvenor
