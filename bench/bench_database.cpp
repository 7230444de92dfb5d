// The formula database at the size a plant reaches after many years: 100,000 formulas
// (TALVENOR_BENCH_FORMULAS) with their material rows, numbers, dates and contents filled as
// the program writes them, made by the generator in bench/support. Measured on the main
// window as the user meets each step: the start-up on that database, opening it in date
// order, each sort order, the searches by number, name and label (each with its busy pause
// of 0.1 s), the largest-number pass with the query menu, a record modified and saved
// (with the usual 240 products, and with a product of its own for every formula), the
// query menu's part of the start-up, of a save and of its first opening with a product of
// its own for every formula, the first switch to a database against the start-up on it, and
// moving to the next record near the start, in the middle and at the end of the table and
// among a search's matches.
#include "app/window/form1.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "database/record_scan.h"
#include "database/window/menu_items.h"
#include "platform/regular_file.h"
#include "record/window/form2.h"
#include "record/settings_columns.h"
#include "support/five_runs.h"
#include "support/formula_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using namespace talvenor;
using bench::Products;

const int kFormulas = bench::formulaCount();

// A program folder whose current database holds the formulas, made once per kind.
bench::ProgramFolder& largeDatabase(Products products = Products::Usual)
{
    static std::map<Products, std::unique_ptr<bench::ProgramFolder>> folders;
    auto& f = folders[products];
    if (!f)
        f = std::make_unique<bench::ProgramFolder>(kFormulas, products);
    return *f;
}

// The main window after its start-up step on the large database (or on `db`).
class Window {
public:
    explicit Window(benchmark::State& state, Products products = Products::Usual) : Window(state, largeDatabase(products))
    {
    }
    Window(benchmark::State& state, bench::ProgramFolder& db)
    {
        if (!db.ok) {
            state.SkipWithError("the large database could not be made");
            return;
        }
        form = std::make_unique<Form1>();
        form->state().programDir = db.dir.path();
        form->lifecycle().Form_Load();
        form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsDatabaseName), db.name);
        // The start-up step, which the first pass of the refresh timer takes: none is left
        // for a later pump of events.
        form->liveSheet().Timer1_Timer();
        if (!ready() || form->databaseMenus().Data1()->recordset()->recordCount() != kFormulas)
            state.SkipWithError("the large database did not open");
    }
    bool ready() const { return form && form->databaseMenus().Data1()->recordset(); }
    Recordset& rs() { return *form->databaseMenus().Data1()->recordset(); }

    ScopedScriptedDialogs dialogs;
    std::unique_ptr<Form1> form;
};

void BM_OpenInDateOrder(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    const QString path = w.form->databaseMenus().databasePath(largeDatabase().name);
    for (auto _ : state) {
        w.form->databaseMenus().Data1()->setDatabaseName(path);
        if (!w.form->databaseMenus().paixu_Click(2))
            state.SkipWithError("the sort failed");
    }
}
BENCHMARK(BM_OpenInDateOrder)->Unit(benchmark::kMillisecond)->Apply(bench::fiveRuns);

void BM_Sort(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    const int index = int(state.range(0));
    for (auto _ : state)
        if (!w.form->databaseMenus().paixu_Click(index))
            state.SkipWithError("the sort failed");
    state.SetLabel(index == 0 ? "name" : index == 1 ? "number" : index == 2 ? "date" : "table order");
}
BENCHMARK(BM_Sort)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Apply(bench::fiveRuns);

void BM_NumberSearch(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    for (auto _ : state) {
        w.dialogs->inputs.push_back(QStringLiteral(" 1234 "));
        w.form->queryMenus().chakanbianhao_Click();
    }
    state.counters["found"] = w.rs().recordCount();
}
BENCHMARK(BM_NumberSearch)->Unit(benchmark::kMillisecond)->Apply(bench::fiveRuns);

void BM_NameSearch(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    for (auto _ : state) {
        w.form->queryMenus().Text1()->setText(QStringLiteral("专用"));
        int enter = 13;
        w.form->queryMenus().Text1_KeyPress(enter);
    }
    state.counters["found"] = w.rs().recordCount();
}
BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond)->Apply(bench::fiveRuns);

