// Databases changed under the running program as a plant's tools change them: the current
// database replaced by another file renamed over it (as sync and backup tools write), while
// a record is shown and while one is edited; an older database that another program holds
// locked while the program switches to it, copies into it or starts on it. The window always
// shows the record of the file at the database's name, and no database is left on which
// every save fails.
#include "database/record_sources.h"
#include "database/scratch_formulas.h"
#include "folder_checksums.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/columns.h"
#include "record/window/form2.h"
#include "record/window/sheet_binder.h"
#include "scratch_database.h"
#include "write_refusal_fixture.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>

#include <cstdio>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

// Another program's connection that holds the file's write lock (a transaction begun for
// writing and not ended) until it is let go; readers go on reading.
class WriteLock {
public:
    explicit WriteLock(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() { release(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool held() const { return held_; }
    void release()
    {
        if (db_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db_);
        }
        db_ = nullptr;
        held_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// ------------------------------------------------------------------ a file renamed over

const QString kChangedByOther = "记录已被其他程序修改\n输入的内容没有保存;取消后可以看到现在保存的记录";

// The current database (formulas 5, 41 and 7 by date, the file's rows 1 to 3), the window on
// formula 5, as the user the test names.
class ReplacedDatabaseTest : public WriteRefusalTest, public ::testing::WithParamInterface<User> {
protected:
    // Another file renamed over the current database: a copy of it, changed by `sql`, written
    // beside it under a name the program does not list and renamed over it.
    void renameOver(const QString& sql) { renameChangedCopyOver(shipped, folder + "/.同步中", sql); }
    QString storedName(const QString& number) { return stored("复合肥名称", number); }
    QString stored(const QString& column, const QString& number)
    {
        QString value = "<none>";
        Database::open(shipped, Database::Mode::ReadOnly)
            ->forEachRow("SELECT \"" + column + "\" FROM 配方 WHERE trim(配方编号) = ?1", {number},
                         [&value](const std::vector<FieldValue>& row) { value = row[0].value_or("<null>"); });
        return value;
    }
    QString notice(const QString& shown)
    {
        return "数据库文件已被另一个文件替换(被移走或改名后,又放入了同名的文件),现在使用的是这个名称下的新文件。\n数据库文件:" +
               shipped + "\n" + shown;
    }
    // A save refused: nothing written since `before`, the edit going on with what was typed.
    void expectEditKept(const std::map<QString, QByteArray>& before)
    {
        EXPECT_EQ(checksums(folder), before);
        EXPECT_TRUE(editing());
        EXPECT_EQ(form->sheet().fuhefeimingcheng()->text(), "输入的名称");
    }
    void modify()
    {
        form->menus().bianji()[3]->trigger();
        ASSERT_TRUE(editing()) << dialogs->messages().join('|').toStdString();
        form->sheet().fuhefeimingcheng()->setText("输入的名称");
    }
};

// A record shown: the next command (a move, 修改) opens the file now at the name, shows the
// same record as that file holds it, and says so once; what follows works on that file.
TEST_P(ReplacedDatabaseTest, TheNextCommandShowsTheSameRecordOfTheFileNowAtTheName)
{
    if (!startAs(GetParam()))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    ASSERT_EQ(form->binder().read().peifangbianhao, "5");
    renameOver("UPDATE 配方 SET 备注 = '新文件里的' WHERE trim(配方编号) = '5';"
               "INSERT INTO 配方 (配方编号, 复合肥名称, 年, 月, 日) VALUES ('90', '早先的', '2023', ' 1', ' 1')");
    const auto before = checksums(folder);
    dialogs->asked.clear();
    form->databaseMenus().Data1()->navigateNext();
    EXPECT_EQ(dialogs->messages(), QStringList{notice("显示的是新文件中的同一个记录。")});
    EXPECT_EQ(form->binder().read().peifangbianhao, "5");
    EXPECT_EQ(form->binder().read().beizhu_Text, "新文件里的");
    // A new record is numbered after the largest number of the new file.
    EXPECT_EQ(form->state().database.bianhaomax, 90);
    // Said once: the next move moves.
    dialogs->asked.clear();
    form->databaseMenus().Data1()->navigateNext();
    EXPECT_EQ(dialogs->messages(), QStringList());
    EXPECT_EQ(form->binder().read().peifangbianhao, "41");
    EXPECT_EQ(checksums(folder), before);

    // Replaced again while 41 is shown, this time without it: 修改 shows the record that
    // followed it, says so and modifies nothing; the edit begun there then is stored in the
    // new file.
    renameOver("DELETE FROM 配方 WHERE trim(配方编号) = '41'");
    dialogs->asked.clear();
    form->menus().bianji()[3]->trigger();
    EXPECT_EQ(dialogs->messages(),
              QStringList({notice("原来显示的记录在新文件中已没有,显示的是新文件中与它最近的记录。"),
                           "修改_出现错误!请检查...\n数据库文件:" + shipped + "\n开始修改时显示的配方在新文件中已没有,没有修改"}));
    EXPECT_FALSE(editing());
    EXPECT_EQ(form->binder().read().peifangbianhao, "7");
    dialogs->asked.clear();
    modify();
    EXPECT_EQ(dialogs->messages(), QStringList{"确实要_修改_吗?"});
    dialogs->asked.clear();
    ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join('|').toStdString();
    EXPECT_EQ(dialogs->messages(), QStringList{"确实要_保存_吗?"});
    EXPECT_EQ(storedName("7"), "输入的名称");
    EXPECT_EQ(stored("备注", "5"), "新文件里的");
    EXPECT_EQ(storedName("41"), "<none>");
}

// A record in edit: the save opens the file now at the name and checks the record there as it
// checks another program's change: stored when the new file holds it as the edit began from
// it, refused (nothing written, the typed values kept) when it holds it otherwise.
TEST_P(ReplacedDatabaseTest, AnEditsSaveIsCheckedAgainstTheRecordOfTheNewFile)
{
    if (!startAs(GetParam()))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    const QString keptNotice = notice("输入的内容都保留着;保存时与新文件中的这个记录比较,它与开始修改时不同就不能保存。");
    // The same record, another one changed: stored.
    modify();
    renameOver("UPDATE 配方 SET 复合肥名称 = '别的记录' WHERE trim(配方编号) = '41'");
    dialogs->asked.clear();
    ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join('|').toStdString();
    EXPECT_EQ(dialogs->messages(), QStringList({keptNotice, "确实要_保存_吗?"}));
    EXPECT_EQ(storedName("5"), "输入的名称");
    EXPECT_EQ(storedName("41"), "别的记录");
    EXPECT_EQ(form->binder().read().fuhefeimingcheng, "输入的名称");

    // The record itself changed in the new file: refused, nothing written, the edit kept.
    form->databaseMenus().Data1()->recordset()->moveFirst();
    ASSERT_EQ(form->binder().read().peifangbianhao, "5");
    modify();
    renameOver("UPDATE 配方 SET 备注 = '新文件里的' WHERE trim(配方编号) = '5'");
    const auto before = checksums(folder);
    dialogs->asked.clear();
    EXPECT_FALSE(form->recordEditing().baocun_Click());
    EXPECT_EQ(dialogs->messages(),
              QStringList({keptNotice, "保存_出现错误!请检查...\n数据库文件:" + shipped + "\n" + kChangedByOther}));
    expectEditKept(before);
    // Cancelled, the window shows the record as the new file holds it.
    dialogs->asked.clear();
    ASSERT_TRUE(form->recordEditing().quxiao_Click());
    EXPECT_EQ(dialogs->messages(), QStringList{"确实要_取消_吗?"});
    EXPECT_EQ(form->binder().read().beizhu_Text, "新文件里的");
    EXPECT_EQ(stored("备注", "5"), "新文件里的");
}

// An older file (without the last two columns) renamed over the database while a record is
// edited whose stored record holds values in those columns: the file never held them, so they
// are no change of another program's. The save gives the file the columns it lacks and stores
// every typed value, in those columns what the edit shows, without naming a missing field; a
// column the older file does hold that differs still refuses the save.
TEST_P(ReplacedDatabaseTest, AnOlderFileRenamedOverAnEditTakesTheWholeRecord)
{
    const struct {
        const char* what;
        const char* typedChloride;   // nullptr: the stored value left as shown
        const char* alsoInOlderFile;  // a further change of the older file
        bool refused;
    } cases[] = {
        {"the newest columns as stored", nullptr, "", false},
        {"a value typed into one of them", "1.5", "", false},
        {"another column differs", nullptr, "; UPDATE 配方 SET 备注 = '别处改的' WHERE trim(配方编号) = '5'", true},
    };
    const auto storedColumn = [this](const char* column) {
        QString value = "<none>";
        Database::open(shipped, Database::Mode::ReadOnly)
            ->forEachRow(QStringLiteral("SELECT %1 FROM 配方 WHERE trim(配方编号) = '5'").arg(column), {},
                         [&value](const std::vector<FieldValue>& row) { value = row[0].value_or("<null>").trimmed(); });
        return value;
    };
    if (!startAs(GetParam()))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runOnScratchDatabase(shipped, "UPDATE 配方 SET 实际氯离子含量 = '  0.5', 实际其他养分含量 = '  2.0', 备注 = '原来的' "
                                      "WHERE trim(配方编号) = '5'");
        rs().moveFirst();
        ASSERT_EQ(form->binder().read().peifangbianhao, "5");
        const QString nameBefore = storedName("5");
        modify();
        if (c.typedChloride) {
            SheetValue v = form->binder().read();
            v.shilvlizi = c.typedChloride;
            form->binder().write(v);
        }
        renameOver(QStringLiteral("ALTER TABLE 配方 DROP COLUMN 实际其他养分含量; ALTER TABLE 配方 DROP COLUMN 实际氯离子含量") +
                   c.alsoInOlderFile);
        dialogs->asked.clear();
        const QStringList toldFirst{notice("输入的内容都保留着;保存时与新文件中的这个记录比较,它与开始修改时不同就不能保存。"),
                                    "确实要_保存_吗?"};
        if (c.refused) {
            EXPECT_FALSE(form->recordEditing().baocun_Click());
            EXPECT_EQ(dialogs->messages(), QStringList({toldFirst[0], "保存_出现错误!请检查...\n数据库文件:" + shipped +
                                                                          "\n" + kChangedByOther}));
            EXPECT_TRUE(editing());
            EXPECT_EQ(storedColumn("备注"), "别处改的");
            EXPECT_EQ(storedName("5"), nameBefore);
            ASSERT_TRUE(form->recordEditing().quxiao_Click());
            continue;
        }
        ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join('|').toStdString();
        EXPECT_EQ(dialogs->messages(), toldFirst);
        EXPECT_EQ(Database::open(shipped, Database::Mode::ReadOnly)->tableColumns("配方").size(), kFormulaColumnCount);
        EXPECT_EQ(storedName("5"), "输入的名称");
        EXPECT_EQ(storedColumn("实际氯离子含量"), c.typedChloride ? c.typedChloride : "0.5");
        EXPECT_EQ(storedColumn("实际其他养分含量"), "2.0");
        EXPECT_EQ(storedColumn("备注"), "原来的");
        EXPECT_FALSE(editing());
    }
}

// A file renamed over the database while a record is added or copied, the new record then
// cancelled: the cancel says once that the file was replaced and shows the record its notice
// names (the nearest, the one the edit began on being gone); the next move says nothing more.
TEST_P(ReplacedDatabaseTest, TheCancelOfAnAddOrACopyTellsOfAFileRenamedOver)
{
    if (!startAs(GetParam()))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    const struct {
        const char* what;
        int item;   // of the edit menu
    } cases[] = {{"添加", 0}, {"复制", 1}};
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rs().moveLast();
        ASSERT_EQ(form->binder().read().peifangbianhao, "7");
        form->menus().bianji()[std::size_t(c.item)]->trigger();
        ASSERT_TRUE(editing()) << dialogs->messages().join('|').toStdString();
        // Record 7 gone from the file renamed over, record 5 changed there.
        renameOver(QStringLiteral("DELETE FROM 配方 WHERE trim(配方编号) = '7';"
                                  "UPDATE 配方 SET 复合肥名称 = '第%1个新文件' WHERE trim(配方编号) = '41'")
                       .arg(++round));
        dialogs->asked.clear();
        ASSERT_TRUE(form->recordEditing().quxiao_Click());
        EXPECT_EQ(dialogs->messages(),
                  QStringList({"确实要_取消_吗?", notice("原来显示的记录在新文件中已没有,显示的是新文件中与它最近的记录。")}));
        EXPECT_FALSE(editing());
        EXPECT_EQ(form->binder().read().peifangbianhao, "41");
        EXPECT_EQ(form->binder().read().fuhefeimingcheng, QStringLiteral("第%1个新文件").arg(round));
        EXPECT_EQ(rs().recordCount(), 2);
        dialogs->asked.clear();
        form->databaseMenus().Data1()->navigatePrevious();
        EXPECT_EQ(dialogs->messages(), QStringList());
        EXPECT_EQ(form->binder().read().peifangbianhao, "5");
        // The next round's file holds record 7 again.
        runOnScratchDatabase(shipped, "INSERT INTO 配方 (配方编号, 复合肥名称, 年, 月, 日) VALUES ('7', '丙', '2024', ' 1', ' 3')");
        form->databaseMenus().xunzhaobianhaomax_and_chongzhichaxuncaidan();
    }
}

// The record being modified gone from a file renamed over the database: the notice says that
// it cannot be saved, and every 保存 after it says so again without asking first; nothing is
// written, the typed values stay until the cancel shows the new file's record.
TEST_P(ReplacedDatabaseTest, ASaveOfARecordGoneFromTheNewFileAsksNothing)
{
    if (!startAs(GetParam()))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    modify();
    renameOver("DELETE FROM 配方 WHERE trim(配方编号) = '5'");
    const auto before = checksums(folder);
    const QString refused = "保存_出现错误!请检查...\n数据库文件:" + shipped +
                            "\n正在修改的记录在新文件中已没有,不能保存;取消后可以看到新文件中的记录。"
                            "\n输入的内容没有保存,仍在表上。";
    dialogs->asked.clear();
    EXPECT_FALSE(form->recordEditing().baocun_Click());
    EXPECT_EQ(dialogs->messages(),
              QStringList({notice("输入的内容都保留着,但正在修改的记录在新文件中已没有,不能保存;取消后可以看到新文件中的记录。"),
                           refused}));
    dialogs->asked.clear();
    EXPECT_FALSE(form->recordEditing().baocun_Click());
    EXPECT_EQ(dialogs->messages(), QStringList{refused});
    expectEditKept(before);
    dialogs->asked.clear();
    ASSERT_TRUE(form->recordEditing().quxiao_Click());
    EXPECT_EQ(dialogs->messages(), QStringList{"确实要_取消_吗?"});
    EXPECT_EQ(rs().recordCount(), 2);
    EXPECT_EQ(form->binder().read().peifangbianhao, "41");   // the nearest, as the notice said
}

// Every record command begins on the file now at the name: it says once that the file was
// replaced, with the record shown, before its own first question.
TEST_F(ReplacedDatabaseTest, EveryRecordCommandBeginsOnTheFileNowAtTheName)
{
    ASSERT_TRUE(startAs(User::Root));
    const struct {
        const char* what;
        std::function<void()> command;
        QString ownFirst;   // the command's own first message ("" for none)
    } cases[] = {
        {"删除", [&] { form->menus().bianji()[5]->trigger(); }, "确实要_删除_吗?"},
        {"排序", [&] { form->databaseMenus().sortFromMenu(kSortByName); }, ""},
        {"查询", [&] { form->queryMenus().chakanbianhao_Click(); }, ""},
        {"复制到", [&] { copyItem()->trigger(); }, copyQuestion(kSecondDatabase)},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(editing());
        renameOver(QStringLiteral("UPDATE 配方 SET 备注 = '第%1次' WHERE 1").arg(++round));
        dialogs->asked.clear();
        dialogs->answers.push_back(MsgResult::No);   // the notice
        dialogs->answers.push_back(MsgResult::No);   // the command's own question, if it asks
        c.command();
        const QStringList told = dialogs->messages();
        ASSERT_FALSE(told.isEmpty());
        EXPECT_EQ(told.first(), notice("显示的是新文件中的同一个记录。"));
        EXPECT_EQ(told.filter("已被另一个文件替换").size(), 1);
        if (!QString(c.ownFirst).isEmpty()) {
            EXPECT_EQ(told.value(1), c.ownFirst);
        }
        dialogs->answers.clear();
        EXPECT_EQ(form->state().database.current, kShippedDatabase);
    }
}

INSTANTIATE_TEST_SUITE_P(Users, ReplacedDatabaseTest, ::testing::Values(User::Root, User::Unprivileged),
                         [](const ::testing::TestParamInfo<User>& info) { return userName(info.param); });

// ------------------------------------------------------------------ an older database

// The second database in the format of an older program: table 配方 without its last two
// columns (182 of 184).
class OlderDatabaseTest : public WriteRefusalTest {
protected:
    void SetUp() override
    {
        WriteRefusalTest::SetUp();
        if (HasFatalFailure())
            return;
        runOnScratchDatabase(second, "ALTER TABLE 配方 DROP COLUMN 实际其他养分含量; ALTER TABLE 配方 DROP COLUMN 实际氯离子含量");
        ASSERT_EQ(columnsOfSecond(), kFormulaColumnCount - 2);
    }
    qsizetype columnsOfSecond() { return Database::open(second, Database::Mode::ReadOnly)->tableColumns("配方").size(); }
    // Every file of the database folder but the settings, which a refused switch writes back.
    std::map<QString, QByteArray> databaseFiles()
    {
        std::map<QString, QByteArray> sums = checksums(folder);
        sums.erase(QDir(folder).relativeFilePath(settingsFile));
        return sums;
    }
    // The words of a refusal while the lock is held.
    static QString lockedWords()
    {
        return "这个数据库是较早的格式,要补上程序所用的字段才能写入,但现在不能补上:数据库文件正被其他程序锁定,请稍后再试";
    }
    // Types a name and a chloride content (a field of one of the two new columns) into the
    // edit, and saves it: stored without a message but the question.
    void typeAndSave(const QString& name)
    {
        SheetValue v = form->binder().read();
        v.fuhefeimingcheng = name;
        v.shilvlizi = "1.5";
        form->binder().write(v);
        dialogs->asked.clear();
        ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join("|").toStdString();
        EXPECT_EQ(dialogs->messages(), QStringList{"确实要_保存_吗?"});
        bool stored = false;
        Database::open(second, Database::Mode::ReadOnly)
            ->forEachRow("SELECT 实际氯离子含量 FROM 配方 WHERE 复合肥名称 = ?1", {name},
                         [&stored](const std::vector<FieldValue>& row) { stored = row[0].value_or("").trimmed() == "1.5"; });
        EXPECT_TRUE(stored) << formulaRecords(second).join("\n").toStdString();
    }

};

class LockedOlderDatabaseTest : public OlderDatabaseTest, public ::testing::WithParamInterface<Way> {};

// Held locked while the program meets it: a switch or a copy into it is refused with the
// reason, the window staying on the database and the record it was on, and nothing of the
// older database changes. The start-up opens it for reading, and a write begun on it is
// refused with the reason. Once the lock is gone, the same way completes it, and an edit is
// stored with the new columns, without a message.
TEST_P(LockedOlderDatabaseTest, HeldLockedItIsRefusedWithTheReasonAndCompletedOnceFree)
{
    const Way way = GetParam();
    ASSERT_TRUE(startAs(User::Root));
    WriteLock lock(second);
    ASSERT_TRUE(lock.held());
    const auto before = databaseFiles();
    if (way == Way::StartUp)
        makeSecondCurrent();
    dialogs->asked.clear();
    meetSecond(way);
    const QString details = "\n数据库文件:" + second + "\n" + lockedWords();
    switch (way) {
    case Way::Choose:
        EXPECT_EQ(dialogs->messages(),
                  QStringList({chooseQuestion(), "shujuku1_Click(Index As Integer)错误,错误号:3218" + details}));
        EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
        EXPECT_EQ(currentDatabase(), kShippedDatabase);
        EXPECT_EQ(form->binder().read().peifangbianhao, "5");
        break;
    case Way::CopyTo:
        EXPECT_EQ(dialogs->messages(), QStringList({copyQuestion(kSecondDatabase), copyNotMade(details + "(错误号:3218)")}));
        expectWhereTheCopyBegan();
        break;
    case Way::StartUp:
        EXPECT_EQ(dialogs->messages(), QStringList());
        EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), second);
        dialogs->asked.clear();
        form->menus().bianji()[3]->trigger();
        EXPECT_EQ(dialogs->messages(), QStringList{"修改_出现错误!请检查..." + details});
        EXPECT_FALSE(editing());
        break;
    }
    EXPECT_EQ(databaseFiles(), before);
    EXPECT_EQ(columnsOfSecond(), kFormulaColumnCount - 2);

