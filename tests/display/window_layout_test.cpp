#include "display/window_layout.h"

#include <gtest/gtest.h>

namespace talvenor::layout {
namespace {

TEST(WindowLayout, TheClientWidthAgainstThePictureDecidesWhereTheSheetStands)
{
    struct Case { float width; Placement expected; };
    const Case cases[] = {
        {15900, {60, 60, 30, 30}},
        {15899, {0, 0, -30, -30}},
        {20000, {60, 60, 30, 30}},
        {0, {0, 0, -30, -30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placementFor(c.width), c.expected) << c.width;
}

TEST(WindowLayout, TheTickPlacesOnlyWhenTheClientSizeChanged)
{
    LayoutTick t;
    // The first tick after the load places both children...
    EXPECT_EQ(t.tick(16000, 11000), (Placement{60, 60, 30, 30}));
    // ...and a client area that stays the same is not touched, tick after tick.
    EXPECT_FALSE(t.tick(16000, 11000));
    EXPECT_FALSE(t.tick(16000, 11000));
    // The height alone re-places, with the same result.
    EXPECT_EQ(t.tick(16000, 9000), (Placement{60, 60, 30, 30}));
    // Narrower than the picture.
    EXPECT_EQ(t.tick(15899, 9000), (Placement{0, 0, -30, -30}));
    EXPECT_EQ(t.tick(15900, 9000), (Placement{60, 60, 30, 30}));
}

TEST(WindowLayout, AClientAreaOfNothingIsNotPlacedAtTheFirstTick)
{
    LayoutTick t;
    EXPECT_FALSE(t.tick(0, 0));
    EXPECT_EQ(t.tick(0, 100), (Placement{0, 0, -30, -30}));
}

}  // namespace
}  // namespace talvenor::layout
