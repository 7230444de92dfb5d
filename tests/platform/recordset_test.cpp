#include "platform/recordset.h"

#include "platform/database.h"
#include "platform/regular_file.h"
#include "platform/sql_functions.h"
#include "platform/sql_text.h"
#include "platform/store_failures.h"
#include "platform/write_protection.h"

#include "platform/db_error_of.h"
#include "other_user.h"
#include "scratch_database.h"
#include "timer_ticks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <functional>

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
    // The file made anew with table t (k, a, b) holding the rows given.
    void freshTable(const char* rows)
    {
        QFile::remove(path);
        runOnScratchDatabase(path, QStringLiteral("CREATE TABLE t (k TEXT, a TEXT, b TEXT); INSERT INTO t VALUES ") +
                                       QString::fromUtf8(rows));
    }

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
    QByteArray bytesOfFile()
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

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

// The terms a source orders its rows by, as expressions that can be compared: none for the
// table's own order; nothing for an order that comparing them cannot give.
TEST(RecordSource, OrderTermsAreTheExpressionsOfAnAscendingOrder)
{
    const struct {
        const char* source;
        std::optional<QStringList> terms;
    } cases[] = {
        {"配方", QStringList()},
        {"select  * from 配方", QStringList()},
        {"select * from t order by a", QStringList{"a"}},
        {"select * from t order by ifnull(\"年\",'')||ifnull(\"月\",''), b ASC;", QStringList{"ifnull(\"年\",'')||ifnull(\"月\",'')", "b"}},
        {"select * from t where a in (select a from u order by a desc) order by b limit 2", QStringList{"b"}},
        {"select * from t order by a, b desc", std::nullopt},
        {"select * from t order by a nulls last", std::nullopt},
        {"select a, b from t order by 2", std::nullopt},
        {"select a from t union select a from u order by a", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordSourceOrderTerms(QString::fromUtf8(c.source)), c.terms) << c.source;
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

// A set without an order of its own is in the table's order, although the engine reads
// its rowids from the index on k (smaller than the table), which holds them as 1, 3, 4, 2;
// a LIMIT still takes the first records of that order, and the records keep it after a
// requery.
TEST_F(RecordsetTest, ASetWithoutAnOrderOfItsOwnIsInTheTablesOrder)
{
    for (const char* source : {"t", "select * from t", "select * from t where a <> ?1;"}) {
        const QString sql = QString::fromUtf8(source);
        Recordset rs(db(), sql, sql.contains(u'?') ? std::vector<FieldValue>{QStringLiteral("9")} : std::vector<FieldValue>{});
        EXPECT_EQ(column(rs, "a"), QStringList({"1", "2", "3", "4"})) << source;
        raw("INSERT INTO t VALUES ('a', '5', NULL)");
        rs.requery();
        EXPECT_EQ(column(rs, "a"), QStringList({"1", "2", "3", "4", "5"})) << source;
        raw("DELETE FROM t WHERE a = '5'");
    }
    Recordset first(db(), "select * from t limit 2");
    EXPECT_EQ(column(first, "a"), QStringList({"1", "2"}));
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

// A write asked to check the record refuses one that another program changed or deleted
// since it was read, whatever the read's text limit hid, and writes nothing; a record
// written back as it was is still the same record. Unasked, the write goes through.
TEST_F(RecordsetTest, AWriteAskedToCheckRefusesARecordAnotherProgramChanged)
{
    // A long value another tool wrote: 4000 characters, one changed in the middle.
    const char* const longValue = "replace(hex(zeroblob(2000)), '0', 'a')";
    const char* const longChanged = "UPDATE t SET b = substr(b, 1, 1999) || 'b' || substr(b, 2001) WHERE a = '1'";
    const struct {
        const char* what;
        const char* b;   // the record's value of b, an SQL expression
        const char* otherProgram;
        int refusal;   // 0: written
        const char* typed = "9";   // what the edit puts in a (nullptr: nothing, a keeps its "1")
    } cases[] = {
        {"changed", "'abcdef'", "UPDATE t SET k = 'w' WHERE a = '1'", dberr::kRecordChanged},
        {"changed beyond the text read", "'abcdef'", "UPDATE t SET b = 'abcxyz' WHERE a = '1'", dberr::kRecordChanged},
        {"a long value changed", longValue, longChanged, dberr::kRecordChanged},
        {"deleted", "'abcdef'", "DELETE FROM t WHERE a = '1'", dberr::kRecordDeleted},
        {"written back as it was", longValue, "UPDATE t SET b = b WHERE a = '1'", 0},
        // An edit that changes nothing writes nothing, and is refused all the same: its save
        // would otherwise say that a record is stored that the file no longer holds so.
        {"deleted, the edit changing nothing", "'abcdef'", "DELETE FROM t WHERE a = '1'", dberr::kRecordDeleted, nullptr},
        {"changed, the edit changing nothing", "'abcdef'", "UPDATE t SET k = 'w' WHERE a = '1'", dberr::kRecordChanged, nullptr},
        {"written back, the edit changing nothing", "'abcdef'", "UPDATE t SET b = b WHERE a = '1'", 0, nullptr},
    };
    Recordset::UpdateChecks checked;
    checked.recordUnchanged = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        raw(QStringLiteral("DELETE FROM t; INSERT INTO t VALUES ('x', '1', %1), ('y', '2', '');").arg(QString::fromUtf8(c.b)).toUtf8().constData());
        Recordset rs(db(), "t", {}, 3);
        ASSERT_EQ(rs.text("b").size(), 3);
        rs.edit();
        if (c.typed)
            rs.setValue("a", QString(c.typed));
        const QString a = c.typed ? QString(c.typed) : QStringLiteral("1");
        raw(c.otherProgram);
        const QByteArray before = bytesOfFile();
        EXPECT_EQ(dbErrorNumberOf([&] { rs.update(checked); }), c.refusal);
        if (c.refusal) {
            EXPECT_EQ(bytesOfFile(), before);
            EXPECT_EQ(rs.editMode(), Recordset::EditMode::Edit);   // the change stays pending
            EXPECT_EQ(rs.text("a"), a);
        } else {
            Recordset fresh(db(), "t");
            EXPECT_EQ(column(fresh, "a"), QStringList({a, "2"}));
        }
    }
    // The same write unasked (as the settings are written, column by column).
    raw("DELETE FROM t; INSERT INTO t VALUES ('x', '1', NULL);");
    Recordset rs(db(), "t");
    rs.edit();
    rs.setValue("a", QString("9"));
    raw("UPDATE t SET k = 'w'");
    rs.update();
    Recordset fresh(db(), "t");
    EXPECT_EQ(fresh.text("k"), "w");
    EXPECT_EQ(fresh.text("a"), "9");
}

// A delete asked to check refuses a record another program changed, and finds nothing to
// refuse in one already gone; reading the record again shows what the file holds.
TEST_F(RecordsetTest, ADeleteAskedToCheckAndAReadAgainSeeTheFileAsItIsNow)
{
    Recordset rs(db(), "t");
    int repositioned = 0;
    rs.setRepositionHandler([&repositioned] { ++repositioned; });
    EXPECT_TRUE(rs.rereadCurrent());
    EXPECT_EQ(repositioned, 0);   // unchanged: the fields are not given it again
    raw("UPDATE t SET a = '10' WHERE a = '1'");
    EXPECT_EQ(dbErrorNumberOf([&] { rs.remove(true); }), dberr::kRecordChanged);
    EXPECT_EQ(Recordset(db(), "t").recordCount(), 4);
    EXPECT_TRUE(rs.rereadCurrent());
    EXPECT_EQ(repositioned, 1);
    EXPECT_EQ(rs.text("a"), "10");
    rs.remove(true);
    EXPECT_EQ(Recordset(db(), "t").recordCount(), 3);

    rs.moveFirst();
    const std::optional<std::int64_t> key = rs.currentKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(rs.positionOf(*key), std::optional<int>(0));
    EXPECT_EQ(rs.positionOf(1), std::nullopt);   // the deleted record's
    raw("DELETE FROM t WHERE a = '2'");
    rs.remove(true);   // already gone: nothing to refuse, nothing more deleted
    EXPECT_EQ(Recordset(db(), "t").recordCount(), 2);
    rs.moveFirst();
    raw("DELETE FROM t WHERE a = '3'");
    EXPECT_FALSE(rs.rereadCurrent());
    EXPECT_FALSE(rs.hasCurrent());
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

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(RecordsetTest, AProtectedFileIsReadButTakesNoRecordUnderAnyName)
{
    const QString protectedPath = dir.filePath("模板");
    ASSERT_TRUE(QFile::copy(path, protectedPath));
    protectFromRecordWrites(protectedPath, QStringLiteral("这是模板数据库"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("子"));
    ASSERT_TRUE(QFile::link(protectedPath, dir.filePath("链接")));
    const QByteArray before = fileBytes(protectedPath);
    for (const QString& name : {protectedPath, dir.filePath("链接"), dir.filePath("子/../模板")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(recordWriteProtection(name), QStringLiteral("这是模板数据库"));
        Recordset rs(Database::open(name), "t");
        EXPECT_EQ(rs.recordCount(), 4);
        EXPECT_EQ(rs.text("k"), "x");
        for (const auto& write : std::vector<std::function<void()>>{
                 [&] { rs.addNew(); }, [&] { rs.edit(); }, [&] { rs.remove(); }}) {
            const DbError e = dbErrorOf(write);
            EXPECT_EQ(e.number(), dberr::kReadOnly);
            EXPECT_EQ(e.message(), QStringLiteral("这是模板数据库"));
            EXPECT_EQ(e.file(), name);
        }
        EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
    }
    EXPECT_EQ(fileBytes(protectedPath), before);
    // A copy of it is another file, which takes records as any does.
    EXPECT_TRUE(recordWriteProtection(path).isEmpty());
    Recordset other(db(), "t");
    other.addNew();
    other.setValue("k", QString("z"));
    other.update();
    EXPECT_EQ(other.recordCount(), 5);
}

TEST_F(RecordsetTest, ALongTextIsReadOnlyAsFarAsTheLimit)
{
    // A 50 MB text, as another tool may store, and texts around the limit with characters
    // of one, three and four bytes.
    raw("CREATE TABLE big (a TEXT, b TEXT); INSERT INTO big VALUES (zeroblob(0), 'short');");
    {
        const auto d = db();
        d->execute("UPDATE big SET a = ?1", {QString(50 * 1024 * 1024, QChar(u'x'))});
        d->execute("INSERT INTO big VALUES (?1, ?2)", {QString(20, QChar(0x5907)), QString::fromUtf8("a😀😀😀")});
    }
    QElapsedTimer clock;
    clock.start();
    Recordset rs(db(), "big", {}, 4);
    EXPECT_EQ(rs.text("a"), "xxxx");
    EXPECT_EQ(rs.text("b"), "shor");
    rs.moveNext();
    EXPECT_EQ(rs.text("a"), QString(4, QChar(0x5907)));
    // A character beyond the UTF-16 plane is never cut in half.
    EXPECT_EQ(rs.text("b"), QString::fromUtf8("a😀"));
    rs.setTextReadLimit(0);
    EXPECT_EQ(rs.text("a").size(), 20);
    EXPECT_LT(clock.elapsed(), 3000);
    // The stored text stays whole when another field of its record is written.
    rs.setTextReadLimit(4);
    rs.moveFirst();
    rs.edit();
    rs.setValue("b", QString("new"));
    rs.update();
    const auto d = db();
    d->forEachRow("SELECT length(a), b FROM big WHERE rowid = 1", {}, [](const std::vector<FieldValue>& row) {
        EXPECT_EQ(row[0], QString::number(50 * 1024 * 1024));
        EXPECT_EQ(row[1], QString("new"));
    });
}

// Which values of the current record were read only in part: a text longer than the limit
// (in characters of one to four bytes), and not one that just fills it or has no value.
TEST_F(RecordsetTest, AValueReadOnlyInPartIsKnownAsCut)
{
    raw("CREATE TABLE cut (v TEXT, w TEXT)");
    const struct {
        const char* what;
        FieldValue stored;
        const char* read;   // with a limit of 4
        bool cut;
    } cases[] = {
        {"shorter", QString("abc"), "abc", false},
        {"as long as the limit", QString("abcd"), "abcd", false},
        {"one longer", QString("abcde"), "abcd", true},
        {"far longer", QString(5000, u'x'), "xxxx", true},
        {"three-byte characters, one longer", QString::fromUtf8("备注备注备"), "备注备注", true},
        {"a four-byte character at the limit", QString::fromUtf8("abc😀"), "abc", true},
        {"no value", std::nullopt, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db()->execute("DELETE FROM cut");
        db()->execute("INSERT INTO cut VALUES (?1, 'w')", {c.stored});
        Recordset rs(db(), "cut", {}, 4);
        EXPECT_EQ(rs.text("v"), QString::fromUtf8(c.read));
        EXPECT_EQ(rs.isCut("v"), c.cut);
        EXPECT_EQ(rs.cutColumns(), c.cut ? QStringList({"v"}) : QStringList());
        // An edit begun on the record keeps knowing it; a new record holds nothing read.
        rs.edit();
        rs.setValue("w", QString("x"));
        EXPECT_EQ(rs.isCut("v"), c.cut);
        rs.cancelUpdate();
        rs.addNew();
        EXPECT_FALSE(rs.isCut("v"));
        EXPECT_TRUE(rs.cutColumns().isEmpty());
        rs.cancelUpdate();
        // Read without a limit, nothing is cut.
        rs.setTextReadLimit(0);
        EXPECT_FALSE(rs.isCut("v"));
    }
}

TEST_F(RecordsetTest, AFindComparesEveryDeclaredTypeAsTheTextItIsReadAs)
{
    raw(R"(CREATE TABLE typed (n INTEGER, r REAL, t TEXT, x);
           INSERT INTO typed VALUES (7, 1.5, '7', 7);
           INSERT INTO typed VALUES (12, 2.0, ' 12', NULL);
           INSERT INTO typed VALUES (NULL, NULL, NULL, x'4142');)");
    Recordset rs(db(), "typed");
    const struct {
        const char* column;
        const char* value;
        int at;
    } cases[] = {
        // A stored number equals its text and the same number as the sheet writes it.
        {"n", "7", 0}, {"n", "12", 1}, {"n", "", 2}, {"n", "      12", 1}, {"n", "07", 0}, {"n", "7.5", -1},
        {"r", "1.5", 0}, {"r", "2.0", 1}, {"r", "   2.0", 1}, {"r", "2", 1}, {"r", "abc", -1},
        // A stored text equals its own text only.
        {"t", " 12", 1}, {"t", "12", -1}, {"t", "7", 0},
        {"x", "7", 0}, {"x", "AB", 2}, {"x", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + "=" + c.value);
        EXPECT_EQ(rs.findFirst({{QString::fromLatin1(c.column), QString::fromLatin1(c.value)}}), c.at);
    }
}

TEST_F(RecordsetTest, EveryStepOfTheStoreFailsWholeWhenAFailureIsInjected)
{
    struct Hook {
        explicit Hook(StoreStep failing)
        {
            setStoreFailureHook([failing](StoreStep step, const QString& file) {
                if (step == failing)
                    throw DbError(dberr::kEngine, QStringLiteral("注入的故障"), file);
            });
        }
        ~Hook() { setStoreFailureHook(nullptr); }
    };
    const QByteArray before = fileBytes(path);
    const auto injected = [&](StoreStep step, const std::function<void(Recordset&)>& act) {
        Recordset rs(db(), "select * from t order by k");
        rs.moveLast();
        const Hook hook(step);
        const DbError e = dbErrorOf([&] { act(rs); });
        EXPECT_EQ(e.message(), QStringLiteral("注入的故障"));
        EXPECT_EQ(e.file(), path);
        return e.number();
    };
    EXPECT_EQ(injected(StoreStep::Open, [&](Recordset&) { Database::open(path); }), dberr::kEngine);
    EXPECT_EQ(injected(StoreStep::Requery, [](Recordset& rs) { rs.requery(); }), dberr::kEngine);
    EXPECT_EQ(injected(StoreStep::Bookmark, [](Recordset& rs) { rs.findFirst({{"k", "y"}}); }), dberr::kEngine);
    EXPECT_EQ(injected(StoreStep::Append,
                       [](Recordset& rs) {
                           rs.addNew();
                           rs.setValue("k", QString("new"));
                           rs.update();
                       }),
              dberr::kEngine);
    EXPECT_EQ(injected(StoreStep::Store,
                       [](Recordset& rs) {
                           rs.edit();
                           rs.setValue("a", QString("changed"));
                           rs.update();
                       }),
              dberr::kEngine);
    EXPECT_EQ(injected(StoreStep::Delete, [](Recordset& rs) { rs.remove(); }), dberr::kEngine);
    // Every write was rolled back whole: the file holds what it held.
    Recordset check(db(), "t");
    EXPECT_EQ(column(check, "a"), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(RecordsetTest, AWriteToAFileThatWentAwaySaysWhatBecameOfIt)
{
    // The file changes while a record is being edited.
    const auto writeFails = [&](const std::function<void()>& change) {
        Recordset rs(db(), "t");
        rs.edit();
        rs.setValue("a", QString("changed"));
        change();
        return dbErrorOf([&] { rs.update(); });
    };
    const QString moved = dir.filePath("移走");
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* words;
    } cases[] = {
        {"deleted", [&] { QFile::remove(path); }, "数据库文件已不存在(被删除、改名或移走)"},
        {"renamed", [&] { QFile::rename(path, moved); }, "数据库文件已不存在(被删除、改名或移走)"},
        // Renamed away and a file put at its name that the set cannot be read from: the set
        // stays on the file it has, and takes no write.
        {"replaced by a file that is no database",
         [&] {
             QFile::rename(path, moved);
             QFile text(path);
             ASSERT_TRUE(text.open(QIODevice::WriteOnly));
             text.write(QByteArray(4096, 'x'));
         },
         "数据库文件已被另一个文件替换(被移走或改名后,又放入了同名的文件),新文件不能使用:文件不是数据库,或已损坏"},
        {"a folder",
         [&] {
             QFile::rename(path, moved);
             QDir().mkdir(path);
         },
         "数据库文件已被换成一个文件夹"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path).removeRecursively();
        QFile::remove(path);
        QFile::remove(moved);
        raw("CREATE TABLE t (k TEXT, a TEXT); INSERT INTO t VALUES ('x', '1');");
        const DbError e = writeFails(c.change);
        EXPECT_EQ(e.message(), QString::fromUtf8(c.words));
        EXPECT_EQ(e.file(), path);
        EXPECT_FALSE(e.message().contains("只读"));
    }
}

// Another file renamed over the file the set reads (written beside it and renamed, as sync
// and backup tools do): the next step of the set opens the file now at the name and goes on
// there, on the record with the same rowid (the nearest when it is gone), and says so once.
// A file at the name that could not serve (renamed over empty) is told of once; given its
// tables back in place by another program, the same file is tried again and read.
TEST_F(RecordsetTest, AFileThatCouldNotServeIsTriedAgainOnceWrittenInPlace)
{
    freshTable("('x', '1', NULL), ('y', '2', '');");
    const QByteArray whole = bytesOfFile();
    Recordset rs(db(), "t");
    std::vector<FileReplacement> told;
    rs.setReplacementHandler([&told](const FileReplacement& r) { told.push_back(r); });
    const QString beside = dir.filePath("写在旁边");
    {
        QFile empty(beside);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_TRUE(rs.followFileAtName());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].unusable.isEmpty());
    EXPECT_FALSE(rs.hasCurrent());
    EXPECT_FALSE(rs.followFileAtName());   // told once while it stays as it is
    {
        QFile same(path);   // the same file, written again in place
        ASSERT_TRUE(same.open(QIODevice::WriteOnly));
        ASSERT_EQ(same.write(whole), whole.size());
    }
    EXPECT_TRUE(rs.followFileAtName());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[1].unusable.isEmpty());
    ASSERT_TRUE(rs.hasCurrent());
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_FALSE(rs.writeRefusal().has_value());
}

TEST_F(RecordsetTest, AFileRenamedOverTheSetsFileIsFollowedOnTheSameRecord)
{
    using Shown = FileReplacement::Shown;
    const struct {
        const char* what;
        const char* replacement;   // run on a copy of the file, which is then renamed over it
        const char* shown;         // a of the record current afterwards ("" for none)
        Shown told;
    } cases[] = {
        {"the same record, changed", "UPDATE t SET k = 'z' WHERE a = '2'", "2", Shown::SameRecord},
        {"the record gone", "DELETE FROM t WHERE a = '2'", "3", Shown::NearestRecord},
        {"the record and those after it gone", "DELETE FROM t WHERE a <> '1'", "1", Shown::NearestRecord},
        {"no record left", "DELETE FROM t", "", Shown::NoRecord},
    };
    const QString beside = dir.filePath("写在旁边");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshTable("('x', '1', NULL), ('y', '2', ''), ('x', '3', 'c');");
        Recordset rs(db(), "t");
        std::vector<FileReplacement> told;
        rs.setReplacementHandler([&told](const FileReplacement& r) { told.push_back(r); });
        int shownAgain = 0;
        rs.setRepositionHandler([&shownAgain] { ++shownAgain; });
        rs.moveNext();
        ASSERT_EQ(rs.text("a"), "2");
        ASSERT_NO_FATAL_FAILURE(renameChangedCopyOver(path, beside, c.replacement));
        shownAgain = 0;
        EXPECT_TRUE(rs.followFileAtName());
        EXPECT_EQ(shownAgain, 1);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].shown, c.told);
        EXPECT_EQ(told[0].pending, FileReplacement::Pending::None);
        EXPECT_EQ(told[0].file, path);
        EXPECT_EQ(rs.hasCurrent() ? rs.text("a") : QString(), QString::fromUtf8(c.shown));
        if (rs.hasCurrent()) {
            EXPECT_EQ(rs.text("k"), QString::fromUtf8(c.what) == QStringLiteral("the same record, changed") ? "z" : "x");
        }
        // Once: the set reads the file at the name now.
        EXPECT_FALSE(rs.followFileAtName());
        EXPECT_EQ(told.size(), 1u);
        EXPECT_FALSE(rs.writeRefusal().has_value());
    }
}

// A set whose records are named by columns across files (a number and a name): a file renamed
// over it that holds the record shown at another row shows that record; one that lacks it
// shows the record next to where it would stand in the set's order (the one after it, else
// the one before), whatever record holds its old row.
TEST_F(RecordsetTest, AFileRenamedOverIsFollowedToTheSameRecordByItsIdentity)
{
    using Shown = FileReplacement::Shown;
    const struct {
        const char* what;
        const char* replacement;
        const char* shown;   // k of the record current afterwards
        Shown told;
    } cases[] = {
        {"the same records in the reverse order",
         "CREATE TABLE c AS SELECT * FROM t ORDER BY rowid DESC; DELETE FROM t; INSERT INTO t SELECT * FROM c; DROP TABLE c",
         "n2", Shown::SameRecord},
        {"blanks around the number", "UPDATE t SET a = ' 2 ' WHERE k = 'n2'", "n2", Shown::SameRecord},
        {"its row holding another record, it elsewhere",
         "UPDATE t SET k = 'n9', a = '9' WHERE rowid = 2; INSERT INTO t VALUES ('n2', '2', '20')", "n2", Shown::SameRecord},
        {"gone, another record at its row", "UPDATE t SET k = 'n9', a = '9', b = '90' WHERE rowid = 2", "n3",
         Shown::NearestRecord},
        {"renamed: another record", "UPDATE t SET k = 'renamed' WHERE rowid = 2", "renamed", Shown::NearestRecord},
        {"gone, the others at other rows",
         "CREATE TABLE c AS SELECT * FROM t WHERE k <> 'n2' ORDER BY rowid DESC; DELETE FROM t;"
         "INSERT INTO t SELECT * FROM c; DROP TABLE c",
         "n3", Shown::NearestRecord},
        {"gone with those after it", "DELETE FROM t WHERE k IN ('n2', 'n3')", "n1", Shown::NearestRecord},
    };
    const QString beside = dir.filePath("写在旁边");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows in another order than the set's (by b).
        freshTable("('n3', '3', '30'), ('n2', '2', '20'), ('n1', '1', '10');");
        Recordset rs(db(), "select * from t order by b");
        rs.setIdentityColumns({"a", "k"});
        std::vector<FileReplacement> told;
        rs.setReplacementHandler([&told](const FileReplacement& r) { told.push_back(r); });
        rs.moveFirst();
        rs.moveNext();
        ASSERT_EQ(rs.text("k"), "n2");
        ASSERT_NO_FATAL_FAILURE(renameChangedCopyOver(path, beside, QString::fromUtf8(c.replacement)));
        EXPECT_TRUE(rs.followFileAtName());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].shown, c.told);
        EXPECT_EQ(rs.text("k"), QString::fromUtf8(c.shown));
    }
}

