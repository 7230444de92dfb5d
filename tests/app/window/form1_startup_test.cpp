// The main window's start-up (the load and the start-up step of the first refresh pass),
// its size on the screen, the end of the program, the help menu and the option tips.
#include "app/window/form1_fixture.h"
#include "app/window/scoped_cursor.h"
#include "app/help_texts.h"
#include "app/startup_rules.h"
#include "database/database_files.h"
#include "database/window/form3.h"
#include "database/scratch_formulas.h"
#include "display/refresh_rules.h"
#include "platform/database.h"
#include "platform/launcher.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/window/ui_data_control.h"
#include "platform/window/ui_tooltip.h"
#include "record/window/form2.h"
#include "record/settings_columns.h"
#include "record/window/sheet_binder.h"
#include "report/window/form_wek_dayin.h"

#include <QAction>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

const QString kLoading = QStringLiteral("正在读取数据,请稍侯...");

// The window as its load leaves it, over the databases as the build ships them.
class StartUpTest : public Form1Fixture {
protected:
    StartUpTest()
    {
        keepShippedFormulas = true;
        runStartUpStep = false;
    }
    void writeSetting(const char* column, const QString& value)
    {
        ASSERT_TRUE(form->settings().form2()->writeSetting(QString::fromUtf8(column), value));
    }
    // The database items follow the new-database item and a separator.
    QStringList disabledDatabases() { return disabledItems(form->databaseMenus().shujuku1(), 2); }
    QString lastDatabase() { return form->databaseMenus().shujuku1().back()->data().toString(); }
};

TEST_F(StartUpTest, TheFirstPassOpensTheCurrentDatabaseWithTheCompanyAndTheCounter)
{
    // The load leaves the initial database bound, the loading caption and the start flag.
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), form->lifecycle().initialDatabasePath());
    EXPECT_EQ(form->databaseMenus().Data1()->caption(), kLoading);
    EXPECT_EQ(form->state().qidongbiaozhi, StartFlag::Pending);
    EXPECT_EQ(form->windowTitle(), titleWithVersion(kProgramVersion));
    EXPECT_EQ(form->state().Tag, QStringLiteral("Windows XP"));
    EXPECT_EQ(form->state().options.quzhengshu, (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(form->calculation().Combo2()->currentText(), QStringLiteral("2"));

    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), form->databaseMenus().databasePath(kShippedDatabase));
    EXPECT_TRUE(form->state().qidongbiaozhi == StartFlag::Idle);
    EXPECT_EQ(form->sheet().Label1()[0]->text(), setting(kSettingsCompanyName));
    EXPECT_FALSE(form->sheet().Label1()[0]->text().isEmpty());
    EXPECT_EQ(disabledDatabases(), QStringList{kShippedDatabase});
    // The shipped formulas in date order, the last one current and counted by the refresh.
    const Recordset* rs = form->databaseMenus().Data1()->recordset();
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_EQ(form->databaseMenus().Data1()->caption(), recordCounterText(2, 3));
    EXPECT_EQ(form->binder().read().fuhefeimingcheng, QStringLiteral("20-10-10"));
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();

    // Later passes leave the database, the title and the settings alone.
    form->sheet().Label1()[0]->setText(QStringLiteral("别的标题"));
    writeSetting(kSettingsDatabaseName, QStringLiteral("99-无此库"));
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->sheet().Label1()[0]->text(), QStringLiteral("别的标题"));
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), form->databaseMenus().databasePath(kShippedDatabase));
    EXPECT_EQ(setting(kSettingsDatabaseName), QStringLiteral("99-无此库"));
}

TEST_F(StartUpTest, TheStepWritesItsOwnCounterBeforeTheRefreshCentresIt)
{
    form->lifecycle().chengxukaishi();
    EXPECT_EQ(form->databaseMenus().Data1()->caption(), QStringLiteral("    记录: 2/3"));
}

