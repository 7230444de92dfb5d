// The pauses that keep the window alive: timers tick during them, the step before each
// round runs, and a pause on a clock that has already run its time still lets one round by.
#include "platform/event_pump.h"

#include "timer_ticks.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace talvenor;

TEST(EventPump, TimersTickAndTheStepRunsForTheWholePause)
{
    const talvenor::testing::TimerTicks ticks(20);
    int steps = 0;
    QElapsedTimer clock;
    clock.start();
    pumpEventsFor(150, QEventLoop::ExcludeUserInputEvents, [&] { ++steps; });
    EXPECT_GT(clock.elapsed(), 150);
    EXPECT_GE(ticks.count(), 3);
    EXPECT_GE(steps, 10);   // a round takes about a millisecond's sleep
}

TEST(EventPump, AClockPastItsTimeStillGivesOneRound)
{
    QElapsedTimer started;
    started.start();
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    int steps = 0;
    pumpEventsUntil(started, -1, QEventLoop::AllEvents, [&] { ++steps; });
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(delivered);
}
