// The main window without a usable formula database: whatever is wrong with the file the
// settings name, the start-up ends with the window showing "错误" in the counter and an empty
// sheet, every record command is refused with one message, the template and the initial
// database take nothing, and a new database makes the window usable again. Also every
// failure of the record store injected into the window's operations.
#include "app/window/form1.h"
#include "app/window/form1_fixture.h"
#include "database/database_files.h"
#include "database/window/form3.h"
#include "database/record_sources.h"
#include "database/scratch_formulas.h"
#include "folder_checksums.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/sql_text.h"
#include "platform/store_failures.h"
#include "platform/window/ui_data_control.h"
#include "platform/window/ui_dialogs.h"
#include "record/byte_limits.h"
#include "record/columns.h"
#include "record/window/form2.h"
#include "record/settings_columns.h"
#include "record/window/sheet_binder.h"
#include "scratch_database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QEventLoop>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <map>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

const QString kError = QStringLiteral("         错误");

int rowCount(const QString& path)
{
    int count = -1;
    Database::open(path, Database::Mode::ReadOnly)
        ->forEachRow("SELECT count(*) FROM 配方", {}, [&](const std::vector<FieldValue>& row) {
            count = row[0].value_or("-1").toInt();
        });
    return count;
}

using Fault = DatabaseFault;

struct FaultCase {
    Fault fault;
    const char* name;
    const char* words;   // what the refusal says went wrong
};

const FaultCase kFaults[] = {
    {Fault::Empty, "empty", "数据库中没有表“配方”(文件是空的,0 字节)"},
    {Fault::Missing, "missing", "找不到数据库文件"},
    {Fault::Directory, "directory", "这是一个文件夹,不是数据库文件"},
    {Fault::Garbage, "garbage", "文件不是数据库,或已损坏"},
    {Fault::Locked, "locked", "数据库文件正被其他程序锁定,请稍后再试"},
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// A program folder whose settings name the shipped database, made unusable by one fault,
// with no other formula database beside it.
class NoDatabaseTest : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(copyTree(QStringLiteral(TALVENOR_BIN_DIR) + "/数据库", dir.path() + "/数据库"));
        current = formulaDatabasePath(dir.path(), kShippedDatabase);
        templ = fixedDatabasePath(dir.path(), kTemplateDatabase);
        initial = fixedDatabasePath(dir.path(), kInitialDatabase);
        templateRows = rowCount(templ);
        ASSERT_NO_FATAL_FAILURE(makeDatabaseFault(current, GetParam().fault));
        if (GetParam().fault == Fault::Locked)
            lock = std::make_unique<OtherProgramLock>(current);
        before = checksums(dir.path() + "/数据库");
    }
    void TearDown() override
    {
        form.reset();
        lock.reset();
    }
    // The program's start: the load, the password dialog's wait and the start-up step.
    void start()
    {
        form = std::make_unique<Form1>();
        form->state().programDir = dir.path();
        form->lifecycle().run();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 15000));
    }
    // The window as the start-up leaves it: visible, no records, "错误" in the counter.
    void expectNoDatabase()
    {
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->passwords().form3()->programEnded());
        EXPECT_EQ(form->databaseMenus().Data1()->recordset(), nullptr);
        form->liveSheet().Timer1_Timer();
        EXPECT_EQ(form->databaseMenus().Data1()->caption(), kError);
        EXPECT_TRUE(form->binder().read().fuhefeimingcheng.isEmpty());
        EXPECT_TRUE(form->sheet().peifangbianhao()->text().isEmpty());
    }
    void expectFixedDatabasesUntouched()
    {
        const auto now = checksums(dir.path() + "/数据库");
        for (const QString& fixed : {templ, initial}) {
            const QString name = QDir(dir.path() + "/数据库").relativeFilePath(fixed);
            EXPECT_EQ(now.at(name), before.at(name)) << name.toStdString();
        }
        EXPECT_EQ(rowCount(templ), templateRows);
    }

    QTemporaryDir dir;
    QString current;
    QString templ;
    QString initial;
    int templateRows = 0;
    std::map<QString, QByteArray> before;
    std::unique_ptr<OtherProgramLock> lock;
    std::unique_ptr<Form1> form;
};

