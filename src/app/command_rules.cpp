/*
 * Builds the commands' inputs from the state and the sheet. From those inputs it derives the
 * calculation command and the rounding captions, and it gives the enabled-state rules that the
 * menus evaluate against the result.
 */
#include "app/command_rules.h"

namespace talvenor {

CommandInputs commandInputs(const AppState& state, int tickedRows, bool databaseOpen)
{
    CommandInputs in{state.editing, tickedRows, databaseOpen, state.database.current, state.options.quzhengshu,
                     stateCaptions(state), {}, {}};
    in.presetNames = state.settings.names[kProductNames];
    in.presetFormulas = state.settings.names[kPresetFormulas];
    return in;
}

CommandContext commandContext(const CommandInputs& inputs)
{
    CommandContext c{inputs, calculationCommand(inputs.editing, inputs.tickedRows), {}};
    // The rounding captions depend on whether the calculation is enabled, so calculation must be
    // set first.
    c.rounding = roundingCaptions(inputs.units, c.calculation.enabled);
    return c;
}

bool always(const CommandContext&) { return true; }
bool inEditState(const CommandContext& c) { return c.editing; }
bool inBrowseState(const CommandContext& c) { return !c.editing; }
bool calculationOffered(const CommandContext& c) { return c.calculation.enabled; }

// While no database is open, every name passes, the current one included.
bool otherDatabase(const CommandContext& c, const QString& database)
{
    return !c.databaseOpen || database != c.currentDatabase;
}

}  // namespace talvenor
