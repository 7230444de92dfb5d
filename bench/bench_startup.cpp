// Start-up to the first shown record: the main window made, loaded and started as the
// program starts it, over the databases the build lays beside this program (three
// formulas in the current database). Two measures: the work alone (the load, the start-up
// step and the first passes of both timers, called directly), and the whole wait as the
// user meets it, through the password dialog and the timers' own ticks, until the window
// is shown with the current database's last formula on its sheet.
#include "app/window/form1.h"
#include "platform/dialogs.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace talvenor;

namespace {

const QString kLastShipped = QStringLiteral("20-10-10");

void BM_StartUpWork(benchmark::State& state)
{
    ScopedScriptedDialogs dialogs;
    for (auto _ : state) {
        auto form = std::make_unique<Form1>();
        form->state().programDir = QCoreApplication::applicationDirPath();
        form->lifecycle().Form_Load();
        form->liveSheet().Timer1_Timer();   // the start-up step, then the pass
        form->liveSheet().Timer4_Timer();   // the display labels
        if (form->sheet().Lab_fuhefeimingcheng()->text() != kLastShipped)
            state.SkipWithError("the current database's last formula is not shown");
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpWork)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

void BM_StartUpToFirstShownRecord(benchmark::State& state)
{
    ScopedScriptedDialogs dialogs;
    for (auto _ : state) {
        auto form = std::make_unique<Form1>();
        form->state().programDir = QCoreApplication::applicationDirPath();
        form->lifecycle().run();
        QElapsedTimer limit;
        limit.start();
        while (!(form->isVisible() && form->sheet().Lab_fuhefeimingcheng()->text() == kLastShipped)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (limit.elapsed() > 10000) {
                state.SkipWithError("no record shown within 10 s");
                break;
            }
        }
        state.PauseTiming();
        form.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstShownRecord)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
