#include "platform/recordset.h"

#include "platform/db_error_of.h"
#include "scratch_database.h"
#include "timer_ticks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace talvenor;
using talvenor::testing::dbErrorNumberOf;
using talvenor::testing::dbErrorOf;
using talvenor::testing::TimerTicks;

namespace {

// A scratch database file with table t (k, a, b), made with the engine directly.
class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("测试库"));
        raw(R"(CREATE TABLE t (k TEXT, a TEXT, b TEXT CHECK (b IS NULL OR b <> 'bad'));
               CREATE INDEX t_k ON t (k);
               INSERT INTO t VALUES ('x', '1', NULL);
               INSERT INTO t VALUES ('y', '2', '');
               INSERT INTO t VALUES ('x', '3', 'c');
               INSERT INTO t VALUES ('x', '4', 'd');)");
    }

    void raw(const char* sql) { runOnScratchDatabase(path, QString::fromUtf8(sql)); }

    QStringList column(Recordset& rs, const QString& name)
    {
        QStringList out;
        if (rs.recordCount() == 0)
            return out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.text(name);
        return out;
    }

    std::shared_ptr<Database> db() { return Database::open(path); }

    QTemporaryDir dir;
    QString path;
};

}  // namespace

TEST(RecordSource, QueryCarriesRowidAndItsOrder)
{
    struct Case {
        const char* source;
        const char* query;
    } cases[] = {
        {"配方", R"(SELECT rowid AS "talvenor_rowid", * FROM "配方" ORDER BY rowid)"},
        {"select  * from 配方", R"(select rowid AS "talvenor_rowid",  * from 配方 ORDER BY rowid)"},
        {"select  * from 配方 order by 年 & 月;",
         R"(select rowid AS "talvenor_rowid",  * from 配方 order by 年 & 月, rowid)"},
        {"SELECT DISTINCT a FROM t WHERE a = 'order by' LIMIT 3",
         R"(SELECT DISTINCT rowid AS "talvenor_rowid", a FROM t WHERE a = 'order by' ORDER BY rowid LIMIT 3)"},
        {"select * from t where a in (select a from u order by a) order by b desc limit 2",
         R"(select rowid AS "talvenor_rowid", * from t where a in (select a from u order by a) order by b desc , rowid limit 2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordSourceQuery(QString::fromUtf8(c.source)), QString::fromUtf8(c.query)) << c.source;
}

TEST(DatabaseFiles, JoinAddsOneSeparator)
{
    EXPECT_EQ(joinPath("/opt/app", "数据库/"), "/opt/app/数据库/");
    EXPECT_EQ(joinPath("/opt/app/", "数据库/"), "/opt/app/数据库/");
    EXPECT_EQ(joinPath("", "x"), "x");
}

TEST(DatabaseFiles, ListingSkipsSideFilesDotsAndFoldersInCodeUnitOrder)
{
    QTemporaryDir dir;
    const QStringList files = {"11-b", "100-a", "10-a", "09-z", "a", "B", "说明.txt", "02-配方表(2022年06月16日)",
                               "02-配方表(2022年06月16日)-journal", "x-wal", "x-shm", ".hidden"};
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(dir.path()).mkdir("初始化和模板数据库及配方表各项名称");
    EXPECT_EQ(listDatabaseFiles(dir.path()),
              QStringList({"02-配方表(2022年06月16日)", "09-z", "10-a", "100-a", "11-b", "B", "a"}));
    EXPECT_TRUE(listDatabaseFiles(dir.filePath("missing")).isEmpty());
}

TEST(DatabaseFiles, ConcatTreatsNullAsEmpty)
{
    EXPECT_EQ(sqlConcat({"年", "月"}), R"(ifnull("年",'')||ifnull("月",''))");
}

TEST_F(RecordsetTest, OpeningNeverCreatesAFile)
{
    const QString missing = dir.filePath("无此库");
    EXPECT_EQ(dbErrorNumberOf([&] { Database::open(missing); }), dberr::kFileNotFound);
    EXPECT_FALSE(QFile::exists(missing));

    const QString text = dir.filePath("notes");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database file, only some text that is long enough to be read as a header");
    f.close();
    EXPECT_EQ(dbErrorNumberOf([&] { Database::open(text); }), dberr::kCannotOpen);
    EXPECT_EQ(dbErrorNumberOf([&] { Recordset(db(), "no_table"); }), dberr::kTableNotFound);
}

TEST_F(RecordsetTest, MovesCountAndPosition)
{
    Recordset rs(db(), "t");
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.absolutePosition(), 0);
    EXPECT_FALSE(rs.bof());
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_EQ(dbErrorNumberOf([&] { rs.movePrevious(); }), dberr::kNoCurrentRecord);
    EXPECT_EQ(dbErrorNumberOf([&] { rs.text("a"); }), dberr::kNoCurrentRecord);
    rs.moveNext();
    EXPECT_EQ(rs.text("a"), "1");
    rs.moveLast();
    EXPECT_EQ(rs.text("a"), "4");
    EXPECT_EQ(rs.absolutePosition(), 3);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(dbErrorNumberOf([&] { rs.moveNext(); }), dberr::kNoCurrentRecord);
    rs.moveFirst();
    rs.move(2);
    EXPECT_EQ(rs.text("a"), "3");
    rs.move(5);
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(dbErrorNumberOf([&] { rs.text("zz"); }), dberr::kFieldNotFound);
}

TEST_F(RecordsetTest, EmptySetHasNoCurrentRecord)
{
    Recordset rs(db(), "select * from t where k = ?1", {QString("none")});
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_EQ(dbErrorNumberOf([&] { rs.moveLast(); }), dberr::kNoCurrentRecord);
}

TEST_F(RecordsetTest, NullReadsApartFromEmptyText)
{
    Recordset rs(db(), "t");
    EXPECT_TRUE(rs.isNull("b"));
    EXPECT_EQ(rs.text("b"), "");
    rs.moveNext();
    EXPECT_FALSE(rs.isNull("b"));
    EXPECT_EQ(rs.value("b"), FieldValue(QString("")));
}

TEST_F(RecordsetTest, RowidBreaksEveryTie)
{
    // The index hands back equal keys in descending rowid order for DESC; the rowid must win.
    Recordset rs(db(), "select * from t order by k desc");
    EXPECT_EQ(column(rs, "a"), QStringList({"2", "1", "3", "4"}));
    Recordset by(db(), "select * from t order by k");
    EXPECT_EQ(column(by, "a"), QStringList({"1", "3", "4", "2"}));
}

TEST_F(RecordsetTest, UserTextIsABoundParameter)
{
    Recordset rs(db(), "select * from t where k = ?1", {QString("x' OR '1'='1")});
    EXPECT_EQ(rs.recordCount(), 0);
    Recordset ok(db(), "select * from t where k = ?1", {QString("x")});
    EXPECT_EQ(ok.recordCount(), 3);
}

TEST_F(RecordsetTest, AddNewJoinsAtTheEndAndKeepsTheCurrentRecord)
{
    Recordset rs(db(), "select * from t order by a desc");
    rs.moveNext();  // a = 3
    rs.addNew();
    EXPECT_TRUE(rs.isNull("a"));
    rs.setValue("k", QString("z"));
    rs.setValue("a", QString("0"));
    rs.update();
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rs.text("a"), "3");
    rs.moveLast();
    EXPECT_EQ(rs.text("k"), "z");
    EXPECT_TRUE(rs.isNull("b"));

    Recordset again(db(), "t");
    EXPECT_EQ(column(again, "k"), QStringList({"x", "y", "x", "x", "z"}));
}

