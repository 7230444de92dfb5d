// A database that cannot take a write, met by the main window: the edit menu refuses before
// anything starts, a file made read-only during an edit keeps the edit and what was typed,
// and a copy to another database that is not made says so, with the reason and the file,
// and leaves the window where the copy began. Run as root (the files' mode bits decide) and
// as an unprivileged user (the process's access decides too).
#include "database/database_files.h"
#include "database/record_edit_rules.h"
#include "database/scratch_formulas.h"
#include "folder_checksums.h"
#include "other_user.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/store_failures.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/columns.h"
#include "record/window/form2.h"
#include "record/settings_columns.h"
#include "record/window/sheet_binder.h"
#include "scratch_database.h"
#include "write_refusal_fixture.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include <pwd.h>
#include <sys/mount.h>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

class ByUser : public WriteRefusalTest, public ::testing::WithParamInterface<User> {};

// What a copy to the second database that is not made tells: a fault of the target itself is
// known before the question, which is not asked; one met by the switch (the settings, the
// target's reading once switched to) comes after it.
QStringList toldOfCopyNotMade(const WriteRefusalTest::CopyToFault& c)
{
    const QString notMade = "复制到_出现错误!请检查...\n当前记录没有复制到“" + kSecondDatabase + "”数据库。" + c.details;
    if (c.details.contains("设置“") || c.details.contains("注入的故障"))
        return {"  确实要使用并将当前记录复制到:\r\"" + kSecondDatabase + "\"\r数据库吗?", notMade};
    return {notMade};
}

// Add, copy, modify and delete on a file or folder that cannot take a write are refused
// before anything starts, with the message a refused save gives; so is a new database in a
// read-only folder.
TEST_P(ByUser, TheEditMenuIsRefusedBeforeEditStateOnAReadOnlyFileOrFolder)
{
    if (!startAs(GetParam()))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    const struct {
        QString unwritable;
        QFile::Permissions readOnly, writable;
        const char* words;
    } places[] = {
        {shipped, kReadOnlyFile, kWritableFile, "数据库文件是只读的,不能写入"},
        {folder, kReadOnlyFolder, kWritableFolder, "数据库文件所在的文件夹是只读的,不能写入(写入时要在其中建立临时文件)"},
    };
    const struct {
        int item;
        const char* operation;
    } operations[] = {{0, "添加"}, {1, "复制"}, {3, "修改"}, {5, "删除"}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.words);
        setMode(place.unwritable, place.readOnly);
        const auto before = checksums(folder);
        form->sheet().Check1()[1]->setValue(1);
        for (const auto& op : operations) {
            SCOPED_TRACE(op.operation);
            dialogs->asked.clear();
            form->menus().bianji()[std::size_t(op.item)]->trigger();
            EXPECT_EQ(dialogs->messages(),
                      QStringList({QString::fromUtf8(op.operation) + "_出现错误!请检查...\n数据库文件:" + shipped + "\n" +
                                   QString::fromUtf8(place.words)}));
            EXPECT_FALSE(editing());
            EXPECT_EQ(rs().editMode(), Recordset::EditMode::None);
            EXPECT_EQ(rs().recordCount(), 3);
            EXPECT_EQ(form->binder().read().peifangbianhao, "5");
            EXPECT_EQ(form->sheet().Check1()[1]->value(), 1);   // nothing of the operation started
        }
        if (place.unwritable == folder) {
            dialogs->asked.clear();
            const QString made = form->databaseMenus().databasePath(
                freeDatabaseName(folder, int(form->databaseMenus().shujuku1().size()) - 2, QDate::currentDate()));
            form->databaseMenus().shujuku1()[0]->trigger();   // 新建数据库
            EXPECT_EQ(dialogs->messages(), QStringList{"shujuku1_Click(Index As Integer)错误,错误号:3027\n数据库文件:" +
                                                       made + "\n数据库文件夹是只读的,不能在其中新建数据库"});
            EXPECT_FALSE(QFile::exists(made));
            EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
        }
        EXPECT_EQ(checksums(folder), before);
        setMode(place.unwritable, place.writable);
    }
    // Writable again: the same commands start.
    dialogs->asked.clear();
    form->menus().bianji()[0]->trigger();
    EXPECT_EQ(dialogs->messages(), QStringList({"确实要_添加_吗?"}));
    EXPECT_TRUE(editing());
}

