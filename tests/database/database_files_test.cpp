// The database folder, the start-up step's record counter, the menu items, the names of
// new databases, the copy of the template and the check of a file before it is used, on
// real files.
#include "database/database_files.h"

#include "database/scratch_formulas.h"
#include "platform/database.h"
#include "platform/db_error_of.h"
#include "platform/recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

// Writes `content` to a new or truncated file at `path`; an open failure is recorded by
// ASSERT_TRUE, which in a void helper only returns from the helper, so the calling test goes on
// with the file missing.
void touch(const QString& path, const QByteArray& content = QByteArray())
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}  // namespace

TEST(DatabaseNames, SequenceNumberAndDate)
{
    // The number is padded to two digits and a wider one is kept whole (3 gives "03", 100 gives
    // "100"); the date always has four year digits and two each for month and day.
    struct Case {
        int sequence;
        QDate date;
        const char* name;
    } cases[] = {
        {3, QDate(2023, 3, 5), "03-配方表(2023年03月05日)"},
        {12, QDate(2024, 11, 20), "12-配方表(2024年11月20日)"},
        {0, QDate(2021, 1, 1), "00-配方表(2021年01月01日)"},
        {100, QDate(2024, 2, 29), "100-配方表(2024年02月29日)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(newDatabaseName(c.sequence, c.date), QString::fromUtf8(c.name)) << c.sequence;
}

TEST(DatabaseNames, ANameTakenAlreadyGetsTheNextFreeNumber)
{
    QTemporaryDir dir;
    const QDate day(2023, 3, 5);
    // In an empty folder the listed count itself is free, so 0 gives "00".
    EXPECT_EQ(freeDatabaseName(dir.path(), 0, day), "00-配方表(2023年03月05日)");
    // Files renamed by hand: the listed count names a file that exists.
    touch(dir.filePath("03-配方表(2023年03月05日)"), "keep");
    // With "03" taken and only a "-journal" file for "04", the name is "05": a journal file beside
    // a name blocks that name as a database would.
    touch(dir.filePath("04-配方表(2023年03月05日)-journal"));
    EXPECT_EQ(freeDatabaseName(dir.path(), 3, day), "05-配方表(2023年03月05日)");
    // On the next day the same number is free again, because the taken names carry the earlier
    // date: a name counts as taken only if the whole name exists.
    EXPECT_EQ(freeDatabaseName(dir.path(), 3, day.addDays(1)), "03-配方表(2023年03月06日)");
}

TEST(DatabaseMenu, ListsTheFolderInCodeUnitOrderWithTheCurrentOneDisabled)
{
    QTemporaryDir dir;
    for (const char* name : {"02-配方表(2022年06月16日)", "00-配方表(2021年01月01日)", "01-配方表(2021年03月02日)",
                             "说明.txt", "01-配方表(2021年03月02日)-journal", "100-x", "11-x", "09-x", "10-x"})
        touch(dir.filePath(QString::fromUtf8(name)));
    // A subfolder, here the one holding the fixed databases, is not a menu item.
    QDir(dir.path()).mkdir("初始化和模板数据库及配方表各项名称");

    const auto items = databaseMenuItems(dir.path(), "01-配方表(2021年03月02日)");
    QStringList names;
    QStringList disabled;
    for (const DatabaseMenuItem& i : items) {
        names << i.name;
        if (!i.enabled)
            disabled << i.name;
    }
    // Code unit order puts "100-x" before "11-x" because '0' is below '1' at the third unit.
    // "说明.txt", the -journal file and the subfolder are not among the items.
    EXPECT_EQ(names, QStringList({"00-配方表(2021年01月01日)", "01-配方表(2021年03月02日)", "02-配方表(2022年06月16日)",
                                  "09-x", "10-x", "100-x", "11-x"}));
    EXPECT_EQ(disabled, QStringList{"01-配方表(2021年03月02日)"});

    // A current name that matches no file leaves every item enabled.
    for (const DatabaseMenuItem& i : databaseMenuItems(dir.path(), "无此库"))
        EXPECT_TRUE(i.enabled) << i.name.toStdString();
    // A folder with no files in it gives an empty menu.
    EXPECT_TRUE(databaseMenuItems(dir.filePath("初始化和模板数据库及配方表各项名称"), QString()).empty());
}

TEST(StartCounter, PositionAndCountAfterFourBlanks)
{
    // Four spaces precede the label, and position and count are printed as given, so -1 of 0 still
    // shows as "-1/0".
    EXPECT_EQ(startCounterText(4, 5), QStringLiteral("    记录: 4/5"));
    EXPECT_EQ(startCounterText(-1, 0), QStringLiteral("    记录: -1/0"));
}

TEST(DatabaseFolder, PathsBesideTheProgram)
{
    EXPECT_EQ(databaseFolder("/opt/app"), "/opt/app/数据库");
    // A trailing slash on the program folder gives no doubled separator.
    EXPECT_EQ(formulaDatabasePath("/opt/app/", "01-x"), "/opt/app/数据库/01-x");
}

TEST(TemplateCopy, MakesANewFileAndNeverOverwrites)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("00-配方表(2023年03月05日)");
    copyTemplate(builtTemplate(), target);
    EXPECT_NO_THROW(checkFormulaDatabase(target));

    // A file of that name already: left as it was.
    const QString taken = dir.filePath("01-配方表(2023年03月05日)");
    touch(taken, "someone's file");
    // Copying onto an existing name reports kNameTaken for the target, and the bytes already there
    // are kept, as the read below checks.
    const DbError existing = dbErrorOf([&] { copyTemplate(builtTemplate(), taken); });
    EXPECT_EQ(existing.number(), copyerr::kNameTaken);
    EXPECT_EQ(existing.file(), taken);
    QFile f(taken);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "someone's file");

    // No template, or no folder to copy into: reported, and no file is left.
    const DbError missing = dbErrorOf([&] { copyTemplate(dir.filePath("无模板"), dir.filePath("02-x")); });
    EXPECT_EQ(missing.number(), copyerr::kTemplateMissing);
    // A missing template is reported against the template's path, not the target's, and no target
    // file is made.
    EXPECT_EQ(missing.file(), dir.filePath("无模板"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("02-x")));
    const QString nowhere = dir.filePath("无此文件夹/03-x");
    EXPECT_EQ(dbErrorOf([&] { copyTemplate(builtTemplate(), nowhere); }).number(), copyerr::kCopyFailed);
    // Only the first copy and the hand-made file remain, so none of the failed copies left a
    // partial file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"00-配方表(2023年03月05日)", "01-配方表(2023年03月05日)"}));
}