TEST_F(RecordsetTest, EditWritesOnlyTheChangedFields)
{
    Recordset rs(db(), "t");
    rs.edit();
    rs.setValue("a", QString("9"));
    rs.update();
    EXPECT_EQ(rs.text("a"), "9");
    EXPECT_TRUE(rs.isNull("b"));  // not written back as ""

    rs.edit();
    rs.setValue("a", QString("8"));
    rs.cancelUpdate();
    EXPECT_EQ(rs.text("a"), "9");

    rs.edit();
    rs.setValue("a", QString("7"));
    rs.moveNext();  // a move drops the pending change
    rs.movePrevious();
    EXPECT_EQ(rs.text("a"), "9");
    EXPECT_EQ(dbErrorNumberOf([&] { rs.setValue("a", QString("1")); }), dberr::kUpdateWithoutEdit);
    EXPECT_EQ(dbErrorNumberOf([&] { rs.update(); }), dberr::kUpdateWithoutEdit);
}

TEST_F(RecordsetTest, AFailedUpdateWritesNothingAndKeepsTheChange)
{
    Recordset rs(db(), "t");
    rs.edit();
    rs.setValue("a", QString("changed"));
    rs.setValue("b", QString("bad"));  // refused by the table
    EXPECT_NE(dbErrorNumberOf([&] { rs.update(); }), 0);
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::Edit);
    EXPECT_EQ(rs.text("a"), "changed");
    rs.cancelUpdate();
    EXPECT_EQ(rs.text("a"), "1");
    Recordset fresh(db(), "t");
    EXPECT_EQ(fresh.text("a"), "1");

    // The engine keeps no transaction open after the failure.
    rs.edit();
    rs.setValue("b", QString("good"));
    rs.update();
    fresh.requery();
    EXPECT_EQ(fresh.text("b"), "good");
}

