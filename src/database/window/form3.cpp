// The password dialog.
#include "database/window/form3.h"

#include "database/database_files.h"
#include "database/password_rules.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "platform/window/ui_controls.h"
#include "record/window/form2.h"
#include "record/window/form_editor_window.h"
#include "record/handler_guard.h"
#include "record/settings_columns.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

namespace talvenor {

namespace {

QString utf8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// Builds the dialog as a top-level window with no parent, so it is independent of `main`. It lays
// out its widgets, wires the timer and both buttons, and watches the whole application for its
// quit. It also gives `endProgram` a default that hides `main` and ends the event loop.
Form3::Form3(QWidget* main, const AppState& state, Doors doors)
    : QDialog(nullptr, kEditorWindowFlags), main_(main), state_(state), doors_(std::move(doors))
{
    frameEditorWindow(this, main, 4050, 1560);
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Talvenor计算-密码"));
    const QFont font = designFont(QStringLiteral("宋体"), 10.5);

    Label1 = new VbLabel(utf8(kPromptPassword), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(font);
    setForeColor(Label1, bgr(0xFF0000));
    placeTwips(Label1, 0, 240, 1755, 255);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(font);
    Text1->setEchoMode(QLineEdit::Password);
    // 42 is the character code of '*', so each typed character shows as an asterisk.
    Text1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Text1->setCharLimit(10);
    setForeColor(Text1, bgr(0xFF));
    placeTwips(Text1, 1860, 180, 1635, 375);
    // The entry stays hidden until `showPromptView` shows it, because `startUp` first shows the
    // wait text in the same place.
    Text1->setVisible(false);

    cmdOK = new VbButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    placeTwips(cmdOK, 480, 840, 1140, 390);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new VbButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(cmdCancel, 2400, 840, 1140, 390);
    cmdCancel->setAutoDefault(false);
    // Tab moves from the entry to OK and then to Cancel.
    QWidget::setTabOrder(Text1, cmdOK);
    QWidget::setTabOrder(cmdOK, cmdCancel);

    Label2 = new VbLabel(QStringLiteral("正在初始化数据,请稍侯..."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(designFont(QStringLiteral("宋体"), 12));
    setForeColor(Label2, bgr(0xFF));
    placeTwips(Label2, 60, 480, 3855, 315);

    shijiancuowu = new VbLabel(QStringLiteral("Timer1_Timer()出现错误"), this);
    shijiancuowu->setObjectName(QStringLiteral("shijiancuowu"));
    shijiancuowu->setFont(designFont(QStringLiteral("宋体"), 12));
    setForeColor(shijiancuowu, bgr(0xFF));
    setBackColor(shijiancuowu, bgr(0xF4E6F0));
    placeTwips(shijiancuowu, 0, 1140, 3855, 315);
    shijiancuowu->setVisible(false);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    // Each 100 ms tick calls `Timer1_Timer`, which stops the timer itself once the start-up is no
    // longer pending.
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The filter is set on `qApp` so that `eventFilter` sees the Quit event before the windows are
    // closed by it.
    qApp->installEventFilter(this);

    // `main` is captured by value, so this default works without touching the dialog's own
    // members.
    endProgram = [main] {
        main->hide();
        // The event loop ends as soon as it runs (also when it has not started yet).
        QCoreApplication::exit(0);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    };
}

Form3::~Form3() = default;

// Swaps the wait text for the prompt, the entry and both buttons, and puts the focus in the entry
// so that typing goes there at once.
void Form3::showPromptView()
{
    Label2->setVisible(false);
    Label1->setVisible(true);
    cmdOK->setVisible(true);
    cmdCancel->setVisible(true);
    Text1->setVisible(true);
    Text1->setFocus();
}

// The caption is the only source of the operation OK carries out and of both start-up flags, so
// each way of showing the dialog sets it first.
void Form3::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    operation_ = guardedOperationOf(caption);
    startUpCaption_ = isStartUpCaption(caption);
    startUpWait_ = caption == utf8(kCaptionStartUpWait);
}

void Form3::setPrompt(PasswordPrompt prompt)
{
    prompt_ = prompt;
    Label1->setText(promptText(prompt));
}

void Form3::ask(const QString& caption, PasswordPrompt prompt)
{
    // Forgets the start of any earlier password change, so an ordinary operation makes no
    // comparison against a stale password.
    changeBegan_.reset();
    setCaption(caption);
    setPrompt(prompt);
    Text1->clear();
    showPromptView();
    show();
    raise();
    activateWindow();
    Text1->setFocus();
}

void Form3::beginPasswordChange(const QString& stored)
{
    // Drops a new password held from an earlier, unfinished change.
    xinmima.clear();
    ask(utf8(kCaptionChangePassword), firstChangePrompt(stored));
    // Set after `ask`, because `ask` resets it.
    changeBegan_ = stored;
}

void Form3::startUp(const QString& caption)
{
    setCaption(caption);
    setPrompt(PasswordPrompt::Password);
    Text1->clear();
    Label2->setVisible(true);
    // The prompt controls are hidden so nothing can be entered while the start-up is pending.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, cmdOK, cmdCancel, Text1}) w->setVisible(false);
    setCursor(Qt::WaitCursor);
    show();
    Timer1->start();
    // Calling the tick at once means a start-up that is already done switches views without
    // waiting 100 ms for the first timeout.
    Timer1_Timer();
}

// While the start-up is pending, keeps the wait view. Once it is done, it switches to the prompt,
// restores the pointer and stops the timer. An exception in any step shows `shijiancuowu`, and a
// later tick that succeeds hides it again.
void Form3::Timer1_Timer()
{
    bool failed = false;
    try {
        // Also while the start-up step runs: a message it shows comes before the window.
        const bool waiting = startUpCaption_ && state_.startUpPending();
        if (waiting) {
            Label2->setVisible(true);
            for (QWidget* w : std::initializer_list<QWidget*>{Label1, cmdOK, cmdCancel, Text1}) w->setVisible(false);
        } else {
            // The wait caption asks for no password: the main window is shown straight away and
            // the dialog hidden, with its prompt view already set for its next use.
            if (startUpWait_) {
                main_->show();
                main_->activateWindow();
                showPromptView();
                hide();
            } else {
                showPromptView();
            }
            unsetCursor();
            Timer1->stop();
        }
    } catch (const std::exception&) {
        failed = true;
    }
    shijiancuowu->setVisible(failed);
}

// Enables the main window, which the command that showed the dialog had disabled. `hideDialog`
// false keeps the dialog up while a long operation runs.
void Form3::backToMain(bool hideDialog)
{
    main_->show();
    main_->setEnabled(true);
    main_->activateWindow();
    main_->setFocus();
    if (hideDialog)
        hide();
}

void Form3::quit(const QString& message)
{
    if (!message.isEmpty())
        msgBox(message);
    // `ended_` is set before `hide`, so a close event or button press that follows is ignored.
    // Stopping the timer keeps a pending tick from showing a view again.
    ended_ = true;
    Timer1->stop();
    hide();
    // `endProgram` may be empty, and then the dialog only hides.
    if (endProgram)
        endProgram();
}

void Form3::cmdOK_Click()
{
    // The operation pumps events while it works: a second OK then is not another run.
    if (busy_ || ended_)
        return;
    // `busy_` stays true for the whole operation, so reentrant clicks and the close box are
    // ignored until it ends.
    busy_ = true;
    runHandler(QStringLiteral("cmdOK_Click()错误,错误号:"), [&] {
        // Any prompt other than the plain password is a step of a password change.
        if (prompt_ != PasswordPrompt::Password)
            changePasswordStep();
        else
            runOperation();
    });
    busy_ = false;
    // `carryOut` is dropped only when the dialog has closed. A change step that keeps it open
    // keeps it.
    if (!isVisible())
        carryOut = nullptr;
    if (!ended_)
        Text1->clear();
    // Called after every click that got past the guard, whichever operation ran.
    doors_.endBusy();
}

void Form3::runOperation()
{
    const GuardedOperation op = operation_;
    // With no operation named by the caption, OK does nothing and the dialog stays open.
    if (op == GuardedOperation::None)
        return;
    // A password that cannot be read lets nothing through.
    const bool right = passwordMatches(Text1->text(), doors_.password());
    const QString failureText = QStringLiteral("cmdOK_Click()错误,错误号:");
    switch (op) {
    case GuardedOperation::StartUp:
        if (right) {
            backToMain();
        } else {
            msgBox(wrongPasswordMessage(op));
            // A wrong start-up password ends the program after its message.
            quit();
        }
        break;
    case GuardedOperation::Modify:
        if (right) {
            // Modify returns to the main window after the record operation; Delete returns before
            // it.
            doors_.modifyRecord();
        } else {
            msgBox(wrongPasswordMessage(op));
        }
        backToMain();
        break;
    case GuardedOperation::Delete:
        if (right) {
            backToMain();
            doors_.deleteRecord();
        } else {
            msgBox(wrongPasswordMessage(op));
            backToMain();
        }
        break;
    case GuardedOperation::NewDatabase:
        if (right) {
            // The dialog stays up until the new database is open and its message is shown.
            backToMain(false);
            if (doors_.createDatabase(state_.database.shujukumingcheng, utf8(kBusyNewDatabase), failureText)) {
                doors_.refreshNow();
                msgBox(QStringLiteral("数据库新建完成!"));
            }
            hide();
        } else {
            backToMain();
            // The refresh pass runs before the wrong-password message.
            doors_.refreshNow();
            msgBox(wrongPasswordMessage(op));
        }
        break;
    case GuardedOperation::ChooseDatabase:
        if (right && carryOut) {
            backToMain();
            // Moved out and cleared before the call, so it runs at most once.
            const std::function<void()> copy = std::move(carryOut);
            carryOut = nullptr;
            copy();
        } else if (right) {
            backToMain();
            if (doors_.useDatabase(state_.database.shujukumingcheng, utf8(kBusyChooseDatabase), failureText)) {
                doors_.refreshNow();
                msgBox(QStringLiteral("数据库选择完成!"));
            }
        } else {
            backToMain();
            doors_.refreshNow();
            msgBox(wrongPasswordMessage(op));
        }
        break;
    case GuardedOperation::None:
        break;
    }
}

// Checks in order that the stored password is readable, that the settings can be written and that
// the password is unchanged since the change began. Only then does it compute the step from the
// entry. A step either stores the new password, ends with a message, or asks for the next prompt.
void Form3::changePasswordStep()
{
    const std::optional<QString> stored = doors_.password();
    if (!stored) {
        // The settings cannot be read: nothing is compared and nothing is stored.
        backToMain();
        msgBox(QStringLiteral("不能读取设置数据库中的密码,密码没有修改!"));
        return;
    }
    // No step is taken on a password another program changed since the change began, nor
    // towards a save the settings file cannot take now.
    Form2* settings = doors_.settings();
    const QString what = settingsItemName(QString::fromUtf8(kSettingsPassword));
    if (const std::optional<DbError> why = settings->writeRefusal()) {
        backToMain();
        msgBox(settingsNotWritableText(what, SettingsEditMoment::PasswordStep, *why, settings->settingsPath()));
        return;
    }
    // `changeBegan_` is empty when the dialog was not opened by `beginPasswordChange`, and then no
    // comparison is made.
    if (changeBegan_ && *stored != *changeBegan_) {
        backToMain();
        msgBox(passwordChangedElsewhereText(!stored->isEmpty()));
        return;
    }
    const PasswordChangeStep step = passwordChangeStep(prompt_, Text1->text(), *stored, xinmima);
    // `xinmima` carries the new password from one step to the next.
    xinmima = step.xinmima;
    if (step.store) {
        const QString column = QString::fromUtf8(kSettingsPassword);
        // The password the change began from goes along with the value, and a `kRecordChanged`
        // failure is reported as a change made by another program.
        const std::optional<DbError> failed = settings->storeSetting(column, *step.store, changeBegan_);
        backToMain();
        if (!failed)
            msgBox(passwordStoredMessage(settings->setting(column)));
        else if (failed->number() == dberr::kRecordChanged)
            msgBox(passwordChangedElsewhereText(!settings->setting(column).isEmpty()));
        else
            msgBox(settings->storeFailureText(column, *failed));
        return;
    }
    if (!step.prompt) {
        backToMain();
        if (!step.message.isEmpty())
            msgBox(step.message);
        return;
    }
    if (!step.message.isEmpty())
        msgBox(step.message);
    // The dialog stays up with the next prompt, and `cmdOK_Click` clears the entry afterwards.
    setPrompt(*step.prompt);
    Text1->setFocus();
}

void Form3::cmdCancel_Click()
{
    if (busy_ || ended_)
        return;
    runHandler(QStringLiteral("cmdCancel_Click()错误,错误号:"), [&] {
        // Cancelling the start-up ends the program, because the main window is never shown without
        // the password.
        if (startUpCaption_) {
            quit();
            return;
        }
        Text1->clear();
        // Cancel forgets any pending copy, so a later choice of database switches normally.
        carryOut = nullptr;
        backToMain();
    });
}

// Esc goes through Cancel instead of `QDialog`'s own `reject`.
void Form3::reject() { cmdCancel_Click(); }

bool Form3::eventFilter(QObject* watched, QEvent* e)
{
    // The application's quit closes every window first: that close is no user's Cancel.
    if (watched == qApp && e->type() == QEvent::Quit) {
        applicationQuitting_ = true;
        // The flag lasts only until the next pass of the event loop, so a later press of the close
        // box is Cancel again.
        QTimer::singleShot(0, this, [this] { applicationQuitting_ = false; });
    }
    return QDialog::eventFilter(watched, e);
}

void Form3::closeEvent(QCloseEvent* e)
{
    // The close box is Cancel: at the start-up the program ends; while an operation is
    // carried out it is ignored. The dialog itself stays for its next use.
    e->ignore();
    if (applicationQuitting_) {
        // The application ends of its own accord: the dialog lets it, and ends nothing
        // itself. Only while the start-up is still to show the main window does it stay,
        // so that the window comes.
        if (!startUpCaption_ || main_->isVisible()) {
            hide();
            e->accept();
        }
        return;
    }
    if (busy_ || ended_)
        return;
    // Going through `cmdCancel_Click` makes the close box at the start-up end the program too.
    runHandler(QStringLiteral("Form_Unload错误,错误号:"), [&] { cmdCancel_Click(); });
}

}  // namespace talvenor