TEST_P(NoDatabaseTest, TheWindowStandsRefusesRecordCommandsAndANewDatabaseMakesItUsable)
{
    ScopedScriptedDialogs dialogs;
    start();
    if (HasFatalFailure())
        return;
    // The start-up told the failure once; the window stands without records.
    ASSERT_EQ(dialogs->messages().size(), 1) << dialogs->messages().join("|").toStdString();
    EXPECT_TRUE(dialogs->messages()[0].startsWith("paixu_Click_出现错误!")) << dialogs->lastMessage().toStdString();
    expectNoDatabase();

    // Every record command is refused with one message naming the file and the way on,
    // asking nothing first.
    const struct {
        QAction* command;
        const char* operation;
    } commands[] = {
        {form->menus().bianji()[0], "添加"}, {form->menus().bianji()[1], "复制"}, {form->menus().bianji()[3], "修改"},
        {form->menus().bianji()[5], "删除"}, {form->menus().baocun(), "保存"},    {form->menus().wek_tianjia(), "添加"},
        {form->menus().wek_fuzhi(), "复制"}, {form->menus().chakanbianhao(), "查询"}, {form->menus().paixu()[0], "排序"},
        {form->menus().paixu()[2], "排序"},  {form->menus().dayin(), "打印"},     {form->menus().hanbeizhudayin(), "打印"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.operation);
        dialogs->asked.clear();
        c.command->setEnabled(true);
        c.command->trigger();
        ASSERT_EQ(dialogs->asked.size(), 1u) << dialogs->messages().join("|").toStdString();
        const QString m = dialogs->asked[0].text;
        EXPECT_TRUE(m.startsWith(QStringLiteral("没有可用的配方数据库,不能%1!\n").arg(QString::fromUtf8(c.operation))))
            << m.toStdString();
        EXPECT_TRUE(m.contains(QDir::toNativeSeparators(current))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(GetParam().words))) << m.toStdString();
        EXPECT_TRUE(m.contains("新建数据库")) << m.toStdString();
        EXPECT_TRUE(form->databaseMenus().Data1()->isEnabled()) << "entered edit state";
    }
    // The copy-to and the searches by label and by name.
    for (const std::function<void()>& other : std::vector<std::function<void()>>{
             [&] { form->recordEditing().fuzhidao_Click(form->databaseMenus().fuzhidao1().at(0)->data().toString()); },
             [&] { form->queryMenus().openNameEntry(); },
             [&] {
                 int enter = 13;
                 form->queryMenus().Text1()->setText("x");
                 form->queryMenus().Text1_KeyPress(enter);
             }}) {
        dialogs->asked.clear();
        other();
        ASSERT_EQ(dialogs->asked.size(), 1u);
        EXPECT_TRUE(dialogs->asked[0].text.startsWith("没有可用的配方数据库")) << dialogs->lastMessage().toStdString();
    }
    expectNoDatabase();
    expectFixedDatabasesUntouched();

    // A new database: the window is usable at once, and a record goes there.
    dialogs->asked.clear();
    form->databaseMenus().shujuku1()[0]->trigger();
    const QString made = form->settings().form2()->setting(QString::fromUtf8(kSettingsDatabaseName));
    ASSERT_FALSE(made.isEmpty());
    const QString madePath = form->databaseMenus().databasePath(made);
    EXPECT_NE(madePath, current);
    ASSERT_NE(form->databaseMenus().Data1()->recordset(), nullptr) << dialogs->messages().join("|").toStdString();
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), madePath);
    form->menus().bianji()[0]->trigger();
    form->sheet().fuhefeimingcheng()->setText("15-15-15");
    ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join("|").toStdString();
    EXPECT_EQ(rowCount(madePath), templateRows + 1);
    form->liveSheet().Timer1_Timer();
    EXPECT_NE(form->databaseMenus().Data1()->caption(), kError);
    expectFixedDatabasesUntouched();
    // The faulty file is as it was.
    if (GetParam().fault != Fault::Missing && GetParam().fault != Fault::Directory) {
        EXPECT_EQ(checksums(dir.path() + "/数据库").at(kShippedDatabase), before.at(kShippedDatabase));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFault, NoDatabaseTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The real message boxes: each is answered by a timer that accepts whatever modal box is
// up (Yes to a question), so that closing a box is a real window closing, with Qt's end of
// the program when the last window closes.
class AcceptingTimer {
public:
    AcceptingTimer()
    {
        timer_.setInterval(30);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes ? yes : box->button(QMessageBox::Ok))->click();
        });
        timer_.start();
    }
    QStringList texts;

private:
    QTimer timer_;
};

