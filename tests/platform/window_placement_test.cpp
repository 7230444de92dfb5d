// Where a window opens beside the main window: centred on it unless that covers the menu
// captions, then below or right of them where the screen has room, else centred.
#include "platform/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << "x" << r.height() << ")";
}
QT_END_NAMESPACE

namespace talvenor {
namespace {

TEST(WindowPlacement, CentredUnlessItCoversTheCaptionsThenBelowOrRightWhereTheScreenHasRoom)
{
    // The report window's frame, the menu captions of a main window at the screen's top
    // left, and the screens of 1366x768 and 1920x1080 without their panels.
    const QSize report(762, 572);
    const QRect captions(8, 25, 330, 20);
    const QRect small(0, 0, 1366, 768), large(0, 0, 1920, 1080);
    const struct {
        const char* name;
        QSize frame;
        QRect main;
        QRect screen;
        QRect placed;
    } cases[] = {
        // The maximised main window: centred leaves the captions free.
        {"maximised, 1366x768", report, small, small, QRect(302, 98, 762, 572)},
        {"maximised, 1920x1080", report, large, large, QRect(579, 254, 762, 572)},
        // A short main window: centred would cover the captions, just below them is free.
        {"short main window", report, QRect(0, 0, 1366, 500), small, QRect(302, 45, 762, 572)},
        // Below does not fit the screen's height; right of the captions does.
        {"no room below", QSize(762, 740), QRect(0, 0, 1366, 500), small, QRect(338, 0, 762, 740)},
        // Neither fits: centred on the main window, on the screen.
        {"no room anywhere", QSize(1300, 740), QRect(0, 0, 1366, 500), small, QRect(33, 0, 1300, 740)},
        // Centred would stand off the screen's right edge: it is kept on the screen.
        {"main window at the right edge", QSize(400, 300), QRect(1200, 300, 600, 400), small,
         QRect(966, 350, 400, 300)},
        // A frame larger than the screen keeps its title bar on the screen.
        {"larger than the screen", QSize(2000, 900), small, small, QRect(0, 0, 2000, 900)},
        // A panel above the screen's area: the window stays under it, and clear of the
        // captions beside it.
        {"panel at the top", QSize(400, 300), QRect(0, 0, 1366, 200), QRect(0, 30, 1366, 738), QRect(483, 30, 400, 300)},
        {"panel, narrow main window", QSize(400, 300), QRect(0, 0, 600, 200), QRect(0, 30, 1366, 738),
         QRect(100, 45, 400, 300)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeBesideMain(c.frame, c.main, captions, c.screen), c.placed) << c.name;
}

TEST(WindowPlacement, WithoutCaptionsToKeepClearItIsCentred)
{
    EXPECT_EQ(placeBesideMain(QSize(200, 100), QRect(0, 0, 1000, 800), QRect(), QRect(0, 0, 1366, 768)),
              QRect(400, 350, 200, 100));
}

TEST(PreviewSize, FourFifthsOfTheScreenAndNeverNarrowerThanItsToolbarAsFarAsTheScreenGoes)
{
    const struct {
        const char* name;
        QSize wanted;
        QRect screen;
        QSize size;
    } cases[] = {
        {"1024x768", QSize(692, 109), QRect(0, 0, 1024, 768), QSize(819, 614)},
        {"1366x768 with a panel", QSize(692, 109), QRect(0, 30, 1366, 738), QSize(1092, 590)},
        {"a toolbar wider than four fifths", QSize(900, 109), QRect(0, 0, 1024, 768), QSize(900, 614)},
        {"a toolbar wider than the screen", QSize(1100, 900), QRect(0, 0, 1024, 768), QSize(1024, 768)},
    };
    for (const auto& c : cases) EXPECT_EQ(previewSize(c.wanted, c.screen), c.size) << c.name;
}

}  // namespace
}  // namespace talvenor
