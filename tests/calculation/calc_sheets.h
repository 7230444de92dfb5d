/*
 * Builds calculation inputs from short row lists and records what a run reports through its hooks.
 * makeSheet writes each row's contents as text, pads the rest of the ten rows with zero text and
 * writes the design and loss figures per nutrient. RecordingHooks counts busy states and pumps and
 * keeps the latest panel lines, progress and total. Each pump first runs onPump, then asks stopAt
 * whether to start stopping. Once stopping, every pump returns true until clearStop.
 */
#pragma once
// Small sheets and recording hooks shared by the calculation tests and the benchmark.
#include "calculation/engine.h"

#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace talvenor::calc::testing {

struct RowSpec {
    double amount = 0;
    double n = 0, p = 0, k = 0, organic = 0;
    double price = 0;
    bool ticked = false;
    double h2o = 0, chloride = 0, other = 0;  // contents the search never looks at
};

// Ten significant digits with no padding, so 0.1 gives "0.1" and 12.5 gives "12.5".
inline QString num(double v) { return QString::number(v, 'g', 10); }

inline SheetInput makeSheet(const std::vector<RowSpec>& rows, std::array<double, 4> design,
                            std::array<double, 4> loss = {0, 0, 0, 0})
{
    SheetInput in;
    SheetValue& v = in.sheet;
    std::size_t i = 0;
    for (const RowSpec& r : rows) {
        v.shuliang[i] = num(r.amount);
        v.n[i] = num(r.n);
        v.p2o5[i] = num(r.p);
        v.k2o[i] = num(r.k);
        v.youjizhi[i] = num(r.organic);
        v.h2o[i] = num(r.h2o);
        v.lvlizi[i] = num(r.chloride);
        v.qitayangfen[i] = num(r.other);
        v.jiage[i] = num(r.price);
        v.Check1[i] = r.ticked ? 1 : 0;
        ++i;
    }
    // Rows after the given ones, up to ten, get a zero padded to six characters.
    for (; i < 10; ++i)
        v.shuliang[i] = v.n[i] = v.p2o5[i] = v.k2o[i] = v.youjizhi[i] = v.h2o[i] = v.lvlizi[i] = v.qitayangfen[i] =
            v.jiage[i] = QStringLiteral("     0");
    for (Nutrient x : kNutrients) {
        // One decimal place, so a design of 12 is written as "12.0".
        v.design(x) = QString::number(design[x], 'f', 1);
        v.designLoss(x) = QString::number(loss[x], 'f', 1);
    }
    return in;
}

// Hooks that record what the run shows and can ask to stop.
struct RecordingHooks : RunHooks {
    int busyBegins = 0, busyEnds = 0, pumps = 0;
    QString line0, line1, lastProgress;
    bool stopEnabled = false;
    std::function<bool(int)> stopAt;  // pump number -> stop
    bool stopping = false;
    std::chrono::steady_clock::time_point stopAsked;
    std::function<void()> onPump;
    QString totalText;           // the normalised total
    // Stays at -1 until total() has been called.
    int busyBeginsAtTotal = -1;  // busy states begun when it was written
    void total(const QString& t) override
    {
        totalText = t;
        busyBeginsAtTotal = busyBegins;
    }
    void busyBegin() override { ++busyBegins; }
    void busyEnd() override { ++busyEnds; }
    int stopClears = 0;
    void clearStop() override
    {
        ++stopClears;
        // Lets a later pump ask stopAt again.
        stopping = false;
    }
    void panel(const QString& a, const QString& b, bool stop) override
    {
        line0 = a;
        line1 = b;
        stopEnabled = stop;
    }
    void progress(const QString& t) override { lastProgress = t; }
    bool pump() override
    {
        ++pumps;
        if (onPump)
            onPump();
        // stopAt is asked only while not stopping. If it first says yes at pump 3, stopAsked takes
        // that moment, and pumps 4 and on return true without asking.
        if (!stopping && stopAt && stopAt(pumps)) {
            stopping = true;
            stopAsked = std::chrono::steady_clock::now();
        }
        return stopping;
    }
};

}  // namespace talvenor::calc::testing
