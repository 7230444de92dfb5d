// A database whose write was cut short (the program killed in the middle of a commit, a hot
// journal left beside the file): the write is undone before the file is used, whether the
// user chooses it, copies into it or the program starts on it; where the file truly cannot
// be written the message says that an interrupted write is waiting to be undone and why it
// cannot be. And a program killed while it adds the missing columns of an older database:
// the next switch to that database goes through without a false message.
#include "child_half.h"
#include "database/record_sources.h"
#include "folder_checksums.h"
#include "platform/database.h"
#include "platform/window/ui_data_control.h"
#include "record/columns.h"
#include "record/settings_columns.h"
#include "record/window/form2.h"
#include "stopping_writer.h"
#include "unusual_files.h"
#include "write_refusal_fixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

#include <map>
#include <memory>
#include <tuple>
#include <utility>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

const char kFileVariable[] = "TALVENOR_INTERRUPTED_FILE";
const char kFolderVariable[] = "TALVENOR_INTERRUPTED_FOLDER";

// ---------------------------------------------------------------- the child halves

// Another program's large change of the file, stopped in the middle of its commit (part of
// the new pages written, the journal of the old ones beside the file), to be killed there.
TEST(InterruptedWriteChildHalf, StopsInTheMiddleOfACommit)
{
    const QString file = qEnvironmentVariable(kFileVariable);
    ASSERT_FALSE(file.isEmpty()) << "the parent names the file";
    stopping_writer::stopAtWrite(QFileInfo(file).fileName(), 2);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_exec(db,
                 "BEGIN;"
                 "UPDATE 配方 SET 复合肥名称 = '改了一半';"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                 " INSERT INTO 配方 (配方编号, 备注) SELECT 1000 + i, hex(randomblob(1500)) FROM n;"
                 "COMMIT;",
                 nullptr, nullptr, nullptr);
    ADD_FAILURE() << "the commit ran to its end: " << sqlite3_errmsg(db);
}

// The program on the folder the parent names, switching to the older database it names:
// stopped in the middle of adding the missing columns, after the first page of the commit.
TEST(InterruptedWriteChildHalf, StopsInTheMiddleOfAnUpgrade)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    const QString name = qEnvironmentVariable(kFileVariable);
    ASSERT_FALSE(folder.isEmpty() || name.isEmpty()) << "the parent names the folder and the database";
    stopping_writer::stopAtWrite(name, 2);
    ScopedScriptedDialogs dialogs;
    Form1 form;
    form.state().programDir = folder;
    form.lifecycle().Form_Load();
    form.lifecycle().chengxukaishi();
    form.databaseMenus().chooseDatabase(name);
    ADD_FAILURE() << "the switch ran to its end: " << dialogs->messages().join('|').toStdString();
}

// ---------------------------------------------------------------- the parent

// Runs a child half of this file with the environment given until it says it has stopped in
// the middle of a commit, then kills it (kill -9).
void runUntilStoppedAndKill(const char* childHalf, const std::vector<std::pair<QString, QString>>& variables)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    startChildHalf(child, childHalf);
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    const QDeadlineTimer deadline(60000);
    while (!out.contains(stopping_writer::kStopped) && child.state() == QProcess::Running && !deadline.hasExpired()) {
        child.waitForReadyRead(1000);
        out += child.readAllStandardOutput();
    }
    const bool stopped = out.contains(stopping_writer::kStopped);
    child.kill();
    child.waitForFinished();
    ASSERT_TRUE(stopped) << "the child did not stop in its commit:\n"
                         << out.toStdString() << child.readAllStandardError().toStdString();
}

QString journalOf(const QString& file) { return file + "-journal"; }

// Every file of the folder but one, by its checksum.
std::map<QString, QByteArray> checksumsBut(const QString& folder, const QString& left)
{
    std::map<QString, QByteArray> sums = checksums(folder);
    sums.erase(QDir(folder).relativeFilePath(left));
    return sums;
}