using RealMessageBoxTest = NoDatabaseTest;

TEST_P(RealMessageBoxTest, TheProgramGoesOnAfterTheMessage)
{
    const std::shared_ptr<Dialogs> previous = currentDialogs();
    setDialogs(std::make_shared<QtDialogs>());
    const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    AcceptingTimer accept;
    int lastWindowClosed = 0;
    const auto counted = QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [&] { ++lastWindowClosed; });

    form = std::make_unique<Form1>();
    form->state().programDir = dir.path();
    form->lifecycle().run();
    // The application's own loop: a quit of the application ends it early.
    QEventLoop loop;
    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, [&] {
        if (form->isVisible() && QApplication::activeModalWidget() == nullptr)
            loop.exit(1);
    });
    shown.start(20);
    QTimer::singleShot(15000, &loop, [&] { loop.exit(2); });
    const int how = loop.exec();
    QObject::disconnect(counted);

    EXPECT_EQ(how, 1) << "the program ended (0) or the window never came (2)";
    ASSERT_EQ(accept.texts.size(), 1) << accept.texts.join("|").toStdString();
    EXPECT_TRUE(accept.texts[0].startsWith("paixu_Click_出现错误!"));
    EXPECT_EQ(lastWindowClosed, 0);
    expectNoDatabase();
    // Add is refused with the message, in a real box too.
    form->menus().bianji()[0]->trigger();
    ASSERT_EQ(accept.texts.size(), 2);
    EXPECT_TRUE(accept.texts[1].startsWith("没有可用的配方数据库,不能添加!"));
    expectFixedDatabasesUntouched();
    form->hide();
    form.reset();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
    setDialogs(previous);
}

// A lock that the other program lets go after the start: the same database is chosen
// again from the menu, and records go there.
TEST(LockedAtStartUp, TheSameDatabaseCanBeChosenOnceTheLockIsGone)
{
    ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    ASSERT_TRUE(copyTree(QStringLiteral(TALVENOR_BIN_DIR) + "/数据库", dir.path() + "/数据库"));
    const QString current = formulaDatabasePath(dir.path(), kShippedDatabase);
    const int rows = rowCount(current);
    auto lock = std::make_unique<OtherProgramLock>(current);
    Form1 form;
    form.state().programDir = dir.path();
    form.lifecycle().Form_Load();
    form.lifecycle().chengxukaishi();
    ASSERT_EQ(form.databaseMenus().Data1()->recordset(), nullptr);
    lock.reset();
    ASSERT_EQ(form.databaseMenus().shujuku1().size(), 3u);
    emit form.menus().shujuku_menu()->aboutToShow();
    ASSERT_TRUE(form.databaseMenus().shujuku1()[2]->isEnabled());
    form.databaseMenus().shujuku1()[2]->trigger();
    ASSERT_NE(form.databaseMenus().Data1()->recordset(), nullptr) << dialogs->messages().join("|").toStdString();
    EXPECT_EQ(form.databaseMenus().Data1()->databaseName(), current);
    EXPECT_FALSE(form.databaseMenus().shujuku1()[2]->isEnabled());
    form.menus().bianji()[0]->trigger();
    ASSERT_TRUE(form.recordEditing().baocun_Click()) << dialogs->messages().join("|").toStdString();
    EXPECT_EQ(rowCount(current), rows + 1);
}

// One file fault and the lock are enough for the real boxes.
INSTANTIATE_TEST_SUITE_P(EmptyOrLocked, RealMessageBoxTest, ::testing::Values(kFaults[0], kFaults[4]),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A settings file that cannot be read: one message, then the window with empty settings,
// and the guarded operations refused.
TEST(DamagedSettingsStartUp, OneMessageThenTheWindow)
{
    ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    ASSERT_TRUE(copyTree(QStringLiteral(TALVENOR_BIN_DIR) + "/数据库", dir.path() + "/数据库"));
    const QString settings = fixedDatabasePath(dir.path(), kSettingsDatabase);
    {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, '\x01'));
    }
    Form1 form;
    form.state().programDir = dir.path();
    form.lifecycle().run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }, 15000));
    EXPECT_FALSE(form.passwords().form3()->programEnded());
    // Without a database named, the last one of the folder serves; its name is not stored.
    ASSERT_EQ(dialogs->messages().size(), 1) << dialogs->messages().join("|").toStdString();
    EXPECT_TRUE(dialogs->messages()[0].contains(settings));
    EXPECT_NE(form.databaseMenus().Data1()->recordset(), nullptr);
    dialogs->asked.clear();
    form.menus().bianji()[3]->trigger();   // modify, guarded by the password
    ASSERT_FALSE(dialogs->messages().isEmpty());
    EXPECT_TRUE(dialogs->lastMessage().contains("不能读取设置数据库中的密码")) << dialogs->lastMessage().toStdString();
    EXPECT_TRUE(form.databaseMenus().Data1()->isEnabled()) << "entered edit state";
    form.hide();
}

