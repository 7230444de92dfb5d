// The solver's price answer against the grid search's over random plant sheets, for each
// rounding unit: on how many sheets the grid search's rounded answer meets the tolerances
// and the solver's does not; on how many the solver's costs more than 0.5 % above the grid
// search's; the solver's price against the grid search's where both meet; the time of the
// whole solver run per sheet.
//
//   bench_rounded_answer [sheets [seed [only]]]   (default 3000 sheets, seed 31)
//
// With `only`, the sheet of that number alone is run, for every unit: the solver's log of
// its last run is left in the folder printed, and the sheet is printed with both answers as
// a case file of tests/calculation/cases/ takes it. UNIT=<unit> runs that unit alone;
// REPEAT=<k> times every solver run k times and keeps the shortest (default 1);
// BEFORE=1 also runs each sheet without the search for the cheapest rounded mix, to count
// the sheets on which the linear optimum's rounded neighbourhood alone misses.
//
// Columns, per unit: the sheets run; those where the grid search's rounded answer meets
// the tolerances; among them, those where the solver's does not ("misses") and those where
// the solver's costs more than 0.5 % above the grid search's ("dearer"); the median and
// largest ratio of the solver's price to the grid search's where both meet; the median and
// largest time of the whole solver run per sheet ("ms"), and its processor time, the
// solver's processes included ("cpu"), which a busy machine lengthens far less; the sheets
// on which the price model itself has no answer ("no answer"); the answers that meet the
// tolerances but that the search for the cheapest rounded mix, asked for a cheaper one,
// cannot prove the cheapest within its branches ("unproven"), with the largest share by
// which a cheaper mix might still undercut one ("gap %"); with BEFORE=1 the misses without
// the search ("misses bf"). Then the sheets worth keeping as cases: every miss and every
// dearer answer, the answers not proven the cheapest, the sheets where the price model has
// no answer and the grid search meets, with BEFORE=1 those where the linear optimum's
// rounding alone misses or costs more than 0.5 % above the grid search's, and the slowest
// sheets and those where the solver's price is furthest above the grid search's.
//
// The models are read from beside the executable (the build copies them there).
#include "../tests/calculation/plant_sheets.h"
#include "../tests/calculation/searched_sheets.h"

#include "calculation/cheapest_rounded_mix.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace talvenor::calc;
using namespace talvenor::calc::testing;

QString executableDir()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? QDir::currentPath() : QString::fromStdString(exe.parent_path().string());
}

double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

double largest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

struct Sheet {
    int index = 0;
    double value = 0;  // what it is ranked by
    std::string what;
};

// The `count` sheets of the largest value, largest first.
std::vector<Sheet> top(std::vector<Sheet> v, std::size_t count)
{
    std::sort(v.begin(), v.end(), [](const Sheet& a, const Sheet& b) { return a.value > b.value; });
    if (v.size() > count)
        v.resize(count);
    return v;
}

std::string describeSheet(const SheetInput& in)
{
    std::string s = "total " + in.combo1.toStdString() + (in.check3 == 1 ? " fixed" : " free") + ", design "
                    + in.sheet.design(talvenor::Nutrient(0)).toStdString() + "-"
                    + in.sheet.design(talvenor::Nutrient(1)).toStdString() + "-"
                    + in.sheet.design(talvenor::Nutrient(2)).toStdString() + ", items";
    int items = 0;
    for (int i = 0; i < 10; ++i)
        items += in.sheet.Check1[static_cast<std::size_t>(i)] == 1 ? 1 : 0;
    return s + " " + std::to_string(items);
}

// The sheets worth keeping as cases, one line each, printed at the end.
struct Keep {
    std::vector<std::string> lines;
    template <class... Args>
    void operator()(const char* format, Args... args)
    {
        char line[256];
        std::snprintf(line, sizeof line, format, args...);
        lines.push_back(line);
    }
};