TEST_F(StartUpTest, ACompanyNameWithoutAValueKeepsTheTitle)
{
    Database::open(form->settings().form2()->settingsPath())
        ->execute(QStringLiteral("UPDATE \"配方表各项名称\" SET \"企业名称\" = NULL"));
    form->settings().form2Unloaded(form->settings().form2());
    form->sheet().Label1()[0]->setText(QStringLiteral("原标题"));
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->sheet().Label1()[0]->text(), QStringLiteral("原标题"));
    EXPECT_TRUE(form->state().qidongbiaozhi == StartFlag::Idle);
}

TEST_F(StartUpTest, AMissingCurrentDatabaseGivesWayToTheLastOneWithoutAMessage)
{
    ASSERT_TRUE(makeFormulaDatabase(form->databaseMenus().databasePath(kSecondDatabase)));
    writeSetting(kSettingsDatabaseName, QStringLiteral("05-配方表(2020年01月01日)"));
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(lastDatabase(), kSecondDatabase);
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), form->databaseMenus().databasePath(lastDatabase()));
    EXPECT_EQ(setting(kSettingsDatabaseName), lastDatabase());
    EXPECT_EQ(disabledDatabases(), QStringList{lastDatabase()});
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();
}

TEST_F(StartUpTest, WithoutAnyDatabaseTheWaitStillEnds)
{
    ASSERT_TRUE(QFile::remove(form->databaseMenus().databasePath(kShippedDatabase)));
    form->liveSheet().Timer1_Timer();
    // The failure is told once, the loading caption is gone (the dialog's wait ends) and
    // the step is over.
    EXPECT_EQ(dialogs->messages().size(), 1) << dialogs->messages().join("|").toStdString();
    EXPECT_NE(form->databaseMenus().Data1()->caption(), kLoading);
    EXPECT_TRUE(form->state().qidongbiaozhi == StartFlag::Idle);
    EXPECT_FALSE(form->sheet().Label1()[0]->text().isEmpty());
}

TEST_F(StartUpTest, TheProgramWaitsInThePasswordDialogUntilTheCurrentDatabaseIsOpen)
{
    // Without a password the window shows itself once the first pass has opened the
    // current database.
    auto plain = std::make_unique<Form1>();
    plain->state().programDir = dir.path();
    plain->lifecycle().run();
    EXPECT_FALSE(plain->isVisible());
    EXPECT_TRUE(plain->passwords().form3()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return plain->isVisible(); }, 15000));
    EXPECT_EQ(plain->databaseMenus().Data1()->databaseName(), plain->databaseMenus().databasePath(kShippedDatabase));
    EXPECT_FALSE(plain->sheet().Label1()[0]->text().isEmpty());
    EXPECT_FALSE(plain->passwords().form3()->isVisible());
    plain.reset();

    // With one, it asks once the database is open; a wrong password ends the program.
    writeSetting(kSettingsPassword, QStringLiteral("Abc"));
    auto guarded = std::make_unique<Form1>();
    guarded->state().programDir = dir.path();
    int ended = 0;
    guarded->passwords().form3()->endProgram = [&] { ++ended; };
    guarded->lifecycle().run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guarded->passwords().form3()->Text1->isVisible(); }, 15000));
    EXPECT_EQ(guarded->databaseMenus().Data1()->databaseName(),
              guarded->databaseMenus().databasePath(kShippedDatabase));
    EXPECT_FALSE(guarded->isVisible());
    guarded->passwords().form3()->Text1->setText(QStringLiteral("abc"));
    guarded->passwords().form3()->cmdOK_Click();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("密码错误!退出程序!"));
    EXPECT_FALSE(guarded->isVisible());
}

// Runs a refresh pass from inside every message box, as the timer does while a box waits.
class PassDuringMessages : public ScriptedDialogs {
public:
    std::function<void()> duringMessage;
    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override
    {
        if (duringMessage) {
            auto once = std::move(duringMessage);
            duringMessage = nullptr;
            once();
        }
        return ScriptedDialogs::message(text, buttons, icon, title);
    }
};