// A file made read-only while a record is edited: the save is refused with the read-only
// message, nothing is written, the edit and everything typed stay; made writable again, the
// same save stores the record.
TEST_P(ByUser, AFileMadeReadOnlyDuringAnEditKeepsTheEditUntilItCanBeSaved)
{
    if (!startAs(GetParam()))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    for (int item : {3, 0}) {   // modify, add
        SCOPED_TRACE(item);
        form->menus().bianji()[std::size_t(item)]->trigger();
        ASSERT_TRUE(editing());
        form->sheet().fuhefeimingcheng()->setText("输入的");
        form->sheet().mingcheng()[3]->setText("氯化钾");
        setMode(shipped, kReadOnlyFile);
        const auto before = checksums(folder);
        dialogs->asked.clear();
        EXPECT_FALSE(form->recordEditing().baocun_Click());
        EXPECT_EQ(dialogs->messages(), QStringList{"保存_出现错误!请检查...\n数据库文件:" + shipped +
                                                   "\n数据库文件是只读的,不能写入\n输入的内容没有保存,仍在表上。"});
        EXPECT_TRUE(editing());
        EXPECT_EQ(form->sheet().fuhefeimingcheng()->text(), "输入的");
        EXPECT_EQ(form->sheet().mingcheng()[3]->text(), "氯化钾");
        EXPECT_EQ(checksums(folder), before);
        setMode(shipped, kWritableFile);
        ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join("|").toStdString();
        EXPECT_FALSE(editing());
        EXPECT_EQ(form->binder().read().fuhefeimingcheng, "输入的");
        EXPECT_EQ(form->binder().read().mingcheng[3], "氯化钾");
    }
    EXPECT_EQ(rs().recordCount(), 4);
}

// A copy to an older database (182 of its 184 columns) that cannot be made leaves the
// whole folder as it was: the target keeps its format (the columns it lacks are added only
// by a copy that goes through), the settings keep the database they named.
TEST_P(ByUser, ACopyToThatIsNotMadeLeavesAnOlderTargetAsItWas)
{
    runOnScratchDatabase(second, "ALTER TABLE 配方 DROP COLUMN 实际其他养分含量; ALTER TABLE 配方 DROP COLUMN 实际氯离子含量");
    if (!startAs(GetParam()))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    const QString settings = form->settings().form2()->settingsPath();
    const CopyToFault cases[] = {
        {"read-only settings", [&] { setMode(settings, kReadOnlyFile); },
         "\n设置“Form1数据库名称”没有保存\n数据库文件:" + settings + "\n数据库文件是只读的,不能写入(错误号:3027)",
         [&] { setMode(settings, kWritableFile); }},
        fullDiskAtTheSettings(),
        numberTooWideForTheTarget(),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rs().moveFirst();
        c.fault();
        const auto before = checksums(dir.path());
        dialogs->asked.clear();
        QAction* copy = copyItem();
        ASSERT_NE(copy, nullptr);
        copy->trigger();
        EXPECT_EQ(checksums(dir.path()), before);
        c.undo();
        EXPECT_EQ(dialogs->messages(), toldOfCopyNotMade(c));
        expectWhereTheCopyBegan();
        EXPECT_EQ(Database::open(second)->tableColumns("配方").size(), kFormulaColumnCount - 2);
    }
    // The copy that goes through completes the target.
    dialogs->asked.clear();
    copyItem()->trigger();
    EXPECT_EQ(dialogs->messages(), QStringList({copyQuestion(kSecondDatabase)}));
    EXPECT_TRUE(editing());
    EXPECT_EQ(Database::open(second)->tableColumns("配方").size(), kFormulaColumnCount);
}

INSTANTIATE_TEST_SUITE_P(Users, ByUser, ::testing::Values(User::Root, User::Unprivileged),
                         [](const ::testing::TestParamInfo<User>& info) { return userName(info.param); });

