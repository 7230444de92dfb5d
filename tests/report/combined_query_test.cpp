// The combined query's rules: reading the three sort orders, the date and the lab filter,
// the load in both display modes, the page rows with their sums and loss rate, paging,
// and a table that a failed load left short.
#include "report/combined_query.h"

#include "database/formula_file_fixture.h"
#include "platform/database.h"
#include "platform/vbnum.h"
#include "record/byte_limits.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace talvenor {
namespace {

using testing::Formula;

FieldValue v(const char* text) { return QString::fromUtf8(text); }
const FieldValue kNull;

// A result record with a number, a date, input contents N/P2O5/K2O and lab contents
// N/P2O5/K2O/organic matter.
QueryRecord record(const char* number, std::array<FieldValue, 3> input = {}, std::array<FieldValue, 4> lab = {})
{
    QueryRecord r;
    r[0] = v("2022");
    r[1] = v(" 6");
    r[2] = v("16");
    r[3] = v(number);
    r[4] = v("复合肥");
    for (std::size_t i = 0; i < 3; ++i) r[5 + i] = input[i];
    for (std::size_t i = 0; i < 4; ++i) r[10 + i] = lab[i];
    return r;
}

std::vector<QueryRecord> numbered(int count)
{
    std::vector<QueryRecord> records;
    for (int i = 1; i <= count; ++i) records.push_back(record(QString::number(i).toUtf8().constData()));
    return records;
}

QueryTable loaded(const std::vector<QueryRecord>& records, int mode = kShowAll)
{
    QueryTable t;
    t.reset(int(records.size()));
    t.fill(mode, int(records.size()), [&](int i) -> const QueryRecord& { return records[std::size_t(i)]; });
    return t;
}

TEST(CombinedQueryDate, JoinsTheStoredTextsOrIsEmptyWithoutOne)
{
    EXPECT_EQ(queryDate(v("2022"), v(" 6"), v("16")), "2022. 6.16");
    EXPECT_EQ(queryDate(v("2022"), v(" 6"), kNull), "");
    EXPECT_EQ(queryDate(kNull, v("12"), v(" 1")), "");
    EXPECT_EQ(queryDate(v(""), v(""), v("")), "..");

    // A record without a day keeps every other member.
    QueryRecord r = record("7", {v("15.0")}, {});
    r[2] = kNull;
    const QueryTable t = loaded({r});
    EXPECT_EQ(t.entry(kRiqi, 0), "");
    EXPECT_EQ(t.entry(kBianhao, 0), "7");
    EXPECT_EQ(t.entry(kTourun, 0), "15.0");
}

TEST(CombinedQueryFilter, NeedsAllFourLabValuesAndOneNotZero)
{
    const struct {
        std::array<FieldValue, 4> lab;
        bool passes;
    } cases[] = {
        {{v("0.0"), v("0.0"), v("0.0"), v("2.5")}, true},
        {{v(" 15.0"), v(""), v(""), v("")}, true},
        {{v("0"), v("0"), v("0"), v("0")}, false},
        {{v("    "), v("  "), v(" "), v("    ")}, false},
        {{v(""), v(""), v(""), v("")}, false},
        {{v("abc"), v("0.0"), v(""), v("")}, false},
        {{v("15.0"), v("15.0"), v("15.0"), kNull}, false},
        {{v("15.0"), v(""), v(""), kNull}, false},
        {{kNull, kNull, kNull, kNull}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(passesLabFilter(record("1", {}, c.lab)), c.passes) << c.lab[0].value_or("Null").toStdString();

    // Only the lab's moisture filled: left out.
    QueryRecord water = record("1");
    water[14] = v("3.0");
    EXPECT_FALSE(passesLabFilter(water));
}

TEST(CombinedQueryLoad, TheFilteredRecordsTakeConsecutiveEntriesInQueryOrder)
{
    std::vector<QueryRecord> records = numbered(5);
    records[1] = record("2", {}, {v("15.0"), v("15.0"), v("15.0"), v("")});
    records[3] = record("4", {}, {v("0.0"), v("0.0"), v("0.0"), v("2.5")});
    const QueryTable all = loaded(records);
    EXPECT_EQ(all.jilushu(), 4);
    EXPECT_EQ(all.size(), 5 + 21);
    const QueryTable lab = loaded(records, kShowWithLab);
    EXPECT_EQ(lab.jilushu(), 1);
    EXPECT_EQ(lab.entry(kBianhao, 0), "2");
    EXPECT_EQ(lab.entry(kBianhao, 1), "4");
    EXPECT_EQ(lab.entry(kBianhao, 2), "");
    EXPECT_EQ(lab.size(), 5 + 21);

    // None passes, one record, none at all: jilushu 0 each time.
    EXPECT_EQ(loaded(numbered(3), kShowWithLab).jilushu(), 0);
    EXPECT_EQ(loaded(numbered(1)).jilushu(), 0);
    const QueryTable empty = loaded({});
    EXPECT_EQ(empty.jilushu(), 0);
    EXPECT_EQ(empty.size(), 21);
    EXPECT_EQ(empty.entry(kRiqi, 0), "");
}

TEST(CombinedQueryLoad, EntriesHoldTheStoredTextsAndALoadReturnsToTheFirstPage)
{
    QueryRecord r = record("PF 01", {v("  15.0"), kNull, v("")});
    r[9] = v(" 3.5");
    const std::vector<QueryRecord> records(40, r);
    QueryTable t = loaded(records);
    EXPECT_EQ(t.entry(kBianhao, 39), "PF 01");
    EXPECT_EQ(t.entry(kTourun, 0), "  15.0");
    EXPECT_EQ(t.entry(kTourup2o5, 0), "");
    EXPECT_EQ(t.entry(kTouruh2o, 0), " 3.5");
    t.move(3);
    EXPECT_EQ(t.dangqianye(), 2);
    t.reset(int(records.size()));
    t.fill(kShowAll, int(records.size()), [&](int i) -> const QueryRecord& { return records[std::size_t(i)]; });
    EXPECT_EQ(t.dangqianye(), 0);
}

TEST(CombinedQueryPages, FifteenToAPageAndTheLimitMessages)
{
    const struct {
        int records, pages;
    } cases[] = {{0, 1}, {1, 1}, {15, 1}, {16, 2}, {30, 2}, {31, 3}};
    for (const auto& c : cases) {
        QueryTable t = loaded(numbered(c.records));
        EXPECT_EQ(t.pageCount(), c.pages) << c.records;
        EXPECT_EQ(t.move(1), QStringLiteral("已经到达第一页!")) << c.records;
        EXPECT_EQ(t.move(3), std::nullopt);
        EXPECT_EQ(t.dangqianye(), c.pages - 1);
        EXPECT_EQ(t.move(2), QStringLiteral("已经到达最后一页!")) << c.records;
        EXPECT_EQ(t.dangqianye(), c.pages - 1);
        EXPECT_EQ(t.move(0), std::nullopt);
        EXPECT_EQ(t.dangqianye(), 0);
    }

    // Sixteen records: page 2 starts with the sixteenth, then fourteen blank rows.
    QueryTable t = loaded(numbered(16));
    EXPECT_EQ(t.move(2), std::nullopt);
    EXPECT_EQ(t.dangqianye(), 1);
    EXPECT_EQ(t.rowTexts(15)[kColBianhao], "16");
    for (int e = 16; e < 30; ++e) {
        const QueryRowTexts row = t.rowTexts(e);
        EXPECT_EQ(row[kColBianhao], "");
        EXPECT_EQ(row[kColTouruzong], "    ");
        EXPECT_EQ(row[kColHuayanzong], "    ");
        EXPECT_EQ(row[kColShengsunlv], "");
    }
}

TEST(CombinedQueryRows, SumsAndLossRateAsTheRowShowsThem)
{
    const struct {
        const char *n, *p, *k;     // input
        const char *ln, *lp, *lk;  // lab
        const char *inputSum, *labSum, *rate;
    } cases[] = {
        {"15.0", "15.0", "15.0", "15.0", "16.0", "15.0", "45.0", "46.0", " 2.2"},
        {"15.0", "15.0", "15.0", "14.5", "14.0", "15.0", "45.0", "43.5", "-3.3"},
        {"15.0", "15.0", "15.0", "15.0", "15.0", "15.0", "45.0", "45.0", " 0.0"},
        {"", "  0.0", "0", "15.0", "15.0", "15.0", "    ", "45.0", ""},
        {"15.0", "15.0", "15.0", "", "", "", "45.0", "    ", ""},
        {"15.04", "15.04", "15.04", "15.0", "15.0", "15.0", "45.1", "45.0", "-0.2"},
        {" 5.5", "", "", "", "", "", " 5.5", "    ", ""},
        {"50.0", "50.0", "", "60.0", "60.0", "", "100.0", "120.0", "20.0"},
        {"10.0", "10.0", "10.0", " 1.0", "", "", "30.0", " 1.0", "-96.7"},
    };
    for (const auto& c : cases) {
        QueryRecord r = record("1", {v(c.n), v(c.p), v(c.k)}, {v(c.ln), v(c.lp), v(c.lk), v("")});
        const QueryRowTexts row = loaded({r}).rowTexts(0);
        EXPECT_EQ(row[kColTouruzong], QString::fromUtf8(c.inputSum)) << c.n;
        EXPECT_EQ(row[kColHuayanzong], QString::fromUtf8(c.labSum)) << c.ln;
        EXPECT_EQ(row[kColShengsunlv], QString::fromUtf8(c.rate)) << c.n << " " << c.ln;
    }
    // The rate is worked out from the sums as shown (45.1, not 45.12).
    EXPECT_EQ(lossRateText(QStringLiteral("45.1"), QStringLiteral("46.0")), " 2.0");
    EXPECT_EQ(contentSumText(QStringLiteral("15.04"), QStringLiteral("15.04"), QStringLiteral("15.04")), "45.1");
}

TEST(CombinedQueryRows, ValuesShowAsStoredOrEmptyWhenZeroAndOrganicMatterStaysOutOfTheSums)
{
    QueryRecord r = record("1", {v("  15.0"), v("  0.0"), v("0")}, {v(""), v(" 0.0"), v("12.0"), v("20.0")});
    r[8] = v(" 30.0");   // input organic matter
    r[9] = v(" 2.0");    // input moisture
    r[14] = v("4.0");    // lab moisture
    const QueryRowTexts row = loaded({r}).rowTexts(0);
    EXPECT_EQ(row[kColRiqi], "2022. 6.16");
    EXPECT_EQ(row[kColTourun], "  15.0");
    EXPECT_EQ(row[kColTourup2o5], "");
    EXPECT_EQ(row[kColTouruk2o], "");
    EXPECT_EQ(row[kColTouruyoujizhi], " 30.0");
    EXPECT_EQ(row[kColTouruh2o], " 2.0");
    EXPECT_EQ(row[kColTouruzong], "15.0");
    EXPECT_EQ(row[kColHuayanp2o5], "");
    EXPECT_EQ(row[kColHuayanyoujizhi], "20.0");
    EXPECT_EQ(row[kColHuayanh2o], "4.0");
    EXPECT_EQ(row[kColHuayanzong], "12.0");
    EXPECT_EQ(row[kColShengsunlv], "-20.0");

    // A content beyond the range of a number cannot be shown: the row says so.
    const QueryRecord huge = record("1", {v("1e999")});
    EXPECT_THROW(loaded({huge}).rowTexts(0), vb::Error);
}

TEST(CombinedQueryRows, AFailedLoadLeavesNoPageReadingPastTheTable)
{
    // Page 7 of a hundred records, then a load of five records fails on the fourth: the
    // table is the new short one, while the page and the last entry stay as they were.
    QueryTable t = loaded(numbered(100));
    t.move(3);
    ASSERT_EQ(t.dangqianye(), 6);
    const std::vector<QueryRecord> records = numbered(5);
    t.reset(int(records.size()));
    EXPECT_THROW(t.fill(kShowAll, 5,
                        [&](int i) -> const QueryRecord& {
                            if (i == 3) throw std::runtime_error("read failed");
                            return records[std::size_t(i)];
                        }),
                 std::runtime_error);
    EXPECT_EQ(t.size(), 26);
    EXPECT_EQ(t.dangqianye(), 6);
    EXPECT_EQ(t.jilushu(), 99);
    EXPECT_EQ(t.entry(kBianhao, 2), "3");
    for (int e = 90; e < 105; ++e) {
        const QueryRowTexts row = t.rowTexts(e);
        for (int c : {kColRiqi, kColBianhao, kColMingcheng, kColTourun, kColHuayanh2o, kColShengsunlv})
            EXPECT_EQ(row[std::size_t(c)], "") << e;
        EXPECT_EQ(row[kColTouruzong], "    ");
    }
    EXPECT_EQ(t.entry(kBianhao, -1), "");
    EXPECT_EQ(t.entry(kQueryMemberCount, 0), "");
    // Paging still keeps to the pages of the last whole load.
    EXPECT_EQ(t.move(2), QStringLiteral("已经到达最后一页!"));
    EXPECT_EQ(t.move(1), std::nullopt);
    EXPECT_EQ(t.dangqianye(), 5);
}

TEST(CombinedQueryHeading, NamesTheDisplayMode)
{
    EXPECT_EQ(queryHeading(kShowAll), "综合查询(显示全部）");
    EXPECT_EQ(queryHeading(kShowWithLab), "综合查询(显示有化验项目）");
}

class CombinedQueryRead : public testing::FormulaFileTest {
protected:
    QStringList numbers(int order)
    {
        const auto db = Database::open(path, Database::Mode::ReadOnly);
        QStringList out;
        for (const QueryRecord& r : runQuery(*db, order)) out << r[3].value_or(QStringLiteral("-"));
        return out;
    }
};

TEST_F(CombinedQueryRead, ThreeSortOrdersOverEveryRecord)
{
    using testing::formula;
    Formula noYear = formula("A1", "氮肥", "", "12", "31");   // keyed without its year
    noYear[2].second = kNull;
    testing::addFormulas(path, {
                                   formula("B2", "磷肥", "2022", " 6", "16"),
                                   formula("A9", "氮肥", "2021", "12", " 1"),
                                   formula("C1", "钾肥", "2022", " 6", "16"),
                                   noYear,
                                   formula("B2", "氮肥", "2020", " 1", " 1"),
                               });
    EXPECT_EQ(numbers(kQueryByDate), (QStringList{"A1", "B2", "A9", "B2", "C1"}));
    EXPECT_EQ(numbers(kQueryByNumber), (QStringList{"A1", "A9", "B2", "B2", "C1"}));
    EXPECT_EQ(numbers(kQueryByName), (QStringList{"A1", "B2", "A9", "B2", "C1"}));
    // Every column of the record is read as stored, a missing one as no value.
    const auto db = Database::open(path, Database::Mode::ReadOnly);
    const std::vector<QueryRecord> records = runQuery(*db, kQueryByNumber);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0][0], std::nullopt);
    EXPECT_EQ(records[0][1], v("12"));
    EXPECT_EQ(records[0][4], v("氮肥"));
    EXPECT_EQ(records[0][5], std::nullopt);
}

TEST_F(CombinedQueryRead, KeysAndPagesReadTheSameRecordsAsTheWholeQuery)
{
    using testing::formula;
    Formula noYear = formula("A1", "氮肥", "", "12", "31");
    noYear[2].second = kNull;
    Formula lab = formula("L1", "钾肥", "2022", " 6", "16");
    for (const char* c : {"化验N", "化验P2O5", "化验K2O"}) lab.emplace_back(c, v("0.0"));
    lab.emplace_back("化验有机质", v(" 2.5"));
    Formula zeroLab = formula("L0", "钾肥", "2022", " 6", "17");
    for (const char* c : {"化验N", "化验P2O5", "化验K2O", "化验有机质"}) zeroLab.emplace_back(c, v(" 0"));
    testing::addFormulas(path, {formula("B2", "磷肥", "2022", " 6", "16"), lab, noYear, zeroLab,
                                formula("A9", "氮肥", "2021", "12", " 1"), formula("B2", "氮肥", "2020", " 1", " 1")});
    const auto db = Database::open(path, Database::Mode::ReadOnly);
    for (const int order : {kQueryByDate, kQueryByNumber, kQueryByName}) {
        const std::vector<QueryRecord> whole = runQuery(*db, order);
        const std::vector<std::int64_t> keys = queryKeys(*db, order);
        EXPECT_EQ(readQueryRecords(*db, keys), whole) << order;
        // The lab filter keeps the same records as the walk over the whole result.
        std::vector<QueryRecord> passing;
        for (const QueryRecord& r : whole)
            if (passesLabFilter(r))
                passing.push_back(r);
        EXPECT_EQ(readQueryRecords(*db, labQueryKeys(*db, order)), passing) << order;
        ASSERT_EQ(passing.size(), 1u);
        EXPECT_EQ(passing[0][3], v("L1"));
    }
    // A key without a record any more reads as a record without values, in its place.
    const std::vector<QueryRecord> some = readQueryRecords(*db, {999, queryKeys(*db, kQueryByDate)[0]});
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0], QueryRecord{});
    EXPECT_EQ(some[1][3], v("A1"));
}