// An edit of a record that a file renamed over the set's file holds at another row is written
// there; one whose record that file lacks is refused, and no record at its old row is written.
TEST_F(RecordsetTest, AnEditIsWrittenToItsRecordWhereverTheNewFileHoldsIt)
{
    const struct {
        const char* what;
        const char* replacement;
        bool stored;
    } cases[] = {
        {"at another row",
         "CREATE TABLE c AS SELECT * FROM t ORDER BY rowid DESC; DELETE FROM t; INSERT INTO t SELECT * FROM c; DROP TABLE c",
         true},
        {"another record at its row", "UPDATE t SET k = 'n9', a = '9' WHERE rowid = 2", false},
    };
    const QString beside = dir.filePath("写在旁边");
    Recordset::UpdateChecks checked;
    checked.recordUnchanged = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshTable("('n1', '1', '10'), ('n2', '2', '20'), ('n3', '3', '30');");
        Recordset rs(db(), "t");
        rs.setIdentityColumns({"k", "a"});
        rs.moveNext();
        rs.edit();
        rs.setValue("b", QString("typed"));
        ASSERT_NO_FATAL_FAILURE(renameChangedCopyOver(path, beside, QString::fromUtf8(c.replacement)));
        const QByteArray before = bytesOfFile();
        EXPECT_EQ(dbErrorNumberOf([&] { rs.update(checked); }), c.stored ? 0 : dberr::kRecordDeleted);
        Recordset fresh(db(), "select * from t order by k");
        if (c.stored) {
            EXPECT_EQ(column(fresh, "b"), QStringList({"10", "typed", "30"}));
        } else {
            EXPECT_EQ(bytesOfFile(), before);
            EXPECT_FALSE(rs.editedRecordInSet());
        }
    }
}

