#pragma once
// What the main window's commands follow: the state and the sheet as one value, and the
// rules that give a command's enabled state from it. Plain values, tested without widgets.
#include "display/refresh_rules.h"
#include "record/app_state.h"

#include <QString>

#include <array>

namespace talvenor {

struct CommandContext {
    const AppState& state;
    int tickedRows = 0;                    // the rows ticked for the calculation
    bool databaseOpen = false;             // the data control has a record set
    CalculationCommand calculation;        // from the state and the ticked rows
    std::array<QString, 8> rounding;       // the rounding items' captions
    StateCaptions shown;                   // the captions that show the state
};
CommandContext commandContext(const AppState& state, int tickedRows, bool databaseOpen);

using EnabledRule = bool (*)(const CommandContext&);
bool always(const CommandContext&);
bool inEditState(const CommandContext&);
bool inBrowseState(const CommandContext&);
// The calculation is offered in edit state with fewer than eight rows ticked.
bool calculationOffered(const CommandContext&);
// A rule on the program-made items of a submenu (the databases), by the item's name.
using ItemRule = bool (*)(const CommandContext&, const QString& item);
// Every database but the current one; each of them while none is open (a lock released, a
// file put back: the one the settings name can be chosen again).
bool otherDatabase(const CommandContext&, const QString& database);

}  // namespace talvenor