TEST(FormulaDatabaseCheck, OnlyAFileWithTable配方Passes)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good");
    ASSERT_TRUE(makeFormulaDatabase(good));
    EXPECT_NO_THROW(checkFormulaDatabase(good));

    const QString empty = dir.filePath("empty");
    touch(empty);
    const QString other = dir.filePath("other");
    touch(other);
    // A valid database whose only table is 别的, so it opens but lacks table 配方.
    Database::open(other)->execute("CREATE TABLE 别的 (a TEXT)");
    const QString text = dir.filePath("text");
    // Two hundred bytes of 'x' are no database, so this fails at opening rather than at the table
    // lookup.
    touch(text, QByteArray(200, 'x'));

    struct Case {
        QString path;
        int number;
    } cases[] = {
        {empty, dberr::kTableNotFound},
        {other, dberr::kTableNotFound},
        {text, dberr::kCannotOpen},
        {dir.filePath("missing"), dberr::kFileNotFound},
        {dir.path(), dberr::kCannotOpen},
    };
    // Each error names the path that was checked, including the folder passed as a file.
    for (const Case& c : cases) {
        const DbError e = dbErrorOf([&] { checkFormulaDatabase(c.path); });
        EXPECT_EQ(e.number(), c.number) << c.path.toStdString();
        EXPECT_EQ(e.file(), c.path);
    }
    // The check changes nothing: the empty file stays empty.
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    // The message for an empty file states its size, and the folder gets a message of its own.
    EXPECT_EQ(dbErrorOf([&] { checkFormulaDatabase(empty); }).message(),
              QStringLiteral("数据库中没有表“配方”(文件是空的,0 字节)"));
    EXPECT_EQ(dbErrorOf([&] { checkFormulaDatabase(dir.path()); }).message(),
              QStringLiteral("这是一个文件夹,不是数据库文件"));
}

