// The rules of a balloon tooltip: accepted styles and icons, line breaks, delay, font
// size and colours.
#include "platform/tooltip_rules.h"
#include "platform/twips.h"

#include <gtest/gtest.h>

using namespace talvenor;

TEST(TooltipRules, StylesAndIcons)
{
    for (int style : {0, 1, 64, 65})
        EXPECT_TRUE(tip::acceptedStyle(style)) << style;
    for (int style : {2, 3, 66, 128, -1})
        EXPECT_FALSE(tip::acceptedStyle(style)) << style;
    for (int icon : {0, 1, 2, 3})
        EXPECT_TRUE(tip::acceptedIcon(icon)) << icon;
    for (int icon : {4, -1})
        EXPECT_FALSE(tip::acceptedIcon(icon)) << icon;
}

TEST(TooltipRules, BarsBecomeLineBreaks)
{
    EXPECT_EQ(tip::tipText(QStringLiteral("一行|二行|")), QStringLiteral("一行\r\n二行\r\n"));
    EXPECT_EQ(tip::tipText(QStringLiteral("没有分行")), QStringLiteral("没有分行"));
}

TEST(TooltipRules, DelayAndFontSize)
{
    const std::pair<int, int> hover[] = {{0, 50}, {49, 50}, {50, 50}, {-1, -1}, {30000, 30000}};
    for (auto [in, out] : hover)
        EXPECT_EQ(tip::hoverTime(in), out) << in;
    const std::pair<int, int> size[] = {{7, 8}, {8, 8}, {10, 10}, {36, 36}, {40, 36}};
    for (auto [in, out] : size)
        EXPECT_EQ(tip::fontSize(in), out) << in;
}

TEST(TooltipRules, Colours)
{
    // Red on yellow, as the option tips ask.
    const tip::Colours red = tip::colours(255, 65535);
    EXPECT_EQ(red.text, 0xFFu);
    EXPECT_EQ(red.back, 0xFFFFu);
    EXPECT_EQ(bgr(red.text), QColor(255, 0, 0));
    EXPECT_EQ(bgr(red.back), QColor(255, 255, 0));
    // Equal colours and the defaults both give the system's pair.
    const tip::Colours equal = tip::colours(0, 0);
    const tip::Colours defaults = tip::colours(tip::kSystemButtonText, tip::kSystemTooltipBack);
    EXPECT_EQ(equal.text, defaults.text);
    EXPECT_EQ(equal.back, defaults.back);
    EXPECT_NE(defaults.text, defaults.back);
}