// The sheet as a case file of tests/calculation/cases/ takes it, the outside solver on.
std::string caseText(const SheetInput& in, double unit)
{
    using talvenor::Nutrient;
    const talvenor::SheetValue& v = in.sheet;
    std::string rows;
    for (int i = 0; i < 10; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (vb::Val(v.jiage[at]) == 0 && vb::Val(v.n[at]) == 0 && vb::Val(v.shuliang[at]) == 0)
            continue;
        char row[256];
        std::snprintf(row, sizeof row,
                      "%s    {\"shuliang\": %g, \"n\": %g, \"p2o5\": %g, \"k2o\": %g, \"jiage\": %g, \"Check1\": %d}",
                      rows.empty() ? "" : ",\n", vb::Val(v.shuliang[at]), vb::Val(v.n[at]), vb::Val(v.p2o5[at]),
                      vb::Val(v.k2o[at]), vb::Val(v.jiage[at]), v.Check1[at]);
        rows += row;
    }
    char text[2048];
    std::snprintf(text, sizeof text,
                  "  \"rows\": [\n%s\n  ],\n  \"design\": [%s, %s, %s, %s],\n  \"loss\": [%s, %s, %s, %s],\n"
                  "  \"options\": {\"check3\": %d, \"check4\": 1, \"check5\": 1, \"combo1\": \"%s\", "
                  "\"quzhengshu\": [%g, %g, %g, %g, %g, %g, %g]},",
                  rows.c_str(), qPrintable(v.design(Nutrient(0))), qPrintable(v.design(Nutrient(1))),
                  qPrintable(v.design(Nutrient(2))), qPrintable(v.design(Nutrient(3))),
                  qPrintable(v.designLoss(Nutrient(0))), qPrintable(v.designLoss(Nutrient(1))),
                  qPrintable(v.designLoss(Nutrient(2))), qPrintable(v.designLoss(Nutrient(3))), in.check3,
                  qPrintable(in.combo1), unit, unit, unit, unit, unit, unit, unit);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    const int sheets = argc > 1 ? std::atoi(argv[1]) : 3000;
    const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::atoi(argv[2]) : 31);
    const QString models = executableDir();
    if (!QFileInfo::exists(QDir(models).filePath("lng_jiage.lng"))) {
        std::fprintf(stderr, "model files not beside the executable: build talvenor_models\n");
        return 1;
    }
    const int only = argc > 3 ? std::atoi(argv[3]) : -1;
    const int repeat = std::max(1, std::getenv("REPEAT") ? std::atoi(std::getenv("REPEAT")) : 1);
    const bool before = std::getenv("BEFORE") && std::atoi(std::getenv("BEFORE")) != 0;
    QTemporaryDir program;
    if (only >= 0) {
        program.setAutoRemove(false);
        std::printf("solver log in %s\n", qPrintable(program.path()));
    }
    std::vector<double> units = {1, 2, 5, 10};
    if (const char* u = std::getenv("UNIT"))
        units = {std::atof(u)};
    std::printf("%d plant sheets, seed %u, each solver run timed %d time(s)\n", sheets, seed, repeat);
    std::printf("%5s %6s %10s %7s %7s %10s %10s %8s %8s %8s %8s %10s %9s %8s %10s\n", "unit", "sheets",
                "grid meets", "misses", "dearer", "ratio med", "ratio max", "ms med", "ms max", "cpu med", "cpu max",
                "no answer", "unproven", "gap %", before ? "misses bf" : "");
    Keep keep;
    for (double unit : units) {
        PlantSheets gen(seed);
        int run = 0, gridMeets = 0, misses = 0, dearer = 0, missesBefore = 0, unanswered = 0, unproven = 0;
        double gap = 0;
        std::vector<double> ratio, ms, cpu;
        std::vector<Sheet> slow, dear;
        for (int i = 0; i < sheets; ++i) {
            const SheetInput in = gen.next();
            if (only >= 0 && i != only)
                continue;
            ++run;
            const PriceAnswer grid = priceAnswer(in, unit, false, models, program.path());
            PriceAnswer solver;
            for (int r = 0; r < repeat; ++r) {
                const PriceAnswer a = priceAnswer(in, unit, true, models, program.path());
                if (r == 0 || a.ms < solver.ms)
                    solver = a;
            }
            ms.push_back(solver.ms);
            cpu.push_back(solver.cpuMs);
            slow.push_back({i, solver.ms, describeSheet(in)});
            unanswered += solver.priceModelAnswered ? 0 : 1;
            if (solver.meets) {
                // Whether the search proves the answer the cheapest within its branches.
                const Searched searched = searchedOf(in, unit);
                RecordingHooks hooks;
                Pump pump(hooks);
                const CheapestRoundedMix proof =
                    cheapestRoundedMix(searched.real, searched.plan, searched.total, pump, solver.price);
                if (proof.found || !proof.complete) {
                    ++unproven;
                    const double below = proof.found ? solver.price / proof.scored.price - 1
                                                     : solver.price / proof.lowestPrice - 1;
                    gap = std::max(gap, below);
                    keep("unit %g sheet %d: %s, %.4f %% (%s)", unit, i,
                                  proof.found ? "a cheaper mix than the answer meets" : "the answer not proven the cheapest within",
                                  100 * below, describeSheet(in).c_str());
                }
            }
            if (only >= 0)
                std::printf("unit %g: grid %s at %.2f, solver %s at %.2f, %.1f ms\n%s\n", unit,
                            grid.meets ? "meets" : "misses", grid.price, solver.meets ? "meets" : "misses",
                            solver.price, solver.ms, caseText(in, unit).c_str());
            if (!grid.meets)
                continue;
            ++gridMeets;
            if (!solver.priceModelAnswered) {
                keep("unit %g sheet %d: the price model has no answer, the grid search meets (%s)",
                              unit, i, describeSheet(in).c_str());
            }
            if (before) {
                searchRoundedAnswer = false;
                const PriceAnswer linear = priceAnswer(in, unit, true, models, program.path());
                searchRoundedAnswer = true;
                if (!linear.meets) {
                    ++missesBefore;
                    keep("unit %g sheet %d: the linear optimum's rounding alone misses (%s)",
                                  unit, i, describeSheet(in).c_str());
                } else if (linear.price > grid.price * 1.005) {
                    keep("unit %g sheet %d: the linear optimum's rounding alone %+.2f %% (%s)",
                                  unit, i, 100 * (linear.price / grid.price - 1), describeSheet(in).c_str());
                }
            }
            if (!solver.meets) {
                ++misses;
                keep("unit %g sheet %d: the solver misses where the grid search meets (%s)",
                              unit, i, describeSheet(in).c_str());
                continue;
            }
            const double r = solver.price / grid.price;
            ratio.push_back(r);
            dear.push_back({i, r, describeSheet(in)});
            if (r > 1.005) {
                ++dearer;
                keep("unit %g sheet %d: solver %.2f, grid %.2f (%+.2f %%) (%s)", unit, i,
                              solver.price, grid.price, 100 * (r - 1), describeSheet(in).c_str());
            }
        }
        std::printf("%5g %6d %10d %7d %7d %10.4f %10.4f %8.2f %8.2f %8.2f %8.2f", unit, run, gridMeets, misses, dearer,
                    percentile(ratio, 0.5), largest(ratio), percentile(ms, 0.5), largest(ms), percentile(cpu, 0.5),
                    largest(cpu));
        std::printf(" %10d %9d %8.4f", unanswered, unproven, 100 * gap);
        if (before)
            std::printf(" %10d", missesBefore);
        std::printf("\n");
        std::fflush(stdout);
        for (const Sheet& s : top(slow, 3)) {
            keep("unit %g sheet %d: slow, %.1f ms (%s)", unit, s.index, s.value, s.what.c_str());
        }
        for (const Sheet& s : top(dear, 3)) {
            keep("unit %g sheet %d: price ratio to the grid search's %.4f (%s)", unit,
                          s.index, s.value, s.what.c_str());
        }
    }
    std::printf("\nsheets worth keeping as cases:\n");
    for (const std::string& line : keep.lines)
        std::printf("  %s\n", line.c_str());
    return 0;
}
