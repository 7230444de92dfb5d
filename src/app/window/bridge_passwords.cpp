// The passwords' part while its code lives in the main window: its functions forward to the
// main window's.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makePasswords()
{
    passwords_ = std::make_unique<Passwords>(this, state_, *settings_, busyDoors(), Passwords::Doors{});
    passwords_->legacy_ = this;
}

void Form1::aliasPasswords() {}

Form3* Passwords::form3() { return legacy_->form3(); }
Form3* Passwords::passwordDialog() const { return legacy_->passwordDialog(); }
std::optional<QString> Passwords::qidongmima() { return legacy_->qidongmima(); }
bool Passwords::handedToPasswordDialog(const QString& caption) { return legacy_->handedToPasswordDialog(caption); }
void Passwords::showStartUpDialog() { legacy_->showStartUpDialog(); }
void Passwords::xiugaimima() { legacy_->xiugaimima(); }

}  // namespace talvenor
