#pragma once
// The password dialog. Its caption names the operation it carries out once the user's
// password is given (modify or delete a record, create or choose a database, the start-up),
// or the change of password, whose prompt names the step. At the start-up it is also the
// wait window, showing "正在初始化数据,请稍侯..." until the start-up step has ended.
// It is modeless: the command that shows it has disabled the main window (at the start-up
// the main window is still hidden), and every way out enables the main window again.
#include "database/password_rules.h"
#include "record/app_state.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QTimer;

namespace talvenor {

class Form2;
class TextBox;
class VbButton;
class VbLabel;

class Form3 : public QDialog {
    Q_OBJECT
public:
    // What the dialog reads and carries out once the password is given.
    struct Doors {
        std::function<std::optional<QString>()> password;   // the user's password; nothing when unreadable
        std::function<Form2*()> settings;                   // the settings record's holder
        std::function<void()> modifyRecord, deleteRecord;
        std::function<bool(const QString& name, const QString& busyText, const QString& failureText)>
            createDatabase, useDatabase;
        std::function<void()> refreshNow;                   // one refresh pass at once
        std::function<void()> endBusy;                      // the refresh ticks again, the normal pointer
    };

    // `main` is the main window, which the dialog disables, shows and enables again.
    Form3(QWidget* main, const AppState& state, Doors doors);
    ~Form3() override;

    VbLabel* Label1 = nullptr;        // the prompt
    TextBox* Text1 = nullptr;         // the entry, shown as "*", at most 10 characters
    VbButton* cmdOK = nullptr;        // "确定" (Enter)
    VbButton* cmdCancel = nullptr;    // "取消" (Esc)
    VbLabel* Label2 = nullptr;        // the start-up's wait text
    VbLabel* shijiancuowu = nullptr;  // shown when a tick of the timer failed
    QTimer* Timer1 = nullptr;         // the start-up wait: 100 ms until the first load has ended
    QString xinmima;                  // the new password until it is verified

    // Shows the dialog for an operation: the caption names it, the prompt is the step.
    void ask(const QString& caption, PasswordPrompt prompt);
    // The start-up: with `caption` the wait ("Talvenor计算-初始化") or the password
    // ("Talvenor计算-密码-启动"); the wait view shows as long as the start-up is pending
    // (from the load until the start-up step has ended).
    void startUp(const QString& caption);
    // Shows the dialog for a change of the password `stored` (the settings' now): its first
    // step, and no new password held yet. The change stores nothing over a password another
    // program sets meanwhile.
    void beginPasswordChange(const QString& stored);

    void cmdOK_Click();
    void cmdCancel_Click();
    void Timer1_Timer();
    // True while OK carries an operation out: a second OK and the close box are ignored.
    bool busy() const { return busy_; }

    // Ends the program (a wrong start-up password, Cancel or the close box at the start-up).
    // Tests put their own here.
    std::function<void()> endProgram;
    // What a right password for choosing a database does instead of the switch (a copy to
    // that database); forgotten once the dialog closes.
    std::function<void()> carryOut;
    bool programEnded() const { return ended_; }
    // Ends the program from the dialog, after `message` when one is given.
    void quit(const QString& message = QString());

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;   // Esc is Cancel

private:
    void showPromptView();
    void backToMain(bool hideDialog = true);
    void runOperation();
    void changePasswordStep();
    // Shows a caption and notes the operation it names.
    void setCaption(const QString& caption);
    // Shows a prompt and notes its step.
    void setPrompt(PasswordPrompt prompt);

    QWidget* main_;
    const AppState& state_;
    Doors doors_;
    bool busy_ = false;
    bool ended_ = false;
    bool applicationQuitting_ = false;   // the application's quit is closing the windows
    // What the caption and the prompt show: the operation, whether it is the start-up's
    // wait or password, and the step asked for.
    GuardedOperation operation_ = GuardedOperation::None;
    bool startUpCaption_ = false;
    bool startUpWait_ = false;
    PasswordPrompt prompt_ = PasswordPrompt::Password;
    // The password a change of password began from; nothing for any other use of the dialog.
    std::optional<QString> changeBegan_;
};

}  // namespace talvenor