// An edit in progress when another file is renamed over the set's file keeps every value set;
// its write is checked against the new file's record as against another program's change:
// stored there when the record is as the edit read it, refused when it differs or is gone.
// A record being added goes into the new file.
TEST_F(RecordsetTest, AnEditInProgressOverAReplacedFileIsCheckedAgainstTheNewFile)
{
    const struct {
        const char* what;
        const char* replacement;
        int refusal;   // 0: stored in the new file
        FileReplacement::Shown told;
    } cases[] = {
        {"the record the same, another changed", "UPDATE t SET k = 'w' WHERE a = '1'", 0, FileReplacement::Shown::SameRecord},
        {"the record changed", "UPDATE t SET k = 'w' WHERE a = '2'", dberr::kRecordChanged, FileReplacement::Shown::SameRecord},
        {"the record gone", "DELETE FROM t WHERE a = '2'", dberr::kRecordDeleted, FileReplacement::Shown::NearestRecord},
    };
    const QString beside = dir.filePath("写在旁边");
    Recordset::UpdateChecks checked;
    checked.recordUnchanged = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshTable("('x', '1', NULL), ('y', '2', ''), ('x', '3', 'c');");
        Recordset rs(db(), "t");
        std::vector<FileReplacement> told;
        rs.setReplacementHandler([&told](const FileReplacement& r) { told.push_back(r); });
        rs.moveNext();
        rs.edit();
        rs.setValue("b", QString("typed"));
        ASSERT_NO_FATAL_FAILURE(renameChangedCopyOver(path, beside, c.replacement));
        const QByteArray before = bytesOfFile();
        EXPECT_EQ(dbErrorNumberOf([&] { rs.update(checked); }), c.refusal);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].pending, FileReplacement::Pending::Edit);
        EXPECT_EQ(told[0].shown, c.told);
        if (c.refusal) {
            EXPECT_EQ(bytesOfFile(), before);
            EXPECT_EQ(rs.editMode(), Recordset::EditMode::Edit);
            EXPECT_EQ(rs.text("b"), "typed");
        } else {
            Recordset fresh(db(), "t");
            EXPECT_EQ(column(fresh, "b"), QStringList({"", "typed", "c"}));
            EXPECT_EQ(column(fresh, "k"), QStringList({"w", "y", "x"}));
        }
    }
    // A record being added.
    freshTable("('x', '1', NULL);");
    Recordset rs(db(), "t");
    rs.addNew();
    rs.setValue("a", QString("new"));
    ASSERT_NO_FATAL_FAILURE(renameChangedCopyOver(path, beside, "INSERT INTO t VALUES ('q', '5', NULL)"));
    rs.update(checked);
    Recordset fresh(db(), "t");
    EXPECT_EQ(column(fresh, "a"), QStringList({"1", "5", "new"}));
}

