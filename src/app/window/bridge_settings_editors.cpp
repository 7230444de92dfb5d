// The settings editors' part while their code lives in the main window: its functions
// forward to the main window's.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeSettingsEditors()
{
    settings_ = std::make_unique<SettingsEditors>(this, state_, *pickLists_, *sheet_);
    settings_->legacy_ = this;
}

void Form1::aliasSettingsEditors() {}

Form2* SettingsEditors::form2() { return legacy_->form2(); }
void SettingsEditors::form2Unloaded(Form2* unloaded) { legacy_->form2Unloaded(unloaded); }
form4* SettingsEditors::companyNameEditor() const { return legacy_->companyNameEditor(); }
void SettingsEditors::form4Unloaded(form4* unloaded) { legacy_->form4Unloaded(unloaded); }
void SettingsEditors::openCompanyNameEditor() { legacy_->gongju1_Click(1); }
void SettingsEditors::openQuickNamesEditor() { legacy_->gongju1_Click(2); }
void SettingsEditors::loadAtStartUp() { legacy_->loadSettingsAtStartUp(); }

}  // namespace talvenor
