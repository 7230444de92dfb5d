#pragma once
// What the refresh, the display-label mirror and the undo buttons of Form1 keep between
// ticks: the controls they visit, resolved once so a tick never looks a name up, the undo
// history, and the last inputs of the texts they compute so an unchanged sheet costs no
// recomputation.
#include "app/form1.h"
#include "display/derived_values.h"
#include "display/refresh_rules.h"
#include "undo/undo_history.h"

#include <optional>
#include <utility>
#include <vector>

namespace talvenor {

struct Form1::LiveSheet {
    // Each display label with its box, in the order the mirror visits them.
    std::vector<std::pair<TextBox*, VbLabel*>> labelled;

    // The control of each snapshot field, in the order visitSnapshotFields visits them.
    struct Slot {
        TextBox* text = nullptr;
        VbCheck* tick = nullptr;
        MemoBox* memo = nullptr;
    };
    std::vector<Slot> snapshotSlots;

    // Free-text boxes and the base limits they return to in browse state.
    std::vector<std::pair<TextBox*, int>> baseLimits;

    UndoHistory history;
    bool editStateSeen = false;  // the state the data control was last seen in

    // Last inputs and results of the computed texts.
    std::optional<DerivedInputs> derivedInputs;
    DerivedValues derived;
    std::optional<std::pair<int, int>> counterInputs;  // position, count
    QString counter;
    std::optional<std::pair<bool, int>> calculationInputs;  // edit state, ticked rows
    CalculationCommand calculation;
    std::array<std::pair<QString, QString>, 15> presetInputs;  // name, formula
    std::array<QString, 15> presetCaptions;
    std::array<bool, 15> presetShown{};
    std::optional<std::pair<RoundingUnits, bool>> roundingInputs;
    std::array<QString, 8> rounding;

    bool connected = false;
};

// The control that holds a snapshot field: a row's tick, the remarks or a text box.
Form1::LiveSheet::Slot snapshotSlot(Form1& form, const QString& field, int index);

// The live-sheet state of a window, built at the first use.
Form1::LiveSheet& liveSheetOf(Form1& form);

// The sheet's state as the data control holds it: edit while it is explicitly disabled
// (a disabled main window, as under a dialog, does not make the sheet editable).
bool sheetInEditState(const Form1& form);

// No history and both undo buttons disabled; the panel's counter keeps its text.
void dropUndoHistory(Form1& form);
// The undo panel at the start of an edit: no history, both buttons disabled, the counter
// at its start.
void startFreshUndoHistory(Form1& form);

}  // namespace talvenor