TEST_F(RecordsetTest, DeleteLeavesThePlaceForTheNextMove)
{
    Recordset rs(db(), "t");
    rs.moveNext();
    rs.remove();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(dbErrorNumberOf([&] { rs.text("a"); }), dberr::kRecordDeleted);
    rs.moveNext();
    EXPECT_EQ(rs.text("a"), "3");
    rs.moveLast();
    rs.remove();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.moveLast();
    EXPECT_EQ(rs.text("a"), "3");
    rs.requery();
    EXPECT_EQ(column(rs, "a"), QStringList({"1", "3"}));
}

TEST_F(RecordsetTest, RequeryShowsOtherWritesAndStartsAtTheFirstRecord)
{
    Recordset rs(db(), "t");
    rs.moveLast();
    raw("INSERT INTO t VALUES ('w', '5', NULL)");
    EXPECT_EQ(rs.recordCount(), 4);
    rs.requery();
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rs.absolutePosition(), 0);
}

TEST_F(RecordsetTest, ComputedSourceReadsButDoesNotWrite)
{
    Recordset rs(db(), "select k || a AS ka, a from t");
    EXPECT_EQ(rs.text("ka"), "x1");
    rs.edit();
    EXPECT_EQ(dbErrorNumberOf([&] { rs.setValue("ka", QString("q")); }), dberr::kFieldNotUpdatable);
    rs.setValue("a", QString("6"));
    rs.update();
    EXPECT_EQ(rs.text("ka"), "x6");
}

TEST_F(RecordsetTest, AFailedOpeningLeavesNoStatementOnTheFile)
{
    // The source reads, but the set cannot be loaded: one parameter too many.
    const std::shared_ptr<Database> file = db();
    EXPECT_NE(dbErrorNumberOf([&] { Recordset(file, "t", {QString("x")}); }), 0);
    // A statement left behind would keep the file open after its last user.
    EXPECT_EQ(sqlite3_next_stmt(file->handle(), nullptr), nullptr);
}

TEST_F(RecordsetTest, ReadOnlyFileRefusesWrites)
{
    Recordset rs(Database::open(path, Database::Mode::ReadOnly), "t");
    rs.edit();
    rs.setValue("a", QString("z"));
    EXPECT_EQ(dbErrorNumberOf([&] { rs.update(); }), dberr::kReadOnly);
}

