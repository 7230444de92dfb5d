// The main window's way to the settings record, and the start of the sheet's input
// handling at the end of the start-up.
#include "app/form1.h"

#include "record/form1_sheet_input.h"
#include "record/form2.h"

namespace talvenor {

Form2* Form1::form2()
{
    if (!form2_) {
        // The holder is known before its load runs: the load's message box keeps the event
        // loop turning, and a refresh tick meanwhile must find this holder, not start another
        // load with another message.
        auto* holder = new Form2(this);
        form2_ = holder;
        // An unreadable settings file is named once; reloading the holder after the editor
        // closes does not repeat the message while the file stays unreadable.
        holder->Form_Load(settingsFailureReported_);
        settingsFailureReported_ = !holder->settingsAvailable();
    }
    return form2_;
}

void Form1::form2Unloaded(Form2* unloaded)
{
    if (form2_ == unloaded)
        form2_ = nullptr;
}

void Form1::startSheetInput()
{
    if (!sheetInputConnected_) {
        sheetInputConnected_ = true;
        connectKeyRules(*this);
        connectPickLists(*this);
        connectKeypad(*this);
    }
    // The first reference to the settings loads them; the password dialog reads this value.
    form2()->setting(QString::fromUtf8(kSettingsPassword));
    form2()->liebiaokuang();
}

}  // namespace talvenor