// The application's quit while the start-up waits (a message box was the last window) is
// no Cancel of the password dialog: the dialog stays, the program goes on and shows its
// window; from then on the program ends with its last window again.
TEST(StartUpQuit, TheApplicationsQuitIsNoCancel)
{
    ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    ASSERT_TRUE(copyTree(QStringLiteral(TALVENOR_BIN_DIR) + "/数据库", dir.path() + "/数据库"));
    const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    Form1 form;
    form.state().programDir = dir.path();
    int ended = 0;
    form.passwords().form3()->endProgram = [&] { ++ended; };
    form.lifecycle().run();
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    ASSERT_TRUE(form.passwords().form3()->isVisible());
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(form.passwords().form3()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }, 15000));
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
    // The close box of the dialog at a later start-up is still the user's Cancel.
    Form1 again;
    again.state().programDir = dir.path();
    again.passwords().form3()->endProgram = [&] { ++ended; };
    again.lifecycle().run();
    again.passwords().form3()->close();
    EXPECT_EQ(ended, 1);
    form.hide();
    again.hide();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
}

// A settings value that names the template or the initial database falls back as a
// missing one does, and neither is ever the current database.
TEST(FixedDatabaseNamed, FallsBackAsAMissingOneDoes)
{
    for (const QString& named : {QStringLiteral("初始化和模板数据库及配方表各项名称/配方表模板数据库"),
                                 QStringLiteral("初始化和模板数据库及配方表各项名称/配方表初始化数据库"),
                                 QStringLiteral("05-模板的链接")}) {
        SCOPED_TRACE(named.toStdString());
        ScopedScriptedDialogs dialogs;
        QTemporaryDir dir;
        ASSERT_TRUE(copyTree(QStringLiteral(TALVENOR_BIN_DIR) + "/数据库", dir.path() + "/数据库"));
        const QString templ = fixedDatabasePath(dir.path(), kTemplateDatabase);
        // A link to the template in the database folder: listed last, so the fallback
        // meets it too, and refuses it as well.
        ASSERT_TRUE(QFile::link(templ, formulaDatabasePath(dir.path(), "05-模板的链接")));
        runOnScratchDatabase(fixedDatabasePath(dir.path(), kSettingsDatabase),
                             QStringLiteral("UPDATE 配方表各项名称 SET Form1数据库名称 = '%1'").arg(named));
        const auto before = checksums(dir.path() + "/数据库");
        Form1 form;
        form.state().programDir = dir.path();
        form.lifecycle().Form_Load();
        form.lifecycle().chengxukaishi();
        const QString bound =
            form.databaseMenus().Data1()->recordset() ? form.databaseMenus().Data1()->databaseName() : QString();
        EXPECT_NE(bound, templ);
        EXPECT_NE(bound, fixedDatabasePath(dir.path(), kInitialDatabase));
        EXPECT_NE(bound, formulaDatabasePath(dir.path(), "05-模板的链接"));
        if (form.databaseMenus().Data1()->recordset()) {
            // Whatever is bound takes no record that could reach the template.
            form.menus().bianji()[0]->trigger();
            form.recordEditing().baocun_Click();
        }
        const auto after = checksums(dir.path() + "/数据库");
        const QString t = QDir(dir.path() + "/数据库").relativeFilePath(templ);
        EXPECT_EQ(after.at(t), before.at(t));
    }
}

