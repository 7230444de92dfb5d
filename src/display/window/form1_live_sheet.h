#pragma once
// What the refresh and the display-label mirror of Form1 keep between ticks: the display
// labels with the place of their field in the sheet's value, resolved once so a tick never
// looks a name up, and the last inputs of the texts they compute so an unchanged sheet
// costs no recomputation.
#include "app/window/form1.h"
#include "display/derived_values.h"
#include "display/refresh_rules.h"

#include <optional>
#include <utility>
#include <vector>

namespace talvenor {

struct Form1::LiveSheetState {
    // Each display label with its box and the place of the box's field among the value's
    // texts (sheetTexts), in the order the mirror visits them.
    struct Labelled {
        TextBox* box = nullptr;
        VbLabel* label = nullptr;
        std::size_t place = 0;
    };
    std::vector<Labelled> labelled;

    // Free-text boxes and the base limits they return to in browse state.
    std::vector<std::pair<TextBox*, int>> baseLimits;

    bool editStateSeen = false;  // the state the data control was last seen in

    // Last inputs and results of the computed texts.
    std::optional<DerivedInputs> derivedInputs;
    DerivedValues derived;
    std::optional<std::pair<int, int>> counterInputs;  // position, count
    QString counter;

    bool connected = false;
};

// The live-sheet state of a window, built at the first use.
Form1::LiveSheetState& liveSheetOf(Form1& form);

// Text boxes, labels, menu items and buttons: written only when the text changes.
template <class Control>
void setIfDifferent(Control* control, const QString& text)
{
    if (control->text() != text)
        control->setText(text);
}

// The sheet's state: edit while a record is being edited (a disabled main window, as under
// a dialog, does not make the sheet editable).
bool sheetInEditState(const Form1& form);

}  // namespace talvenor
