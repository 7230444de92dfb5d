// The live sheet's part, made with its doors; the main window's old members forward to it
// and name its controls.
#include "app/window/form1.h"

#include "display/refresh_rules.h"
#include "display/window/form1_live_sheet.h"
#include "display/window/set_if_different.h"
#include "record/handler_guard.h"

namespace talvenor {

// The last inputs and texts of the commands the refresh pass keeps up: the presets'
// captions, the calculation command and the rounding captions.
struct Form1::LiveSheetState {
    std::optional<std::pair<bool, int>> calculationInputs;  // edit state, ticked rows
    CalculationCommand calculation;
    std::array<std::pair<QString, QString>, 15> presetInputs;  // name, formula
    std::array<QString, 15> presetCaptions;
    std::array<bool, 15> presetShown{};
    std::optional<std::pair<RoundingUnits, bool>> roundingInputs;
    std::array<QString, 8> rounding;
};

void Form1::makeLiveSheet()
{
    live_ = std::make_shared<LiveSheetState>();
    talvenor::LiveSheet::Doors doors{
        .chengxukaishi = [this] { lifecycle_->chengxukaishi(); },
        .refreshCommands =
            [this](const SheetValue& sheet) {
                skipFailure([&] { refreshPresetItems(*live_); });
                skipFailure([&] { refreshCalculationItems(*live_, sheet, state_.editing); });
                skipFailure([&] { refreshRoundingCaptions(*live_); });
            },
        .recordUndo = [this](const SheetValue& sheet) { undo_->record(sheet); },
        .dropUndo = [this] { undo_->drop(); },
        .startFreshUndo = [this] { undo_->startFresh(); },
    };
    liveSheet_ = std::make_unique<talvenor::LiveSheet>(this, layout_.waikuang, state_, binder(), *sheet_, *pickLists_,
                                                       *settings_, *databaseMenus_->Data1(), std::move(doors));
}

void Form1::aliasLiveSheet()
{
    Timer1 = liveSheet_->Timer1();
    Timer4 = liveSheet_->Timer4();
    Label7 = liveSheet_->Label7();
}

void Form1::Timer1_Timer() { liveSheet_->Timer1_Timer(); }
bool sheetInEditState(const Form1& form) { return form.state().editing; }

void Form1::refreshPresetItems(LiveSheetState& live)
{
    // Name and formula of each preset of the settings; an empty formula hides its item.
    const SettingsRecord& settings = state_.settings;
    for (std::size_t i = 0; i < live.presetCaptions.size(); ++i) {
        std::pair<QString, QString> in{settings.at(kProductNames, int(i)), settings.at(kPresetFormulas, int(i))};
        if (live.presetCaptions[i].isNull() || live.presetInputs[i] != in) {
            live.presetCaptions[i] = presetCaption(in.first, in.second);
            live.presetShown[i] = presetVisible(in.second);
            live.presetInputs[i] = std::move(in);
        }
        setIfDifferent(fuhunfeipeiheshi1[i], live.presetCaptions[i]);
        fuhunfeipeiheshi1[i]->setVisible(live.presetShown[i]);
    }
}

void Form1::refreshCalculationItems(LiveSheetState& live, const SheetValue& sheet, bool edit)
{
    // The calculation item and button by the state and the ticked rows.
    int ticked = 0;
    for (int tick : sheet.Check1)
        ticked += tick == 1 ? 1 : 0;
    const std::pair<bool, int> in{edit, ticked};
    if (live.calculationInputs != in) {
        live.calculation = calculationCommand(edit, ticked);
        live.calculationInputs = in;
    }
    jisuanpeifang->setEnabled(live.calculation.enabled);
    Command2->setEnabled(live.calculation.enabled);
    setIfDifferent(jisuanpeifang, live.calculation.menuCaption);
    setIfDifferent(Command2, live.calculation.buttonCaption);
    for (std::size_t k = 1; k <= 7; ++k)
        quzheng[k]->setEnabled(true);
}

void Form1::refreshRoundingCaptions(LiveSheetState& live)
{
    // By the units and the calculation command's state.
    const std::pair<RoundingUnits, bool> in{state_.options.quzhengshu, live.calculation.enabled};
    if (live.roundingInputs != in) {
        live.rounding = roundingCaptions(in.first, in.second);
        live.roundingInputs = in;
    }
    for (std::size_t k = 0; k < live.rounding.size(); ++k)
        setIfDifferent(quzheng[k], live.rounding[k]);
}

}  // namespace talvenor
