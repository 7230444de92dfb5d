// The main window's way to the settings record, its two editors from the tools menu, and
// the settings' first load at the end of the start-up.
#include "record/window/settings_editors.h"

#include "record/handler_guard.h"
#include "record/settings_columns.h"
#include "record/window/form2.h"
#include "record/window/form4.h"
#include "record/window/pick_lists.h"
#include "record/window/sheet.h"

namespace talvenor {

SettingsEditors::SettingsEditors(QWidget* mainWindow, AppState& state, PickLists& pickLists, Sheet& sheet)
    : mainWindow_(mainWindow), state_(state), pickLists_(pickLists), sheet_(sheet)
{
}

SettingsEditors::~SettingsEditors() = default;

Form2* SettingsEditors::form2()
{
    if (!form2_) {
        // The holder is known before its load runs: the load's message box keeps the event
        // loop turning, and a refresh tick meanwhile must find this holder, not start another
        // load with another message.
        auto* holder = new Form2(mainWindow_, state_, pickLists_.quickNameLists(),
                                 [this](Form2* unloaded) { form2Unloaded(unloaded); });
        form2_ = holder;
        holder->onCompanyNameRead([this](const QString& name) { sheet_.setCompanyName(name); });
        // An unreadable settings file is named once; reloading the holder after the editor
        // closes does not repeat the message while the file stays unreadable.
        holder->Form_Load(settingsFailureReported_);
        settingsFailureReported_ = !holder->settingsAvailable();
    }
    return form2_;
}

void SettingsEditors::readAfresh() { form2()->readAfresh(); }

void SettingsEditors::form2Unloaded(Form2* unloaded)
{
    if (form2_ == unloaded)
        form2_ = nullptr;
}

form4* SettingsEditors::companyNameEditor() const { return form4_; }

void SettingsEditors::form4Unloaded(form4* unloaded)
{
    if (form4_ == unloaded)
        form4_ = nullptr;
}

void SettingsEditors::loadAtStartUp()
{
    // The first reference to the settings loads them; the password dialog reads this value.
    form2()->setting(QString::fromUtf8(kSettingsPassword));
    form2()->liebiaokuang();
}

// The editors keep the main window disabled while they are open; each enables it again
// when it unloads.
void SettingsEditors::openCompanyNameEditor()
{
    runHandler(QStringLiteral("gongju1_Click(Index As Integer)错误,错误号:"), [&] {
        mainWindow_->setEnabled(false);
        if (!form4_)
            form4_ = new form4(
                mainWindow_, [this] { return form2(); }, [this](const QString& name) { sheet_.setCompanyName(name); },
                [this](form4* unloaded) { form4Unloaded(unloaded); });
        form4_->show();
    });
}

void SettingsEditors::openQuickNamesEditor()
{
    runHandler(QStringLiteral("gongju1_Click(Index As Integer)错误,错误号:"), [&] {
        mainWindow_->setEnabled(false);
        // The editor opens on the settings as the file holds them now.
        readAfresh();
        form2()->show();
    });
}

}  // namespace talvenor