// Columns added to the table by another connection while a record is shown or edited: read
// again, the set has them; an edit keeps what it set, its write goes through when the record
// is as it read it (the new columns without a value), and is refused when another program
// changed it too.
TEST_F(RecordsetTest, ColumnsAddedByAnotherConnectionAreReadAgainWithoutLosingTheEdit)
{
    const struct {
        const char* what;
        const char* otherProgram;
        int refusal;
    } cases[] = {
        {"columns added", "ALTER TABLE t ADD COLUMN c TEXT; ALTER TABLE t ADD COLUMN d TEXT", 0},
        {"columns added and the record changed",
         "ALTER TABLE t ADD COLUMN c TEXT; ALTER TABLE t ADD COLUMN d TEXT; UPDATE t SET k = 'w' WHERE a = '2'",
         dberr::kRecordChanged},
    };
    Recordset::UpdateChecks checked;
    checked.recordUnchanged = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshTable("('x', '1', NULL), ('y', '2', '');");
        Recordset shown(db(), "t");
        shown.moveNext();
        Recordset rs(db(), "t");
        rs.moveNext();
        rs.edit();
        rs.setValue("b", QString("typed"));
        raw(c.otherProgram);
        shown.readColumnsAgain();
        EXPECT_EQ(shown.text("a"), "2");
        EXPECT_TRUE(shown.isNull("d"));
        rs.readColumnsAgain();
        EXPECT_EQ(rs.text("b"), "typed");
        EXPECT_EQ(dbErrorNumberOf([&] {
                      rs.setValue("d", QString("新的"));
                      rs.update(checked);
                  }),
                  c.refusal);
        if (!c.refusal) {
            Recordset fresh(db(), "t");
            fresh.moveNext();
            EXPECT_EQ(fresh.text("b"), "typed");
            EXPECT_EQ(fresh.text("d"), "新的");
        }
    }
}