void BM_LabelSearch(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    const QStringList& labels = w.form->state().database.labels;
    const QString label = labels[labels.size() / 2];
    for (auto _ : state)
        w.form->queryMenus().chakanmingcheng_Click(label);
    state.counters["found"] = w.rs().recordCount();
}
BENCHMARK(BM_LabelSearch)->Unit(benchmark::kMillisecond)->Apply(bench::fiveRuns);

void BM_LargestNumberAndQueryMenu(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    for (auto _ : state)
        w.form->databaseMenus().xunzhaobianhaomax_and_chongzhichaxuncaidan();
    state.counters["labels"] = double(w.form->state().database.labels.size());
}
BENCHMARK(BM_LargestNumberAndQueryMenu)->Unit(benchmark::kMillisecond)->Apply(bench::fiveRuns);

// The start-up on the large database: the window made and started, its start-up step
// (database menus, the current database opened with the largest-number pass and the query
// menu, the date order) and the first passes of both timers.
void BM_StartUp(benchmark::State& state)
{
    const auto products = Products(state.range(0));
    {
        Window w(state, products);   // leaves the large database current in the settings
        if (!w.ready())
            return;
    }
    ScopedScriptedDialogs dialogs;
    for (auto _ : state) {
        auto form = std::make_unique<Form1>();
        form->state().programDir = largeDatabase(products).dir.path();
        form->lifecycle().Form_Load();
        form->liveSheet().Timer1_Timer();
        form->liveSheet().Timer4_Timer();
        if (!form->databaseMenus().Data1()->recordset() ||
            form->databaseMenus().Data1()->recordset()->recordCount() != kFormulas)
            state.SkipWithError("the large database did not open");
        state.PauseTiming();
        state.counters["labels"] = double(form->state().database.labels.size());
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)->Arg(int(Products::Usual))->Arg(int(Products::EachDistinct))->ArgName("distinct")
    ->Unit(benchmark::kMillisecond)->Apply(bench::fiveRuns);

// The first switch to a database against the start-up on it, each run on fresh copies of
// the same file (with none of the program's indexes yet), each in milliseconds: the start-up
// (the window made and loaded, its start-up step on the copy and the first passes of both
// timers), and the switch as the user makes it, from a window started on the shipped sample
// formulas: 工具 → 选择数据库 → the copy → 是, until the record counter shows it. The time
// reported is the switch's; `startup_ms` the start-up's and `ratio` the one over the other.
void BM_FirstSwitch(benchmark::State& state)
{
    const auto products = Products(state.range(0));
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/数据库");
    const QStringList shipped = listDatabaseFiles(bin);
    if (shipped.isEmpty()) {
        state.SkipWithError("no shipped formula database beside the benchmark");
        return;
    }
    ScopedScriptedDialogs dialogs;
    const auto ms = [](const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; };
    for (auto _ : state) {
        double startup = 0;
        {
            bench::ProgramFolder db(kFormulas, products);
            if (!db.ok) {
                state.SkipWithError("the large database could not be made");
                break;
            }
            {
                // The copied settings name the shipped database: the copy is named there.
                Form1 namer;
                namer.state().programDir = db.dir.path();
                namer.lifecycle().Form_Load();
                namer.settings().form2()->writeSetting(QString::fromUtf8(kSettingsDatabaseName), db.name);
            }
            QElapsedTimer clock;
            clock.start();
            const std::unique_ptr<Form1> form = std::make_unique<Form1>();
            form->state().programDir = db.dir.path();
            form->lifecycle().Form_Load();
            form->liveSheet().Timer1_Timer();
            form->liveSheet().Timer4_Timer();
            startup = ms(clock);
            if (!form->databaseMenus().Data1()->recordset() ||
                form->databaseMenus().Data1()->recordset()->recordCount() != kFormulas) {
                state.SkipWithError("the start-up did not open the large database");
                break;
            }
        }
        bench::ProgramFolder db(kFormulas, products);
        // The shipped formulas beside the copy, under a name of their own (the copy has theirs).
        const QString sampleName = QStringLiteral("01-示例配方");
        const QString sample = db.dir.path() + QStringLiteral("/数据库/") + sampleName;
        if (!db.ok || !QFile::copy(bin + u'/' + shipped.front(), sample) ||
            !QFile::setPermissions(sample, QFile::ReadOwner | QFile::WriteOwner)) {
            state.SkipWithError("the program folder could not be made");
            break;
        }
        auto form = std::make_unique<Form1>();
        form->state().programDir = db.dir.path();
        form->lifecycle().Form_Load();
        form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsDatabaseName), sampleName);
        form->liveSheet().Timer1_Timer();
        const std::vector<QAction*>& items = form->databaseMenus().shujuku1();
        const auto item = std::find_if(items.begin(), items.end(), [&](QAction* a) { return itemName(a) == db.name; });
        if (item == items.end() || !form->databaseMenus().Data1()->recordset()) {
            state.SkipWithError("the window did not start on the sample formulas");
            break;
        }
        dialogs->answers = {MsgResult::Yes};
        QElapsedTimer clock;
        clock.start();
        (*item)->trigger();
        const double switched = ms(clock);
        const Recordset* rs = form->databaseMenus().Data1()->recordset();
        if (!rs || rs->recordCount() != kFormulas || form->databaseMenus().Data1()->databaseName() != db.databasePath())
            state.SkipWithError("the switch did not open the large database");
        state.SetIterationTime(switched / 1000);
        state.counters["startup_ms"] = startup;
        state.counters["ratio"] = switched / startup;
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSwitch)->Arg(int(Products::Usual))->Arg(int(Products::EachDistinct))->ArgName("distinct")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(bench::fiveRuns);

