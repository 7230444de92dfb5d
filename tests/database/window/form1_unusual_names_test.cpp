// Databases under unusual names and paths, met by the main window: a name with no room
// beside it for its journal's takes no write and says why, before anything starts; a
// program folder whose paths pass the database engine's limit works as any other, and one
// whose own path passes the system's limit says so, with its length.
#include "database/record_sources.h"
#include "folder_checksums.h"
#include "ticking_dialogs.h"
#include "platform/database.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/settings_columns.h"
#include "record/window/form2.h"
#include "write_refusal_fixture.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

// A database named "02-配方表" and ASCII letters, `bytes` long in all.
QString nameOfBytes(int bytes)
{
    const QString lead = QStringLiteral("02-配方表");
    return lead + QString(bytes - int(QFile::encodeName(lead).size()), u'x');
}

// A write into a database makes its journal beside it, named as the file with "-journal"
// after it; names of 248 to 255 bytes leave no room for that within the file system's 255.
// Such a database is read and can become the current one, but a copy into it and every
// command of the edit menu on it are refused before anything starts, with that reason, and
// nothing is written.
TEST_F(WriteRefusalTest, ADatabaseWhoseNameLeavesNoRoomForItsJournalIsRefusedBeforeEditState)
{
    ASSERT_TRUE(startAs(User::Root));
    for (const int bytes : {248, 255}) {
        SCOPED_TRACE(bytes);
        const QString name = nameOfBytes(bytes);
        const QString path = form->databaseMenus().databasePath(name);
        // Filled under a short name: under its own no write goes in.
        const QString shortName = folder + "/短";
        ASSERT_TRUE(makeFormulaDatabase(shortName));
        addFormulas(shortName, {formula("9", "戊", "2024", " 2", " 2")});
        ASSERT_TRUE(QFile::rename(shortName, path));
        form->databaseMenus().shujukucaidan();
        const QString words = QStringLiteral("数据库文件的名称太长(%1 字节),不能写入(写入时要在旁边建立名称再长 8 字节的"
                                             "日志文件,超过了文件系统允许的 255 字节);请把文件改为较短的名称")
                                  .arg(bytes);
        const QString details = "\n数据库文件:" + path + "\n" + words;

        auto before = checksums(folder);
        dialogs->asked.clear();
        QAction* copy = itemFor(form->databaseMenus().fuzhidao1(), name);
        ASSERT_NE(copy, nullptr);
        copy->trigger();
        EXPECT_EQ(dialogs->messages(), QStringList{"复制到_出现错误!请检查...\n当前记录没有复制到“" + name + "”数据库。" +
                                                   details + "(错误号:3027)"});
        expectWhereTheCopyBegan();
        EXPECT_EQ(checksums(folder), before);

        dialogs->asked.clear();
        QAction* choose = itemFor(form->databaseMenus().shujuku1(), name);
        ASSERT_NE(choose, nullptr);
        choose->trigger();
        EXPECT_EQ(dialogs->messages(), QStringList({"确实使用 \"" + name + "\" 数据库吗?"}));
        ASSERT_EQ(form->databaseMenus().Data1()->databaseName(), path);
        before = checksums(folder);
        for (const auto& [item, operation] : {std::pair{0, "添加"}, {1, "复制"}, {3, "修改"}, {5, "删除"}}) {
            SCOPED_TRACE(operation);
            dialogs->asked.clear();
            form->menus().bianji()[std::size_t(item)]->trigger();
            EXPECT_EQ(dialogs->messages(), QStringList({QString::fromUtf8(operation) + "_出现错误!请检查..." + details}));
            EXPECT_FALSE(editing());
            EXPECT_EQ(rs().editMode(), Recordset::EditMode::None);
        }
        EXPECT_EQ(checksums(folder), before);
        EXPECT_FALSE(QFile::exists(path + "-journal"));

        // Back to the database the loop begins on.
        QAction* back = itemFor(form->databaseMenus().shujuku1(), kShippedDatabase);
        ASSERT_NE(back, nullptr);
        back->trigger();
        ASSERT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
        rs().moveFirst();
    }
}

// The program in a folder so deep that its databases' paths pass 600 bytes, beyond the
// 512 the database engine takes: it starts without a message on its settings and its
// current database, and adds and saves a record, makes a new database, switches and copies
// between them, and starts again on the one it ended on.
class LongProgramFolderTest : public Form1Fixture {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            programSubfolder += "/" + QString(60, u'深');   // 180 bytes each
        Form1Fixture::SetUp();
    }
    QString databasePath(const QString& name) { return form->databaseMenus().databasePath(name); }
};

