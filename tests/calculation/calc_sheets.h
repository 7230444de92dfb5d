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

inline QString num(double v) { return QString::number(v, 'g', 10); }

inline SheetInput makeSheet(const std::vector<RowSpec>& rows, std::array<double, 4> design,
                            std::array<double, 4> loss = {0, 0, 0, 0})
{
    SheetInput in;
    int i = 0;
    for (const RowSpec& r : rows) {
        SheetRow& s = in.rows[i];
        s.shuliang = num(r.amount);
        s.n = num(r.n);
        s.p2o5 = num(r.p);
        s.k2o = num(r.k);
        s.youjizhi = num(r.organic);
        s.h2o = num(r.h2o);
        s.lvlizi = num(r.chloride);
        s.qitayangfen = num(r.other);
        s.jiage = num(r.price);
        in.check1[i] = r.ticked ? 1 : 0;
        ++i;
    }
    for (; i < 10; ++i) {
        SheetRow& s = in.rows[i];
        s.shuliang = s.n = s.p2o5 = s.k2o = s.youjizhi = s.h2o = s.lvlizi = s.qitayangfen = s.jiage =
            QStringLiteral("     0");
    }
    for (int j = 0; j < 4; ++j) {
        in.sheji[j] = QString::number(design[j], 'f', 1);
        in.shejishengsunlv[j] = QString::number(loss[j], 'f', 1);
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
    void busyBegin() override { ++busyBegins; }
    void busyEnd() override { ++busyEnds; }
    int stopClears = 0;
    void clearStop() override
    {
        ++stopClears;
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
        if (!stopping && stopAt && stopAt(pumps)) {
            stopping = true;
            stopAsked = std::chrono::steady_clock::now();
        }
        return stopping;
    }
};

}  // namespace talvenor::calc::testing
