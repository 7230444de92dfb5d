#pragma once
// The pauses that keep the window alive: the application processes its events, with a
// millisecond's sleep between rounds, until a clock has run the given time.
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

namespace talvenor {

// At least one round, also when the clock has already run the time; `each` runs before
// every round (to keep a busy text or a panel standing).
void pumpEventsUntil(const QElapsedTimer& clock, qint64 milliseconds, QEventLoop::ProcessEventsFlags flags,
                     const std::function<void()>& each = {});

// The same on a clock that starts now.
void pumpEventsFor(qint64 milliseconds, QEventLoop::ProcessEventsFlags flags,
                   const std::function<void()>& each = {});

}  // namespace talvenor