// A record modified and saved as the user does it: 修改 (answered Yes), a material amount
// typed, the product renamed to `newName` with the number i after it when that is given,
// 保存 (answered Yes). The save's busy pause of
// 0.1 s is the program's on purpose; the work is the time without it in milliseconds (the
// pause lasts at least 0.1 s, so this is an upper bound of the work). Negative when the
// save failed.
double saveWork(Window& w, const QString& newName, int i)
{
    QElapsedTimer clock;
    clock.start();
    w.form->recordEditing().beginModify();
    w.form->sheet().shuliang()[0]->setText(QStringLiteral("%1").arg(100 + i % 300, 6));
    if (!newName.isEmpty())
        w.form->sheet().fuhefeimingcheng()->setText(newName + QString::number(i));
    if (!w.form->recordEditing().baocun_Click())
        return -1;
    return double(clock.nsecsElapsed()) / 1e6 - 100;
}

void modifyAndSave(benchmark::State& state, bool rename)
{
    const auto products = Products(state.range(0));
    Window w(state, products);
    if (!w.ready())
        return;
    double work = 0;
    int i = 0;
    for (auto _ : state) {
        const double ms = saveWork(w, rename ? QStringLiteral("改名") : QString(), ++i);
        if (ms < 0)
            state.SkipWithError("the save failed");
        work += ms;
    }
    state.counters["work_ms"] = work / double(state.iterations());
    state.counters["labels"] = double(w.form->state().database.labels.size());
    if (w.rs().recordCount() != kFormulas)
        state.SkipWithError("the save lost records");
}

void BM_ModifyAndSave(benchmark::State& state) { modifyAndSave(state, false); }
BENCHMARK(BM_ModifyAndSave)->Arg(int(Products::Usual))->Arg(int(Products::EachDistinct))->ArgName("distinct")
    ->Unit(benchmark::kMillisecond)->Apply(bench::fiveRuns);

// The same with the product renamed: its label goes (or stays, held by other records) and
// a new one comes.
void BM_RenameAndSave(benchmark::State& state) { modifyAndSave(state, true); }
BENCHMARK(BM_RenameAndSave)->Arg(int(Products::Usual))->Arg(int(Products::EachDistinct))->ArgName("distinct")
    ->Unit(benchmark::kMillisecond)->Apply(bench::fiveRuns);

