// The passwords' part, made with its doors; the main window's old functions forward to it.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makePasswords()
{
    Passwords::Doors doors;
    doors.modifyRecord = [this] { recordEditing_->modifyRecord(); };
    doors.deleteRecord = [this] { recordEditing_->deleteRecord(); };
    doors.createDatabase = [this](const QString& name, const QString& busyText, const QString& failureText) {
        return databaseMenus_->createDatabase(name, busyText, failureText);
    };
    doors.useDatabase = [this](const QString& name, const QString& busyText, const QString& failureText) {
        return databaseMenus_->useDatabase(name, busyText, failureText);
    };
    doors.refreshNow = [this] { liveSheet_->Timer1_Timer(); };
    passwords_ = std::make_unique<Passwords>(this, state_, *settings_, busyDoors(), std::move(doors));
}

void Form1::aliasPasswords() {}

Form3* Form1::form3() { return passwords_->form3(); }
Form3* Form1::passwordDialog() const { return passwords_->passwordDialog(); }
std::optional<QString> Form1::qidongmima() { return passwords_->qidongmima(); }
bool Form1::handedToPasswordDialog(const QString& caption) { return passwords_->handedToPasswordDialog(caption); }
void Form1::showStartUpDialog() { passwords_->showStartUpDialog(); }
void Form1::xiugaimima() { passwords_->xiugaimima(); }

}  // namespace talvenor
