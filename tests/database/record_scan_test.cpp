// The largest formula number and the product labels of the query menu, on real files.
#include "database/record_scan.h"

#include "database/formula_file_fixture.h"
#include "database/record_sources.h"
#include "platform/database.h"
#include "platform/recordset.h"

#include <gtest/gtest.h>

using namespace talvenor;
using namespace talvenor::testing;

TEST(FormulaNumber, ItsDigitsInOrder)
{
    struct Case {
        const char* number;
        double value;
    } cases[] = {
        {"0012", 12}, {"PF-12A3", 123}, {"7", 7},       {"A", 0},   {"", 0},
        {" 1 2 ", 12}, {"１２", 0},      {"1.5", 15},    {"-3", 3},  {"12345678", 12345678},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formulaNumberValue(QString::fromUtf8(c.number)), c.value) << c.number;
}

TEST(ProductLabel, NameAndShortContents)
{
    const FieldValue none;
    struct Case {
        FieldValue name, n, p, k, organic;
        const char* label;
    } cases[] = {
        {QString("A1"), QString("15.0"), QString("15.0"), QString("15.0"), none, "A1(15-15-15-0)"},
        {QString("A1"), QString("15.0"), QString("15.0"), QString("15.0"), QString(""), "A1(15-15-15-0)"},
        {QString("  复合肥 "), QString("0.5"), QString("12.50"), QString(""), QString("  8"), "复合肥(.5-12.5-0-8)"},
        {none, none, none, none, none, "(0-0-0-0)"},
        {QString("B"), QString("-1.5"), QString("1e999"), QString("15abc"), QString("1 5"), "B(-1.5-0-15-15)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(productLabel(c.name, c.n, c.p, c.k, c.organic), QString::fromUtf8(c.label)) << c.label;
    EXPECT_EQ(labelKey("A 1( 15-15-15-0)"), "A1(15-15-15-0)");
}

class FormulaScanTest : public FormulaFileTest {
protected:
    FormulaScan scan() { return scanFormulas(*Database::open(path)); }
};

TEST_F(FormulaScanTest, AnEmptyTableHasNoNumberAndNoLabel)
{
    const FormulaScan s = scan();
    EXPECT_EQ(s.largestNumber, 0);
    EXPECT_TRUE(s.labels.isEmpty());
}

TEST_F(FormulaScanTest, TheLargestNumberCountsDigitsOnly)
{
    addFormulas(path, {formula("0012", "x", "2023", " 1", " 1"), formula("PF-12A3", "x", "2023", " 1", " 2"),
                       formula("7", "x", "2023", " 1", " 3"), formula("A", "x", "2023", " 1", " 4"),
                       {{"复合肥名称", QString("no number")}}});
    EXPECT_EQ(scan().largestNumber, 123);
    // Plain numbers with blanks around them, and the same read from the file's indexes.
    addFormulas(path, {formula("      99", "x", "2023", " 1", " 5"), formula(" 1 2 3 4", "x", "2023", " 1", " 6")});
    EXPECT_EQ(scan().largestNumber, 1234);
    addFormulaIndexes(path);
    EXPECT_EQ(scan().largestNumber, 1234);
    addFormulas(path, {formula("    1235", "x", "2023", " 1", " 7")});
    EXPECT_EQ(scan().largestNumber, 1235);
}

TEST_F(FormulaScanTest, OneLabelPerProductBlanksAsideInCharacterOrder)
{
    const QString c15 = "15.0";
    addFormulas(path, {
                          formula("1", "A1", "2023", " 1", " 1", {c15, c15, c15}),
                          formula("2", "A 1", "2023", " 1", " 2", {QString("15"), c15, c15, QString("")}),
                          formula("3", "A1", "2023", " 1", " 3", {QString("9"), QString("9"), QString("9")}),
                          formula("4", "A1", "2023", " 1", " 4", {QString("10"), QString("10"), QString("10")}),
                          // Contents without a value, after a record that has them: read as 0.
                          formula("5", "B", "2023", " 1", " 5", {QString("20"), QString("20"), QString("20")}),
                          formula("6", "C", "2023", " 1", " 6"),
                          // Empty contents read as those without a value; records alike give one label.
                          formula("7", "C", "2023", " 1", " 7", {QString(""), QString(""), QString(""), QString("")}),
                          formula("8", "B", "2023", " 1", " 8", {QString("20"), QString("20"), QString("20")}),
                      });
    // "A 1" comes before "A1" in name order, so its label stands for both; the same when
    // the products are read from the file's index.
    const QStringList labels{"A 1(15-15-15-0)", "A1(10-10-10-0)", "A1(9-9-9-0)", "B(20-20-20-0)", "C(0-0-0-0)"};
    EXPECT_EQ(scan().labels, labels);
    addFormulaIndexes(path);
    EXPECT_EQ(scan().labels, labels);
    // The first in name order decides, not the first product read.
    addFormulas(path, {formula("0", "A 1", "2022", " 1", " 1", {QString("9"), QString("9"), QString("9")})});
    EXPECT_EQ(scan().labels, QStringList({"A 1(15-15-15-0)", "A 1(9-9-9-0)", "A1(10-10-10-0)", "B(20-20-20-0)",
                                          "C(0-0-0-0)"}));
}

TEST_F(FormulaScanTest, AnUnreadableTableFails)
{
    Database::open(path)->execute("DROP TABLE 配方");
    try {
        scan();
        FAIL() << "a file without table 配方 was scanned";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), dberr::kTableNotFound);
    }
}

