// The solver's price answer against the grid search's over random plant sheets, for each
// rounding unit: on how many sheets the grid search's rounded answer meets the tolerances
// and the solver's does not, without and with the search that goes on after a miss (the
// integer programme on the units); the solver's price against the grid search's where
// both meet; the solver's time for the whole run, re-solves included.
//
//   bench_rounded_answer [sheets [seed [only]]]   (default 300 sheets, seed 23)
//
// With `only`, the sheet of that number alone is run, for every unit, and the solver's
// log of its last run is left in the folder printed. DEARER_BY=<share> in the environment
// sets how far above the linear optimum's price a rounded answer may be before the
// integer programme is tried (0.003 in the program); UNIT=<unit> runs that unit alone.
//
// Columns, per unit: the sheets run; those where the grid search's rounded answer meets
// the tolerances; among them, those where the solver's does not, without ("before") and
// with ("after") the search that goes on; those where the solver's costs more than 0.5 %
// above the grid search's; the median and largest ratio of the solver's price to the grid
// search's where both meet; the median and largest time of the whole solver run with the
// search ("ms") and without it ("bf"), over all sheets, and the processor time of the run
// with the search, its solver processes included ("cpu"), which a busy machine does not
// lengthen; the runs that solved again.
//
// The models are read from beside the executable (the build copies them there).
#include "../tests/calculation/plant_sheets.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

}  // namespace

int main(int argc, char** argv)
{
    const int sheets = argc > 1 ? std::atoi(argv[1]) : 300;
    const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::atoi(argv[2]) : 23);
    const QString models = executableDir();
    if (!QFileInfo::exists(QDir(models).filePath("lng_jiage.lng"))) {
        std::fprintf(stderr, "model files not beside the executable: build talvenor_models\n");
        return 1;
    }
    const int only = argc > 3 ? std::atoi(argv[3]) : -1;
    if (const char* d = std::getenv("DEARER_BY"))
        dearerBy = std::atof(d);
    QTemporaryDir program;
    if (only >= 0) {
        program.setAutoRemove(false);
        std::printf("solver log in %s\n", qPrintable(program.path()));
    }
    std::vector<double> units = {1, 2, 5, 10};
    if (const char* u = std::getenv("UNIT"))
        units = {std::atof(u)};
    std::printf("%d plant sheets, seed %u\n", sheets, seed);
    std::printf("%5s %6s %10s %13s %12s %8s %10s %10s %9s %9s %9s %9s %9s %9s %10s\n", "unit", "sheets",
                "grid meets", "misses before", "misses after", "dearer", "ratio med", "ratio max", "ms med",
                "ms max", "cpu med", "cpu max", "ms med bf", "ms max bf", "re-solves");
    for (double unit : units) {
        PlantSheets gen(seed);
        int gridMeets = 0, missBefore = 0, missAfter = 0, dearer = 0, resolves = 0;
        std::vector<double> ratio, ms, cpu, msBefore;
        for (int i = 0; i < sheets; ++i) {
            const SheetInput in = gen.next();
            if (only >= 0 && i != only)
                continue;
            const PriceAnswer grid = priceAnswer(in, unit, false, models, program.path());
            searchRoundedAnswer = false;
            const PriceAnswer before = priceAnswer(in, unit, true, models, program.path());
            searchRoundedAnswer = true;
            const PriceAnswer after = priceAnswer(in, unit, true, models, program.path());
            ms.push_back(after.ms);
            cpu.push_back(after.cpuMs);
            resolves += after.solverCalls > 1 ? 1 : 0;
            if (after.ms > 20)
                std::fprintf(stderr, "unit %g sheet %d: the solver took %.1f ms (%.1f ms without the search on)\n", unit,
                             i, after.ms, before.ms);
            msBefore.push_back(before.ms);
            if (!grid.meets)
                continue;
            ++gridMeets;
            if (!before.meets) {
                ++missBefore;
                std::fprintf(stderr, "unit %g sheet %d: the linear optimum's rounding misses where the grid search meets\n",
                             unit, i);
            }
            if (!after.meets) {
                ++missAfter;
                std::fprintf(stderr, "unit %g sheet %d: the solver misses where the grid search meets\n", unit, i);
                continue;
            }
            const double r = after.price / grid.price;
            ratio.push_back(r);
            if (r > 1.005) {
                ++dearer;
                std::fprintf(stderr, "unit %g sheet %d: solver %.2f, grid %.2f (%+.2f %%)\n", unit, i, after.price,
                             grid.price, 100 * (r - 1));
            }
        }
        std::printf("%5g %6d %10d %13d %12d %8d %10.4f %10.4f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %10d\n", unit,
                    sheets, gridMeets, missBefore, missAfter, dearer, percentile(ratio, 0.5),
                    ratio.empty() ? 0.0 : *std::max_element(ratio.begin(), ratio.end()), percentile(ms, 0.5),
                    ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()), percentile(cpu, 0.5),
                    cpu.empty() ? 0.0 : *std::max_element(cpu.begin(), cpu.end()), percentile(msBefore, 0.5),
                    msBefore.empty() ? 0.0 : *std::max_element(msBefore.begin(), msBefore.end()), resolves);
        std::fflush(stdout);
    }
    return 0;
}
