/*
 * Runs the application's events in short rounds until a clock passes a time; pumpEventsFor starts
 * its own clock for pumpEventsUntil.
 */
#include "platform/event_pump.h"

#include <QCoreApplication>
#include <QThread>

namespace talvenor {

void pumpEventsUntil(const QElapsedTimer& clock, qint64 milliseconds, QEventLoop::ProcessEventsFlags flags,
                     const std::function<void()>& each)
{
    // Each round processes events for up to 10 ms and then sleeps 1 ms; the do-while guarantees
    // one round.
    do {
        if (each)
            each();
        QCoreApplication::processEvents(flags, 10);
        QThread::msleep(1);
    } while (clock.elapsed() <= milliseconds);
}

void pumpEventsFor(qint64 milliseconds, QEventLoop::ProcessEventsFlags flags, const std::function<void()>& each)
{
    QElapsedTimer clock;
    clock.start();
    pumpEventsUntil(clock, milliseconds, flags, each);
}

}  // namespace talvenor
