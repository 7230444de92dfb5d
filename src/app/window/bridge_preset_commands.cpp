// The presets' part while their code lives in the main window: its functions forward to the
// main window's.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makePresetCommands()
{
    presets_ = std::make_unique<PresetCommands>(state_, binder(), *settings_);
    presets_->legacy_ = this;
}

void Form1::aliasPresetCommands() {}

void PresetCommands::fuhunfeipeiheshi1_Click(int preset)
{
    if (preset >= 0 && preset < kSettingsGroupSize)
        legacy_->fuhunfeipeiheshi1_Click(preset);
}

void PresetCommands::fillDesignContents() { legacy_->fillDesignContents(); }

}  // namespace talvenor
