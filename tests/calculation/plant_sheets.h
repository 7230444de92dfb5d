#pragma once
// Plant sheets drawn at random from a fixed seed, for comparing the solver's price answer
// with the grid search's: three to seven of urea, ammonium sulphate, MAP, DAP, potassium
// chloride, potassium sulphate, superphosphate and a filler as items, with their usual
// contents and prices spread as far as a plant's purchases of a season spread them; a grade
// from 10-5-5 to 25-10-10 or a balanced one up to 17-17-17, with a small margin as design;
// loss rates; sometimes an additive or the filler as a fixed row; totals of 500, 1000 and
// 2000. The run's options are those of the window with price priority on; the caller picks
// the method and the rounding units.
#include "calc_sheets.h"

#include "calculation/engine.h"
#include "calculation/run_types.h"
#include "calculation/scoring.h"
#include "calculation/solver_method.h"
#include "platform/vbnum.h"

#include <QString>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace talvenor::calc::testing {

class PlantSheets {
public:
    explicit PlantSheets(std::uint32_t seed) : gen_(seed) {}

    SheetInput next()
    {
        // A balanced grade one time in five, else N, P2O5 and K2O each drawn from its range.
        std::array<double, 3> grade{};
        if (chance(0.2)) {
            static constexpr double kBalanced[] = {12, 14, 15, 16, 17};
            grade.fill(kBalanced[pick(std::size(kBalanced))]);
        } else {
            grade = {static_cast<double>(10 + pick(16)), static_cast<double>(5 + pick(6)),
                     static_cast<double>(5 + pick(6))};
        }
        const std::array<double, 4> design{grade[0] + tenth(1, 5), grade[1] + tenth(1, 5), grade[2] + tenth(1, 5), 0};
        const std::array<double, 4> loss{-tenth(0, 30), -tenth(0, 15), tenth(-5, 5), 0};

        // The carriers every sheet has, then others up to the item count.
        const int items = 3 + static_cast<int>(pick(5));
        std::vector<RowSpec> rows;
        const bool dap = chance(0.5);
        const bool chloride = chance(0.6);
        rows.push_back(material(46, 0, 0, 1800, 2800));  // urea
        rows.push_back(dap ? material(18, 46, 0, 3200, 4400) : material(11, 44, 0, 2800, 4000));
        rows.push_back(chloride ? material(0, 0, 60, 2300, 3600) : material(0, 0, 50, 3000, 4500));
        std::vector<RowSpec> more = {
            material(0, 0, 0, 50, 400),                                                   // filler
            material(20.5, 0, 0, 700, 1400),                                              // ammonium sulphate
            material(0, 16, 0, 500, 1000),                                                // superphosphate
            dap ? material(11, 44, 0, 2800, 4000) : material(18, 46, 0, 3200, 4400),      // the other phosphate
            chloride ? material(0, 0, 50, 3000, 4500) : material(0, 0, 60, 2300, 3600),   // the other potash
        };
        // The filler first most of the time; the others in a random order.
        std::shuffle(more.begin() + 1, more.end(), gen_);
        if (chance(0.2))
            std::swap(more[0], more[1 + pick(more.size() - 1)]);
        for (int i = 3; i < items; ++i)
            rows.push_back(more[static_cast<std::size_t>(i - 3)]);
        std::shuffle(rows.begin(), rows.end(), gen_);

        const int totals[] = {1000, 1000, 500, 2000};
        const int total = totals[pick(std::size(totals))];
        // Fixed rows, in amounts of the product total.
        if (items < 7 && chance(0.25)) {
            RowSpec filler = material(0, 0, 0, 50, 400);
            filler.ticked = false;
            filler.amount = std::round(uniform(20, 150) * total / 1000);
            rows.push_back(filler);
        }
        if (chance(0.3)) {
            RowSpec additive = material(0, 0, 0, 1500, 3000);  // binder or trace elements
            additive.ticked = false;
            additive.amount = std::round(uniform(5, 30) * total / 1000);
            rows.push_back(additive);
        }
        SheetInput in = makeSheet(rows, design, loss);
        in.combo1 = QString::number(total);
        in.check2 = 0;
        in.check3 = chance(0.8) ? 1 : 0;
        in.check4 = 1;
        return in;
    }

private:
    double uniform(double a, double b) { return a + (b - a) * (static_cast<double>(gen_()) / 4294967296.0); }
    std::size_t pick(std::size_t count) { return static_cast<std::size_t>(uniform(0, static_cast<double>(count))); }
    bool chance(double p) { return uniform(0, 1) < p; }
    double tenth(int lo, int hi) { return static_cast<double>(lo + static_cast<int>(pick(static_cast<std::size_t>(hi - lo + 1)))) / 10; }
    // A ticked material with its nominal contents varied by up to 3 % and kept to one decimal.
    RowSpec material(double n, double p, double k, double priceLow, double priceHigh)
    {
        RowSpec r{};
        const std::array<double, 3> nominal{n, p, k};
        std::array<double, 3> c{};
        for (std::size_t x = 0; x < 3; ++x)
            c[x] = std::round(nominal[x] * uniform(0.97, 1.03) * 10) / 10;
        r.amount = 0;
        r.n = c[0];
        r.p = c[1];
        r.k = c[2];
        r.organic = 0;
        r.price = 10 * std::round(uniform(priceLow, priceHigh) / 10);
        r.ticked = true;
        return r;
    }