// The window over the current database and the second one, which the sort indexes already
// hold (so that a switch to it writes nothing into it, and its bytes show what the undoing
// of the interrupted write left).
class InterruptedWriteTest : public WriteRefusalTest {
protected:
    void SetUp() override
    {
        WriteRefusalTest::SetUp();
        if (HasFatalFailure())
            return;
        addFormulaIndexes(second);
    }
    // The second database as a program killed in the middle of a large change leaves it:
    // part of the change written, the hot journal beside it.
    void interruptWriteIntoSecond()
    {
        const QByteArray whole = fileChecksum(second);
        runUntilStoppedAndKill("InterruptedWriteChildHalf.StopsInTheMiddleOfACommit", {{kFileVariable, second}});
        ASSERT_TRUE(QFileInfo(journalOf(second)).size() > 0) << "no journal was left";
        ASSERT_NE(fileChecksum(second), whole) << "no part of the change was written";
    }
};

class UndoneByUser : public InterruptedWriteTest, public ::testing::WithParamInterface<std::tuple<Way, User>> {};

// A file the program may write: the interrupted write is undone (the file holds again, to
// the byte, what it held before the write began, and the journal is gone), and the file is
// used without a message.
TEST_P(UndoneByUser, AnInterruptedWriteIsUndoneBeforeTheFileIsUsed)
{
    const auto [way, user] = GetParam();
    if (way == Way::StartUp)
        makeSecondCurrent();
    if (!startAs(user))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    const auto before = checksumsBut(folder, settingsFile);
    interruptWriteIntoSecond();
    dialogs->asked.clear();
    meetSecond(way);
    const QStringList asked = way == Way::Choose   ? QStringList{chooseQuestion()}
                              : way == Way::CopyTo ? QStringList{copyQuestion(kSecondDatabase)}
                                                   : QStringList{};
    EXPECT_EQ(dialogs->messages(), asked);
    EXPECT_FALSE(QFile::exists(journalOf(second)));
    EXPECT_EQ(checksumsBut(folder, settingsFile), before);
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), second);
    EXPECT_EQ(currentDatabase(), kSecondDatabase);
    EXPECT_EQ(editing(), way == Way::CopyTo);
}

INSTANTIATE_TEST_SUITE_P(Ways, UndoneByUser,
                         ::testing::Combine(::testing::Values(Way::Choose, Way::CopyTo, Way::StartUp),
                                            ::testing::Values(User::Root, User::Unprivileged)),
                         [](const ::testing::TestParamInfo<std::tuple<Way, User>>& info) {
                             return wayName(std::get<0>(info.param)) + "_" + userName(std::get<1>(info.param));
                         });

// The database reached through a link in the database folder, the file itself in a folder of
// its own elsewhere, with a write cut short beside it there: the write is undone there, as
// for any other file, and the file is used without a message.
class LinkedUndoneByUser : public InterruptedWriteTest, public ::testing::WithParamInterface<std::tuple<Way, User>> {
protected:
    void SetUp() override
    {
        InterruptedWriteTest::SetUp();
        if (HasFatalFailure())
            return;
        elsewhere = dir.path() + "/别处";
        real = elsewhere + "/真正的库";
        ASSERT_TRUE(QDir().mkdir(elsewhere));
        ASSERT_EQ(::rename(QFile::encodeName(second).constData(), QFile::encodeName(real).constData()), 0);
        ASSERT_TRUE(unusual_files::makeSymlink(real, second));
    }
    QString elsewhere, real;
};