// A name another tool stored far longer than any box is read only as far as the sheet
// reads a text, by the whole query and by a page's keys alike; one within it is read whole.
TEST_F(CombinedQueryRead, AHugeNameIsReadOnlyAsFarAsTheSheetReadsAText)
{
    const int bound = storedTextReadLimit();
    const QString huge = QString(bound + 100000, u'氮');
    const QString within = QString(bound, u'磷');
    testing::addFormulas(path, {testing::formula("A1", huge, "2022", " 6", "16"),
                                testing::formula("A2", within, "2022", " 6", "17")});
    const auto db = Database::open(path, Database::Mode::ReadOnly);
    const std::vector<QueryRecord> whole = runQuery(*db, kQueryByDate);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0][4], FieldValue(huge.left(bound)));
    EXPECT_EQ(whole[1][4], FieldValue(within));
    EXPECT_EQ(whole[0][3], v("A1"));
    EXPECT_EQ(readQueryRecords(*db, queryKeys(*db, kQueryByDate)), whole);
}

TEST(CombinedQueryRows, ATableLoadedByKeysReadsOnlyThePagesShownAndShowsWhatAWholeLoadShows)
{
    const std::vector<QueryRecord> records = numbered(40);
    std::vector<std::int64_t> keys;
    for (int i = 0; i < 40; ++i) keys.push_back(100 + i);
    std::vector<std::vector<std::int64_t>> reads;
    bool failing = false;
    QueryTable t;
    t.load(keys, [&](const std::vector<std::int64_t>& page) {
        if (failing)
            throw DbError(dberr::kCannotOpen, QStringLiteral("gone"));
        reads.push_back(page);
        std::vector<QueryRecord> out;
        for (const std::int64_t k : page) out.push_back(records[std::size_t(k - 100)]);
        return out;
    });
    const QueryTable whole = loaded(records);
    EXPECT_EQ(t.jilushu(), whole.jilushu());
    EXPECT_EQ(t.pageCount(), 3);
    EXPECT_EQ(t.size(), whole.size());
    for (int e : {0, 14, 15, 39, 40, 44, 60})
        EXPECT_EQ(t.rowTexts(e), whole.rowTexts(e)) << e;
    // Each page read once, fifteen keys at most; rows past the last record read nothing.
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].size(), 15u);
    EXPECT_EQ(reads[1].front(), 115);
    EXPECT_EQ(reads[2], (std::vector<std::int64_t>{130, 131, 132, 133, 134, 135, 136, 137, 138, 139}));
    // A page that cannot be read is an error of the display; the next read tries again.
    failing = true;
    EXPECT_THROW(t.rowTexts(0), DbError);
    failing = false;
    EXPECT_EQ(t.entry(kBianhao, 0), "1");
    // No record: one empty page, nothing read.
    reads.clear();
    t.load({}, [&](const std::vector<std::int64_t>& page) {
        reads.push_back(page);
        return std::vector<QueryRecord>();
    });
    EXPECT_EQ(t.jilushu(), 0);
    EXPECT_EQ(t.rowTexts(0)[kColBianhao], "");
    EXPECT_TRUE(reads.empty());
}

TEST_F(CombinedQueryRead, AMissingDatabaseIsAnError)
{
    EXPECT_THROW(Database::open(dir.path() + "/none", Database::Mode::ReadOnly), DbError);
}

}  // namespace
}  // namespace talvenor
