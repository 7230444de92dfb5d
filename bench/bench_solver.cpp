// One outside-solver run, from the new environment to the amounts in the cells, for the
// price and the nutrient model on a seven-item sheet. The models are read from beside
// the executable (the build copies them there with the target talvenor_models).
#include "../tests/calculation/solver_sheets.h"

#include "calculation/solver_method.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <string>

namespace {

using talvenor::calc::SolverInput;
using talvenor::calc::SolverOutcome;

QString executableDir()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? QDir::currentPath() : QString::fromStdString(exe.parent_path().string());
}

void runModel(benchmark::State& state, const QString& mode)
{
    const QString folder = executableDir();
    if (!QFileInfo::exists(QDir(folder).filePath("lng_jiage.lng"))
        || !QFileInfo::exists(QDir(folder).filePath("lng_yangfen.lng"))) {
        state.SkipWithError("model files not beside the executable: build talvenor_models");
        return;
    }
    // The seven-item sheet without loss rates.
    talvenor::calc::testing::Sheet sheet = talvenor::calc::testing::sevenItems();
    sheet.loss = {"0.0", "0.0", "0.0", "0.0"};
    sheet.mode = mode;
    const SolverInput in = talvenor::calc::testing::inputOf(sheet, folder);
    for (auto _ : state) {
        SolverOutcome out = talvenor::calc::runOutsideSolver(in);
        benchmark::DoNotOptimize(out);
        if (out.kind != SolverOutcome::Kind::Accepted) {
            state.SkipWithError("the model gave no accepted answer");
            return;
        }
    }
}

void BM_PriceModelSevenItems(benchmark::State& state) { runModel(state, QStringLiteral("新版价格")); }
void BM_NutrientModelSevenItems(benchmark::State& state) { runModel(state, QStringLiteral("新版养分")); }

BENCHMARK(BM_PriceModelSevenItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NutrientModelSevenItems)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