TEST_F(LongProgramFolderTest, EveryDatabaseBesideTheProgramWorksFromALongFolder)
{
    ASSERT_GT(QFile::encodeName(databasePath(kShippedDatabase)).size(), 600);
    EXPECT_EQ(dialogs->messages(), QStringList());
    EXPECT_TRUE(form->settings().form2()->settingsAvailable());
    EXPECT_EQ(currentDatabase(), kShippedDatabase);
    ASSERT_NE(form->databaseMenus().Data1()->recordset(), nullptr);
    const int records = rs().recordCount();
    ASSERT_GE(records, 1);

    // Add and save.
    form->recordEditing().beginAdd();
    ASSERT_TRUE(editing());
    form->sheet().fuhefeimingcheng()->setText("深处的");
    ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join("|").toStdString();
    EXPECT_EQ(rs().recordCount(), records + 1);
    EXPECT_EQ(form->binder().read().fuhefeimingcheng, "深处的");

    // A new database becomes the current one.
    dialogs->asked.clear();
    form->databaseMenus().shujuku1()[0]->trigger();
    const QString made = form->state().database.shujukumingcheng;
    EXPECT_EQ(dialogs->messages(), QStringList({"确实_新建数据库_吗?"}));
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), databasePath(made));
    EXPECT_EQ(currentDatabase(), made);

    // Back to the first, and the record copied into the new one.
    dialogs->asked.clear();
    QAction* back = itemFor(form->databaseMenus().shujuku1(), kShippedDatabase);
    ASSERT_NE(back, nullptr);
    back->trigger();
    EXPECT_EQ(dialogs->messages(), QStringList({"确实使用 \"" + kShippedDatabase + "\" 数据库吗?"}));
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), databasePath(kShippedDatabase));
    rs().moveLast();
    dialogs->asked.clear();
    QAction* copy = itemFor(form->databaseMenus().fuzhidao1(), made);
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    EXPECT_EQ(dialogs->messages().size(), 1) << dialogs->messages().join("|").toStdString();
    ASSERT_TRUE(editing());
    ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join("|").toStdString();
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), databasePath(made));
    EXPECT_EQ(form->binder().read().fuhefeimingcheng, "深处的");

    // A fresh start on the database it ended on; nothing is left beside the files.
    dialogs->asked.clear();
    restartForm();
    EXPECT_EQ(dialogs->messages(), QStringList());
    EXPECT_EQ(currentDatabase(), made);
    ASSERT_NE(form->databaseMenus().Data1()->recordset(), nullptr);
    EXPECT_EQ(rs().recordCount(), 1);
    for (const auto& [file, sum] : checksums(programDir()))
        EXPECT_FALSE(file.endsWith("-journal")) << file.toStdString();
}

// A program folder deeper than the system's limit for a whole path, the program started in
// it through a relative path: the system cannot tell the folder's path, and the program
// finds its folder as the empty name, its files by names relative to the current folder.
// The settings and every database get the message of a path too long, with the length of
// the whole path; nothing is written.
class ProgramFolderPastTheSystemsLimitTest : public Form1Fixture {
protected:
    static constexpr int kLevels = 22;   // 22 folders of 200 bytes: 4422 bytes below the temporary folder
    static QString level() { return QString(200, u'd'); }
    void SetUp() override
    {
        Form1Fixture::SetUp();
        if (HasFatalFailure())
            return;
        char here[PATH_MAX];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        startFolder = QFile::decodeName(here);
        ASSERT_EQ(::chdir(QFile::encodeName(dir.path()).constData()), 0);
        entered = true;
        const QByteArray name = QFile::encodeName(level());
        for (int i = 0; i < kLevels; ++i) {
            ASSERT_EQ(::mkdir(name.constData(), 0700), 0);
            ASSERT_EQ(::chdir(name.constData()), 0);
            ++made;
        }
        ASSERT_EQ(::getcwd(here, sizeof here), nullptr) << "the folder is within the system's limit";
        databases = checksums(programDir() + "/数据库");
        ASSERT_EQ(::rename(QFile::encodeName(programDir() + "/数据库").constData(), "数据库"), 0);
        moved = true;
        form.reset();
        dialogs->asked.clear();
    }
    void TearDown() override
    {
        form.reset();
        if (moved)
            ::rename("数据库", QFile::encodeName(programDir() + "/数据库").constData());
        const QByteArray name = QFile::encodeName(level());
        for (; made > 0; --made)
            if (::chdir("..") != 0 || ::rmdir(name.constData()) != 0)
                ADD_FAILURE() << "the deep folder was not removed";
        if (entered) {
            EXPECT_EQ(::chdir(QFile::encodeName(startFolder).constData()), 0);
        }
        Form1Fixture::TearDown();
    }
    // The whole path of a name relative to the deep folder, in bytes.
    qsizetype wholeBytes(const QString& relative) const
    {
        return QFile::encodeName(dir.path()).size() + kLevels * 201 + 1 + QFile::encodeName(relative).size();
    }

    QString startFolder;
    std::map<QString, QByteArray> databases;   // the database folder's files before the start
    bool entered = false;
    bool moved = false;
    int made = 0;
};

