/*
 * Tests upgradeFormulaDatabase, which brings table 配方 in a database file up to the column list
 * from formulaColumnNames. The helpers build a scratch table of TEXT columns, read its column
 * names back through Database, and read the raw file bytes, so a test can tell that a file was
 * never written. The cases check several things. Only the missing columns are appended, in
 * canonical order, after whatever the table already holds. A second run changes nothing. A name
 * the engine treats as the same under another case is skipped. Old rows get null in new columns.
 * Paths, files and tables that cannot be upgraded keep their bytes.
 */
#include "record/schema_upgrade.h"

#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/sql_text.h"
#include "record/columns.h"
#include "column_names.h"
#include "scratch_database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace talvenor;
using talvenor::testing::formulaColumnNames;

namespace {

// Every setup statement goes through this, so tests depend only on runOnScratchDatabase for
// writing.
void exec(const QString& path, const QString& sql) { runOnScratchDatabase(path, sql); }

// Each name goes through quoteIdentifier and is typed TEXT; the definitions are joined by commas
// into one CREATE TABLE.
void makeTable(const QString& path, const QStringList& columns)
{
    QStringList defs;
    for (const QString& c : columns)
        defs << quoteIdentifier(c) + " TEXT";
    exec(path, QStringLiteral("CREATE TABLE \"配方\" (%1)").arg(defs.join(u',')));
}

// Opens the database again on each call, so it reads what the upgrade actually wrote.
QStringList columnsOf(const QString& path)
{
    return Database::open(path)->tableColumns("配方");
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes the list by value, so the caller's list is untouched; removeAll drops every occurrence.
QStringList without(QStringList list, const QString& name)
{
    list.removeAll(name);
    return list;
}

}  // namespace

TEST(SchemaUpgrade, AppendsExactlyTheMissingColumnsInCanonicalOrder)
{
    const QStringList all = formulaColumnNames();
    struct Case {
        const char* what;
        QStringList before;
        QStringList after;
    } cases[] = {
        {"first 183 columns", all.mid(0, 183), all},
        {"complete table", all, all},
        {"only a column of its own", {"自定义"}, QStringList{"自定义"} + all},
        {"own column kept in place", QStringList{"自定义"} + all.mid(0, 183), QStringList{"自定义"} + all},
        {"水分10 is not 水分1", without(all, "水分1"), without(all, "水分1") << "水分1"},
        {"水分1 is not 水分10", without(all, "水分10"), without(all, "水分10") << "水分10"},
        {"two gaps", without(without(all, "名称0"), "备注"), without(without(all, "名称0"), "备注") << "名称0" << "备注"},
    };
    // A fresh temporary directory per case, so each case starts from a new database file.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("01-配方表(2026年12月01日)");
        makeTable(path, c.before);
        upgradeFormulaDatabase(path);
        EXPECT_EQ(columnsOf(path), c.after) << c.what;
        upgradeFormulaDatabase(path);  // a second run changes nothing
        EXPECT_EQ(columnsOf(path), c.after) << c.what;
    }
}

// Comparing whole file bytes proves that nothing was written at all, not just that the column list
// came out the same.
TEST(SchemaUpgrade, CompleteTableIsNotWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db");
    makeTable(path, formulaColumnNames());
    const QByteArray before = bytesOf(path);
    upgradeFormulaDatabase(path);
    EXPECT_EQ(bytesOf(path), before);
}

TEST(SchemaUpgrade, NameHeldUnderOtherCaseIsSkippedAndTheRestStillAdded)
{
    // "n含量0" is not "N含量0" by name, but the engine holds both as one column: adding
    // "N含量0" is refused, the later missing column is still added.
    QStringList before = formulaColumnNames().mid(0, 183);
    // The anchored pattern renames only the exact entry N含量0.
    before.replaceInStrings(QRegularExpression("^N含量0$"), "n含量0");
    QTemporaryDir dir;
    const QString path = dir.filePath("db");
    makeTable(path, before);
    exec(path, "INSERT INTO \"配方\" (\"配方编号\", \"n含量0\") VALUES ('1', '46.0')");
    upgradeFormulaDatabase(path);
    // Since N含量0 is refused, the single column added shows that the full list has exactly one
    // column past the first 183.
    EXPECT_EQ(columnsOf(path), QStringList(before) << "实际其他养分含量");
    Recordset rs(Database::open(path), "配方");
    EXPECT_EQ(rs.text("n含量0"), "46.0");
}

TEST(SchemaUpgrade, ExistingRowsHoldNoValueInNewColumns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db");
    makeTable(path, formulaColumnNames().mid(0, 100));
    exec(path, "INSERT INTO \"配方\" (\"配方编号\", \"复合肥名称\") VALUES ('       1', '15-15-15')");
    upgradeFormulaDatabase(path);
    Recordset rs(Database::open(path), "配方");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("复合肥名称"), "15-15-15");
    // Columns added after the row was inserted hold null, not an empty string.
    EXPECT_TRUE(rs.isNull("备注"));
    EXPECT_TRUE(rs.isNull("实际其他养分含量"));
}

TEST(SchemaUpgrade, LeavesFilesItCannotUpgradeAsTheyAre)
{
    QTemporaryDir dir;
    // Missing: no file appears.
    const QString missing = dir.filePath("02-配方表(2026年12月01日)");
    upgradeFormulaDatabase(missing);
    EXPECT_FALSE(QFile::exists(missing));
    // The upgrade must not create the missing directory either.
    upgradeFormulaDatabase(dir.filePath("无此目录/db"));
    EXPECT_FALSE(QDir(dir.filePath("无此目录")).exists());

    // A database without table 配方, a text file and an empty file keep their bytes.
    const QString other = dir.filePath("other");
    exec(other, "CREATE TABLE \"配方表各项名称\" (\"企业名称\" TEXT)");
    const QString text = dir.filePath("text");
    const QString empty = dir.filePath("empty");
    for (const QString& p : {text, empty}) {
        QFile f(p);
        // Opening for writing creates the file, so empty exists with zero bytes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        if (p == text)
            f.write("not a database, just some text long enough to look like a file header........");
    }
    for (const QString& p : {other, text, empty}) {
        const QByteArray before = bytesOf(p);
        upgradeFormulaDatabase(p);
        EXPECT_EQ(bytesOf(p), before) << p.toStdString();
    }
    // Three files: other, text and empty; the missing path never appeared.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // no side files left behind
}
