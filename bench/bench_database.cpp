// The formula database at the size a plant reaches after many years: 100,000 formulas
// with their material rows, numbers, dates and contents filled as the program writes them.
// Measured on the main window as the user meets each step: opening the database in date
// order, each sort order, the searches by number, name and label (each with its busy pause
// of 0.1 s), the largest-number pass with the query menu, and moving to the next record
// near the start, in the middle and at the end of the table and among a search's matches.
#include "app/form1.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/ui_data_control.h"
#include "record/columns.h"
#include "record/form2.h"
#include "record/settings_columns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

using namespace talvenor;

constexpr int kFormulas = 100000;

bool copyTree(const QString& from, const QString& to)
{
    const QDir src(from);
    if (!src.exists() || !QDir().mkpath(to))
        return false;
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + fi.fileName();
        if (fi.isDir() ? !copyTree(fi.absoluteFilePath(), target) : !QFile::copy(fi.absoluteFilePath(), target))
            return false;
    }
    return true;
}

// One formula as the sheet stores it: numbers right-aligned in their boxes' widths, five
// to eight material rows, the totals, the product's design and the lab results.
class FormulaMaker {
public:
    std::vector<FieldValue> make(int serial)
    {
        static const QStringList products = {
            "复合肥",     "高塔复合肥", "硫基复合肥", "氯基复合肥", "掺混肥",     "有机无机复混肥", "水溶肥",
            "缓释复合肥", "控释肥",     "稳定性肥料", "含腐植酸肥", "生物有机肥",   "硝硫基复合肥", "大量元素肥",
            "果树专用肥", "小麦专用肥", "玉米专用肥", "水稻专用肥", "蔬菜专用肥",   "烟草专用肥"};
        static const int grades[][4] = {{15, 15, 15, 0}, {17, 17, 17, 0}, {16, 16, 16, 0}, {20, 10, 10, 0},
                                        {18, 9, 18, 0},  {28, 6, 6, 0},   {26, 10, 12, 0}, {12, 18, 15, 0},
                                        {10, 10, 10, 20}, {8, 8, 8, 30},  {14, 16, 15, 0}, {22, 8, 10, 0}};
        static const QStringList materials = {"尿素",   "磷酸一铵", "磷酸二铵", "氯化钾", "硫酸钾", "硫酸铵",
                                              "氯化铵", "过磷酸钙", "钙镁磷肥", "腐植酸", "有机肥", "填充料"};
        static const QStringList places = {"山东", "河南", "湖北", "云南", "青海", "新疆", "进口", "本厂"};
        static const QStringList people = {"王工", "李工", "张明", "刘芳", "陈技术员"};

        const int product = pick(products.size());
        const int* grade = grades[pick(std::size(grades))];
        const int rows = 5 + pick(4);
        // Formulas are added over the years in date order, a few entered late.
        const int day = serial * 6000 / kFormulas + pick(30);
        std::vector<FieldValue> values(kFormulaColumns.size());
        for (std::size_t c = 0; c < kFormulaColumns.size(); ++c) {
            const FormulaColumn& col = kFormulaColumns[c];
            const QString field = QString::fromUtf8(col.field);
            const bool used = col.index < 0 || col.index == 10 || col.index < rows;
            if (field.isEmpty())
                continue;   // the query columns: never searched yet
            if (!used) {
                values[c] = QString();
                continue;
            }
            if (field == "peifangbianhao")
                values[c] = QStringLiteral("%1").arg(serial + 1, 8);
            else if (field == "fuhefeimingcheng")
                values[c] = products[product];
            else if (field == "nian")
                values[c] = QString::number(2009 + day / 365);
            else if (field == "yue")
                values[c] = QStringLiteral("%1").arg(1 + day % 365 / 31, 2);
            else if (field == "ri")
                values[c] = QStringLiteral("%1").arg(1 + day % 28, 2);
            else if (field == "biaon" || field == "shejin")
                values[c] = QStringLiteral("%1.0").arg(grade[0]);
            else if (field == "biaop2o5" || field == "shejip2o5")
                values[c] = QStringLiteral("%1.0").arg(grade[1]);
            else if (field == "biaok2o" || field == "shejik2o")
                values[c] = QStringLiteral("%1.0").arg(grade[2]);
            else if (field == "biaoyoujizhi" || field == "shejiyoujizhi")
                values[c] = grade[3] ? QStringLiteral("%1.0").arg(grade[3]) : QString();
            else if (field == "mingcheng")
                values[c] = materials[pick(materials.size())];
            else if (field == "chandi")
                values[c] = places[pick(places.size())];
            else if (field == "huayandanhao")
                values[c] = QStringLiteral("H%1").arg(pick(100000), 6, 10, QLatin1Char('0'));
            else if (field == "cunfangweizhi")
                values[c] = QStringLiteral("%1号库").arg(1 + pick(9));
            else if (field == "zhibiao")
                values[c] = people[pick(people.size())];
            else if (field == "beizhu_Text")
                values[c] = pick(4) ? QString() : QStringLiteral("按客户要求调整氮含量,注意造粒温度。");
            else if (field == "shuliang")
                values[c] = QStringLiteral("%1").arg(50 + pick(400), 6);
            else
                values[c] = QStringLiteral("%1").arg(pick(600) / 10.0, 5, 'f', 1);
        }
        return values;
    }

private:
    int pick(qsizetype n) { return int(rng_() % std::uint32_t(n)); }
    std::mt19937 rng_{20261212};
};