TEST(FormulaDatabaseCheck, TheTemplateAndTheInitialDatabaseNeverServeAsTheCurrentOne)
{
    // A program folder of its own, its fixed databases reached also through a link.
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("数据库/初始化和模板数据库及配方表各项名称"));
    const QString templ = fixedDatabasePath(dir.path(), kTemplateDatabase);
    const QString initial = fixedDatabasePath(dir.path(), kInitialDatabase);
    ASSERT_TRUE(QFile::copy(builtTemplate(), templ));
    ASSERT_TRUE(QFile::copy(builtTemplate(), initial));
    const QString link = formulaDatabasePath(dir.path(), "05-链接");
    // The link reaches the template under a database name, and the copy below is a separate file
    // with the same contents.
    ASSERT_TRUE(QFile::link(templ, link));
    const QString copy = formulaDatabasePath(dir.path(), "06-副本");
    ASSERT_TRUE(QFile::copy(templ, copy));
    protectFixedDatabases(dir.path());
    // After protectFixedDatabases the template, the initial database and the link to the template
    // are each refused with kCannotOpen, while the plain copy still passes the check at the end.
    for (const QString& path : {templ, initial, link}) {
        const DbError e = dbErrorOf([&] { checkFormulaDatabase(path); });
        EXPECT_EQ(e.number(), dberr::kCannotOpen) << path.toStdString();
        EXPECT_EQ(e.file(), path);
        // Read as records they are, written they are not.
        Recordset rs(Database::open(path), "配方");
        // Adding a record through a recordset on a protected file fails with kReadOnly.
        EXPECT_EQ(dbErrorNumberOf([&] { rs.addNew(); }), dberr::kReadOnly);
    }
    EXPECT_NO_THROW(checkFormulaDatabase(copy));
    // With both remedies true both pieces of advice are given, and the path is shown with native
    // separators.
    const QString message = noDatabaseMessage(QStringLiteral("添加"), copy, QStringLiteral("找不到数据库文件"), {true, true});
    EXPECT_EQ(message, "没有可用的配方数据库,不能添加!\n数据库文件:" + QDir::toNativeSeparators(copy) +
                           "\n找不到数据库文件\n请用“工具”菜单“选择数据库”中的“新建数据库”建立一个数据库,或在其中选择另一个数据库。");
}

// The refusal without a database advises only what can be done in the program folder: a
// new database where the template is there, the folder takes a write and the new file's
// path can be opened; another database where the folder lists one whose path can be.
TEST(DatabaseFiles, TheAdviceWithoutADatabaseIsOnlyWhatCanBeDone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString current = QStringLiteral("00-当前");
    const QString other = QStringLiteral("01-另一个");
    const QString templ = fixedDatabasePath(dir.path(), kTemplateDatabase);
    // Makes the parent folder first, since the template's folder does not exist yet in the new
    // program folder.
    const auto make = [&](const QString& path) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(QFile::copy(builtTemplate(), path));
    };
    make(templ);
    make(formulaDatabasePath(dir.path(), current));
    const QString folder = databaseFolder(dir.path());
    const QString createOnly = "\n请用“工具”菜单“选择数据库”中的“新建数据库”建立一个数据库。";
    const QString both = "\n请用“工具”菜单“选择数据库”中的“新建数据库”建立一个数据库,或在其中选择另一个数据库。";
    const QString chooseOnly = "\n请在“工具”菜单“选择数据库”中选择另一个数据库。";
    // The cases run in order and each change stays, so each starts from the folder the one before
    // left: current alone, then another added, then the template removed, then the other removed
    // too. The current database is never offered as the other one, so with it alone only creating
    // is advised.
    const struct {
        const char* what;
        std::function<void()> change;
        QString advice;
    } cases[] = {
        {"the current database alone", [] {}, createOnly},
        {"another database beside it", [&] { make(formulaDatabasePath(dir.path(), other)); }, both},
        {"the template gone", [&] { ASSERT_TRUE(QFile::remove(templ)); }, chooseOnly},
        {"the other database gone too", [&] { ASSERT_TRUE(QFile::remove(formulaDatabasePath(dir.path(), other))); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const QString message =
            noDatabaseMessage(QStringLiteral("添加"), formulaDatabasePath(dir.path(), current), QStringLiteral("找不到数据库文件"),
                              databaseRemedies(dir.path(), current));
        EXPECT_EQ(message, "没有可用的配方数据库,不能添加!\n数据库文件:" + formulaDatabasePath(dir.path(), current) +
                               "\n找不到数据库文件" + c.advice);
    }
    // A folder that takes no write makes no new database (the mode bits count for root too).
    make(templ);
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(databaseRemedies(dir.path(), current).create);
    // Write permission is restored, which also lets the temporary folder delete its files at the
    // end.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_TRUE(databaseRemedies(dir.path(), current).create);
}
