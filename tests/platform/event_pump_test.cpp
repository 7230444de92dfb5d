// The pauses that keep the window alive: timers tick during them, the step before each
// round runs, and a pause on a clock that has already run its time still lets one round by.
#include "platform/event_pump.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace talvenor;

TEST(EventPump, TimersTickAndTheStepRunsForTheWholePause)
{
    int ticks = 0, steps = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    pumpEventsFor(150, QEventLoop::ExcludeUserInputEvents, [&] { ++steps; });
    EXPECT_GT(clock.elapsed(), 150);
    EXPECT_GE(ticks, 3);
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
