#pragma once
// The presets of 查询 > 配合式 and the automatic design contents (a double-click on the
// design caption): each fills part of the sheet in edit state after a question.
#include "record/app_state.h"

namespace talvenor {

class SettingsEditors;
class SheetBinder;

class PresetCommands {
public:
    PresetCommands(AppState& state, const SheetBinder& binder, SettingsEditors& settings);
    ~PresetCommands();
    PresetCommands(const PresetCommands&) = delete;
    PresetCommands& operator=(const PresetCommands&) = delete;

    // Preset 0..14: the product name and standard contents (edit state only).
    void fuhunfeipeiheshi1_Click(int preset);
    // The design contents from the standard ones (edit state only).
    void fillDesignContents();

private:
    AppState& state_;
    const SheetBinder& binder_;
    SettingsEditors& settings_;
};

}  // namespace talvenor