    lock.release();
    dialogs->asked.clear();
    if (way == Way::StartUp) {
        form->menus().bianji()[3]->trigger();
        EXPECT_EQ(dialogs->messages(), QStringList{"确实要_修改_吗?"});
    } else {
        meetSecond(way);
        EXPECT_EQ(dialogs->messages(),
                  QStringList{way == Way::Choose ? chooseQuestion() : copyQuestion(kSecondDatabase)});
        if (way == Way::Choose) {
            form->menus().bianji()[3]->trigger();
            EXPECT_EQ(dialogs->messages().last(), "确实要_修改_吗?");
        }
    }
    EXPECT_EQ(columnsOfSecond(), kFormulaColumnCount);
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), second);
    ASSERT_TRUE(editing());
    typeAndSave(way == Way::CopyTo ? "复制来的" : "改过的");
    EXPECT_EQ(formulaRecords(second).size(), way == Way::CopyTo ? 2 : 1);
}

// Read-only when the program switches to it: it becomes current as it is, to be read; a write
// begun on it is refused for that reason, nothing changing. Made writable, the first write
// begun on it adds the columns it lacks, and the edit is stored without a message.
class ReadOnlyOlderDatabaseTest : public OlderDatabaseTest, public ::testing::WithParamInterface<User> {};