// Every failure of the record store, injected into the window's operations on a database
// with three formulas beside a second one: the window ends bound to the database the
// settings name, or to none, and no file of the folder changes but by whole transactions of
// the current database (here: not at all, as every write failed).
class InjectedFailureTest : public Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(makeFormulaDatabase(form->databaseMenus().databasePath(kSecondDatabase)));
        form->databaseMenus().shujukucaidan();
        form->show();
        folder = dir.path() + "/数据库";
        // Both databases carry the sort indexes, as any database the window has once made
        // current does, so that a switch within a case has nothing to add to them.
        for (const QString& name : {currentDatabase(), QString(kSecondDatabase)})
            addFormulaIndexes(form->databaseMenus().databasePath(name));
    }
    void TearDown() override
    {
        setStoreFailureHook(nullptr);
        Form1Fixture::TearDown();
    }
    void inject(StoreStep failing)
    {
        setStoreFailureHook([failing](StoreStep step, const QString& file) {
            if (step == failing)
                throw DbError(dberr::kEngine, QStringLiteral("注入的故障"), file);
        });
    }
    void expectBoundAsTheSettingsSay()
    {
        if (form->databaseMenus().Data1()->recordset()) {
            EXPECT_EQ(form->databaseMenus().Data1()->databaseName(),
                      form->databaseMenus().databasePath(currentDatabase()));
        }
    }
    // The settings record but the current database's name, which a switch writes (the
    // window's binding is checked against it).
    QStringList settingsRecord()
    {
        QStringList out;
        const auto db = Database::open(form->settings().form2()->settingsPath(), Database::Mode::ReadOnly);
        QStringList columns;
        for (const QString& c : db->tableColumns("配方表各项名称"))
            if (c != QString::fromUtf8(kSettingsDatabaseName))
                columns << quoteIdentifier(c);
        db->forEachRow("SELECT " + columns.join(',') + " FROM 配方表各项名称", {}, [&](const std::vector<FieldValue>& row) {
                for (const FieldValue& v : row)
                    out << v.value_or("<null>");
            });
        return out;
    }
    QString folder;
    const QString settingsName = QStringLiteral("初始化和模板数据库及配方表各项名称/配方表各项名称");
};

TEST_F(InjectedFailureTest, EveryStepOfTheStoreFailingLeavesTheFolderAsItWas)
{
    const struct {
        StoreStep step;
        const char* what;
        std::function<void(Form1&)> act;
    } cases[] = {
        {StoreStep::Open, "choose", [](Form1& f) { f.databaseMenus().chooseDatabase(kSecondDatabase); }},
        {StoreStep::Open, "new", [](Form1& f) { f.databaseMenus().newDatabase(); }},
        {StoreStep::Requery, "sort", [](Form1& f) { f.menus().paixu()[0]->trigger(); }},
        {StoreStep::Requery, "choose", [](Form1& f) { f.databaseMenus().chooseDatabase(kSecondDatabase); }},
        {StoreStep::Bookmark, "save",
         [](Form1& f) {
             f.menus().bianji()[0]->trigger();
             f.recordEditing().baocun_Click();
         }},
        {StoreStep::Append, "add and save",
         [](Form1& f) {
             f.menus().bianji()[0]->trigger();
             f.recordEditing().baocun_Click();
         }},
        {StoreStep::Append, "copy to",
         [](Form1& f) {
             f.recordEditing().fuzhidao_Click(kSecondDatabase);
             f.recordEditing().baocun_Click();
         }},
        {StoreStep::Store, "modify and save",
         [](Form1& f) {
             f.menus().bianji()[3]->trigger();
             f.sheet().fuhefeimingcheng()->setText("改了");
             f.recordEditing().baocun_Click();
         }},
        {StoreStep::Delete, "delete",
         [](Form1& f) {
             f.menus().bianji()[0]->trigger();
             f.recordEditing().baocun_Click();
             f.menus().bianji()[5]->trigger();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->asked.clear();
        const auto before = checksums(folder);
        const QStringList settingsBefore = settingsRecord();
        const QString current = QFileInfo(form->databaseMenus().Data1()->databaseName()).fileName();
        // The bookmark and the delete fail after a save has stored the new record.
        const bool storesFirst = c.step == StoreStep::Bookmark || c.step == StoreStep::Delete;
        if (storesFirst) {
            bool armed = false;   // from the append on, the step named fails
            setStoreFailureHook([armed, failing = c.step](StoreStep step, const QString& file) mutable {
                if (armed && step == failing)
                    throw DbError(dberr::kEngine, QStringLiteral("注入的故障"), file);
                if (step == StoreStep::Append)
                    armed = true;
            });
        } else {
            inject(c.step);
        }
        c.act(*form);
        setStoreFailureHook(nullptr);
        EXPECT_FALSE(dialogs->messages().isEmpty());
        expectBoundAsTheSettingsSay();
        const auto after = checksums(folder);
        for (const auto& [name, sum] : before) {
            if (storesFirst && name == current)
                continue;   // the save before the failure was one whole transaction
            if (name == settingsName) {
                // Only the current database's name may have been written, in whole
                // transactions; every other setting is as it was.
                const QStringList now = settingsRecord();
                for (qsizetype i = 0; i < std::min(now.size(), settingsBefore.size()); ++i)
                    EXPECT_EQ(now[i], settingsBefore[i]) << i;
                EXPECT_EQ(now.size(), settingsBefore.size());
                continue;
            }
            EXPECT_EQ(after.count(name) ? after.at(name) : QByteArray("gone"), sum) << name.toStdString();
        }
        for (const auto& [name, sum] : after)
            EXPECT_TRUE(before.count(name)) << "new file " << name.toStdString();
        // Back to a known state: browse, the shipped database current.
        if (!form->databaseMenus().Data1()->isEnabled()) {
            dialogs->answers = {MsgResult::Yes};
            form->recordEditing().quxiao_Click();
        }
        form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsDatabaseName), kShippedDatabase);
        ASSERT_TRUE(reopenCurrentDatabase()) << dialogs->messages().join("|").toStdString();
    }
}

