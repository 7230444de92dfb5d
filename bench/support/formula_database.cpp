/*
 * Builds benchmark formula databases and the folders that use them. generatedDatabase copies the
 * template beside the program to a .part file, has fillDatabase insert FormulaMaker's rows, and
 * renames the file; later calls with the same count and products reuse it. ProgramFolder copies
 * the program's 数据库 folder into a temporary directory, with the generated file as its only formula
 * database. residentBytes reads this process's memory from /proc.
 */
#include "formula_database.h"

#include "platform/database.h"
#include "platform/regular_file.h"
#include "platform/sql_text.h"
#include "record/columns.h"
#include "record/settings_columns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace talvenor::bench {

namespace {

// Copies files and subfolders recursively and stops at the first failure. QFile::copy does not
// overwrite, so a target that already exists also gives false.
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
    FormulaMaker(int count, Products products) : count_(count), products_(products) {}

    // Gives one value per entry of kFormulaColumns, in that order. Every random choice comes from
    // one fixed-seed generator, drawn in column order, so a given count always yields the same
    // file. Adding or moving a pick changes every later value.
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
        const int day = int(qint64(serial) * 6000 / count_) + pick(30);
        std::vector<FieldValue> values(kFormulaColumns.size());
        for (std::size_t c = 0; c < kFormulaColumns.size(); ++c) {
            const FormulaColumn& col = kFormulaColumns[c];
            const QString field = QString::fromUtf8(col.field);
            // Columns with a negative index or index 10 are always filled. Any other column is
            // filled only when its index is below rows, so with 6 rows, index 7 gets an empty
            // string.
            const bool used = col.index < 0 || col.index == 10 || col.index < rows;
            // Columns without a field keep their default value; the insert binds NULL for any
            // value that tests false.
            if (field.isEmpty())
                continue;   // the query columns: never searched yet
            if (!used) {
                values[c] = QString();
                continue;
            }
            // Widths right-align with spaces: serial 41 gives "      42". Day 3010 gives year 2009
            // + 3010 / 365 = 2017, month 1 + 3010 % 365 / 31 = 3 as " 3", and day 1 + 3010 % 28 =
            // 15. Months therefore stay within 1 to 12 and days within 1 to 28. A zero fourth
            // grade number leaves its columns empty, and fields no branch names get 0.0 to 59.9 in
            // five characters.
            if (field == "peifangbianhao")
                values[c] = QStringLiteral("%1").arg(serial + 1, 8);
            else if (field == "fuhefeimingcheng")
                values[c] = products_ == Products::Usual ? products[product]
                                                         : products[product] + QString::number(serial + 1);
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
    // Gives 0 to n - 1; n must be above zero.
    int pick(qsizetype n) { return int(rng_() % std::uint32_t(n)); }
    std::mt19937 rng_{20261212};
    int count_;
    Products products_;
};

// Opens without create, so the file must already hold the formula table. The insert lists every
// column with parameters ?1 to ?N in kFormulaColumns order, matching the positions make returns.
// One statement, reset after each row, inserts everything inside one transaction. The first failed
// step ends the loop, COMMIT is skipped, and closing the connection drops the uncommitted rows.
bool fillDatabase(const QString& path, int count, Products products)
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
    FormulaMaker maker(count, products);
    for (int i = 0; ok && i < count; ++i) {
        const std::vector<FieldValue> values = maker.make(i);
        for (std::size_t c = 0; c < values.size(); ++c) {
            if (values[c]) {
                const QByteArray utf8 = values[c]->toUtf8();
                // SQLITE_TRANSIENT has SQLite copy the text, because utf8 is destroyed at the end
                // of this block.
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

QString dataFolder()
{
    const QByteArray set = qgetenv("TALVENOR_BENCH_DATA");
    return set.isEmpty() ? QDir::tempPath() + QStringLiteral("/talvenor-bench") : QString::fromLocal8Bit(set);
}

}  // namespace

// Unset, non-numeric, zero or negative values give fallback: "abc" and "0" both do.
int formulaCount(int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TALVENOR_BENCH_FORMULAS", &ok);
    return ok && n > 0 ? n : fallback;
}

// An existing file is reused without checking its contents, so a change to FormulaMaker needs that
// file deleted. The build goes to .part and is renamed only on success, so a failed or interrupted
// build is never taken as finished. A stale .part is removed first because QFile::copy will not
// overwrite it. The copy is then made owner read-write so the fill can write it.
QString generatedDatabase(int count, Products products)
{
    const QString folder = dataFolder();
    // Count 100000 gives formulas-100000, or formulas-100000-distinct for one product per formula.
    const QString path = folder + QStringLiteral("/formulas-%1%2").arg(count).arg(products == Products::Usual ? "" : "-distinct");
    if (QFileInfo::exists(path))
        return path;
    if (!QDir().mkpath(folder))
        return QString();
    std::fprintf(stderr, "making %d formulas in %s ...\n", count, qPrintable(path));
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    const QString templ = fixedDatabasePath(QCoreApplication::applicationDirPath(), kTemplateDatabase);
    if (!QFile::copy(templ, part) || !QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner) ||
        !fillDatabase(part, count, products) || !QFile::rename(part, path)) {
        QFile::remove(part);
        return QString();
    }
    return path;
}

// ok stays false if any step fails. The shipped databases are removed before the copy so the
// generated file is the only formula database.
ProgramFolder::ProgramFolder(int count, Products products)
{
    const QString made = generatedDatabase(count, products);
    if (made.isEmpty())
        return;
    const QString bin = QCoreApplication::applicationDirPath();
    const QString folder = dir.path() + QStringLiteral("/数据库");
    if (!copyTree(bin + QStringLiteral("/数据库"), folder))
        return;
    // The shipped formula databases make way for the benchmark's own.
    for (const QString& shipped : listDatabaseFiles(folder))
        QFile::remove(folder + u'/' + shipped);
    ok = QFile::copy(made, databasePath()) &&
         QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::WriteOwner);
}

QString ProgramFolder::databasePath() const { return dir.path() + QStringLiteral("/数据库/") + name; }

// The second field of /proc/self/statm is the resident size in pages: 25000 pages of 4096 bytes
// give 102,400,000. A file that cannot be opened or parsed gives 0.
double residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

}  // namespace talvenor::bench
