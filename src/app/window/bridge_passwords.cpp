// The passwords' part, made with its doors; the main window's old functions forward to it.
#include "app/window/form1.h"

namespace talvenor {

// The doors send record changes to recordEditing_ and database creation and opening to
// databaseMenus_. Both are made after this part, and the lambdas dereference them only when
// called, so no door may run before the constructor has finished.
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
    // Runs the live sheet's timer handler directly, so the refresh pass happens now rather than on
    // the next tick.
    doors.refreshNow = [this] { liveSheet_->Timer1_Timer(); };
    passwords_ = std::make_unique<Passwords>(this, state_, *settings_, busyDoors(), std::move(doors));
}

void Form1::aliasPasswords() {}

void Form1::xiugaimima() { passwords_->xiugaimima(); }

}  // namespace talvenor