    std::mt19937 gen_;
};

// One run's rounded answer, judged as the scoring judges it.
struct PriceAnswer {
    bool finished = false;
    bool meets = false;   // the selected rounded amounts meet the tolerances
    double price = 0;     // their price per ton
    double ms = 0;        // the whole run's time
    double cpuMs = 0;     // the processor time it took, the solver's child processes included
    bool priceModelAnswered = false;  // the price model's first run gave an answer to take
};

// Processor time of this process and of its children that have ended, in milliseconds.
inline double processorMs()
{
    double ms = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(who, &u);
        ms += 1e3 * static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
              + 1e-3 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    }
    return ms;
}

// A finished run's rounded answer as the scoring judges it: whether it meets the
// tolerances and its price per ton.
inline PriceAnswer judged(const SheetInput& in, const RunResult& r)
{
    PriceAnswer a;
    a.finished = r.end == RunEnd::Finished;
    if (!a.finished)
        return a;
    a.meets = r.resultLines[2].contains(QStringLiteral("是否符合价格优先条件:是"));
    const float total = vb::CSng(vb::Val(in.combo1));
    const Prepared prep = prepareRun(in, total);
    ScoreSetup real = prep.setup;
    real.r = 1;
    float c[7] = {};
    for (int k = 0; k < prep.n; ++k)
        c[k] = vb::CSng(vb::Val(r.shuliang[static_cast<std::size_t>(prep.item[static_cast<std::size_t>(k)])]));
    Candidate cand;
    scoreCandidate(real, c, cand);
    a.price = cand.price;
    return a;
}

// Runs the sheet with every rounding unit `unit`, by the grid search (`solver` false) or
// the outside solver with the models of modelDir, its log in programDir.
inline PriceAnswer priceAnswer(SheetInput in, double unit, bool solver, const QString& modelDir,
                               const QString& programDir)
{
    in.quzhengshu.fill(unit);
    in.check5 = solver ? 1 : 0;
    in.programDir = programDir;
    bool first = true, answered = false;
    in.solver = [modelDir, &first, &answered](const SolverInput& si) {
        SolverInput local = si;
        local.modelDir = modelDir;
        const SolverOutcome out = runOutsideSolver(local);
        if (std::exchange(first, false))
            answered = out.kind == SolverOutcome::Kind::Accepted;
        return out;
    };
    CalculationEngine engine;
    RecordingHooks hooks;
    const double cpuStart = processorMs();
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = engine.run(in, hooks);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpuMs = processorMs() - cpuStart;
    PriceAnswer a = judged(in, r);
    a.ms = ms;
    a.cpuMs = cpuMs;
    a.priceModelAnswered = answered;
    return a;
}

}  // namespace talvenor::calc::testing