// A formula file made by another tool: 配方编号 declared INTEGER and a remark of 50 MB. The
// window opens it without delay, shows the remark as far as the sheet's limit, stays on a
// saved record, and leaves the long remark whole in the file.
TEST_F(InjectedFailureTest, AFileOfAnotherToolWithANumberColumnAndAHugeRemark)
{
    const QString path = form->databaseMenus().databasePath("05-其他工具");
    QStringList columns;
    for (const FormulaColumn& c : kFormulaColumns)
        columns << quoteIdentifier(QString::fromUtf8(c.name)) +
                       (QByteArray(c.name) == "配方编号" ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
    runOnScratchDatabase(path, QStringLiteral("CREATE TABLE 配方 (%1)").arg(columns.join(',')));
    // Both formulas are dated after today: a saved formula is not the last one by date.
    addFormulas(path, {formula("1", "甲", "2090", " 1", " 1"), formula("2", "乙", "2090", " 1", " 2")});
    const int remarkSize = 50 * 1024 * 1024;
    Database::open(path)->execute("UPDATE 配方 SET 备注 = ?1 WHERE 配方编号 = 2", {QString(remarkSize, QChar(u'备'))});
    form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsDatabaseName), "05-其他工具");

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(reopenCurrentDatabase()) << dialogs->messages().join("|").toStdString();
    form->liveSheet().Timer1_Timer();
    form->liveSheet().Timer4_Timer();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(form->sheet().peifangbianhao()->text().trimmed(), "2");
    EXPECT_EQ(form->sheet().beizhu_Text()->text().size(), storedTextReadLimit());
    EXPECT_TRUE(form->sheet().beizhu_Text()->text().startsWith("备备"));

    // Add and save: the window stays on the saved record.
    dialogs->asked.clear();
    form->menus().bianji()[0]->trigger();
    const QString number = form->sheet().peifangbianhao()->text().trimmed();
    EXPECT_EQ(number, "3");
    form->sheet().fuhefeimingcheng()->setText("丙");
    clock.restart();
    ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join("|").toStdString();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(form->sheet().peifangbianhao()->text().trimmed(), "3");
    EXPECT_EQ(form->sheet().fuhefeimingcheng()->text(), "丙");
    // Modify the record with the long remark and save: the remark stays whole.
    form->databaseMenus().Data1()->recordset()->moveFirst();
    while (form->sheet().peifangbianhao()->text().trimmed() != "2")
        form->databaseMenus().Data1()->recordset()->moveNext();
    form->menus().bianji()[3]->trigger();
    form->sheet().fuhefeimingcheng()->setText("乙改");
    ASSERT_TRUE(form->recordEditing().baocun_Click()) << dialogs->messages().join("|").toStdString();
    EXPECT_EQ(form->sheet().fuhefeimingcheng()->text(), "乙改");
    Database::open(path)->forEachRow("SELECT length(备注), 复合肥名称 FROM 配方 WHERE 配方编号 = 2", {},
                                      [&](const std::vector<FieldValue>& row) {
                                          EXPECT_EQ(row[0], QString::number(remarkSize));
                                          EXPECT_EQ(row[1], QString("乙改"));
                                      });
}

}  // namespace
