// The presets menu and the automatic design contents (double-click on the design caption).
#include "calculation/window/preset_commands.h"

#include "calculation/presets.h"
#include "platform/dialogs.h"
#include "record/handler_guard.h"
#include "record/window/settings_editors.h"
#include "record/window/sheet_binder.h"

namespace talvenor {

PresetCommands::PresetCommands(AppState& state, const SheetBinder& binder, SettingsEditors& settings)
    : state_(state), binder_(binder), settings_(settings)
{
}

PresetCommands::~PresetCommands() = default;

void PresetCommands::fuhunfeipeiheshi1_Click(int preset)
{
    if (preset < 0 || preset >= kSettingsGroupSize || !state_.editing)
        return;
    runHandler(QStringLiteral("fuhunfeipeiheshi1_Click(Index As Integer)错误,错误号:"), [&] {
        settings_.readAfresh();   // the preset as the settings file holds it now
        const SettingsRecord& settings = state_.settings;
        // Every part is read before the question, so a faulty preset changes nothing.
        const calc::PresetChoice choice =
            calc::readPreset(settings.at(kProductNames, preset), settings.at(kPresetFormulas, preset));
        if (askYesNo(calc::presetQuestion(choice)))
            binder_.write(calc::withPreset(binder_.read(), choice));
    });
}

void PresetCommands::fillDesignContents()
{
    if (!state_.editing)
        return;
    const SheetValue sheet = binder_.read();
    const calc::NutrientTexts design = calc::automaticDesignContents(sheet);
    if (!askYesNo(calc::automaticDesignQuestion(design)))
        return;
    SheetValue filled = sheet;
    for (Nutrient x : kNutrients)
        filled.design(x) = design[x];
    binder_.write(filled);
}

}  // namespace talvenor