TEST_F(StartUpTest, APassDuringAMessageOfTheStepDoesNotStartTheStepAgain)
{
    // The settings file turns unreadable after the load: the step's first reference to the
    // settings loads them anew and names the file in a message box, with the flag still set.
    QFile settings(form->settings().form2()->settingsPath());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("no database");
    settings.close();
    form->settings().form2Unloaded(form->settings().form2());

    auto scripted = std::make_shared<PassDuringMessages>();
    StartFlag flagInsideTheBox = StartFlag::Idle;
    StartFlag flagAfterTheInnerPass = StartFlag::Idle;
    scripted->duringMessage = [&] {
        flagInsideTheBox = form->state().qidongbiaozhi;
        form->liveSheet().Timer1_Timer();
        flagAfterTheInnerPass = form->state().qidongbiaozhi;
    };
    const std::shared_ptr<Dialogs> previous = currentDialogs();
    setDialogs(scripted);
    form->liveSheet().Timer1_Timer();
    setDialogs(previous);

    EXPECT_EQ(flagInsideTheBox, StartFlag::Pending);
    // A second step would have run to its end and cleared the flag.
    EXPECT_EQ(flagAfterTheInnerPass, StartFlag::Pending);
    EXPECT_TRUE(form->state().qidongbiaozhi == StartFlag::Idle);
    ASSERT_FALSE(scripted->asked.empty());
    EXPECT_TRUE(scripted->asked.front().text.contains(form->settings().form2()->settingsPath()))
        << scripted->asked.front().text.toStdString();
}

TEST_F(StartUpTest, TheWindowSizesItselfByTheScreenWidth)
{
    const QRect roomy(0, 0, 9000, 3000);
    form->lifecycle().sizeToScreen(8000, roomy);
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    form->lifecycle().sizeToScreen(8001, roomy);
    EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form->pos(), QPoint(twipsToPx(1300), twipsToPx(400)));
    // Restored from either start, the window shows the whole sheet without scroll bars.
    for (int screenWidth : {8000, 8001}) {
        SCOPED_TRACE(screenWidth);
        form->lifecycle().sizeToScreen(screenWidth, roomy);
        form->showNormal();
        QCoreApplication::processEvents();
        EXPECT_FALSE(form->layout().clientArea->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(form->layout().clientArea->verticalScrollBar()->isVisible());
    }
    // A screen lower than the sheet: maximised, never with the window beyond its edge.
    form->lifecycle().sizeToScreen(8100, QRect(0, 0, 8100, 500));
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    // Shown on a screen smaller than the sheet, the window stays on it and the sheet
    // scrolls to reach every control.
    form->show();
    QCoreApplication::processEvents();
    const QRect screen = form->screen()->availableGeometry();
    ASSERT_LT(screen.width(), twipsToPx(15900));
    EXPECT_TRUE(screen.contains(form->geometry())) << form->geometry().width() << " in " << screen.width();
    EXPECT_TRUE(form->layout().clientArea->horizontalScrollBar()->isVisible());
    EXPECT_GT(form->layout().clientArea->horizontalScrollBar()->maximum(), 0);
}