TEST_F(FormulaScanTest, ThePassReadsTheIndexesNotTheTable)
{
    addFormulas(path, {formula("1", "A1", "2023", " 1", " 1")});
    addFormulaIndexes(path);
    const auto plan = [&](const QString& sql) {
        QStringList steps;
        Database::open(path)->forEachRow(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {},
                                         [&steps](const std::vector<FieldValue>& row) { steps << *row.back(); });
        return steps.join(u'|');
    };
    for (const ScanIndex& index : scanIndexes()) {
        const QString where = index.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + index.where;
        const QString read = index.where.isEmpty() ? QStringLiteral("SELECT %1 FROM \"配方\" GROUP BY %1")
                                                   : QStringLiteral("SELECT max(%1) FROM \"配方\"");
        const QString steps = plan(read.arg(index.columns) + where);
        EXPECT_TRUE(steps.contains(index.name)) << steps.toStdString();
        EXPECT_FALSE(steps.contains("TEMP B-TREE")) << steps.toStdString();
    }
}

TEST_F(FormulaScanTest, FewProductsAndManyGiveTheSameLabelsAsEachRecordsOwn)
{
    // Products whose contents have no value, an empty text or a number, in every column; a
    // few hundred of them are sought one by one, more are read in one walk.
    const FieldValue kinds[] = {std::nullopt, QString(""), QString("15.0"), QString("9")};
    for (const int count : {12, 700}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(makeFormulaDatabase(path));
        addFormulaIndexes(path);
        std::vector<Formula> formulas;
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            const FieldValue name = i % 5 == 0 ? FieldValue() : FieldValue(QStringLiteral("P%1").arg(i / 4));
            std::vector<FieldValue> contents;
            for (int c = 0; c < 4; ++c) contents.push_back(kinds[std::size_t((i >> c) % 4)]);
            Formula f = formula(QString::number(i), QString(), "2023", " 1", " 1", contents);
            f[1].second = name;
            // Each product twice: records alike give one label.
            formulas.push_back(f);
            formulas.push_back(f);
            const QString label = productLabel(name, contents[0], contents[1], contents[2], contents[3]);
            if (!expected.contains(label))
                expected << label;
        }
        addFormulas(path, formulas);
        expected.sort();
        EXPECT_EQ(scan().labels, expected);
    }
}

// A write that the check says keeps the products leaves a fresh pass's labels as they
// were; the check is made as the save and the delete make it, through the record set.
namespace {

// The labels after a write as the window takes them: those of the pass before it with the
// write's change made; nothing when only a whole pass can tell.
std::optional<QStringList> labelsAfterWrite(Database& db, QStringList labels, const std::optional<ProductValues>& before,
                                            std::int64_t written, bool deleted)
{
    const std::optional<LabelChange> change = labelChangeOfWrite(db, labels, before, written, deleted);
    if (!change)
        return std::nullopt;
    applyLabelChange(labels, *change);
    return labels;
}

// A walk of random writes over the records of a formula file: each step deletes a record,
// or modifies or adds one with a product of the pool (the whole product, one column of it,
// or an amount alone). The product pool and the first records are the caller's.
class WriteWalk {
public:
    WriteWalk(const QString& path, const std::vector<std::vector<FieldValue>>& products, std::uint32_t seed,
              int fewest)
        : db(Database::open(path)), rs(db, QStringLiteral("配方")), products_(products), seed_(seed), fewest_(fewest)
    {
    }

