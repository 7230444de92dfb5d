// The main window's way to the settings record, its two editors from the tools menu, and
// the start of the sheet's input handling at the end of the start-up.
#include "app/window/form1.h"

#include "record/window/form2.h"
#include "record/window/form4.h"
#include "record/handler_guard.h"

namespace talvenor {

SettingsEditors::SettingsEditors(QWidget* mainWindow, AppState& state, PickLists& pickLists, Sheet& sheet)
    : mainWindow_(mainWindow), state_(state), pickLists_(pickLists), sheet_(sheet)
{
}

SettingsEditors::~SettingsEditors() = default;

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

void Form1::form4Unloaded(form4* unloaded)
{
    if (form4_ == unloaded)
        form4_ = nullptr;
}

void Form1::startSheetInput()
{
    sheet_->connectKeyRules();
    pickLists_->connectLists();
    loadSettingsAtStartUp();
}

void Form1::loadSettingsAtStartUp()
{
    // The first reference to the settings loads them; the password dialog reads this value.
    form2()->setting(QString::fromUtf8(kSettingsPassword));
    form2()->liebiaokuang();
}

void Form1::gongju1_Click(int index)
{
    runHandler(QStringLiteral("gongju1_Click(Index As Integer)错误,错误号:"), [&] {
        // The editors keep the main window disabled while they are open; each enables it
        // again when it unloads.
        switch (index) {
        case 0:
            xiugaimima();
            break;
        case 1:
            setEnabled(false);
            if (!form4_)
                form4_ = new form4(this);
            form4_->show();
            break;
        case 2:
            setEnabled(false);
            form2()->show();
            break;
        default:
            break;
        }
    });
}

}  // namespace talvenor