// An older file, without a column the edit read a value in, renamed over the set's file while
// a record is edited, and the column added to it afterwards (as the program's upgrade adds
// it): the file never held the column, so the column is no change of another program's. The
// write goes through and the added column holds what the edit showed; a column the file does
// hold that differs still refuses it.
TEST_F(RecordsetTest, AColumnAnOlderFileLackedIsNoChangeAndTakesTheEditsValue)
{
    const struct {
        const char* what;
        const char* replacement;
        int refusal;
    } cases[] = {
        {"the other columns alike", "ALTER TABLE t DROP COLUMN b", 0},
        {"another column differs", "ALTER TABLE t DROP COLUMN b; UPDATE t SET k = 'w' WHERE a = '2'", dberr::kRecordChanged},
    };
    const QString beside = dir.filePath("写在旁边");
    Recordset::UpdateChecks checked;
    checked.recordUnchanged = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshTable("('x', '1', '甲'), ('y', '2', '乙');");
        Recordset rs(db(), "t");
        rs.moveNext();
        rs.edit();
        rs.setValue("a", QString("typed"));
        ASSERT_NO_FATAL_FAILURE(renameChangedCopyOver(path, beside, c.replacement));
        ASSERT_TRUE(rs.followFileAtName());
        raw("ALTER TABLE t ADD COLUMN b TEXT");
        rs.readColumnsAgain();
        EXPECT_EQ(rs.text("b"), "乙");
        const QByteArray before = bytesOfFile();
        EXPECT_EQ(dbErrorNumberOf([&] { rs.update(checked); }), c.refusal);
        if (c.refusal) {
            EXPECT_EQ(bytesOfFile(), before);
            EXPECT_EQ(rs.text("a"), "typed");
            continue;
        }
        Recordset fresh(db(), "t");
        EXPECT_EQ(column(fresh, "a"), QStringList({"1", "typed"}));
        EXPECT_EQ(column(fresh, "b"), QStringList({"", "乙"}));
    }
}

