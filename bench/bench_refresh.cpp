// Cost of what one refresh pass computes on a full sheet: the derived values, the
// captions, and the undo engine's comparison with (or storing of) a whole-sheet snapshot;
// then the whole pass of both timers on a real main window, changed and idle.
// The pass runs every 100 ms, so all of it together must stay far below 2 ms.
#include "app/window/form1.h"
#include "app/window/full_record.h"
#include "display/derived_values.h"
#include "display/refresh_rules.h"
#include "platform/dialogs.h"
#include "record/distinct_sheet.h"
#include "undo/undo_history.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace talvenor;

DerivedInputs fullInputs()
{
    DerivedInputs in;
    in.biaon = in.biaop2o5 = in.biaok2o = QStringLiteral("15.0");
    in.biaoyoujizhi = QStringLiteral("20.0");
    in.shejin = in.shejip2o5 = in.shejik2o = QStringLiteral("15.5");
    in.shejishengsunlvn = QStringLiteral("-2.0");
    in.shejishengsunlvp2o5 = QStringLiteral("-3.0");
    in.shejishengsunlvk2o = QStringLiteral(" 0.5");
    in.shejishengsunlvyoujizhi = QStringLiteral("-1.0");
    in.shin = in.ship2o5 = in.shik2o = QStringLiteral("15.6");
    in.shiyoujizhi = QStringLiteral("20.1");
    in.shuliang10 = QStringLiteral("  1000");
    in.n10 = in.p2o510 = in.k2o10 = QStringLiteral(" 156.0");
    in.youjizhi10 = QStringLiteral(" 201.0");
    in.huayan0 = in.huayan1 = in.huayan2 = QStringLiteral("15.2");
    return in;
}

void BM_DerivedValues(benchmark::State& state)
{
    DerivedInputs in = fullInputs();
    int i = 0;
    for (auto _ : state) {
        in.shin = (++i % 2) ? QStringLiteral("15.6") : QStringLiteral("15.7");  // a changed sheet
        benchmark::DoNotOptimize(deriveSheetValues(in));
    }
}
BENCHMARK(BM_DerivedValues);

void BM_Captions(benchmark::State& state)
{
    const RoundingUnits units{1, 1, 5, 1, 1, 1, 1};
    int i = 0;
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(recordCounterText(i % 500, 500));
        benchmark::DoNotOptimize(calculationCommand(true, i % 9));
        benchmark::DoNotOptimize(roundingCaptions(units, (i % 2) != 0));
        benchmark::DoNotOptimize(priceAfterLoss(QStringLiteral(" 100.0"), QStringLiteral("4.0")));
    }
}
BENCHMARK(BM_Captions);

// The pass of an unchanged sheet in edit state: compare with the current snapshot.
void BM_UndoCompareUnchanged(benchmark::State& state)
{
    UndoHistory history;
    const SheetValue sheet = testing::everyFieldDistinct();
    history.record(sheet);
    for (auto _ : state) {
        SheetValue copy = sheet;  // what reading the sheet's controls yields
        benchmark::DoNotOptimize(history.record(copy));
    }
}
BENCHMARK(BM_UndoCompareUnchanged);

// A changed sheet on every pass: compare and store.
void BM_UndoRecordChanged(benchmark::State& state)
{
    UndoHistory history;
    SheetValue sheet = testing::everyFieldDistinct();
    int i = 0;
    for (auto _ : state) {
        sheet.zhibiao = QString::number(++i);
        benchmark::DoNotOptimize(history.record(sheet));
        if (history.chexiaozuida() > 1000) {
            state.PauseTiming();
            history.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_UndoRecordChanged);

// A main window over the databases laid beside this program, every field filled.
// Nothing is saved.
std::unique_ptr<Form1> fullWindow()
{
    auto form = std::make_unique<Form1>();
    form->state().programDir = QCoreApplication::applicationDirPath();
    form->lifecycle().Form_Load();
    testing::fillEveryField(*form);
    return form;
}

// The dearest pass: the sheet changed since the last one, so everything is recomputed, a
// snapshot stored and the changed labels written.
void BM_WindowPassChanged(benchmark::State& state)
{
    ScopedScriptedDialogs dialogs;
    auto form = fullWindow();
    int i = 0;
    for (auto _ : state) {
        form->sheet().shin()->setText(++i % 2 ? QStringLiteral("15.6") : QStringLiteral("15.7"));
        form->liveSheet().Timer1_Timer();
        form->liveSheet().Timer4_Timer();
    }
}
BENCHMARK(BM_WindowPassChanged)->Unit(benchmark::kMicrosecond);

// An idle window: the pass only reads its controls.
void BM_WindowPassIdle(benchmark::State& state)
{
    ScopedScriptedDialogs dialogs;
    auto form = fullWindow();
    for (auto _ : state) {
        form->liveSheet().Timer1_Timer();
        form->liveSheet().Timer4_Timer();
    }
}
BENCHMARK(BM_WindowPassIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
