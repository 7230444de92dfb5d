// Cost of the combined query on a database of 100,000 formulas (TALVENOR_BENCH_FORMULAS):
// opening the window (the query in date order, the load and page 1) with the memory it
// takes, each sort choice and a display choice (each a load), and one page move with its
// repaint.
#include "app/window/form1.h"
#include "database/record_sources.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/window/ui_data_control.h"
#include "record/columns.h"
#include "record/settings_columns.h"
#include "report/window/form5.h"
#include "support/five_runs.h"
#include "support/formula_database.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

using namespace talvenor;

const int kFormulas = bench::formulaCount();

// A formula database of kFormulas records beside a scratch folder: dates over 25 years,
// numbers and names in no order of their own, input contents on every record and lab
// results on every third.
QString bigDatabase()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + QStringLiteral("/big");
        QFile::copy(fixedDatabasePath(QCoreApplication::applicationDirPath(), kTemplateDatabase), p);
        const auto db = Database::open(p);
        db->execute(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO \"配方\" (\"年\", \"月\", \"日\", \"配方编号\", \"复合肥名称\", \"N投入含量\", "
                        "\"P2O5投入含量\", \"K2O投入含量\", \"实际有机质\", \"实际水分含量\", \"化验N\", \"化验P2O5\", "
                        "\"化验K2O\", \"化验有机质\", \"化验H2O\") "
                        "SELECT 2000 + i % 25, printf('%2d', i % 12 + 1), printf('%2d', i % 28 + 1), "
                        "printf('%08d', (i * 7919) % 100000), "
                        "CASE i % 3 WHEN 0 THEN '氯基复合肥' WHEN 1 THEN '硫基复合肥' ELSE '有机无机复混肥' END, "
                        "printf('%4.1f', 10 + i % 8), printf('%4.1f', 12 + i % 5), printf('%4.1f', 8 + i % 9), "
                        "printf('%4.1f', i % 20), printf('%4.1f', 2 + i % 3), "
                        "CASE WHEN i % 3 = 0 THEN printf('%4.1f', 10 + i % 7) ELSE '' END, "
                        "CASE WHEN i % 3 = 0 THEN printf('%4.1f', 12 + i % 4) ELSE '' END, "
                        "CASE WHEN i % 3 = 0 THEN printf('%4.1f', 8 + i % 6) ELSE '' END, "
                        "CASE WHEN i % 3 = 0 THEN '0.0' ELSE '' END, "
                        "CASE WHEN i % 3 = 0 THEN ' 2.5' ELSE '' END FROM n")
                        .arg(kFormulas));
        // The indexes the main window gives every database it opens.
        addFormulaIndexes(p);
        return p;
    }();
    return path;
}

std::unique_ptr<Form1> mainWindow()
{
    auto form = std::make_unique<Form1>();
    form->state().programDir = QCoreApplication::applicationDirPath();
    form->lifecycle().Form_Load();
    form->databaseMenus().Data1()->setDatabaseName(bigDatabase());
    return form;
}

Form5* queryWindow(Form1& form) { return qobject_cast<Form5*>(form.combinedQuery().queryWindow()); }

void closeWindow(Form1& form)
{
    form.combinedQuery().closeQueryWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The menu item opens the window: query, load, page 1.
void BM_OpenWindow(benchmark::State& state)
{
    ScopedScriptedDialogs dialogs;
    auto form = mainWindow();
    double growth = 0;
    for (auto _ : state) {
        const double before = bench::residentBytes();
        form->menus().zonghechaxun()->trigger();
        state.PauseTiming();
        growth = std::max(growth, bench::residentBytes() - before);
        if (!queryWindow(*form) || queryWindow(*form)->chaxunshuju.jilushu() != kFormulas - 1)
            state.SkipWithError("the window did not load every formula");
        closeWindow(*form);
        state.ResumeTiming();
    }
    state.counters["rss_growth_MB"] = growth / 1e6;
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond)->Apply(bench::fiveRuns);

// A sort choice: the query again, then the load.
void BM_SortChoice(benchmark::State& state)
{
    ScopedScriptedDialogs dialogs;
    auto form = mainWindow();
    form->menus().zonghechaxun()->trigger();
    Form5* w = queryWindow(*form);
    const int order = int(state.range(0));
    for (auto _ : state) w->paixu1_Click(order);
    state.SetLabel(order == kQueryByDate ? "date" : order == kQueryByNumber ? "number" : "name");
    closeWindow(*form);
}
BENCHMARK(BM_SortChoice)->Arg(kQueryByDate)->Arg(kQueryByNumber)->Arg(kQueryByName)->Unit(benchmark::kMillisecond)
    ->Apply(bench::fiveRuns);

// The lab filter chosen by its option button: a load of the result that is there.
void BM_FilterChoice(benchmark::State& state)
{
    ScopedScriptedDialogs dialogs;
    auto form = mainWindow();
    form->menus().zonghechaxun()->trigger();
    Form5* w = queryWindow(*form);
    int i = 0;
    for (auto _ : state) w->Option1[std::size_t(++i % 2)]->click();
    closeWindow(*form);
}
BENCHMARK(BM_FilterChoice)->Unit(benchmark::kMillisecond)->Apply(bench::fiveRuns);

// One page move by a button, with the window painted afterwards.
void BM_PageMove(benchmark::State& state)
{
    ScopedScriptedDialogs dialogs;
    auto form = mainWindow();
    form->menus().zonghechaxun()->trigger();
    Form5* w = queryWindow(*form);
    w->Command1[3]->click();   // the last page, then back and forth through the list
    int i = 0;
    for (auto _ : state) {
        w->Command1[std::size_t(++i % 2 ? 1 : 2)]->click();
        w->repaint();
    }
    closeWindow(*form);
}
BENCHMARK(BM_PageMove)->Unit(benchmark::kMillisecond);

}  // namespace
