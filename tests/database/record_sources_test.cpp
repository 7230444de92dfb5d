// The sort orders and the three searches, run through the record store on a real file.
#include "database/record_sources.h"

#include "database/formula_file_fixture.h"
#include "database/record_scan.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/sql_text.h"

#include "scratch_database.h"

#include <gtest/gtest.h>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

class RecordSourcesTest : public FormulaFileTest {
protected:
    // The formula numbers of a source's records, in its order.
    QStringList numbers(const QString& source, const std::vector<FieldValue>& params = {})
    {
        Recordset rs(Database::open(path), source, params);
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i, rs.moveNext())
            out << rs.text("配方编号");
        return out;
    }
    QStringList indexNames()
    {
        QStringList names;
        Database::open(path)->forEachRow(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' ORDER BY name"),
                                         {}, [&names](const std::vector<FieldValue>& row) { names << *row[0]; });
        return names;
    }
    // How the engine runs a statement: the details of its query plan.
    QStringList plan(const QString& sql)
    {
        QStringList steps;
        Database::open(path)->forEachRow(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {},
                                         [&steps](const std::vector<FieldValue>& row) { steps << *row.back(); });
        return steps;
    }
    QStringList found(const std::optional<RecordSearch>& s)
    {
        EXPECT_TRUE(s.has_value());
        return s ? numbers(s->source, s->params) : QStringList();
    }
};

}  // namespace

TEST_F(RecordSourcesTest, EachSortOrder)
{
    addFormulas(path, {formula("3", "乙", "2023", "11", " 2"), formula("1", "甲", "2023", " 2", "28"),
                       formula("2", "乙", "2022", "12", "31"), formula("4", QString(), "2023", " 2", "28"),
                       {{"配方编号", QString("5")}, {"复合肥名称", QString("甲")}}});
    struct Case {
        int index;
        QStringList order;
    } cases[] = {
        // A column without a value adds nothing to the key; 乙 comes before 甲 by code.
        {kSortByName, {"4", "2", "3", "1", "5"}},
        {kSortByNumber, {"1", "2", "3", "4", "5"}},
        // By the text of year, month and day (" 2" before "11"); no date at all comes
        // down to the number alone.
        {kSortByDate, {"2", "1", "4", "3", "5"}},
        {kSortTableOrder, {"3", "1", "2", "4", "5"}},
    };
    // The same order from a file sorted by the engine and from one read by its indexes.
    for (const bool indexed : {false, true}) {
        if (indexed) {
            addFormulaIndexes(path);
            ASSERT_EQ(indexNames().size(), sortIndexes().size() + scanIndexes().size());
        }
        for (const Case& c : cases)
            EXPECT_EQ(numbers(sortRecordSource(c.index)), c.order) << c.index << " indexed " << indexed;
    }
    EXPECT_TRUE(sortRecordSource(3).isEmpty());
    EXPECT_EQ(sortRecordSource(kSortByDate), R"(select  * from "配方" order by ifnull("年",'')||ifnull("月",'')||ifnull("日",'')||ifnull("配方编号",''))");
}

TEST_F(RecordSourcesTest, NumberSearchFindsContainingNumbersInDateOrder)
{
    addFormulas(path, {formula("    1234", "a", "2023", " 4", " 1"), formula("      12", "a", "2023", " 1", " 1"),
                       formula("     120", "a", "2023", " 3", " 1"), formula("      21", "a", "2023", " 2", " 1"),
                       formula("     112", "a", "2023", " 2", " 1"), formula("       1", "a", "2023", " 5", " 1")});
    const auto search = numberSearch(" 12 ");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->params, std::vector<FieldValue>{QString("12")});
    EXPECT_EQ(found(search), QStringList({"      12", "     112", "     120", "    1234"}));
    for (const char* nothing : {"", "   "})
        EXPECT_FALSE(numberSearch(QString::fromUtf8(nothing))) << nothing;
}

TEST_F(RecordSourcesTest, NameSearchTakesTheTextAsTyped)
{
    addFormulas(path, {formula("1", "复合肥", "2023", " 1", " 1"), formula("2", "高 复合肥", "2023", " 1", " 2"),
                       formula("3", QString(), "2023", " 1", " 3")});
    EXPECT_EQ(found(nameSearch("复合")), QStringList({"1", "2"}));
    EXPECT_EQ(found(nameSearch(" 复合")), QStringList{"2"});
    EXPECT_FALSE(nameSearch(QString()));
}