TEST_P(LinkedUndoneByUser, AnInterruptedWriteBesideTheFileALinkLeadsToIsUndone)
{
    const auto [way, user] = GetParam();
    if (way == Way::StartUp)
        makeSecondCurrent();
    if (!startAs(user))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    const auto before = checksumsBut(folder, settingsFile);
    const auto realBefore = checksums(elsewhere);
    const QByteArray whole = fileChecksum(real);
    runUntilStoppedAndKill("InterruptedWriteChildHalf.StopsInTheMiddleOfACommit", {{kFileVariable, real}});
    ASSERT_TRUE(QFileInfo(journalOf(real)).size() > 0) << "no journal was left";
    ASSERT_NE(fileChecksum(real), whole) << "no part of the change was written";
    dialogs->asked.clear();
    meetSecond(way);
    const QStringList asked = way == Way::Choose   ? QStringList{chooseQuestion()}
                              : way == Way::CopyTo ? QStringList{copyQuestion(kSecondDatabase)}
                                                   : QStringList{};
    EXPECT_EQ(dialogs->messages(), asked);
    EXPECT_FALSE(QFile::exists(journalOf(real)));
    EXPECT_EQ(checksums(elsewhere), realBefore);
    EXPECT_EQ(checksumsBut(folder, settingsFile), before);
    EXPECT_TRUE(QFileInfo(second).isSymLink());
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), second);
    EXPECT_EQ(currentDatabase(), kSecondDatabase);
    EXPECT_EQ(editing(), way == Way::CopyTo);
    // The record copied in lands in the file the link leads to.
    if (way == Way::CopyTo) {
        ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join('|').toStdString();
        EXPECT_TRUE(QFileInfo(second).isSymLink());
        EXPECT_EQ(formulaRecords(real).size(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, LinkedUndoneByUser,
                         ::testing::Combine(::testing::Values(Way::Choose, Way::CopyTo, Way::StartUp),
                                            ::testing::Values(User::Root, User::Unprivileged)),
                         [](const ::testing::TestParamInfo<std::tuple<Way, User>>& info) {
                             return wayName(std::get<0>(info.param)) + "_" + userName(std::get<1>(info.param));
                         });

// What cannot be written: the file, or the folder the journal's undoing works in.
enum class Unwritable { File, Folder };

class KeptByUser : public InterruptedWriteTest,
                   public ::testing::WithParamInterface<std::tuple<Way, Unwritable, User>> {};

// A file the program may not write: nothing is written, the file and its journal stay as
// they are, and the message says that an interrupted write waits to be undone and why it
// cannot be; the window stays where it was (at the start-up, without a database).
TEST_P(KeptByUser, AnInterruptedWriteThatCannotBeUndoneIsToldAndNothingIsWritten)
{
    const auto [way, unwritable, user] = GetParam();
    if (way == Way::StartUp)
        makeSecondCurrent();
    if (!startAs(user))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    interruptWriteIntoSecond();
    setMode(unwritable == Unwritable::File ? second : folder,
            unwritable == Unwritable::File ? kReadOnlyFile : kReadOnlyFolder);
    const auto before = checksums(folder);
    dialogs->asked.clear();
    meetSecond(way);
    const QString words = unwritable == Unwritable::File
                              ? "数据库文件有一次中断的写入等待撤消,但数据库文件是只读的,不能写入"
                              : "数据库文件有一次中断的写入等待撤消,但数据库文件所在的文件夹是只读的,不能写入"
                                "(写入时要在其中建立临时文件)";
    const QString details = "\n数据库文件:" + second + "\n" + words;
    const QStringList told =
        way == Way::Choose   ? QStringList{"shujuku1_Click(Index As Integer)错误,错误号:3027" + details}
        : way == Way::CopyTo ? QStringList{copyNotMade(details + "(错误号:3027)")}
            : QStringList{"paixu_Click_出现错误!错误号:3027" + details};
    EXPECT_EQ(dialogs->messages(), told);
    EXPECT_EQ(checksums(folder), before);
    if (way == Way::StartUp) {
        EXPECT_EQ(form->databaseMenus().Data1()->recordset(), nullptr);
    } else {
        EXPECT_FALSE(editing());
        EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
        EXPECT_EQ(currentDatabase(), kShippedDatabase);
    }
    // Writable again, the same way undoes the write and uses the file.
    setMode(unwritable == Unwritable::File ? second : folder,
            unwritable == Unwritable::File ? kWritableFile : kWritableFolder);
    if (way == Way::Choose || way == Way::CopyTo) {
        dialogs->asked.clear();
        meetSecond(way);
        EXPECT_EQ(dialogs->messages().size(), 1) << dialogs->messages().join("|").toStdString();
        EXPECT_FALSE(QFile::exists(journalOf(second)));
        EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), second);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, KeptByUser,
                         ::testing::Combine(::testing::Values(Way::Choose, Way::CopyTo, Way::StartUp),
                                            ::testing::Values(Unwritable::File, Unwritable::Folder),
                                            ::testing::Values(User::Root, User::Unprivileged)),
                         [](const ::testing::TestParamInfo<std::tuple<Way, Unwritable, User>>& info) {
                             return wayName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == Unwritable::File ? "_readOnlyFile_" : "_readOnlyFolder_") +
                                    userName(std::get<2>(info.param));
                         });

