#pragma once
// The rules of the password dialog: which operation a caption names, what a wrong
// password says for it, and the steps of the change of password. The dialog window
// (database/window/form3.h) shows the prompts and carries the operations out.
#include <QString>

#include <optional>

namespace talvenor {

// The dialog's captions: each names the operation the dialog carries out.
inline constexpr const char* kCaptionStartUpWait = "Talvenor计算-初始化";
inline constexpr const char* kCaptionStartUp = "Talvenor计算-密码-启动";
inline constexpr const char* kCaptionModify = "Talvenor计算-密码-修改记录";
inline constexpr const char* kCaptionDelete = "Talvenor计算-密码-删除记录";
inline constexpr const char* kCaptionNewDatabase = "Talvenor计算-密码-新建数据库";
inline constexpr const char* kCaptionChooseDatabase = "Talvenor计算-密码-选择数据库";
inline constexpr const char* kCaptionChangePassword = "Talvenor计算-密码-修改密码";

// The prompts: one for every guarded operation, three for the steps of a change.
inline constexpr const char* kPromptPassword = "请输入密码:";
inline constexpr const char* kPromptOldPassword = "请输入原密码:";
inline constexpr const char* kPromptNewPassword = "请输入新密码:";
inline constexpr const char* kPromptVerifyPassword = "请验证新密码:";

// The step the dialog asks for: the password of a guarded operation, or a step of the change.
enum class PasswordPrompt { Password, OldPassword, NewPassword, VerifyPassword };
// Its prompt, one of the texts above.
QString promptText(PasswordPrompt prompt);

enum class GuardedOperation { None, StartUp, Modify, Delete, NewDatabase, ChooseDatabase };

// The operation a caption names, compared as the whole text; None for any other caption
// (the start-up wait and the change of password included).
GuardedOperation guardedOperationOf(const QString& caption);
// True for the two captions of the start-up, whose Cancel and close box end the program.
bool isStartUpCaption(const QString& caption);
// What a wrong password says for an operation (a carriage return ends all but the
// start-up's).
QString wrongPasswordMessage(GuardedOperation op);

// An entry opens an operation only when it equals the stored password exactly (letter
// case and every character count). A password that could not be read matches nothing.
bool passwordMatches(const QString& entry, const std::optional<QString>& stored);

// The first prompt of a change of password: the old password is asked only when one is set.
PasswordPrompt firstChangePrompt(const QString& stored);

// One step of the change of password.
struct PasswordChangeStep {
    std::optional<PasswordPrompt> prompt;   // the next step; nothing when the change has ended
    QString xinmima;                // the new password held until it is verified
    std::optional<QString> store;   // the password to store now
    QString message;                // shown once the dialog has gone ("" for none)
};
// The step after `prompt`, for the entry typed at it. The prompt of a guarded operation is
// no step of the change: it changes nothing (the same prompt comes back).
PasswordChangeStep passwordChangeStep(PasswordPrompt prompt, const QString& entry, const QString& stored,
                                      const QString& xinmima);
// The message once the password is stored, by what the settings then hold.
QString passwordStoredMessage(const QString& storedNow);

}  // namespace talvenor