TEST(RecordSource, ASourceThatCouldCarryTypedTextIsRefused)
{
    struct Case {
        const char* source;
        bool accepted;
    } cases[] = {
        {"配方", true},
        {R"(select  * from 配方 order by ifnull("年",'')||ifnull("月",''))", true},
        {"select * from 配方 where instr(配方编号,?1)>0;", true},
        {R"(select * from t where k = [a'b] or "c'd" = ?1)", true},
        {"select * from 配方 where 配方编号 = '12'", false},
        {"select * from 配方 where 复合肥名称 = 'it''s'", false},
        {"select * from 配方 where 复合肥名称 = ''''", false},
        {"select * from 配方 where a = 'unclosed", false},
        {"select * from 配方; drop table 配方", false},
        {"select * from 配方 -- where x", false},
        {"select * from 配方 /* x */", false},
    };
    for (const Case& c : cases) {
        const QString source = QString::fromUtf8(c.source);
        EXPECT_EQ(dbErrorNumberOf([&] { checkRecordSource(source); }), c.accepted ? 0 : dberr::kSyntax) << c.source;
    }
}

TEST_F(RecordsetTest, ParametersMustMatchTheSource)
{
    EXPECT_EQ(dbErrorNumberOf([&] { Recordset(db(), "select * from t where k = ?1"); }), dberr::kSyntax);
    EXPECT_EQ(dbErrorNumberOf([&] { Recordset(db(), "select * from t where k = ?1", {QString("x"), QString("y")}); }),
              dberr::kSyntax);
    EXPECT_EQ(dbErrorNumberOf([&] { Recordset(db(), "select * from t where k = 'x'"); }), dberr::kSyntax);
}

TEST_F(RecordsetTest, FailuresNameTheFileInWordsWithoutTheStatement)
{
    const DbError noTable = dbErrorOf([&] { Recordset(db(), "select  * from 配方 order by 年"); });
    EXPECT_EQ(noTable.number(), dberr::kTableNotFound);
    EXPECT_EQ(noTable.message(), QStringLiteral("数据库中没有表“配方”"));
    EXPECT_EQ(noTable.file(), path);
    const QString details = dbFailureDetails(noTable);
    EXPECT_TRUE(details.contains(path)) << details.toStdString();
    for (const char* sql : {"select", "rowid", "order by"})
        EXPECT_FALSE(details.contains(QString::fromLatin1(sql), Qt::CaseInsensitive)) << sql;

    const DbError noColumn = dbErrorOf([&] { Recordset(db(), "select zz from t"); });
    EXPECT_EQ(noColumn.number(), dberr::kFieldNotFound);
    EXPECT_EQ(noColumn.message(), QStringLiteral("表中没有字段“zz”"));

    const QString missing = dir.filePath("无此库");
    const DbError notFound = dbErrorOf([&] { Database::open(missing); });
    EXPECT_EQ(notFound.file(), missing);
    EXPECT_EQ(notFound.message(), QStringLiteral("找不到数据库文件"));
    // A failure of the store's own names the file it is handed.
    EXPECT_TRUE(dbFailureDetails(DbError(dberr::kNoCurrentRecord), path).contains(path));
}

TEST_F(RecordsetTest, AnEmptyFileIsNoTableAndStaysEmpty)
{
    const QString empty = dir.filePath("空文件");
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(dbErrorNumberOf([&] { Recordset(Database::open(empty), "配方"); }), dberr::kTableNotFound);
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

TEST_F(RecordsetTest, OwnFunctionsServeEveryDatabaseOpenedAfterwards)
{
    registerSqlFunction("test_joined", 2, [](const std::vector<FieldValue>& a) -> FieldValue {
        if (a[0] == QStringLiteral("fail"))
            throw std::runtime_error("refused");
        return a[0].value_or("<null>") + "/" + a[1].value_or("<null>");
    });
    Recordset rs(db(), "select * from t where instr(test_joined(a, b), ?1) > 0", {QString("null")});
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("a"), "1");
    Recordset all(db(), "select test_joined(k, a) AS j from t");
    EXPECT_EQ(all.text("j"), "x/1");
    raw("UPDATE t SET k = 'fail' WHERE a = '2'");
    EXPECT_EQ(dbErrorNumberOf([&] { Recordset(db(), "select test_joined(k, a) AS j from t order by j"); }),
              dberr::kEngine);

    // Results are remembered by their arguments: no value and the empty text stay apart,
    // and a function registered anew gives its own results, not the former one's.
    const char* apart = "select test_joined(NULL, '') AS x, test_joined('', NULL) AS y, test_joined('', '') AS z from t";
    Recordset nulls(db(), apart);
    EXPECT_EQ(nulls.text("x"), "<null>/");
    EXPECT_EQ(nulls.text("y"), "/<null>");
    EXPECT_EQ(nulls.text("z"), "/");
    registerSqlFunction("test_joined", 2, [](const std::vector<FieldValue>&) -> FieldValue { return QString("new"); });
    EXPECT_EQ(Recordset(db(), apart).text("x"), "new");
}

TEST_F(RecordsetTest, ALockedFileIsReportedWithinAboutASecondWhileEventsGoOn)
{
    OtherProgramLock other(path);
    const TimerTicks ticks(50);
    QElapsedTimer clock;
    clock.start();
    const DbError e = dbErrorOf([&] { Recordset(Database::open(path), "t"); });
    const qint64 waited = clock.elapsed();
    EXPECT_EQ(e.number(), dberr::kLocked);
    EXPECT_EQ(e.file(), path);
    EXPECT_GE(waited, 800);
    EXPECT_LT(waited, 1600);
    EXPECT_GE(ticks.count(), 5);   // the timer kept running during the wait

    other.release();
    EXPECT_EQ(Recordset(Database::open(path), "t").recordCount(), 4);
}

namespace {

TEST_F(RecordsetTest, FindFirstGivesThePlaceInTheSetsOwnOrderWithoutMoving)
{
    Recordset byA(db(), QStringLiteral("SELECT * FROM t ORDER BY a DESC"));
    byA.moveLast();
    // Records x/4 and x/3 hold k = x; by a descending x/4 comes first.
    EXPECT_EQ(byA.findFirst({{"k", "x"}}), 0);
    EXPECT_EQ(byA.findFirst({{"k", "x"}, {"a", "1"}}), 3);
    // No value matches the empty text.
    EXPECT_EQ(byA.findFirst({{"k", "x"}, {"b", ""}}), 3);
    EXPECT_EQ(byA.findFirst({{"k", "z"}}), -1);
    EXPECT_EQ(byA.absolutePosition(), 3);   // nothing moved
    // A source with parameters keeps them; a record appended through the set is found.
    Recordset onlyX(db(), QStringLiteral("SELECT * FROM t WHERE k = ?1"), {QString("x")});
    onlyX.addNew();
    onlyX.setValue("k", QString("x"));
    onlyX.setValue("a", QString("9"));
    onlyX.update();
    EXPECT_EQ(onlyX.findFirst({{"a", "9"}}), 3);
    EXPECT_EQ(onlyX.findFirst({{"a", "2"}}), -1);
    EXPECT_EQ(dbErrorNumberOf([&] { onlyX.findFirst({{"无此列", "1"}}); }), dberr::kFieldNotFound);
    // Further tests on expressions: both the columns and the expression must agree.
    const QString joined = sqlConcat({"k", "a"});
    EXPECT_EQ(byA.findFirst({{"k", "x"}}, {{joined, "x1"}}), 3);
    EXPECT_EQ(byA.findFirst({{"k", "x"}, {"a", "1"}}, {{joined, "x2"}}), -1);
}

}  // namespace
