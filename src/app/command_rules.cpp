#include "app/command_rules.h"

namespace talvenor {

CommandContext commandContext(const AppState& state, int tickedRows, bool databaseOpen)
{
    CommandContext c{state, tickedRows, databaseOpen, calculationCommand(state.editing, tickedRows), {},
                     stateCaptions(state)};
    c.rounding = roundingCaptions(state.options.quzhengshu, c.calculation.enabled);
    return c;
}

bool always(const CommandContext&) { return true; }
bool inEditState(const CommandContext& c) { return c.state.editing; }
bool inBrowseState(const CommandContext& c) { return !c.state.editing; }
bool calculationOffered(const CommandContext& c) { return c.calculation.enabled; }

bool otherDatabase(const CommandContext& c, const QString& database)
{
    return !c.databaseOpen || database != c.state.database.current;
}

}  // namespace talvenor
