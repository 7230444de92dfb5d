// The settings editors' part made with the main window, and the main window's old members
// forwarding to it, until no code uses them.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeSettingsEditors()
{
    settings_ = std::make_unique<SettingsEditors>(this, state_, *pickLists_, *sheet_);
}

void Form1::aliasSettingsEditors() {}

Form2* Form1::form2() { return settings_->form2(); }
void Form1::form2Unloaded(Form2* unloaded) { settings_->form2Unloaded(unloaded); }
form4* Form1::companyNameEditor() const { return settings_->companyNameEditor(); }
void Form1::form4Unloaded(form4* unloaded) { settings_->form4Unloaded(unloaded); }

// The tools items by their old index: 0 the password, 1 and 2 the two editors.
void Form1::gongju1_Click(int index)
{
    if (index == 0)
        xiugaimima();
    else if (index == 1)
        settings_->openCompanyNameEditor();
    else if (index == 2)
        settings_->openQuickNamesEditor();
}

}  // namespace talvenor