    // One write; the product values it replaced or removed go to `before`.
    void step(int step)
    {
        const std::uint32_t what = rs.recordCount() > fewest_ ? next(3) : 1;
        before.reset();
        deleted = what == 2;
        if (what != 1) {
            rs.moveFirst();
            rs.move(int(next(std::uint32_t(rs.recordCount()))));
            before = storedProduct(*db, *rs.currentKey());
        }
        if (deleted) {
            rs.remove();
            return;
        }
        if (what == 0)
            rs.edit();
        else
            rs.addNew();
        const std::vector<FieldValue>& p = products_[next(std::uint32_t(products_.size()))];
        const std::uint32_t how = next(3);
        for (std::size_t c = 0; c < 5; ++c)
            if (how == 0 || (how == 1 && c == next(5)))
                rs.setValue(QString::fromUtf8(kLabelColumns[c]), p[c]);
        rs.setValue(QStringLiteral("数量0"), QString::number(step));
        rs.update();
    }
    std::int64_t written() const { return *rs.lastWrittenKey(); }

    std::shared_ptr<Database> db;
    Recordset rs;
    std::optional<ProductValues> before;
    bool deleted = false;

private:
    std::uint32_t next(std::uint32_t n)
    {
        seed_ = seed_ * 1103515245u + 12345u;
        return (seed_ >> 16) % n;
    }
    const std::vector<std::vector<FieldValue>>& products_;
    std::uint32_t seed_;
    int fewest_;
};

}  // namespace

TEST_F(FormulaScanTest, AWriteSaidToKeepTheProductsKeepsTheLabels)
{
    const FieldValue none;
    // A small pool, so that products repeat, vanish and come back; contents without a
    // value and empty ones among them.
    const std::vector<std::vector<FieldValue>> products = {
        {QString("A1"), QString("15"), QString("15"), QString("15"), none},
        {QString("A1"), QString("9"), QString("9"), QString("9"), QString("")},
        {QString("B"), none, none, none, none},
        {QString("C"), QString("20"), QString("10"), QString("10"), QString("5")},
        {none, QString("1"), none, none, none},
    };
    for (int i = 0; i < 6; ++i) {
        Formula f = formula(QString::number(i + 1), QString(), "2023", " 1", QString::number(i + 1));
        f.erase(f.begin() + 1);
        for (std::size_t c = 0; c < 5; ++c)
            f.emplace_back(kLabelColumns[c], products[std::size_t(i) % 3][c]);
        addFormulas(path, {f});
    }
    WriteWalk walk(path, products, 7, 2);
    // The distinct products, read straight from the table.
    const auto productSet = [&walk] {
        std::vector<std::vector<FieldValue>> set;
        walk.db->forEachRow(QStringLiteral("SELECT DISTINCT 复合肥名称, N标准含量, P2O5标准含量, K2O标准含量, 标准有机质 "
                                           "FROM 配方 ORDER BY 1, 2, 3, 4, 5"),
                            {}, [&set](const std::vector<FieldValue>& row) { set.push_back(row); });
        return set;
    };
    int kept = 0, changed = 0;
    for (int step = 0; step < 120; ++step) {
        const FormulaScan was = scanFormulas(*walk.db);
        ASSERT_FALSE(was.labelsAlike);
        const auto productsBefore = productSet();
        walk.step(step);
        const std::optional<QStringList> got =
            labelsAfterWrite(*walk.db, was.labels, walk.before, walk.written(), walk.deleted);
        const FormulaScan now = scanFormulas(*walk.db);
        if (productSet() == productsBefore) {
            ASSERT_TRUE(got) << "step " << step;
            EXPECT_EQ(*got, was.labels) << "step " << step;
            EXPECT_EQ(now.labels, was.labels) << "step " << step;
            ++kept;
        } else if (now.labels != was.labels) {
            ++changed;
        }
        walk.rs.requery();
    }
    // The walk met writes that kept the products and writes that changed the labels.
    EXPECT_GT(kept, 0);
    EXPECT_GT(changed, 0);
}

