#pragma once
// The settings record's holder and its two editors from the tools menu: the quick names
// (with the presets) and the company name. Each editor keeps the main window disabled while
// it is open.
#include "record/app_state.h"

class QWidget;

namespace talvenor {

class Form2;
class form4;
class PickLists;
class Sheet;

class SettingsEditors {
public:
    SettingsEditors(QWidget* mainWindow, AppState& state, PickLists& pickLists, Sheet& sheet);
    ~SettingsEditors();
    SettingsEditors(const SettingsEditors&) = delete;
    SettingsEditors& operator=(const SettingsEditors&) = delete;

    // The settings record's holder, loaded hidden at its first reference; every read and
    // write of a setting goes through it.
    Form2* form2();
    // The settings as the file holds them now (Form2::readAfresh), loaded at their first use.
    void readAfresh();
    void form2Unloaded(Form2* unloaded);   // its unload: the next reference loads it anew
    // The company-name editor while it is open, nullptr otherwise.
    form4* companyNameEditor() const;
    void form4Unloaded(form4* unloaded);
    // 工具 > 修改企业名称(&Q) and 修改快捷名称(&K) (also 配合式 > 修改配合式(&X)).
    void openCompanyNameEditor();
    void openQuickNamesEditor();
    // The load's last reference: the settings are read (the start-up password with them)
    // and the text pick lists filled.
    void loadAtStartUp();

private:
    QWidget* mainWindow_;
    AppState& state_;
    PickLists& pickLists_;
    Sheet& sheet_;
    Form2* form2_ = nullptr;
    form4* form4_ = nullptr;                 // the company-name editor while it is open
    bool settingsFailureReported_ = false;   // the unreadable settings file was named once already
};

}  // namespace talvenor
