// The presets made with their doors; the main window's old names of their handlers lead to
// the part while other code still uses them.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makePresetCommands() { presets_ = std::make_unique<PresetCommands>(state_, binder(), *settings_); }

void Form1::aliasPresetCommands() {}

// Item 16 of the presets menu opens the quick-names editor.
void Form1::fuhunfeipeiheshi1_Click(int index)
{
    index == 16 ? settings_->openQuickNamesEditor() : presets_->fuhunfeipeiheshi1_Click(index);
}
void Form1::fillDesignContents() { presets_->fillDesignContents(); }

}  // namespace talvenor
