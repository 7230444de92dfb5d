/*
 * Checks the pure rules behind the sheet's caption menu bar: where the highlight sits behind each
 * caption, and how a Highlight value changes as the mouse moves over a caption, releases on it or
 * leaves the bar. It also checks where a caption's popup opens for a given frame offset, and which
 * button and failure text belong to the right-button calculation menu. Each mouse helper updates
 * the Highlight it is given and returns true only when something visible changed.
 */
#include "display/menu_bar.h"

#include <gtest/gtest.h>

namespace talvenor::menubar {
namespace {

TEST(MenuBarHighlight, LiesBehindEachCaptionFromFiftyLeftToFiftyShortOfItsRightEdge)
{
    for (std::size_t i = 0; i < kMenuLabels; ++i) {
        const TwipsRect h = highlightBehind(labelRect(i));
        // The left edge steps by 840 twips per caption, so caption 2 starts at 70 + 1680 = 1750,
        // the value checked after the move on to caption 2.
        EXPECT_EQ(h, (TwipsRect{70 + 840 * int(i), 30, 855, 250})) << i;
    }
}

TEST(MenuBarHighlight, FollowsTheMouseAcrossTheCaptions)
{
    Highlight h;
    EXPECT_FALSE(h.visible);

    // First move over a caption shows it in the hover colour; further moves within the
    // same caption change nothing.
    EXPECT_TRUE(moveOverLabel(h, labelRect(1)));
    // The snapshot lets the second move over the same caption be shown to leave every field alone,
    // not only to return false.
    const Highlight onOne = h;
    EXPECT_EQ(onOne, (Highlight{true, {910, 30, 855, 250}, kHoverColour}));
    EXPECT_FALSE(moveOverLabel(h, labelRect(1)));
    EXPECT_EQ(h, onOne);

    // Straight on to the next caption.
    EXPECT_TRUE(moveOverLabel(h, labelRect(2)));
    EXPECT_EQ(h.rect.left, 1750);
    EXPECT_EQ(h.fill, kHoverColour);

    // Off the bar and back: shown anew.
    EXPECT_TRUE(moveOffBar(h));
    EXPECT_FALSE(h.visible);
    // Hiding an already hidden highlight reports no change.
    EXPECT_FALSE(moveOffBar(h));
    EXPECT_TRUE(moveOverLabel(h, labelRect(2)));
    EXPECT_TRUE(h.visible);
}

TEST(MenuBarHighlight, PressedColourStaysWhileTheMouseStaysOnTheCaption)
{
    Highlight h;
    moveOverLabel(h, labelRect(3));
    // Button 1 releases into the pressed colour and reports a change even though the rectangle is
    // the one the move already set.
    EXPECT_TRUE(releaseOverLabel(h, labelRect(3), 1));
    EXPECT_EQ(h, (Highlight{true, {2590, 30, 855, 250}, kPressedColour}));

    // After the menu: moves within the caption keep the pressed colour...
    EXPECT_FALSE(moveOverLabel(h, labelRect(3)));
    EXPECT_EQ(h.fill, kPressedColour);
    // ...the next caption takes the hover colour.
    EXPECT_TRUE(moveOverLabel(h, labelRect(4)));
    EXPECT_EQ(h.fill, kHoverColour);
    EXPECT_EQ(h.rect.left, 3430);
}

TEST(MenuBarHighlight, OnlyTheLeftButtonOpensAMenu)
{
    // Every other button value must leave the highlight exactly as before, hover colour included.
    for (int button : {2, 4, 3}) {
        Highlight h;
        moveOverLabel(h, labelRect(0));
        const Highlight before = h;
        EXPECT_FALSE(releaseOverLabel(h, labelRect(0), button)) << button;
        EXPECT_EQ(h, before) << button;
    }
    // A release without a move first places the highlight all the same.
    Highlight h;
    EXPECT_TRUE(releaseOverLabel(h, labelRect(5), 1));
    EXPECT_EQ(h.rect, highlightBehind(labelRect(5)));
    EXPECT_TRUE(h.visible);
}

TEST(MenuBarPopup, OpensBelowTheCaptionInTheClientArea)
{
    struct Case { std::size_t label; TwipsXY frame; TwipsXY expected; };
    // Moving the frame by 60 twips shifts the point by 60 on both axes. For example, caption 3
    // gives 2580,285 with the frame at the corner and 2640,345 with it inset, and each caption
    // further right adds 840.
    const Case cases[] = {
        {3, {60, 60}, {2640, 345}},
        {3, {0, 0}, {2580, 285}},
        {0, {60, 60}, {120, 345}},
        {5, {0, 0}, {4260, 285}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(popupPoint(labelRect(c.label), c.frame), c.expected) << c.label << " " << c.frame.x;
}

TEST(RightButtonMenu, OnlyExactlyTheRightButtonOpensIt)
{
    // Only the single value 2 opens it, so a combined or neighbouring button value does not.
    EXPECT_TRUE(opensCalculationMenu(2));
    for (int button : {0, 1, 3, 4, 6})
        EXPECT_FALSE(opensCalculationMenu(button)) << button;
}

TEST(RightButtonMenu, FailureTextNamesTheHandlerOfTheControl)
{
    // Lab_h2o, Lab_lvlizi and Lab_qitayangfen name their own handler. Other Lab_ controls and
    // Label1 fall back to Label1, and controls that are not labels fall back to Form. The index in
    // parentheses never matters.
    const std::pair<const char*, const char*> cases[] = {
        {"Lab_h2o(10)", "h2o_MouseUp错误,错误号:"},
        {"Lab_lvlizi(0)", "lvlizi_MouseUp错误,错误号:"},
        {"Lab_qitayangfen(4)", "qitayangfen_MouseUp错误,错误号:"},
        {"Lab_shuliang(3)", "Label1_MouseUp错误,错误号:"},
        {"Lab_shiqitayangfen", "Label1_MouseUp错误,错误号:"},
        {"Label1(0)", "Label1_MouseUp错误,错误号:"},
        {"Form1", "Form_MouseUp错误,错误号:"},
        {"waikuang", "Form_MouseUp错误,错误号:"},
    };
    for (const auto& [control, text] : cases)
        EXPECT_EQ(rightButtonFailureText(QString::fromUtf8(control)), QString::fromUtf8(text)) << control;
}

}  // namespace
}  // namespace talvenor::menubar
