#pragma once
// A timer that ticks from now on and counts its ticks: a test sees by them that events went
// on while the program waited.
#include <QTimer>

namespace talvenor::testing {

class TimerTicks {
public:
    explicit TimerTicks(int intervalMs)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { ++count_; });
        timer_.start(intervalMs);
    }
    int count() const { return count_; }

private:
    QTimer timer_;
    int count_ = 0;
};

}  // namespace talvenor::testing