// An Edit asked to leave another program's changes unseen nowhere: refused when the file holds
// another value in a column the Edit writes, stored when another program changed only other
// columns, whose values stay; the columns changed since the read are named.
TEST_F(RecordsetTest, AWriteOfSomeColumnsIsRefusedOnlyOverAnotherProgramsChangeOfThem)
{
    const struct {
        const char* what;
        const char* otherProgram;
        int refusal;
        QStringList changed;
    } cases[] = {
        {"another column changed", "UPDATE t SET k = 'w' WHERE a = '1'", 0, {"k"}},
        {"the written column changed", "UPDATE t SET b = '别处', k = 'w' WHERE a = '1'", dberr::kRecordChanged, {"k", "b"}},
        {"the record gone", "DELETE FROM t WHERE a = '1'", dberr::kRecordDeleted, {}},
    };
    Recordset::UpdateChecks written;
    written.writtenColumnsUnchanged = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshTable("('x', '1', '甲'), ('y', '2', '乙');");
        Recordset rs(db(), "t");
        rs.edit();
        rs.setValue("b", QString("typed"));
        raw(c.otherProgram);
        if (c.refusal == dberr::kRecordDeleted)
            EXPECT_EQ(dbErrorNumberOf([&] { rs.columnsChangedSinceRead(); }), dberr::kRecordDeleted);
        else
            EXPECT_EQ(rs.columnsChangedSinceRead(), c.changed);
        const QByteArray before = bytesOfFile();
        EXPECT_EQ(dbErrorNumberOf([&] { rs.update(written); }), c.refusal);
        if (c.refusal) {
            EXPECT_EQ(bytesOfFile(), before);
            continue;
        }
        Recordset fresh(db(), "t");
        EXPECT_EQ(column(fresh, "b"), QStringList({"typed", "乙"}));
        EXPECT_EQ(column(fresh, "k"), QStringList({"w", "y"}));
    }
}

