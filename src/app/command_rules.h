#pragma once
// What the main window's commands follow: the state and the sheet as one value, and the
// rules that give a command's enabled state from it. Plain values, tested without widgets.
#include "display/refresh_rules.h"
#include "record/app_state.h"

#include <QString>

#include <array>

namespace talvenor {

// Everything the commands' rules read, taken from the state and the sheet. Equal inputs
// give every command the same enabled state, caption and visibility, so the menus skip a
// refresh whose inputs they already show.
struct CommandInputs {
    bool editing = false;
    int tickedRows = 0;                    // the rows ticked for the calculation
    bool databaseOpen = false;             // the data control has a record set
    QString currentDatabase;               // the database the settings name
    RoundingUnits units{};                 // the rounding units of all and of each item
    StateCaptions shown;                   // the captions that show the state
    std::array<QString, kSettingsGroupSize> presetNames;     // the presets of the settings
    std::array<QString, kSettingsGroupSize> presetFormulas;
    bool operator==(const CommandInputs&) const = default;
};
CommandInputs commandInputs(const AppState& state, int tickedRows, bool databaseOpen);

// The inputs and what the rules make of them.
struct CommandContext : CommandInputs {
    CalculationCommand calculation;        // from the state and the ticked rows
    std::array<QString, 8> rounding;       // the rounding items' captions
};
CommandContext commandContext(const CommandInputs& inputs);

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
