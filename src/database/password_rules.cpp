/*
 * Turns the password dialog's captions, prompts and entries into its next step. Captions map to
 * guarded operations by whole-text equality. Messages for wrong passwords depend on the operation.
 * The change of password is a small state machine: each call takes the current prompt, the entry
 * and the pending new password, and returns the next prompt, what to store and what to show.
 */
#include "database/password_rules.h"

namespace talvenor {

namespace {
QString utf8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

QString promptText(PasswordPrompt prompt)
{
    // Password has no case of its own: it leaves the switch and gets the general prompt.
    switch (prompt) {
    case PasswordPrompt::OldPassword: return utf8(kPromptOldPassword);
    case PasswordPrompt::NewPassword: return utf8(kPromptNewPassword);
    case PasswordPrompt::VerifyPassword: return utf8(kPromptVerifyPassword);
    case PasswordPrompt::Password: break;
    }
    return utf8(kPromptPassword);
}

GuardedOperation guardedOperationOf(const QString& caption)
{
    if (caption == utf8(kCaptionStartUp)) return GuardedOperation::StartUp;
    if (caption == utf8(kCaptionModify)) return GuardedOperation::Modify;
    if (caption == utf8(kCaptionDelete)) return GuardedOperation::Delete;
    if (caption == utf8(kCaptionNewDatabase)) return GuardedOperation::NewDatabase;
    if (caption == utf8(kCaptionChooseDatabase)) return GuardedOperation::ChooseDatabase;
    // The change-password and start-up-wait captions fall through to None as well.
    return GuardedOperation::None;
}

bool isStartUpCaption(const QString& caption)
{
    return caption == utf8(kCaptionStartUp) || caption == utf8(kCaptionStartUpWait);
}

QString wrongPasswordMessage(GuardedOperation op)
{
    // Character 13 is a carriage return, appended to every message except the start-up's.
    const QChar cr(13);
    switch (op) {
    case GuardedOperation::StartUp: return QStringLiteral("密码错误!退出程序!");
    case GuardedOperation::Modify: return QStringLiteral("密码错误!,取消修改!") + cr;
    case GuardedOperation::Delete: return QStringLiteral("密码错误!,取消删除!") + cr;
    case GuardedOperation::NewDatabase: return QStringLiteral("密码错误!,取消新建数据库!") + cr;
    case GuardedOperation::ChooseDatabase: return QStringLiteral("密码错误!,取消选择数据库!") + cr;
    case GuardedOperation::None: break;
    }
    return QString();
}

bool passwordMatches(const QString& entry, const std::optional<QString>& stored)
{
    // An unread password (nullopt) never matches, not even an empty entry.
    return stored && entry == *stored;
}

PasswordPrompt firstChangePrompt(const QString& stored)
{
    // An empty stored password counts as none set, so the change starts at the new password.
    return stored.isEmpty() ? PasswordPrompt::NewPassword : PasswordPrompt::OldPassword;
}

PasswordChangeStep passwordChangeStep(PasswordPrompt prompt, const QString& entry, const QString& stored,
                                      const QString& xinmima)
{
    // The step starts with the same prompt and pending password, nothing to store and no message,
    // so the Password case returns it unchanged.
    PasswordChangeStep step{prompt, xinmima, std::nullopt, QString()};
    switch (prompt) {
    case PasswordPrompt::OldPassword:
        if (entry == stored) {
            step.prompt = PasswordPrompt::NewPassword;
        } else {
            // A wrong old password ends the change at once, with a message and nothing stored.
            step.prompt.reset();
            step.message = QStringLiteral("密码错误!");
        }
        break;
    case PasswordPrompt::NewPassword:
        // The entry is only held; nothing is stored until the verification matches.
        step.xinmima = entry;
        step.prompt = PasswordPrompt::VerifyPassword;
        break;
    case PasswordPrompt::VerifyPassword:
        if (entry == xinmima) {
            step.prompt.reset();
            // A new password that is empty and verified as empty is stored as "", which
            // passwordStoredMessage reports as the password cancelled.
            step.store = xinmima;
        } else {
            // The old password stays in force until a verification matches.
            step.prompt = PasswordPrompt::NewPassword;
            step.message = QStringLiteral("密码错误!请重新输入!");
        }
        break;
    case PasswordPrompt::Password:
        break;
    }
    return step;
}

QString passwordStoredMessage(const QString& storedNow)
{
    // An empty stored value after the change means the password was removed.
    return storedNow.isEmpty() ? QStringLiteral("取消密码成功!") : QStringLiteral("密码修改成功!");
}

}  // namespace talvenor