TEST_F(ProgramFolderPastTheSystemsLimitTest, TheSettingsAndTheDatabasesSayThePathIsTooLongWithItsLength)
{
    form = std::make_unique<Form1>();
    form->state().programDir = QString();
    form->lifecycle().Form_Load();
    form->lifecycle().chengxukaishi();
    const QString settings = form->settings().form2()->settingsPath();
    ASSERT_TRUE(QFileInfo(settings).isRelative());
    const auto tooLong = [](qsizetype bytes) {
        return QStringLiteral("数据库文件的路径太长(%1 字节),超过了能打开的 %2 字节;请把程序放到路径较短的文件夹中")
            .arg(bytes)
            .arg(PATH_MAX - 1);
    };
    const QStringList messages = dialogs->messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first(), QStringLiteral("无法读取设置数据库:%1\n%2(错误号:3049)\n程序将以空白设置继续运行,对设置的修改不会被保存。")
                                    .arg(settings, tooLong(wholeBytes(settings))));
    // Without the settings no database is named: the start-up falls back on the last one of
    // the folder, which says the same of its own path.
    const QString last = "数据库/" + kShippedDatabase;
    EXPECT_EQ(messages.mid(1), QStringList({"paixu_Click_出现错误!错误号:3049\n数据库文件:" + last + "\n" +
                                            tooLong(wholeBytes(last))}));
    for (const QString& m : messages)
        EXPECT_FALSE(m.contains("没有读写权限")) << m.toStdString();
    EXPECT_EQ(form->databaseMenus().Data1()->recordset(), nullptr);
    form.reset();
    ASSERT_EQ(::rename("数据库", QFile::encodeName(programDir() + "/数据库").constData()), 0);
    moved = false;
    EXPECT_EQ(checksums(programDir() + "/数据库"), databases);
}

// The start-up's messages come one after another: the refresh under the settings' message
// leaves the start-up step for a pass after the answer, whose own message then stands alone.
TEST_F(ProgramFolderPastTheSystemsLimitTest, TheStartUpsMessagesComeOneAfterAnother)
{
    auto boxes = std::make_shared<TickingDialogs>();
    const std::shared_ptr<Dialogs> previous = currentDialogs();
    setDialogs(boxes);
    form = std::make_unique<Form1>();
    form->state().programDir = QString();
    boxes->tick = [this] { form->liveSheet().Timer1_Timer(); };
    form->lifecycle().Form_Load();
    EXPECT_TRUE(form->state().startUpPending());
    form->liveSheet().Timer1_Timer();
    boxes->tick = nullptr;
    setDialogs(previous);
    const QStringList messages = boxes->messages();
    ASSERT_EQ(messages.size(), 2) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith("无法读取设置数据库")) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].startsWith("paixu_Click_出现错误!")) << messages[1].toStdString();
    EXPECT_EQ(boxes->deepest, 1);
    EXPECT_FALSE(form->state().startUpPending());
}

// Every database command in such a folder is refused with the reason, the path too long and
// its length, whatever it meets first: the password it cannot read, the database it cannot
// open or the file it cannot make.
TEST_F(ProgramFolderPastTheSystemsLimitTest, EveryDatabaseCommandSaysThePathIsTooLong)
{
    form = std::make_unique<Form1>();
    form->state().programDir = QString();
    form->lifecycle().Form_Load();
    form->lifecycle().chengxukaishi();
    const struct {
        const char* what;
        std::function<void()> command;
    } cases[] = {
        {"新建数据库", [&] { form->databaseMenus().shujuku1()[0]->trigger(); }},
        {"选择数据库", [&] { form->databaseMenus().shujuku1().back()->trigger(); }},
        {"添加", [&] { form->menus().bianji()[0]->trigger(); }},
        {"修改", [&] { form->menus().bianji()[3]->trigger(); }},
        {"删除", [&] { form->menus().bianji()[5]->trigger(); }},
        {"复制到", [&] { form->databaseMenus().fuzhidao1().back()->trigger(); }},
        {"排序", [&] { form->databaseMenus().sortFromMenu(kSortByName); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->asked.clear();
        c.command();
        QStringList refusals;
        for (const QString& m : dialogs->messages())
            if (!m.endsWith("吗?"))
                refusals << m;
        ASSERT_FALSE(refusals.isEmpty()) << dialogs->messages().join('|').toStdString();
        // Neither a new database nor another one can be opened here: neither is advised.
        for (const QString& m : refusals) {
            EXPECT_TRUE(m.contains("的路径太长(")) << m.toStdString();
            EXPECT_FALSE(m.contains("“新建数据库”")) << m.toStdString();
            EXPECT_FALSE(m.contains("“选择数据库”")) << m.toStdString();
        }
    }
    form.reset();
    ASSERT_EQ(::rename("数据库", QFile::encodeName(programDir() + "/数据库").constData()), 0);
    moved = false;
    EXPECT_EQ(checksums(programDir() + "/数据库"), databases);
}

}  // namespace
