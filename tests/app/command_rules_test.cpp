// The rules the main window's commands follow: the enabled states by the state, the ticked
// rows and the open database, the captions the context carries for the menus, and the
// inputs by which the menus tell that nothing they show has changed.
#include "app/command_rules.h"

#include <gtest/gtest.h>

#include <functional>

using namespace talvenor;

namespace {

CommandContext contextOf(const AppState& state, int tickedRows, bool databaseOpen)
{
    return commandContext(commandInputs(state, tickedRows, databaseOpen));
}

struct StateCase {
    const char* name;
    bool editing;
    int ticked;
    bool inEdit, inBrowse, calculation;
};

// What each state rule gives, written out: the calculation is offered in edit state only,
// and not with eight rows or more ticked.
const StateCase kStateCases[] = {
    {"browse", false, 0, false, true, false},
    {"browse with ticks", false, 3, false, true, false},
    {"edit", true, 0, true, false, true},
    {"edit with seven ticked", true, 7, true, false, true},
    {"edit with eight ticked", true, 8, true, false, false},
    {"edit with every row ticked", true, 10, true, false, false},
};

TEST(CommandRules, EnabledStatesFollowTheEditStateAndTheTickedRows)
{
    for (const StateCase& k : kStateCases) {
        SCOPED_TRACE(k.name);
        AppState state;
        state.editing = k.editing;
        const CommandContext c = contextOf(state, k.ticked, true);
        EXPECT_EQ(inEditState(c), k.inEdit);
        EXPECT_EQ(inBrowseState(c), k.inBrowse);
        EXPECT_EQ(calculationOffered(c), k.calculation);
    }
}

struct DatabaseCase {
    const char* name;
    bool open;
    const char* current;   // the database the settings name
    const char* item;
    bool enabled;
};

const DatabaseCase kDatabaseCases[] = {
    {"another database", true, "00-配方表", "01-配方表", true},
    {"the current database", true, "00-配方表", "00-配方表", false},
    // None open (a lock, a missing file): the one the settings name can be chosen again.
    {"the current one while none is open", false, "00-配方表", "00-配方表", true},
    {"another one while none is open", false, "00-配方表", "01-配方表", true},
    {"names compared exactly", true, "00-配方表", "00-配方表 ", true},
    {"no database named yet", true, "", "00-配方表", true},
};

TEST(CommandRules, TheDatabaseItemsOfferEveryDatabaseButTheOpenCurrentOne)
{
    for (const DatabaseCase& k : kDatabaseCases) {
        SCOPED_TRACE(k.name);
        AppState state;
        state.database.current = QString::fromUtf8(k.current);
        for (bool editing : {false, true}) {   // the submenus themselves follow the state
            state.editing = editing;
            EXPECT_EQ(otherDatabase(contextOf(state, 0, k.open), QString::fromUtf8(k.item)), k.enabled);
        }
    }
}

TEST(CommandRules, TheContextCarriesTheCaptionsThatShowTheState)
{
    AppState state;
    state.options.quzhengshu = {1, 1, 5, 1, 1, 1, 1};

    // Browse state: the rounding items say "取整", the panels' items as at the start.
    const CommandContext browse = contextOf(state, 2, true);
    EXPECT_EQ(browse.calculation.menuCaption, QStringLiteral("计算配方(&C)"));
    EXPECT_EQ(browse.rounding[0], QStringLiteral("全部取整(&A)"));
    EXPECT_EQ(browse.rounding[3], QStringLiteral("第3项(5)取整(&S)"));
    EXPECT_EQ(browse.shown.remarks, QStringLiteral("关闭备注(&B)"));
    EXPECT_EQ(browse.shown.labCorrection, QStringLiteral("进入配方化验校正(&J)"));
    EXPECT_EQ(browse.shown.combinedQuery, QStringLiteral("打开综合查询(&Z)"));

    // Edit state with two rows ticked: the calculation counts them and the rounding items
    // say "取整计算"; with eight ticked it is not offered and they say "取整" again.
    state.editing = true;
    const CommandContext edit = contextOf(state, 2, true);
    EXPECT_EQ(edit.calculation.menuCaption, QStringLiteral("计算配方(共2项)(&C)"));
    EXPECT_EQ(edit.calculation.buttonCaption, QStringLiteral("计算(共2项)(&C)"));
    EXPECT_EQ(edit.rounding[3], QStringLiteral("第3项(5)取整计算(&S)"));
    EXPECT_EQ(contextOf(state, 8, true).rounding[3], QStringLiteral("第3项(5)取整(&S)"));

    // The panels and the combined query as the state has them.
    state.toggleLabCorrection();
    state.queryOpen = true;
    const CommandContext opened = contextOf(state, 0, true);
    EXPECT_EQ(opened.shown.remarks, QStringLiteral("打开备注(&B)"));
    EXPECT_EQ(opened.shown.labCorrection, QStringLiteral("关闭配方化验校正(&J)"));
    EXPECT_EQ(opened.shown.combinedQuery, QStringLiteral("关闭综合查询(&Z)"));
}

// Each change of what a rule reads makes other inputs, so the menus never skip it; the
// state the commands do not show makes the same inputs.
TEST(CommandRules, TheInputsChangeWithEverythingTheRulesRead)
{
    struct Change {
        const char* name;
        std::function<void(AppState&, int& ticked, bool& open)> make;
        bool shows;
    };
    const Change changes[] = {
        {"edit state", [](AppState& s, int&, bool&) { s.editing = true; }, true},
        {"a row ticked", [](AppState&, int& t, bool&) { ++t; }, true},
        {"the database closed", [](AppState&, int&, bool& o) { o = false; }, true},
        {"another current database", [](AppState& s, int&, bool&) { s.database.current = "01"; }, true},
        {"a rounding unit", [](AppState& s, int&, bool&) { s.options.quzhengshu[6] = 2; }, true},
        {"the remarks closed", [](AppState& s, int&, bool&) { s.toggleRemarks(); }, true},
        {"the lab panel opened", [](AppState& s, int&, bool&) { s.toggleLabCorrection(); }, true},
        {"the combined query opened", [](AppState& s, int&, bool&) { s.queryOpen = true; }, true},
        {"a preset's name", [](AppState& s, int&, bool&) { s.settings.names[kProductNames][14] = "x"; }, true},
        {"a preset's formula", [](AppState& s, int&, bool&) { s.settings.names[kPresetFormulas][0] = "1"; }, true},
        {"a quick name", [](AppState& s, int&, bool&) { s.settings.names[kOrigins][0] = "x"; }, false},
        {"the company name", [](AppState& s, int&, bool&) { s.companyName = "x"; }, false},
        {"the pending operation", [](AppState& s, int&, bool&) { s.edit.begin(PendingOperation::Add); }, false},
    };
    AppState base;
    base.database.current = "00";
    const CommandInputs before = commandInputs(base, 1, true);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        AppState state = base;
        int ticked = 1;
        bool open = true;
        c.make(state, ticked, open);
        EXPECT_EQ(commandInputs(state, ticked, open) != before, c.shows);
    }
}

}  // namespace