bool fillDatabase(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    QStringList names, marks;
    for (std::size_t c = 0; c < kFormulaColumns.size(); ++c) {
        names << quoteIdentifier(QString::fromUtf8(kFormulaColumns[c].name));
        marks << QStringLiteral("?%1").arg(c + 1);
    }
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quoteIdentifier(QString::fromUtf8(kFormulaTable)), names.join(u','), marks.join(u','))
                               .toUtf8();
    sqlite3_stmt* insert = nullptr;
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr) == SQLITE_OK;
    FormulaMaker maker;
    for (int i = 0; ok && i < kFormulas; ++i) {
        const std::vector<FieldValue> values = maker.make(i);
        for (std::size_t c = 0; c < values.size(); ++c) {
            if (values[c]) {
                const QByteArray utf8 = values[c]->toUtf8();
                sqlite3_bind_text(insert, int(c + 1), utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(insert, int(c + 1));
            }
        }
        ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A program folder whose current database holds the 100,000 formulas, made once.
struct LargeDatabase {
    QTemporaryDir dir;
    QString name;
    bool ok = false;

    LargeDatabase()
    {
        const QString bin = QCoreApplication::applicationDirPath();
        const QString folder = dir.path() + QStringLiteral("/数据库");
        if (!copyTree(bin + QStringLiteral("/数据库"), folder))
            return;
        // The shipped formula databases make way for one of the benchmark's own.
        for (const QString& shipped : listDatabaseFiles(folder))
            QFile::remove(folder + u'/' + shipped);
        name = QStringLiteral("00-配方表(2026年12月01日)");
        const QString path = folder + u'/' + name;
        ok = QFile::copy(fixedDatabasePath(dir.path(), kTemplateDatabase), path) && fillDatabase(path);
    }
};

LargeDatabase& largeDatabase()
{
    static LargeDatabase db;
    return db;
}

// The main window after its start-up step on the large database.
class Window {
public:
    explicit Window(benchmark::State& state)
    {
        LargeDatabase& db = largeDatabase();
        if (!db.ok) {
            state.SkipWithError("the large database could not be made");
            return;
        }
        form = std::make_unique<Form1>();
        form->setProgramDir(db.dir.path());
        form->startUp();
        form->form2()->writeSetting(QString::fromUtf8(kSettingsDatabaseName), db.name);
        form->shujukucaidan();
        if (!form->openCurrentDatabase() || form->Data1->recordset()->recordCount() != kFormulas)
            state.SkipWithError("the large database did not open");
    }
    bool ready() const { return form && form->Data1->recordset(); }
    Recordset& rs() { return *form->Data1->recordset(); }

    ScopedScriptedDialogs dialogs;
    std::unique_ptr<Form1> form;
};

void BM_OpenInDateOrder(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    const QString path = w.form->databasePath(largeDatabase().name);
    for (auto _ : state) {
        w.form->Data1->setDatabaseName(path);
        if (!w.form->paixu_Click(2))
            state.SkipWithError("the sort failed");
    }
}
BENCHMARK(BM_OpenInDateOrder)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Sort(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    const int index = int(state.range(0));
    for (auto _ : state)
        if (!w.form->paixu_Click(index))
            state.SkipWithError("the sort failed");
    state.SetLabel(index == 0 ? "name" : index == 1 ? "number" : index == 2 ? "date" : "table order");
}
BENCHMARK(BM_Sort)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NumberSearch(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    for (auto _ : state) {
        w.dialogs->inputs.push_back(QStringLiteral(" 1234 "));
        w.form->chakanbianhao_Click();
    }
    state.counters["found"] = w.rs().recordCount();
}
BENCHMARK(BM_NumberSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NameSearch(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    for (auto _ : state) {
        w.form->Text1->setText(QStringLiteral("专用"));
        int enter = 13;
        w.form->Text1_KeyPress(enter);
    }
    state.counters["found"] = w.rs().recordCount();
}
BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LabelSearch(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    const int item = int(w.form->chakanmingcheng1.size()) / 2;
    for (auto _ : state)
        w.form->chakanmingcheng_Click(item);
    state.counters["found"] = w.rs().recordCount();
}
BENCHMARK(BM_LabelSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LargestNumberAndQueryMenu(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    for (auto _ : state)
        w.form->xunzhaobianhaomax_and_chongzhichaxuncaidan();
    state.counters["labels"] = double(w.form->chakanmingcheng1.size() - 2);
}
BENCHMARK(BM_LargestNumberAndQueryMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

// The next record from the given position (in thousandths of the table) in the given
// sort order, the sheet's bound fields filled as the user sees them.
void BM_NextRecord(benchmark::State& state)
{
    Window w(state);
    if (!w.ready())
        return;
    w.form->paixu_Click(int(state.range(0)));
    const int at = std::min(kFormulas - 2, int(state.range(1) * kFormulas / 1000));
    w.rs().moveFirst();
    w.rs().move(at);
    for (auto _ : state) {
        w.form->Data1->navigateNext();
        state.PauseTiming();
        w.form->Data1->navigatePrevious();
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
    w.form->Text1->setText(QStringLiteral("专用"));
    int enter = 13;
    w.form->Text1_KeyPress(enter);
    const int at = w.rs().recordCount() / 2;
    w.rs().moveFirst();
    w.rs().move(at);
    for (auto _ : state) {
        w.form->Data1->navigateNext();
        state.PauseTiming();
        w.form->Data1->navigatePrevious();
        state.ResumeTiming();
    }
    if (w.rs().absolutePosition() != at)
        state.SkipWithError("the moves went astray");
}
BENCHMARK(BM_NextRecordAmongMatches)->Unit(benchmark::kMillisecond);

}  // namespace
