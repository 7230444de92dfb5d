// Databases changed under the running program as a plant's tools change them: an older
// database that another program holds locked while the program switches to it, copies into
// it or starts on it. No database is left on which every save fails: what cannot be
// completed now is refused with its reason and leaves the window where it was, or is
// completed before the first write.
#include "database/scratch_formulas.h"
#include "folder_checksums.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "record/columns.h"
#include "record/window/form2.h"
#include "record/window/sheet_binder.h"
#include "scratch_database.h"
#include "write_refusal_fixture.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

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

// Where the user meets the older database.
enum class Way { Choose, CopyTo, StartUp };

const char* wayName(Way way)
{
    switch (way) {
    case Way::Choose: return "choose";
    case Way::CopyTo: return "copyTo";
    case Way::StartUp: return "startUp";
    }
    return "";
}

// The second database in the format of an older program: table 配方 without its last two
// columns (182 of 184).
class OlderDatabaseTest : public WriteRefusalTest, public ::testing::WithParamInterface<Way> {
protected:
    void SetUp() override
    {
        WriteRefusalTest::SetUp();
        if (HasFatalFailure())
            return;
        settingsFile = form->settings().form2()->settingsPath();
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
    void meetSecond(Way way)
    {
        switch (way) {
        case Way::Choose: {
            QAction* item = itemFor(form->databaseMenus().shujuku1(), kSecondDatabase);
            ASSERT_NE(item, nullptr);
            item->trigger();
            break;
        }
        case Way::CopyTo: {
            QAction* item = copyItem();
            ASSERT_NE(item, nullptr);
            item->trigger();
            break;
        }
        case Way::StartUp:
            ASSERT_TRUE(form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsDatabaseName), kSecondDatabase));
            restartForm();
            break;
        }
    }
    QString chooseQuestion() { return "确实使用 \"" + kSecondDatabase + "\" 数据库吗?"; }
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
        EXPECT_TRUE(stored);
    }

    QString settingsFile;
};

// Held locked while the program meets it: a switch or a copy into it is refused with the
// reason, the window staying on the database and the record it was on, and nothing of the
// older database changes. The start-up opens it for reading, and a write begun on it is
// refused with the reason. Once the lock is gone, the same way completes it, and an edit is
// stored with the new columns, without a message.
TEST_P(OlderDatabaseTest, HeldLockedItIsRefusedWithTheReasonAndCompletedOnceFree)
{
    const Way way = GetParam();
    ASSERT_TRUE(startAs(User::Root));
    WriteLock lock(second);
    ASSERT_TRUE(lock.held());
    const auto before = databaseFiles();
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

INSTANTIATE_TEST_SUITE_P(Ways, OlderDatabaseTest, ::testing::Values(Way::Choose, Way::CopyTo, Way::StartUp),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(wayName(info.param)); });

}  // namespace