// The journal itself may be beyond the user's reach: another user's program was killed in
// the middle of its write, and its journal, which the engine must rewrite to undo the
// write, is that user's. The file and the folder are the user's own; the message names the
// journal, and nothing is written.
TEST_F(InterruptedWriteTest, AJournalTheUserCannotWriteIsNamedAndNothingIsWritten)
{
    if (!startAs(User::Unprivileged) || !asNobody)
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    interruptWriteIntoSecond();
    asNobody->restore();
    ASSERT_EQ(::chown(QFile::encodeName(journalOf(second)).constData(), 0, 0), 0);
    setMode(journalOf(second), kReadOnlyFile | QFile::WriteOwner);
    asNobody = std::make_unique<other_user::AsNobody>();
    ASSERT_TRUE(asNobody->active());
    const auto before = checksums(folder);
    dialogs->asked.clear();
    meetSecond(Way::Choose);
    EXPECT_EQ(dialogs->messages(),
              QStringList({"shujuku1_Click(Index As Integer)错误,错误号:3027\n数据库文件:" + second +
                                                 "\n数据库文件有一次中断的写入等待撤消,但旁边记录这次写入的日志文件“" +
                                                 kSecondDatabase + "-journal”不能写入"}));
    EXPECT_EQ(checksums(folder), before);
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
}

// Killed while a switch adds the two columns an older database lacks (182 of 184): the next
// switch to it, in another instance, undoes the cut write, adds the columns and goes through
// with no message but its question; no record changed.
TEST_F(InterruptedWriteTest, AProgramKilledWhileUpgradingADatabaseLeavesItToBeSwitchedTo)
{
    ASSERT_TRUE(startAs(User::Root));
    runOnScratchDatabase(second, "ALTER TABLE 配方 DROP COLUMN 实际其他养分含量; ALTER TABLE 配方 DROP COLUMN 实际氯离子含量");
    ASSERT_EQ(Database::open(second)->tableColumns("配方").size(), kFormulaColumnCount - 2);
    const QStringList records = formulaRecords(second);
    const QByteArray whole = fileChecksum(second);
    runUntilStoppedAndKill("InterruptedWriteChildHalf.StopsInTheMiddleOfAnUpgrade",
                           {{kFolderVariable, dir.path()}, {kFileVariable, kSecondDatabase}});
    ASSERT_TRUE(QFileInfo(journalOf(second)).size() > 0) << "no journal was left";
    ASSERT_NE(fileChecksum(second), whole) << "no part of the upgrade was written";

    dialogs->asked.clear();
    meetSecond(Way::Choose);
    EXPECT_EQ(dialogs->messages(), QStringList{chooseQuestion()});
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), second);
    EXPECT_FALSE(QFile::exists(journalOf(second)));
    EXPECT_EQ(Database::open(second)->tableColumns("配方").size(), kFormulaColumnCount);
    QStringList completed;
    for (const QString& r : records)
        completed << r + "|<null>|<null>";
    EXPECT_EQ(formulaRecords(second), completed);
}

}  // namespace
