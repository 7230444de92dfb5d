// One outside-solver run, from the new environment to the amounts in the cells, for the
// price and the nutrient model on a seven-item sheet. The models are read from beside
// the executable (the build copies them there with the target talvenor_models).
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

// Seven ticked rows and one fixed row of 50 per 1000, design 15-10-12 with 5 % organic
// matter; the bounds as the run computes them.
SolverInput sevenItemSheet(const QString& mode, const QString& folder)
{
    // N, P2O5, K2O, organic matter per item, and the price per ton.
    const float contents[7][4] = {{46, 0, 0, 0}, {11, 44, 0, 0}, {0, 0, 60, 0}, {0, 16, 0, 0},
                                  {25, 0, 0, 0}, {0, 0, 50, 0},  {2, 1, 1, 40}};
    const double prices[7] = {2200, 3300, 2600, 800, 900, 3800, 1200};
    SolverInput in;
    in.n = 7;
    std::array<std::array<float, 7>, 4> content{};
    for (std::size_t k = 0; k < 7; ++k) {
        in.item[k] = static_cast<int>(k);
        in.price[k] = prices[k];
        for (std::size_t x = 0; x < 4; ++x) {
            content[x][k] = contents[k][x];
            in.content[x][k] = contents[k][x];
        }
    }
    in.amount10 = 50;
    in.price10 = 50 * 300;
    in.total = 1000;
    in.design = {15, 10, 12, 5};
    in.designLossText = {"0.0", "0.0", "0.0", "0.0"};
    in.bound = talvenor::calc::solverBounds(7, content, {15, 10, 12, 5}, 50, 1000);
    in.mode = mode;
    in.programDir = folder;
    return in;
}

void runModel(benchmark::State& state, const QString& mode)
{
    const QString folder = executableDir();
    if (!QFileInfo::exists(QDir(folder).filePath("lng_jiage.lng"))
        || !QFileInfo::exists(QDir(folder).filePath("lng_yangfen.lng"))) {
        state.SkipWithError("model files not beside the executable: build talvenor_models");
        return;
    }
    const SolverInput in = sevenItemSheet(mode, folder);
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