TEST_F(StartUpTest, ExitAsksFirstAndTheCloseBoxDoesNot)
{
    form->liveSheet().Timer1_Timer();
    form->show();
    dialogs->answers = {MsgResult::No};
    form->menus().tuichu()->trigger();
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked[0].text, QStringLiteral("确实要_退出_吗?"));
    EXPECT_EQ(dialogs->asked[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(form->isVisible());

    dialogs->answers = {MsgResult::Yes};
    form->menus().tuichu()->trigger();
    EXPECT_FALSE(form->isVisible());

    form->show();
    dialogs->asked.clear();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs->asked.empty());

    // In edit state neither is offered.
    form->show();
    form->sheet().nengfoubianji(true);
    EXPECT_FALSE(form->menus().tuichu()->isEnabled());
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(StartUpTest, ClosingTheMainWindowClosesTheWindowsWithoutOwner)
{
    form->liveSheet().Timer1_Timer();
    form->show();
    QPointer<QMainWindow> report = form->reports().showReportWindow();
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->isVisible());
    // The combined query, opened from its menu item, and any other window without an owner.
    form->combinedQuery().zonghechaxun_Click();
    const QPointer<QWidget> combined = form->combinedQuery().queryWindow();
    ASSERT_TRUE(combined);
    ASSERT_TRUE(combined->isVisible());
    auto other = std::make_unique<QWidget>();
    other->show();

    EXPECT_TRUE(form->close());
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(!report || !report->isVisible());
    EXPECT_TRUE(!combined || !combined->isVisible());
    EXPECT_EQ(form->menus().zonghechaxun()->text(), QStringLiteral("打开综合查询(&Z)"));
    // The tips went with the window.
    for (const auto& collection : form->calculation().tishijihe())
        EXPECT_TRUE(collection.empty());
}

TEST_F(StartUpTest, HelpMenu)
{
    ScopedRecordingLauncher launched;
    launched->installed = {QStringLiteral("galculator"), QStringLiteral("xcalc")};
    const auto choose = [&](int index) { form->menus().bangzhu1()[std::size_t(index)]->trigger(); };

    choose(0);   // the Windows demo program: it is not started, and says so
    choose(5);   // the home page is still the distributor's placeholder: it says so
    EXPECT_TRUE(launched->opened.empty());
    EXPECT_TRUE(launched->started.isEmpty());
    EXPECT_EQ(dialogs->messages(),
              QStringList({demoNotStartedText(demoProgramPath(dir.path())), homePageNotSetText()}));
    dialogs->asked.clear();

    // The feature text: missing, named in a message; beside the program (as the build
    // lays it), opened; with nothing on the machine that opens it, named again.
    const QString feature = featureTextPath(dir.path());
    choose(1);
    EXPECT_TRUE(launched->opened.empty());
    EXPECT_EQ(dialogs->messages(), QStringList{missingFileText(feature)});
    ASSERT_TRUE(QFile::copy(featureTextPath(QStringLiteral(TALVENOR_BIN_DIR)), feature));
    choose(1);
    ASSERT_EQ(launched->opened.size(), 1u);
    EXPECT_EQ(launched->opened[0], QUrl::fromLocalFile(feature));
    launched->opens = false;
    choose(1);
    EXPECT_EQ(dialogs->messages(), QStringList({missingFileText(feature), cannotOpenText(feature)}));
    dialogs->asked.clear();

    choose(10);
    EXPECT_EQ(launched->started, QStringList{"/usr/bin/galculator"});
    EXPECT_TRUE(dialogs->asked.empty());
    // The calculator the machine has does not start: it says so, naming it.
    launched->starts = false;
    choose(10);
    EXPECT_EQ(launched->started, QStringList({"/usr/bin/galculator", "/usr/bin/galculator"}));
    EXPECT_EQ(dialogs->messages(), QStringList{calculatorNotStartedText(QStringLiteral("/usr/bin/galculator"))});
    dialogs->asked.clear();
    // A machine without a calculator: nothing starts, and a message names those looked for.
    launched->installed.clear();
    choose(10);
    EXPECT_EQ(launched->started.size(), 2);
    ASSERT_EQ(dialogs->messages(), QStringList{noCalculatorText(calculatorPrograms())});
    EXPECT_EQ(dialogs->messages().front(), QStringLiteral("没有找到计算器程序：\rgnome-calculator、galculator、kcalc、xcalc"));
    dialogs->asked.clear();

    // The boxes, the same in edit state as in browse state.
    form->sheet().nengfoubianji(true);
    choose(7);
    choose(8);
    ASSERT_EQ(dialogs->asked.size(), 2u);
    EXPECT_EQ(dialogs->asked[0].title, QStringLiteral("联系方式..."));
    EXPECT_EQ(dialogs->asked[0].text, contactText(kDistributor));
    EXPECT_EQ(dialogs->asked[1].title, QStringLiteral("关于Talvenor..."));
    EXPECT_EQ(dialogs->asked[1].text, aboutText(kProgramVersion));
}

