// The main window's side of the password dialog: the password as the settings hold it,
// the hand-over of a guarded operation, the start-up and the change of password.
#include "database/window/passwords.h"

#include "database/window/database_busy.h"
#include "database/window/form3.h"
#include "database/password_rules.h"
#include "database/record_edit_rules.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "record/window/form2.h"
#include "record/window/settings_editors.h"
#include "record/handler_guard.h"
#include "record/settings_columns.h"

#include <QDir>

namespace talvenor {

Passwords::Passwords(QWidget* mainWindow, AppState& state, SettingsEditors& settings, BusyDoors busy, Doors doors)
    : mainWindow_(mainWindow), state_(state), settings_(settings), busy_(std::move(busy)), doors_(std::move(doors))
{
}

Passwords::~Passwords() = default;

QString Passwords::unreadablePassword()
{
    // With the reason the settings file could not be read, when that is known.
    Form2* settings = settings_.form2();
    QString text = QStringLiteral("不能读取设置数据库中的密码:") + QDir::toNativeSeparators(settings->settingsPath());
    if (const std::optional<DbError>& why = settings->settingsFailure())
        text += u'\n' + withErrorNumber(why->message(), why->number());
    return text;
}

Form3* Passwords::form3()
{
    if (!form3_) {
        Form3::Doors doors;
        doors.password = [this] { return qidongmima(); };
        doors.settings = [this] { return settings_.form2(); };
        doors.modifyRecord = doors_.modifyRecord;
        doors.deleteRecord = doors_.deleteRecord;
        doors.createDatabase = doors_.createDatabase;
        doors.useDatabase = doors_.useDatabase;
        doors.refreshNow = doors_.refreshNow;
        doors.endBusy = [this] { endStep(busy_); };
        form3_ = new Form3(mainWindow_, state_, std::move(doors));
    }
    return form3_;
}

Form3* Passwords::passwordDialog() const { return form3_; }

std::optional<QString> Passwords::qidongmima()
{
    // As the settings file holds it now; no value is no password.
    const std::optional<FieldValue> stored = settings_.form2()->storedSetting(QString::fromUtf8(kSettingsPassword));
    if (!stored)
        return std::nullopt;
    return stored->value_or(QString());
}

bool Passwords::handedToPasswordDialog(const QString& caption)
{
    const std::optional<QString> password = qidongmima();
    if (!password) {
        msgBox(unreadablePassword() + QStringLiteral("\n操作取消!"));
        return true;
    }
    if (password->isEmpty())
        return false;
    mainWindow_->setEnabled(false);
    form3()->ask(caption, PasswordPrompt::Password);
    return true;
}

void Passwords::showStartUpDialog()
{
    // Settings that cannot be read have been named by their load: the program goes on with
    // empty settings, and the guarded operations stay refused while no password can be read.
    const std::optional<QString> password = qidongmima();
    form3()->startUp(QString::fromUtf8(!password || password->isEmpty() ? kCaptionStartUpWait : kCaptionStartUp));
}

void Passwords::xiugaimima()
{
    runHandler(QStringLiteral("gongju1_Click(Index As Integer)错误,错误号:"), [&] {
        // Nothing is typed towards a password the settings file cannot take now.
        const QString what = settingsItemName(QString::fromUtf8(kSettingsPassword));
        if (settings_.form2()->refusedWrite(what, SettingsEditMoment::Start))
            return;
        const std::optional<QString> password = qidongmima();
        if (!password) {
            msgBox(unreadablePassword() + QStringLiteral("\n密码没有修改!"));
            return;
        }
        mainWindow_->setEnabled(false);
        form3()->beginPasswordChange(*password);
    });
}

}  // namespace talvenor
