/*
 * Checks the texts and states that a window refresh computes: the title with its version digits, a
 * record counter centred by byte width, and whether the calculation command is enabled along with
 * its captions. It also covers the rounding menu captions built from the seven units and the
 * caption and visibility of a preset. Each is a pure function of the values passed in.
 */
#include "display/refresh_rules.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

TEST(WindowTitle, VersionDigitsSideBySide)
{
    // The digits are joined after one dot, so minor 5 and revision 12 give 2.512, not 2.5.12.
    EXPECT_EQ(titleWithVersion({2, 5, 0}), QStringLiteral("Talvenor2.50"));
    EXPECT_EQ(titleWithVersion({2, 5, 12}), QStringLiteral("Talvenor2.512"));
}

struct CounterCase {
    int absolutePosition;
    int recordCount;
    const char* expected;
};

TEST(RecordCounter, CentredInTwentyBytes)
{
    // The counter shows position plus one over the count, so -1 over 0 shows 0 for an empty table.
    // 记 and 录 count two bytes each, and the padding is (20 minus the byte length) halved and
    // truncated: 13 bytes give 3 blanks.
    const CounterCase cases[] = {
        {2, 12, "    记录:  3/ 12"},            // 12 bytes: 4 blanks
        {-1, 0, "    记录:  0/ 0"},             // empty table
        {0, 1, "    记录:  1/ 1"},              // 11 bytes: 4 blanks
        {9, 12, "   记录:  10/ 12"},            // 13 bytes: 3 blanks
        {99, 100, "  记录:  100/ 100"},         // 15 bytes: 2 blanks
        {999, 1000, " 记录:  1000/ 1000"},      // 17 bytes: 1 blank
        {12344, 12345, "记录:  12345/ 12345"},  // 19 bytes: none
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordCounterText(c.absolutePosition, c.recordCount), QString::fromUtf8(c.expected))
            << c.absolutePosition << "/" << c.recordCount;
    // The error text is fixed and does not depend on any position.
    EXPECT_EQ(recordCounterErrorText(), QStringLiteral("         错误"));
}

struct CommandCase {
    bool edit;
    int ticked;
    bool enabled;
    const char* menu;
    const char* button;
};

TEST(CalculationCommand, ByStateAndTickedRows)
{
    // The command is enabled only in edit mode with 1 to 7 ticked rows. With 0 or 8 or more rows,
    // or outside edit mode, it is disabled and both captions drop the count.
    const CommandCase cases[] = {
        {true, 7, true, "计算配方(共7项)(&C)", "计算(共7项)(&C)"},
        {true, 1, true, "计算配方(共1项)(&C)", "计算(共1项)(&C)"},
        {true, 8, false, "计算配方(&C)", "计算配方(&C)"},
        {true, 10, false, "计算配方(&C)", "计算配方(&C)"},
        {true, 0, true, "计算配方(&C)", "计算配方(&C)"},
        {false, 3, false, "计算配方(&C)", "计算配方(&C)"},
        {false, 0, false, "计算配方(&C)", "计算配方(&C)"},
    };
    for (const auto& c : cases) {
        const CalculationCommand got = calculationCommand(c.edit, c.ticked);
        EXPECT_EQ(got.enabled, c.enabled) << c.edit << " " << c.ticked;
        EXPECT_EQ(got.menuCaption, QString::fromUtf8(c.menu)) << c.edit << " " << c.ticked;
        EXPECT_EQ(got.buttonCaption, QString::fromUtf8(c.button)) << c.edit << " " << c.ticked;
    }
}

TEST(RoundingCaptions, AllUnitsEqualShowTheUnitOnItemZero)
{
    // Index 0 is the "all" item and 1 to 7 are the rows. When all units are equal the "all" item
    // shows the unit. The enabled flag only switches between 取整计算 and 取整.
    const auto enabled = roundingCaptions({1, 1, 1, 1, 1, 1, 1}, true);
    EXPECT_EQ(enabled[0], QStringLiteral("全部(1)取整计算(&A)"));
    const char* items[] = {"第1项(1)取整计算(&Y)", "第2项(1)取整计算(&E)", "第3项(1)取整计算(&S)",
                           "第4项(1)取整计算(&I)", "第5项(1)取整计算(&W)", "第6项(1)取整计算(&L)",
                           "第7项(1)取整计算(&H)"};
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(enabled[std::size_t(k)], QString::fromUtf8(items[k - 1]));

    const auto disabled = roundingCaptions({20, 20, 20, 20, 20, 20, 20}, false);
    EXPECT_EQ(disabled[0], QStringLiteral("全部(20)取整(&A)"));
    EXPECT_EQ(disabled[7], QStringLiteral("第7项(20)取整(&H)"));
}

TEST(RoundingCaptions, OneUnitDifferentGivesTheFixedCaption)
{
    // With any unit different, the "all" item takes the fixed caption, while each row keeps its
    // own unit.
    const auto enabled = roundingCaptions({1, 1, 5, 1, 1, 1, 1}, true);
    EXPECT_EQ(enabled[0], QStringLiteral("全部取整计算(&A)"));
    EXPECT_EQ(enabled[3], QStringLiteral("第3项(5)取整计算(&S)"));
    EXPECT_EQ(enabled[1], QStringLiteral("第1项(1)取整计算(&Y)"));

    // The last unit alone different is seen too.
    EXPECT_EQ(roundingCaptions({1, 1, 1, 1, 1, 1, 2}, false)[0], QStringLiteral("全部取整(&A)"));
}

TEST(Presets, CaptionAndVisibility)
{
    // Name and formula are joined by two blanks even when the formula is empty.
    EXPECT_EQ(presetCaption(QStringLiteral("复混肥A"), QStringLiteral("15-15-15")),
              QStringLiteral("复混肥A  15-15-15"));
    EXPECT_EQ(presetCaption(QStringLiteral("空"), QString()), QStringLiteral("空  "));

    // A preset is visible only when its formula holds a non-blank character.
    const std::pair<const char*, bool> cases[] = {{"", false}, {"   ", false}, {" 1 ", true}, {"15-15-15", true}};
    for (const auto& [formula, visible] : cases)
        EXPECT_EQ(presetVisible(QString::fromUtf8(formula)), visible) << '"' << formula << '"';
}

}  // namespace
}  // namespace talvenor