// Every way a copy to another database can fail before its record is pending: one message
// says that the copy was not made, why and in which file, and the window stays on the
// database and the record the copy began on; the target is left as it was.
TEST_F(WriteRefusalTest, EveryFailedCopyToSaysTheCopyWasNotMadeAndStaysWhereItBegan)
{
    ASSERT_TRUE(startAs(User::Root));
    const QString settings = form->settings().form2()->settingsPath();
    const CopyToFault cases[] = {   // each made after the menus were built
        {"read-only target", [&] { setMode(second, kReadOnlyFile); },
         "\n数据库文件:" + second + "\n数据库文件是只读的,不能写入(错误号:3027)",
         [&] { setMode(second, kWritableFile); }},
        {"missing target", [&] { QFile::rename(second, second + "-走了"); },
         "\n数据库文件:" + second + "\n找不到数据库文件(错误号:3024)",
         [&] { QFile::rename(second + "-走了", second); }},
        fullDiskAtTheSettings(),
        {"target unreadable once switched to",
         [&] {
             setStoreFailureHook([this](StoreStep step, const QString& file) {
                 if (step == StoreStep::Requery && file == second)
                     throw DbError(dberr::kEngine, QStringLiteral("注入的故障"), file);
             });
         },
         "\n数据库文件:" + second + "\n注入的故障(错误号:3146)", [] { setStoreFailureHook(nullptr); }},
        numberTooWideForTheTarget(),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rs().moveFirst();
        QAction* copy = copyItem();
        ASSERT_NE(copy, nullptr);
        c.fault();
        const bool targetThere = QFile::exists(second);
        const QStringList target = targetThere ? formulaRecords(second) : QStringList();
        dialogs->asked.clear();
        copy->trigger();
        if (targetThere) {
            EXPECT_EQ(formulaRecords(second), target);
        }
        c.undo();
        EXPECT_EQ(dialogs->messages(), toldOfCopyNotMade(c));
        expectWhereTheCopyBegan();
    }
    // Nothing of the failures stays: the same copy is made now.
    dialogs->asked.clear();
    QAction* copy = copyItem();
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    EXPECT_EQ(dialogs->messages(), QStringList({copyQuestion(kSecondDatabase)}));
    EXPECT_TRUE(editing());
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), second);
}

// A target another program holds locked is waited for about a second, then refused the
// same way.
TEST_F(WriteRefusalTest, ACopyToALockedDatabaseSaysItIsLocked)
{
    ASSERT_TRUE(startAs(User::Root));
    OtherProgramLock lock(second);
    QAction* copy = copyItem();
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    lock.release();
    EXPECT_EQ(dialogs->messages(),
              QStringList{copyNotMade("\n数据库文件:" + second + "\n数据库文件正被其他程序锁定,请稍后再试(错误号:3218)")});
    expectWhereTheCopyBegan();
}

// The program folder on a small file system of its own that is then filled: the copy's
// switch cannot store the name of the database it switches to.
class FullDiskTest : public WriteRefusalTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        mounted = ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=2m") == 0;
        if (!mounted)
            GTEST_SKIP() << "cannot mount a small file system here (" << std::strerror(errno)
                         << "); the copy-to test with an injected full disk stands for it";
        WriteRefusalTest::SetUp();
    }
    void TearDown() override
    {
        WriteRefusalTest::TearDown();
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    // Fills the file system to its last byte.
    void fill()
    {
        QFile filler(dir.path() + "/填满");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
    }
    bool mounted = false;
};

TEST_F(FullDiskTest, ACopyToOnAFullDiskSaysTheCopyWasNotMade)
{
    ASSERT_TRUE(startAs(User::Root));
    fill();
    const auto before = checksums(folder);
    QAction* copy = copyItem();
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    EXPECT_EQ(dialogs->messages(),
              QStringList({copyQuestion(kSecondDatabase),
                           copyNotMade("\n设置“Form1数据库名称”没有保存\n数据库文件:" +
                                       form->settings().form2()->settingsPath() + "\n磁盘已满,不能写入(错误号:3146)")}));
    expectWhereTheCopyBegan();
    EXPECT_EQ(checksums(folder), before);
    QFile::remove(dir.path() + "/填满");
}

}  // namespace
