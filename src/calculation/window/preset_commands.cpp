// The presets menu and the automatic design contents (double-click on the design caption).
#include "app/window/form1.h"

#include "calculation/presets.h"
#include "display/window/form1_live_sheet.h"
#include "platform/dialogs.h"
#include "record/window/form2.h"
#include "record/handler_guard.h"

namespace talvenor {

PresetCommands::PresetCommands(AppState& state, const SheetBinder& binder, SettingsEditors& settings)
    : state_(state), binder_(binder), settings_(settings)
{
}

PresetCommands::~PresetCommands() = default;

void Form1::fuhunfeipeiheshi1_Click(int index)
{
    if (index == 16) {
        gongju1_Click(2);
        return;
    }
    if (index < 0 || index >= kSettingsGroupSize || !sheetInEditState(*this))
        return;
    runHandler(QStringLiteral("fuhunfeipeiheshi1_Click(Index As Integer)错误,错误号:"), [&] {
        form2();   // loads the settings at their first use
        const SettingsRecord& settings = state_.settings;
        // Every part is read before the question, so a faulty preset changes nothing.
        const calc::PresetChoice preset =
            calc::readPreset(settings.at(kProductNames, index), settings.at(kPresetFormulas, index));
        if (askYesNo(calc::presetQuestion(preset)))
            setSheetValue(calc::withPreset(sheetValue(), preset));
    });
}

void Form1::fillDesignContents()
{
    if (!shejin->isEnabled())
        return;
    const SheetValue sheet = sheetValue();
    const calc::NutrientTexts design = calc::automaticDesignContents(sheet);
    if (!askYesNo(calc::automaticDesignQuestion(design)))
        return;
    SheetValue filled = sheet;
    for (Nutrient x : kNutrients)
        filled.design(x) = design[x];
    setSheetValue(filled);
}

}  // namespace talvenor