TEST_P(ReadOnlyOlderDatabaseTest, ItIsReadAndCompletedAtTheFirstWriteOnceWritable)
{
    if (!startAs(GetParam()))
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    setMode(second, kReadOnlyFile);
    const auto before = databaseFiles();
    dialogs->asked.clear();
    meetSecond(Way::Choose);
    EXPECT_EQ(dialogs->messages(), QStringList{chooseQuestion()});
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), second);
    EXPECT_EQ(currentDatabase(), kSecondDatabase);
    dialogs->asked.clear();
    form->menus().bianji()[3]->trigger();
    EXPECT_EQ(dialogs->messages(),
              QStringList{"修改_出现错误!请检查...\n数据库文件:" + second + "\n数据库文件是只读的,不能写入"});
    EXPECT_FALSE(editing());
    EXPECT_EQ(databaseFiles(), before);
    EXPECT_EQ(columnsOfSecond(), kFormulaColumnCount - 2);

    setMode(second, kWritableFile);
    dialogs->asked.clear();
    form->menus().bianji()[3]->trigger();
    EXPECT_EQ(dialogs->messages(), QStringList{"确实要_修改_吗?"});
    EXPECT_EQ(columnsOfSecond(), kFormulaColumnCount);
    ASSERT_TRUE(editing());
    typeAndSave("改过的");
}

INSTANTIATE_TEST_SUITE_P(Users, ReadOnlyOlderDatabaseTest, ::testing::Values(User::Root, User::Unprivileged),
                         [](const ::testing::TestParamInfo<User>& info) { return userName(info.param); });

INSTANTIATE_TEST_SUITE_P(Ways, LockedOlderDatabaseTest, ::testing::Values(Way::Choose, Way::CopyTo, Way::StartUp),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(wayName(info.param)); });

}  // namespace