namespace {

// Takes every write bit from a file or folder: no process writes into it, root included.
void makeUnwritable(const QString& path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
}

void makeWritable(const QString& path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

TEST_F(RecordsetTest, AWriteRefusedByAReadOnlyFileOrFolderSaysWhichOne)
{
    const QString folder = dir.filePath("库");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString file = folder + "/测试库";
    ASSERT_TRUE(QFile::copy(path, file));
    const struct {
        QString unwritable;
        const char* words;
    } cases[] = {
        {file, "数据库文件是只读的,不能写入"},
        {folder, "数据库文件所在的文件夹是只读的,不能写入(写入时要在其中建立临时文件)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        Recordset rs(Database::open(file), "t");
        rs.edit();
        rs.setValue("a", QString("changed"));
        makeUnwritable(c.unwritable);
        const DbError e = dbErrorOf([&] { rs.update(); });
        makeWritable(c.unwritable);
        EXPECT_EQ(e.number(), dberr::kReadOnly);
        EXPECT_EQ(e.message(), QString::fromUtf8(c.words));
        EXPECT_EQ(e.file(), file);
    }
}

// Whether a file can take a write is asked at every write, from the file's mode bits as well
// as the process's access: a file made read-only while it is open takes nothing, whoever
// runs the program, and takes the write once it is writable again.
// A file whose content or mode another program changed in place is refused a write with
// what became of it, asked of the file without the engine reading it: unreadable is not
// read-only, an empty file says "0 字节".
TEST_F(RecordsetTest, AWriteToAFileChangedInPlaceSaysWhatBecameOfIt)
{
    const struct {
        const char* what;
        std::function<void()> change;
        const char* words;
    } cases[] = {
        {"emptied", [&] { ASSERT_TRUE(QFile::resize(path, 0)); }, "数据库文件是空的(0 字节),不再是数据库"},
        {"cut in a page", [&] { ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() - 100)); }, "截短"},
        {"written over",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(QByteArray(64, 'x'));
         },
         "已不是数据库"},
        {"unreadable", [&] { ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner | QFile::WriteUser)); },
         "数据库文件不能读取(没有读取它的权限)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshTable("('x', '1', NULL), ('y', '2', NULL), ('z', '3', NULL);");
        const std::shared_ptr<Database> open = db();
        c.change();
        const std::optional<DbError> refusal = open->writeRefusal();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->number(), dberr::kReadOnly);
        EXPECT_TRUE(refusal->message().contains(QString::fromUtf8(c.words))) << refusal->message().toStdString();
        EXPECT_FALSE(refusal->message().contains("只读")) << refusal->message().toStdString();
    }
}