// The query-by-name menu with a product of its own for every formula, each run on a fresh
// copy of the database, its menu shown once, each counter in milliseconds: what the
// start-up spends on the menu beyond the pass over the records (the labels the pass found
// becoming the window's, with the menu's items), the first opening of 按复混肥名称查询, the
// work of a 修改 + 保存 and of a 修改 + rename + 保存 (to a name that comes first, so that
// the labels the menu lists change), and what a switch to such a database
// spends on the menu beyond its pass (the window holding as many labels before).
void BM_QueryMenu(benchmark::State& state)
{
    bench::ProgramFolder db(kFormulas, Products::EachDistinct);
    Window w(state, db);
    if (!w.ready())
        return;
    const auto ms = [](const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; };
    for (auto _ : state) {
        // The start-up: its pass's labels come to a window that holds none.
        FormulaScan scan = scanFormulas(*w.rs().database());
        w.form->databaseMenus().takeScan(FormulaScan());
        QElapsedTimer clock;
        clock.start();
        w.form->databaseMenus().takeScan(std::move(scan));
        state.counters["startup_menu_ms"] = ms(clock);

        // The menu opens over the window shown, as the user sees it.
        w.form->show();
        QCoreApplication::processEvents();
        QMenu* menu = w.form->menus().chakanmingcheng();
        clock.restart();
        menu->popup(QPoint(200, 100));
        while (!(menu->windowHandle() && menu->windowHandle()->isExposed()) && clock.elapsed() < 60000)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        state.counters["first_open_ms"] = ms(clock);
        if (!menu->isVisible())
            state.SkipWithError("the query menu did not open");
        menu->hide();

        state.counters["modify_ms"] = saveWork(w, QString(), 1);
        state.counters["rename_ms"] = saveWork(w, QStringLiteral("含改名"), 2);
        if (!w.form->queryMenus().chakanmingcheng1()[2]->data().toString().startsWith(QStringLiteral("含改名")))
            state.SkipWithError("the renamed product is not the menu's first label");

        // The switch: its pass's labels come to a window that holds as many of another pass.
        scan = scanFormulas(*w.rs().database());
        clock.restart();
        w.form->databaseMenus().takeScan(std::move(scan));
        state.counters["switch_menu_ms"] = ms(clock);
    }
    state.counters["labels"] = double(w.form->state().database.labels.size());
    if (state.counters["modify_ms"] < 0 || state.counters["rename_ms"] < 0)
        state.SkipWithError("a save failed");
}
BENCHMARK(BM_QueryMenu)->Unit(benchmark::kMillisecond)->Apply(bench::fiveRuns);

// The next record from the given position (in thousandths of the table) in the given
// sort order, the sheet's bound fields filled as the user sees them.
void BM_NextRecord(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    w.form->databaseMenus().paixu_Click(int(state.range(0)));
    const int at = std::min(kFormulas - 2, int(state.range(1) * kFormulas / 1000));
    w.rs().moveFirst();
    w.rs().move(at);
    for (auto _ : state) {
        w.form->databaseMenus().Data1()->navigateNext();
        state.PauseTiming();
        w.form->databaseMenus().Data1()->navigatePrevious();
        state.ResumeTiming();
    }
    if (w.rs().absolutePosition() != at)
        state.SkipWithError("the moves went astray");
}
BENCHMARK(BM_NextRecord)
    ->ArgsProduct({{2, 0}, {0, 500, 999}})
    ->ArgNames({"order", "at"})
    ->Unit(benchmark::kMillisecond);

// The next record among the matches of a search by name, in their middle.
void BM_NextRecordAmongMatches(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    w.form->queryMenus().Text1()->setText(QStringLiteral("专用"));
    int enter = 13;
    w.form->queryMenus().Text1_KeyPress(enter);
    const int at = w.rs().recordCount() / 2;
    w.rs().moveFirst();
    w.rs().move(at);
    for (auto _ : state) {
        w.form->databaseMenus().Data1()->navigateNext();
        state.PauseTiming();
        w.form->databaseMenus().Data1()->navigatePrevious();
        state.ResumeTiming();
    }
    if (w.rs().absolutePosition() != at)
        state.SkipWithError("the moves went astray");
}
BENCHMARK(BM_NextRecordAmongMatches)->Unit(benchmark::kMillisecond);

}  // namespace