TEST_F(StartUpTest, TheCalculationOptionsExplainThemselvesInBalloons)
{
    const struct {
        const char* control;
        const char* title;
        int lines;
        const char* firstLine;
    } expected[] = {
        {"Check3", "“总量不完全固定”和“总量完全固定”方式的计算步骤：", 18,
         "1、“总量不完全固定”表示配方大致以设定的总量进行运算，但是考虑到取整因素，结果总量会有所偏离。"},
        {"Check2", "“精确方式”计算：", 5, "“精确方式”进行计算时，软件会增加计算次数，有利于原料数量的准确性！"},
        {"Frame5", "配方计算基本步骤：", 4, "㈠、点击主菜单“文件”-“添加配方”（或者“复制配方”）"},
        {"Check4", "“价格优先”", 3, "“价格优先”表示在满足配方合理误差的情况下,"},
        {"Check5", "“新版和旧版计算方式优缺点”", 7,
         "“新版计算方式”使用了“工程Lingo规划计算模块”,对配方的计算能够做到绝对准确，"},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].control);
        ASSERT_EQ(form->calculation().tishijihe()[i].size(), 1u);
        const auto it = form->calculation().tishijihe()[i].find(QString::fromUtf8(expected[i].control));
        ASSERT_NE(it, form->calculation().tishijihe()[i].end());
        const cToolTip& tip = *it->second;
        EXPECT_EQ(tip.Title(), QString::fromUtf8(expected[i].title));
        // Every line, the last one too, ends with a line break.
        const QStringList lines = tip.Text().split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.size(), expected[i].lines + 1);
        EXPECT_EQ(lines.first(), QString::fromUtf8(expected[i].firstLine));
        EXPECT_TRUE(lines.last().isEmpty());
        EXPECT_EQ(tip.Style(), 192);
        EXPECT_EQ(tip.Icon(), 1);
        EXPECT_EQ(tip.ForeCol(), 255u);
        EXPECT_EQ(tip.BackCol(), 65535u);
        EXPECT_EQ(tip.HoverTime(), 50);
        EXPECT_EQ(tip.PopupTime(), 30000);
        EXPECT_EQ(tip.FontName(), QStringLiteral("宋体"));
        EXPECT_EQ(tip.FontSize(), 10);
    }
    // The Check3 tip tells the steps once for each total mode.
    const QStringList steps = form->calculation().tishijihe()[0].begin()->second->Text().split(QStringLiteral("\r\n"));
    EXPECT_EQ(steps.mid(2, 7), steps.mid(11, 7));
    EXPECT_EQ(steps[9], QStringLiteral("    "));
}

TEST_F(StartUpTest, ABalloonShowsWhenThePointerRestsOnItsOption)
{
    form->liveSheet().Timer1_Timer();
    form->sheet().nengfoubianji(true);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const cToolTip& tip = *form->calculation().tishijihe()[3].begin()->second;   // Check4
    QWidget* balloon = tip.balloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_FALSE(balloon->isVisible());

    QWidget* option = form->calculation().Check4();
    const ScopedCursorPosition kept;
    restPointerOn(option);
    EXPECT_TRUE(QTest::qWaitFor([&] { return balloon->isVisible(); }, 10000));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(option, &leave);
    EXPECT_FALSE(balloon->isVisible());
}

}  // namespace