TEST_F(RecordsetTest, AFileMadeReadOnlyWhileOpenTakesNoWriteUntilItIsWritableAgain)
{
    Recordset rs(db(), "t");
    rs.moveFirst();
    rs.edit();
    rs.setValue("a", QString("changed"));
    const QByteArray before = fileBytes(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const struct {
        const char* what;
        std::function<void()> write;
    } writes[] = {
        {"update", [&] { rs.update(); }},
        {"add", [&] { rs.addNew(); }},
        {"edit", [&] { rs.edit(); }},
        {"delete", [&] { rs.remove(); }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        const DbError e = dbErrorOf(w.write);
        EXPECT_EQ(e.number(), dberr::kReadOnly);
        EXPECT_EQ(e.message(), QStringLiteral("数据库文件是只读的,不能写入"));
        EXPECT_EQ(e.file(), path);
        EXPECT_EQ(rs.writeRefusal().value_or(DbError(0, QString())).message(), e.message());
    }
    EXPECT_EQ(fileBytes(path), before);
    // The change typed before is still pending, and goes in once the file can take it.
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::Edit);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_FALSE(rs.writeRefusal().has_value());
    rs.update();
    Recordset check(db(), "t");
    EXPECT_EQ(check.text("a"), "changed");
}

// As a user whom permissions stop, the process's own access counts too: a file of another
// user that its mode lets only its owner write is refused before any change starts, and a
// file the engine could only open for reading takes the write once the user has made it
// writable.
TEST_F(RecordsetTest, AsAnUnprivilegedUserTheProcessAccessCountsToo)
{
    if (!other_user::runningAsRoot())
        GTEST_SKIP() << "files of two users are made by root";
    const passwd* nobody = other_user::nobodyUser();
    if (!nobody)
        GTEST_SKIP() << "the system has no user nobody";
    const QString theirs = dir.filePath("他人的库");
    const QString mine = dir.filePath("我的库");
    ASSERT_TRUE(QFile::copy(path, theirs));
    ASSERT_TRUE(QFile::copy(path, mine));
    QFile::setPermissions(theirs, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(mine, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    other_user::AsNobody as;
    if (!as.active())
        GTEST_SKIP() << "cannot become nobody";

    Recordset other(Database::open(theirs), "t");
    for (const auto& write : std::vector<std::function<void()>>{[&] { other.addNew(); }, [&] { other.edit(); },
                                                                [&] { other.remove(); }}) {
        const DbError e = dbErrorOf(write);
        EXPECT_EQ(e.number(), dberr::kReadOnly);
        EXPECT_EQ(e.message(), QStringLiteral("数据库文件是只读的,不能写入"));
    }
    EXPECT_EQ(other.editMode(), Recordset::EditMode::None);

    Recordset own(Database::open(mine), "t");
    ASSERT_TRUE(own.database()->openedReadOnly());
    EXPECT_EQ(dbErrorNumberOf([&] { own.addNew(); }), dberr::kReadOnly);
    QFile::setPermissions(mine, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    own.moveLast();
    own.edit();
    own.setValue("a", QString("mine"));
    own.update();
    EXPECT_EQ(own.text("a"), "mine");
    as.restore();
    Recordset check(Database::open(mine), "t");
    check.moveLast();
    EXPECT_EQ(check.text("a"), "mine");
}

TEST_F(RecordsetTest, AFileTurnedIntoALinkLoopIsToldSo)
{
    Recordset rs(db(), "t");
    rs.edit();
    rs.setValue("a", QString("changed"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(path, path));   // a link to itself
    EXPECT_EQ(dbErrorOf([&] { rs.update(); }).message(), QStringLiteral("数据库文件已被换成一个循环的链接"));
    QFile::remove(path);
}

namespace {

// A folder under `base` whose path passes `bytes`, made of names the file system takes.
QString longFolder(const QString& base, int bytes)
{
    QString folder = base;
    while (QFile::encodeName(folder).size() <= bytes)
        folder += "/" + QString(60, u'长');   // 180 bytes
    return QDir().mkpath(folder) ? folder : QString();
}

}  // namespace

// The engine takes paths of up to 512 bytes, the journal's name included: a longer one is
// opened relative to its folder, and reads, writes (each whole, its journal gone after it)
// and a second connection all work as on a short path.
TEST_F(RecordsetTest, APathLongerThanTheEngineTakesIsOpenedRelativeToItsFolder)
{
    const QString folder = longFolder(dir.path(), 620);
    ASSERT_FALSE(folder.isEmpty());
    const QString file = folder + "/测试库";
    ASSERT_TRUE(QFile::copy(path, file));
    {
        // The engine alone cannot open it.
        sqlite3* raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        EXPECT_NE(sqlite3_exec(raw, "SELECT count(*) FROM t", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    Recordset rs(Database::open(file), "t");
    EXPECT_EQ(column(rs, "a"), QStringList({"1", "2", "3", "4"}));
    rs.moveFirst();
    rs.edit();
    rs.setValue("a", QString("长路径"));
    rs.update();
    rs.addNew();
    rs.setValue("k", QString("z"));
    rs.update();
    EXPECT_FALSE(QFile::exists(file + "-journal"));
    Recordset other(Database::open(file, Database::Mode::ReadOnly), "t");
    EXPECT_EQ(column(other, "a"), QStringList({"长路径", "2", "3", "4", ""}));
    EXPECT_EQ(column(other, "k"), QStringList({"x", "y", "x", "x", "z"}));
}

// A path longer than the system takes at all is refused with that reason, not as a file
// that is missing.
TEST(DatabaseFiles, APathLongerThanTheSystemTakesSaysSo)
{
    const QString path = "/tmp/" + QString(1400, u'长');   // 4205 bytes
    const DbError e = dbErrorOf([&] { Database::open(path); });
    EXPECT_EQ(e.number(), dberr::kCannotOpen);
    EXPECT_EQ(e.message(), QStringLiteral("数据库文件的路径太长(4205 字节),超过了能打开的 4095 字节;请把程序放到路径较短的文件夹中"));
    EXPECT_EQ(e.file(), path);
}

// A write makes a journal beside the file, named as the file with "-journal" after it: a
// name within 8 bytes of the file system's 255 leaves no room for it. Such a file is read,
// and every write is refused before it starts with that reason; one byte shorter takes it.
TEST_F(RecordsetTest, ANameWithNoRoomForItsJournalIsReadButTakesNoWrite)
{
    for (const int bytes : {247, 248, 255}) {
        SCOPED_TRACE(bytes);
        const QString file = dir.filePath(QString(bytes, u'n'));
        ASSERT_TRUE(QFile::copy(path, file));
        Recordset rs(Database::open(file), "t");
        EXPECT_EQ(column(rs, "a"), QStringList({"1", "2", "3", "4"}));
        const QByteArray before = fileBytes(file);
        rs.moveFirst();
        const DbError e = dbErrorOf([&] {
            rs.edit();
            rs.setValue("a", QString("changed"));
            rs.update();
        });
        if (bytes == 247) {
            EXPECT_EQ(e.number(), 0) << e.message().toStdString();
            EXPECT_EQ(rs.text("a"), "changed");
        } else {
            EXPECT_EQ(e.number(), dberr::kReadOnly);
            EXPECT_EQ(e.message(), QStringLiteral("数据库文件的名称太长(%1 字节),不能写入(写入时要在旁边建立名称再长 8 字节的"
                                                  "日志文件,超过了文件系统允许的 255 字节);请把文件改为较短的名称")
                                       .arg(bytes));
            EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
            EXPECT_EQ(fileBytes(file), before);
        }
    }
}

namespace {

// A file another program cuts short in place is told as cut, with how long it is and should
// be, whether it is opened after the cut or was open already: no read takes the part of a
// page that is gone for zeros, and nothing is written into it. A file that is merely longer
// than its pages, or holds no header of a database, is no cut file.
TEST_F(RecordsetTest, AFileCutShortIsToldAsCutAndTakesNoWrite)
{
    QString rows;
    for (int i = 0; i < 300; ++i)
        rows += QStringLiteral("%1('k%2', '%3', NULL)").arg(i ? "," : "").arg(i).arg(QString(100, u'a'));
    freshTable(rows.toUtf8().constData());
    const QByteArray whole = bytesOfFile();
    ASSERT_GT(whole.size(), 3 * 4096);
    const QString should = QStringLiteral(",应有 %1 字节").arg(whole.size());
    const struct {
        const char* what;
        QByteArray bytes;   // the file after the other program's change
        QString words;      // empty: the file reads as before
        QString written = {};   // what a write says, when it knows more than the read
    } cases[] = {
        {"a few bytes of its header", whole.left(7), "数据库文件不完整,已被截短:现在只有 7 字节,连文件头(100 字节)也不完整"},
        {"at a page's end", whole.left(4096), "数据库文件不完整,已被截短:现在只有 4096 字节" + should},
        {"in a page", whole.left(2 * 4096 + 100), "数据库文件不完整,已被截短:现在只有 8292 字节" + should},
        // The engine itself reads the part of its last page that is gone as zeros.
        {"in its last page", whole.left(whole.size() - 2048),
         QStringLiteral("数据库文件不完整,已被截短:现在只有 %1 字节").arg(whole.size() - 2048) + should},
        {"longer than its pages", whole + QByteArray(100, 'x'), QString()},
        {"a few bytes of another kind", QByteArray("abcdefg"), "文件不是数据库,或已损坏",
         "数据库文件已不是数据库(内容已被截短或改写,现在 7 字节)"},
    };
    for (const auto& c : cases) {
        for (const bool openBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (openBefore ? ", open before" : ", opened after"));
            {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(whole);
            }
            std::unique_ptr<Recordset> open;
            if (openBefore)
                open = std::make_unique<Recordset>(db(), "SELECT * FROM t ORDER BY k");
            {
                // Cut in place, as truncate does: the same file, shorter.
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                ASSERT_TRUE(f.resize(0));
                f.write(c.bytes);
            }
            const auto readAll = [&] {
                Recordset& rs = open ? *open : *(open = std::make_unique<Recordset>(db(), "SELECT * FROM t ORDER BY k"));
                rs.requery();
                for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                    rs.text("a");
            };
            if (c.words.isEmpty()) {
                EXPECT_NO_THROW(readAll());
                continue;
            }
            const DbError read = dbErrorOf(readAll);
            EXPECT_EQ(read.message(), c.words);
            EXPECT_EQ(read.number(), dberr::kCannotOpen);
            EXPECT_EQ(read.file(), path);
            if (open) {
                const DbError write = dbErrorOf([&] {
                    open->addNew();
                    open->setValue("k", QStringLiteral("新"));
                    open->update();
                });
                EXPECT_EQ(write.message(), c.written.isEmpty() ? c.words : c.written);
            }
            EXPECT_EQ(bytesOfFile(), c.bytes);
        }
    }
}

}  // namespace