// The labels worked out from a write are those a whole pass finds afterwards, through
// writes that bring, keep and take away labels: products whose label another product
// shares (blanks around the name, a content written apart, a name that is a number or
// nothing), and names alike but for blanks inside, which only a whole pass can settle.
TEST_F(FormulaScanTest, TheLabelsAfterAWriteAreThoseOfAWholePass)
{
    const FieldValue none;
    const std::vector<std::vector<FieldValue>> products = {
        {QString("A1"), QString("15"), QString("15"), QString("15"), none},
        {QString(" A1 "), QString("15.0"), QString("15"), QString("15"), none},
        {QString("A1"), QString("9"), QString("9"), QString("9"), QString("")},
        {QString("B"), none, none, none, none},
        {QString("B  "), QString("0"), none, none, none},
        {QString("A 1"), QString("15"), QString("15"), QString("15"), none},
        {QString("12"), QString("20"), QString("10"), QString("10"), QString("5")},
        {none, QString("1"), none, none, none},
        {QString("  "), QString("1"), none, none, none},
        {QString("A1B"), QString("15"), QString("15"), QString("15"), none},
    };
    for (int i = 0; i < 4; ++i) {
        Formula f = formula(QString::number(i + 1), QString(), "2023", " 1", QString::number(i + 1));
        f.erase(f.begin() + 1);
        for (std::size_t c = 0; c < 5; ++c)
            f.emplace_back(kLabelColumns[c], products[std::size_t(i)][c]);
        addFormulas(path, {f});
    }
    WriteWalk walk(path, products, 11, 3);
    int worked = 0, changed = 0, alike = 0;
    for (int step = 0; step < 400; ++step) {
        const FormulaScan was = scanFormulas(*walk.db);
        walk.step(step);
        const std::optional<QStringList> got =
            was.labelsAlike ? std::nullopt
                            : labelsAfterWrite(*walk.db, was.labels, walk.before, walk.written(), walk.deleted);
        const FormulaScan now = scanFormulas(*walk.db);
        if (got) {
            EXPECT_EQ(*got, now.labels) << "step " << step;
            EXPECT_FALSE(now.labelsAlike) << "step " << step;
            ++worked;
            changed += *got != was.labels;
        } else if (!was.labelsAlike) {
            EXPECT_TRUE(now.labelsAlike) << "step " << step << ": a whole pass was asked for without need";
            ++alike;
        }
        walk.rs.requery();
    }
    EXPECT_GT(worked, 0);
    EXPECT_GT(changed, 0);
    EXPECT_GT(alike, 0);
}

// A label whose record is deleted stays while a record of another product gives it: one
// with blanks around the name, or no name beside a blank one.
TEST_F(FormulaScanTest, ALabelStaysWhileAnotherProductGivesIt)
{
    struct Case {
        const char* what;
        const char* deleted;  // the name of the record deleted
        QString otherInsert;  // the other record, as the engine stores it
        const char* label;
    } cases[] = {
        {"blanks", "A1", QStringLiteral("' A1  ', '15.0'"), "A1(15-0-0-0)"},
        {"no name", "   ", QStringLiteral("NULL, '15'"), "(15-0-0-0)"},
    };
    for (const Case& c : cases) {
        const auto db = Database::open(path);
        db->execute(QStringLiteral("DELETE FROM 配方"));
        addFormulas(path, {formula("1", QString::fromUtf8(c.deleted), "2023", " 1", " 1", {QString("15")})});
        db->execute(QStringLiteral("INSERT INTO 配方(复合肥名称, N标准含量) VALUES (%1)").arg(c.otherInsert));
        const FormulaScan was = scanFormulas(*db);
        ASSERT_FALSE(was.labelsAlike) << c.what;
        ASSERT_EQ(was.labels, QStringList{QString::fromUtf8(c.label)}) << c.what;
        Recordset rs(db, QStringLiteral("select * from 配方 where 配方编号 = ?1"), {QStringLiteral("1")});
        const std::optional<ProductValues> before = storedProduct(*db, *rs.currentKey());
        rs.remove();
        const std::optional<QStringList> got = labelsAfterWrite(*db, was.labels, before, *rs.lastWrittenKey(), true);
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(*got, was.labels) << c.what;
        EXPECT_EQ(*got, scanFormulas(*db).labels) << c.what;
    }
}

TEST_F(FormulaScanTest, TheProductOfARecordAndWhetherAnotherHoldsIt)
{
    addFormulas(path, {formula("1", "A1", "2023", " 1", " 1", {QString("15"), QString("15")}),
                       formula("2", "A1", "2023", " 1", " 2", {QString("15"), QString("15")}),
                       formula("3", "A1", "2023", " 1", " 3", {QString("15"), QString("15"), QString("")})});
    const auto db = Database::open(path);
    const std::optional<ProductValues> first = storedProduct(*db, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, ProductValues({QString("A1"), QString("15"), QString("15"), std::nullopt, std::nullopt}));
    EXPECT_FALSE(storedProduct(*db, 99));
    // No value matches no value only; an empty text is a value of its own.
    EXPECT_TRUE(productHeldElsewhere(*db, *first, 1));
    EXPECT_FALSE(productHeldElsewhere(*db, *storedProduct(*db, 3), 3));
    db->execute(QStringLiteral("DELETE FROM 配方 WHERE rowid=2"));
    EXPECT_FALSE(productHeldElsewhere(*db, *first, 1));
}