TEST_F(RecordSourcesTest, LabelSearchFindsTheLabelsOfTheMenu)
{
    const QString c15 = "15.0";
    addFormulas(path, {formula("1", "复合肥", "2023", " 1", " 1", {c15, c15, c15}),
                       formula("2", "高塔复合肥", "2023", " 1", " 2", {QString("15"), c15, c15, QString("0")}),
                       formula("3", "A 1", "2023", " 1", " 3", {c15, c15, c15}),
                       formula("4", "A1", "2023", " 1", " 4", {c15, c15, c15}),
                       formula("5", "B", "2023", " 1", " 5", {QString("20"), QString("20"), QString("20")}),
                       formula("6", "B", "2023", " 1", " 6"),
                       formula("7", "复合肥", "2023", " 1", " 7", {QString("16"), c15, c15})});
    EXPECT_EQ(found(labelSearch("复合肥(15-15-15-0)")), QStringList({"1", "2"}));
    // Each item of the query menu finds the records that gave it (and those whose label
    // merely contains it).
    const FormulaScan menu = scanFormulas(*Database::open(path));
    QStringList all;
    for (const QString& label : menu.labels)
        all << found(labelSearch(label));
    all.sort();
    all.removeDuplicates();
    EXPECT_EQ(all, QStringList({"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_TRUE(menu.labels.contains("A 1(15-15-15-0)"));
    EXPECT_EQ(found(labelSearch("A 1(15-15-15-0)")), QStringList({"3", "4"}));
    EXPECT_EQ(found(labelSearch("B(0-0-0-0)")), QStringList{"6"});
}

TEST_F(RecordSourcesTest, SearchTextIsTakenLiterallyAndHarmsNothing)
{
    addFormulas(path, {formula("1", "50%复合肥", "2023", " 1", " 1"), formula("2", "O'Neil", "2023", " 1", " 2"),
                       formula("3", "a_b", "2023", " 1", " 3"), formula("4", "'; drop table 配方; --", "2023", " 1", " 4"),
                       formula("5", "plain", "2023", " 1", " 5")});
    Database::open(path)->execute(R"(UPDATE "配方" SET "查询值" = 'kept', "查询备份01" = 'kept')");
    struct Case {
        const char* typed;
        QStringList found;
    } cases[] = {
        {"%", {"1"}}, {"_", {"3"}}, {"'", {"2", "4"}}, {"'; drop table 配方; --", {"4"}}, {"\" or 1=1", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(found(nameSearch(QString::fromUtf8(c.typed))), c.found) << c.typed;
        EXPECT_EQ(found(numberSearch(QString::fromUtf8(c.typed))), QStringList()) << c.typed;
        EXPECT_EQ(found(labelSearch(QString::fromUtf8(c.typed))), c.found) << c.typed;
    }
    // Every record is still there, and no search wrote into the query columns.
    Recordset rs(Database::open(path), "配方");
    EXPECT_EQ(rs.recordCount(), 5);
    for (int i = 0; i < rs.recordCount(); ++i, rs.moveNext()) {
        EXPECT_EQ(rs.text("查询值"), "kept");
        EXPECT_EQ(rs.text("查询备份01"), "kept");
    }
}

TEST_F(RecordSourcesTest, ASearchOfAnEmptyTableFindsNothingWithoutError)
{
    EXPECT_EQ(found(numberSearch("1")), QStringList());
    EXPECT_EQ(found(nameSearch("a")), QStringList());
    EXPECT_EQ(found(labelSearch("a(0-0-0-0)")), QStringList());
}

TEST_F(RecordSourcesTest, EachSortReadsItsIndexInsteadOfSorting)
{
    addFormulas(path, {formula("1", "甲", "2023", " 2", "28"), formula("2", "乙", "2022", "12", "31")});
    addFormulaIndexes(path);
    const QStringList names = indexNames();
    for (const SortIndex& index : sortIndexes()) {
        ASSERT_TRUE(names.contains(index.name)) << index.name.toStdString();
        // The statement a recordset runs to read the set's keys, and the one that reads a
        // record by its key.
        const QString source = recordSourceQuery(sortRecordSource(index.sortItem));
        const QString keys = plan(QStringLiteral("SELECT talvenor_rowid FROM (%1)").arg(source)).join(u'|');
        EXPECT_TRUE(keys.contains(index.name)) << keys.toStdString();
        EXPECT_FALSE(keys.contains("TEMP B-TREE")) << keys.toStdString();
        const QString one = plan(QStringLiteral("SELECT * FROM (%1) WHERE talvenor_rowid = 1").arg(source)).join(u'|');
        EXPECT_FALSE(one.contains(index.name)) << one.toStdString();
    }
    // Made once: a second time adds nothing and writes nothing.
    const QStringList before = indexNames();
    addFormulaIndexes(path);
    EXPECT_EQ(indexNames(), before);
}

TEST_F(RecordSourcesTest, AFileThatCannotTakeTheIndexesIsSortedWithout)
{
    addFormulas(path, {formula("2", "乙", "2022", "12", "31"), formula("1", "甲", "2023", " 2", "28")});
    {
        OtherProgramLock lock(path);
        addFormulaIndexes(path);   // gives up after the wait for the lock, reporting nothing
    }
    EXPECT_TRUE(indexNames().isEmpty());
    EXPECT_EQ(numbers(sortRecordSource(kSortByDate)), QStringList({"2", "1"}));
    // Neither a missing file nor one without the table is made or changed.
    const QString missing = dir.filePath("无此文件");
    addFormulaIndexes(missing);
    EXPECT_FALSE(QFile::exists(missing));
    const QString other = dir.filePath("other");
    runOnScratchDatabase(other, "CREATE TABLE t (a TEXT)");
    addFormulaIndexes(other);
    EXPECT_FALSE(Database::open(other)->hasTable(QString::fromUtf8(kFormulaTable)));
}
