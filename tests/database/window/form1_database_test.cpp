// The database menus, sorting, the largest-number pass, the searches and creating and
// switching databases, on the main window over a private program folder.
#include "app/window/form1_fixture.h"
#include "database/database_files.h"
#include "database/query_menu_labels.h"
#include "database/record_scan.h"
#include "database/record_sources.h"
#include "database/scratch_formulas.h"
#include "database/window/form3.h"
#include "database/window/menu_items.h"
#include "display/refresh_rules.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/regular_file.h"
#include "platform/store_failures.h"
#include "platform/window/ui_data_control.h"
#include "platform/vkeys.h"
#include "record/window/form2.h"
#include "record/settings_columns.h"
#include "record/window/sheet_binder.h"
#include "scratch_database.h"
#include "screenshot.h"
#include "timer_ticks.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <functional>
#include <map>
#include <string_view>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

QString today(int sequence) { return newDatabaseName(sequence, QDate::currentDate()); }

// The main window after its start-up step, on the database the settings name; a second
// database with four formulas lies beside it.
class DatabaseWindowTest : public Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(makeFormulaDatabase(file(kSecondDatabase)));
        addFormulas(file(kSecondDatabase), {formula("    1234", "复合肥", "2023", " 4", " 1", {QString("15.0"), QString("15.0"), QString("15.0")}),
                                     formula("      12", "高塔复合肥", "2023", " 1", " 1", {QString("15"), QString("15"), QString("15")}),
                                     formula("     120", "A1", "2023", " 3", " 1", {QString("10"), QString("10"), QString("10")}),
                                     formula("   PF-7", "A1", "2023", " 2", " 1", {QString("9"), QString("9"), QString("9")})});
        reopenCurrentDatabase();
        dialogs->asked.clear();
    }

    QString file(const QString& name) const { return form->databaseMenus().databasePath(name); }
    QString current() { return form->binder().read().peifangbianhao; }
    QStringList numbers()
    {
        QStringList out;
        const int at = rs().absolutePosition();
        for (int i = 0; i < rs().recordCount(); ++i) {
            i == 0 ? rs().moveFirst() : rs().moveNext();
            out << rs().text("配方编号");
        }
        if (at >= 0) {
            rs().moveFirst();
            rs().move(at);
        }
        return out;
    }
    QStringList captions(const std::vector<QAction*>& items, std::size_t from)
    {
        QStringList out;
        for (std::size_t i = from; i < items.size(); ++i)
            out << items[i]->data().toString();
        return out;
    }
    int checkedSortItem()
    {
        for (int i = 0; i < 5; ++i)
            if (form->menus().paixu()[std::size_t(i)]->isChecked())
                return i;
        return -1;
    }
    // The second database chosen, its question answered and forgotten.
    void openSecond()
    {
        ASSERT_TRUE(useSecond());
        dialogs->asked.clear();
    }
    bool useSecond() { return form->databaseMenus().chooseDatabase(kSecondDatabase); }
    // The combined query open, as a database change finds it.
    QPointer<QWidget> openCombinedQuery()
    {
        form->combinedQuery().zonghechaxun_Click();
        QWidget* query = form->combinedQuery().queryWindow();
        return query && query->isVisible() && form->state().queryOpen ? query : nullptr;
    }
};

}  // namespace

TEST_F(DatabaseWindowTest, MenusListTheFolderAndMarkTheCurrentDatabase)
{
    EXPECT_EQ(form->databaseMenus().shujuku1()[0]->text(), "新建数据库(&X)");
    EXPECT_TRUE(form->databaseMenus().shujuku1()[1]->isSeparator());
    EXPECT_EQ(captions(form->databaseMenus().shujuku1(), 2), QStringList({kShippedDatabase, kSecondDatabase}));
    EXPECT_EQ(disabledItems(form->databaseMenus().shujuku1(), 2), QStringList{kShippedDatabase});
    EXPECT_EQ(captions(form->databaseMenus().fuzhidao1(), 0), QStringList({kShippedDatabase, kSecondDatabase}));
    EXPECT_EQ(disabledItems(form->databaseMenus().fuzhidao1(), 0), QStringList{kShippedDatabase});
    EXPECT_EQ(form->menus().fuzhidao()->actions().size(), 2);

    // A name with "&" shows as it is; files that are no databases' are not listed.
    ASSERT_TRUE(makeFormulaDatabase(file("A&B")));
    QFile(file("说明.txt")).open(QIODevice::WriteOnly);
    QFile(file(kSecondDatabase + "-journal")).open(QIODevice::WriteOnly);
    form->databaseMenus().shujukucaidan();
    EXPECT_EQ(captions(form->databaseMenus().shujuku1(), 2), QStringList({kShippedDatabase, kSecondDatabase, "A&B"}));
    EXPECT_EQ(form->databaseMenus().shujuku1().back()->text(), "A&&B");
    EXPECT_EQ(form->menus().shujuku_menu()->actions().size(), 5);
}

TEST_F(DatabaseWindowTest, AnEmptyFolderLeavesTheFixedItems)
{
    for (const QString& name : {kShippedDatabase, kSecondDatabase})
        ASSERT_TRUE(QFile::remove(file(name)));
    form->databaseMenus().shujukucaidan();
    EXPECT_EQ(form->databaseMenus().shujuku1().size(), 2u);
    EXPECT_EQ(form->databaseMenus().fuzhidao1().size(), 1u);
    EXPECT_EQ(form->databaseMenus().fuzhidao1()[0]->data().toString(), kShippedDatabase);   // as the last build left it
    EXPECT_TRUE(dialogs->messages().isEmpty());
    // The first database made in an empty folder is numbered 00.
    EXPECT_TRUE(form->databaseMenus().newDatabase());
    EXPECT_EQ(currentDatabase(), today(0));
    EXPECT_EQ(captions(form->databaseMenus().shujuku1(), 2), QStringList{today(0)});
}

TEST_F(DatabaseWindowTest, StartStepOpensTheCurrentDatabaseInDateOrder)
{
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), file(kShippedDatabase));
    EXPECT_EQ(rs().recordCount(), 1);
    EXPECT_EQ(form->state().database.bianhaomax, 1);
    EXPECT_EQ(checkedSortItem(), 2);
    EXPECT_EQ(form->state().database.shuaxinbiaozhi, RequeryFlag::Done);
    EXPECT_EQ(captions(form->queryMenus().chakanmingcheng1(), 2), QStringList{"15-15-15(15-15-15-0)"});
    EXPECT_EQ(form->queryMenus().chakanmingcheng1()[0]->text(), "自 定 义");
    EXPECT_TRUE(form->queryMenus().chakanmingcheng1()[1]->isSeparator());
}

TEST_F(DatabaseWindowTest, StartUpFallsBackToTheLastDatabaseAndRemembersIt)
{
    // The settings name a file that is not there, then one that is empty.
    for (const QString& broken : {QStringLiteral("99-无此库"), QStringLiteral("000-空文件"), QString()}) {
        SCOPED_TRACE(broken.toStdString());
        if (broken.startsWith("000"))
            QFile(file(broken)).open(QIODevice::WriteOnly);
        ASSERT_TRUE(form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsDatabaseName), broken));
        form->state().qidongbiaozhi = StartFlag::Pending;
        reopenCurrentDatabase();
        const QString last = captions(form->databaseMenus().shujuku1(), 2).last();
        EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), file(last));
        EXPECT_EQ(currentDatabase(), last);
        EXPECT_EQ(disabledItems(form->databaseMenus().shujuku1(), 2), QStringList{last});
        EXPECT_TRUE(form->state().qidongbiaozhi == StartFlag::Idle);
        EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();
    }
    EXPECT_EQ(QFileInfo(file("000-空文件")).size(), 0);
}

TEST_F(DatabaseWindowTest, StartUpWithoutAnyDatabaseStoresNoName)
{
    for (const QString& name : {kShippedDatabase, kSecondDatabase})
        ASSERT_TRUE(QFile::remove(file(name)));
    form->state().qidongbiaozhi = StartFlag::Pending;
    reopenCurrentDatabase();
    ASSERT_EQ(dialogs->messages().size(), 1) << dialogs->messages().join("|").toStdString();
    EXPECT_TRUE(dialogs->lastMessage().startsWith("paixu_Click_出现错误!错误号:3024\n"));
    EXPECT_TRUE(dialogs->lastMessage().contains(file(kShippedDatabase))) << dialogs->lastMessage().toStdString();
    EXPECT_EQ(currentDatabase(), kShippedDatabase);
    EXPECT_TRUE(form->state().qidongbiaozhi == StartFlag::Idle);
}

TEST_F(DatabaseWindowTest, ASortThatFailsLaterSaysWhereAndChangesNothingElse)
{
    ASSERT_TRUE(QFile::remove(file(kShippedDatabase)));
    form->databaseMenus().Data1()->setDatabaseName(file(kShippedDatabase));
    EXPECT_FALSE(form->databaseMenus().paixu_Click(0));
    ASSERT_EQ(dialogs->messages().size(), 1);
    const QString message = dialogs->lastMessage();
    EXPECT_TRUE(message.startsWith("paixu_Click_出现错误!错误号:3024\n")) << message.toStdString();
    EXPECT_TRUE(message.contains(file(kShippedDatabase)));
    EXPECT_TRUE(message.contains("找不到数据库文件"));
    EXPECT_FALSE(message.contains("select", Qt::CaseInsensitive));
    EXPECT_EQ(currentDatabase(), kShippedDatabase);
    EXPECT_EQ(captions(form->databaseMenus().shujuku1(), 2), QStringList({kShippedDatabase, kSecondDatabase}));
    EXPECT_EQ(disabledItems(form->databaseMenus().shujuku1(), 2), QStringList{kShippedDatabase});
    EXPECT_EQ(checkedSortItem(), 0);
}

TEST_F(DatabaseWindowTest, EachSortItemOrdersTheTableAndStandsOnItsLast)
{
    openSecond();
    form->state().database.shuaxinbiaozhi = RequeryFlag::Pending;
    struct Case {
        int index;
        QStringList order;
        RequeryFlag flag;
    } cases[] = {
        {0, {"   PF-7", "     120", "    1234", "      12"}, RequeryFlag::Pending},
        {1, {"      12", "     120", "    1234", "   PF-7"}, RequeryFlag::Pending},
        {4, {"    1234", "      12", "     120", "   PF-7"}, RequeryFlag::Pending},
        {2, {"      12", "   PF-7", "     120", "    1234"}, RequeryFlag::Done},
    };
    for (const Case& c : cases) {
        form->queryMenus().Text1()->setVisible(true);
        EXPECT_TRUE(form->databaseMenus().paixu_Click(c.index));
        EXPECT_EQ(checkedSortItem(), c.index);
        EXPECT_EQ(numbers(), c.order) << c.index;
        EXPECT_EQ(current(), c.order.last());
        EXPECT_EQ(form->state().database.shuaxinbiaozhi, c.flag);
        EXPECT_FALSE(form->queryMenus().Text1()->isVisible());
    }
}

TEST_F(DatabaseWindowTest, TheLargestNumberAndTheQueryMenuFollowTheDatabase)
{
    openSecond();
    EXPECT_EQ(form->state().database.bianhaomax, 1234);
    EXPECT_EQ(captions(form->queryMenus().chakanmingcheng1(), 2),
              QStringList({"A1(10-10-10-0)", "A1(9-9-9-0)", "复合肥(15-15-15-0)", "高塔复合肥(15-15-15-0)"}));
    EXPECT_EQ(form->menus().chakanmingcheng()->actions().size(), 6);
    // An empty table: no number, the fixed items only, still the date order.
    const int created = form->databaseMenus().newDatabase();
    ASSERT_TRUE(created);
    EXPECT_EQ(form->state().database.bianhaomax, 0);
    EXPECT_EQ(form->queryMenus().chakanmingcheng1().size(), 2u);
    EXPECT_EQ(checkedSortItem(), 2);
    EXPECT_EQ(rs().recordCount(), 0);
    // Searching the empty table finds nothing and is no failure.
    dialogs->asked.clear();
    dialogs->inputs.push_back(QString("12"));
    form->queryMenus().chakanbianhao_Click();
    form->queryMenus().Text1()->setText("A1");
    int enter = 13;
    form->queryMenus().Text1_KeyPress(enter);
    EXPECT_EQ(rs().recordCount(), 0);
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();
}

TEST_F(DatabaseWindowTest, ANewRecordIsNumberedAfterTheLargestNumberOfItsDatabase)
{
    const QString third = QStringLiteral("02-配方表(2026年12月03日)");
    ASSERT_TRUE(makeFormulaDatabase(file(third)));
    addFormulas(file(third), {formula("0012", "x", "2023", " 1", " 1"), formula("PF-12A3", "x", "2023", " 1", " 2"),
                              formula("7", "x", "2023", " 1", " 3")});
    form->databaseMenus().shujukucaidan();
    ASSERT_TRUE(form->databaseMenus().chooseDatabase(third));
    EXPECT_EQ(form->state().database.bianhaomax, 123);
    form->recordEditing().beginAdd();
    EXPECT_EQ(current().trimmed(), "124");
}

TEST_F(DatabaseWindowTest, NumberSearchAsksAndStandsOnTheLastMatchByDate)
{
    openSecond();
    addFormulas(file(kSecondDatabase), {formula("     112", "x", "2023", " 2", "15")});
    form->databaseMenus().paixu_Click(0);
    dialogs->asked.clear();
    dialogs->inputs.push_back(QString(" 12 "));
    form->queryMenus().chakanbianhao_Click();
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked[0].kind, ScriptedDialogs::Asked::Input);
    EXPECT_EQ(dialogs->asked[0].text, "\r\r请输入_配方编号:");
    EXPECT_EQ(dialogs->asked[0].title, "Talvenor");
    EXPECT_EQ(numbers(), QStringList({"      12", "     112", "     120", "    1234"}));
    EXPECT_EQ(current(), "    1234");
    EXPECT_EQ(checkedSortItem(), 2);
    EXPECT_EQ(form->state().database.shuaxinbiaozhi, RequeryFlag::Done);
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());

    // Cancelled, or blanks only: nothing is searched.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>("   ")}) {
        dialogs->inputs.push_back(answer);
        form->queryMenus().chakanbianhao_Click();
        EXPECT_EQ(rs().recordCount(), 4);
    }
    // Nothing found: no message, an empty set.
    dialogs->inputs.push_back(QString("999"));
    form->queryMenus().chakanbianhao_Click();
    EXPECT_EQ(rs().recordCount(), 0);
    EXPECT_TRUE(dialogs->messages().isEmpty());
    EXPECT_TRUE(form->databaseMenus().paixu_Click(4));
    EXPECT_EQ(rs().recordCount(), 5);
}

TEST_F(DatabaseWindowTest, NameEntryOpensKeepsItsTextAndSearchesOnEnter)
{
    openSecond();
    form->show();
    form->queryMenus().openNameEntry();
    EXPECT_EQ(dialogs->beeps, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{form->queryMenus().Text1(), form->queryMenus().Label3(),
                                                      form->queryMenus().Label2()[1]})
        EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(form->queryMenus().Label3()->text(), "请输入_复混肥名称:");
    form->queryMenus().Text1()->setText("复合肥");
    QTest::keyClick(form->queryMenus().Text1(), Qt::Key_Return);
    EXPECT_FALSE(form->queryMenus().Text1()->isVisible());
    EXPECT_EQ(numbers(), QStringList({"      12", "    1234"}));
    EXPECT_EQ(current(), "    1234");

    // The entry keeps its text; it takes at most 8 characters.
    form->queryMenus().openNameEntry();
    EXPECT_EQ(form->queryMenus().Text1()->text(), "复合肥");
    form->queryMenus().Text1()->clear();
    QTest::keyClicks(form->queryMenus().Text1(), "ABCDEFGHIJ");
    EXPECT_EQ(form->queryMenus().Text1()->text(), "ABCDEFGH");
    // Empty: nothing is searched.
    form->queryMenus().Text1()->clear();
    int enter = 13;
    form->queryMenus().Text1_KeyPress(enter);
    EXPECT_EQ(rs().recordCount(), 2);
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(DatabaseWindowTest, TypedTextIsSearchedLiterallyAndHarmsNothing)
{
    openSecond();
    addFormulas(file(kSecondDatabase), {formula("9", "'; drop table 配方; --", "2023", "12", " 1")});
    struct Case {
        const char* typed;
        QStringList found;
    } cases[] = {{"'; drop table 配方; --", {"9"}}, {"'", {"9"}}, {"%", {}}, {"\" or \"\"=\"", {}}};
    for (const Case& c : cases) {
        form->queryMenus().Text1()->setText(QString::fromUtf8(c.typed));
        int enter = 13;
        form->queryMenus().Text1_KeyPress(enter);
        EXPECT_EQ(numbers(), c.found) << c.typed;
    }
    EXPECT_TRUE(dialogs->messages().isEmpty());
    EXPECT_EQ(Recordset(Database::open(file(kSecondDatabase)), "配方").recordCount(), 5);
}

TEST_F(DatabaseWindowTest, ALabelOfTheQueryMenuFindsItsRecords)
{
    openSecond();
    form->databaseMenus().paixu_Click(1);
    QAction* label = itemFor(form->queryMenus().chakanmingcheng1(), "复合肥(15-15-15-0)");
    ASSERT_NE(label, nullptr);
    label->trigger();
    EXPECT_EQ(numbers(), QStringList({"      12", "    1234"}));
    EXPECT_EQ(checkedSortItem(), 2);
    label = itemFor(form->queryMenus().chakanmingcheng1(), "A1(9-9-9-0)");
    ASSERT_NE(label, nullptr);
    label->trigger();
    EXPECT_EQ(numbers(), QStringList{"   PF-7"});
}

TEST_F(DatabaseWindowTest, ASearchOnADatabaseGoneNamesItsFile)
{
    openSecond();
    ASSERT_TRUE(QFile::remove(file(kSecondDatabase)));
    dialogs->inputs.push_back(QString("12"));
    form->queryMenus().chakanbianhao_Click();
    form->queryMenus().Text1()->setText("A1");
    int enter = 13;
    form->queryMenus().Text1_KeyPress(enter);
    form->queryMenus().chakanmingcheng1()[2]->trigger();
    const QStringList messages = dialogs->messages();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].startsWith("查询编号_出现错误!请检查...\n"));
    // The failed search leaves no records bound: the next searches are refused, naming
    // the file and how to go on.
    EXPECT_TRUE(messages[1].startsWith("没有可用的配方数据库,不能查询!\n"));
    EXPECT_TRUE(messages[2].startsWith("没有可用的配方数据库,不能查询!\n"));
    EXPECT_TRUE(messages[2].contains("找不到数据库文件"));
    EXPECT_EQ(form->databaseMenus().Data1()->recordset(), nullptr);
    for (const QString& m : messages) {
        EXPECT_TRUE(m.contains(file(kSecondDatabase))) << m.toStdString();
        EXPECT_FALSE(m.contains("select", Qt::CaseInsensitive)) << m.toStdString();
    }
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
}

TEST_F(DatabaseWindowTest, CreatingADatabaseMakesItCurrent)
{
    const QPointer<QWidget> query = openCombinedQuery();
    ASSERT_TRUE(query);
    dialogs->answers.push_back(MsgResult::No);
    EXPECT_FALSE(form->databaseMenus().newDatabase());
    EXPECT_TRUE(query && query->isVisible());   // nothing changed: the combined query stays
    EXPECT_EQ(listDatabaseFiles(databaseFolder(dir.path())).size(), 2);

    EXPECT_TRUE(form->databaseMenus().newDatabase());
    EXPECT_TRUE(!query || !query->isVisible());   // it closed as the database changed
    EXPECT_FALSE(form->state().queryOpen);
    const QString name = today(2);
    EXPECT_EQ(dialogs->messages(), QStringList({"确实_新建数据库_吗?", "确实_新建数据库_吗?"}));
    EXPECT_EQ(form->state().database.shujukumingcheng, name);
    EXPECT_EQ(currentDatabase(), name);
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), file(name));
    EXPECT_EQ(disabledItems(form->databaseMenus().shujuku1(), 2), QStringList{name});
    EXPECT_EQ(rs().recordCount(), 0);
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(DatabaseWindowTest, ANewNameAlreadyTakenGetsTheNextNumber)
{
    QFile taken(file(today(2)));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("not ours");
    taken.close();
    // The menu was built before the file came.
    EXPECT_TRUE(form->databaseMenus().newDatabase());
    EXPECT_EQ(currentDatabase(), today(3));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "not ours");
}

TEST_F(DatabaseWindowTest, AFailedCreationIsReportedAndLeavesTheCurrentDatabase)
{
    ASSERT_TRUE(QFile::remove(fixedDatabasePath(dir.path(), kTemplateDatabase)));
    EXPECT_FALSE(form->databaseMenus().newDatabase());
    const QString message = dialogs->lastMessage();
    EXPECT_TRUE(message.startsWith("shujuku1_Click(Index As Integer)错误,错误号:53\n")) << message.toStdString();
    EXPECT_TRUE(message.contains(kTemplateDatabase));
    EXPECT_EQ(currentDatabase(), kShippedDatabase);
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), file(kShippedDatabase));
    EXPECT_EQ(listDatabaseFiles(databaseFolder(dir.path())), QStringList({kShippedDatabase, kSecondDatabase}));
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());

    // A template without table 配方 makes a file that cannot serve: it goes again.
    QFile broken(fixedDatabasePath(dir.path(), kTemplateDatabase));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.close();
    dialogs->asked.clear();
    EXPECT_FALSE(form->databaseMenus().newDatabase());
    EXPECT_TRUE(dialogs->lastMessage().startsWith("shujuku1_Click(Index As Integer)错误,错误号:3078\n"));
    EXPECT_EQ(listDatabaseFiles(databaseFolder(dir.path())), QStringList({kShippedDatabase, kSecondDatabase}));
    EXPECT_EQ(currentDatabase(), kShippedDatabase);
}

TEST_F(DatabaseWindowTest, SwitchingAsksOpensAndRemembers)
{
    const QPointer<QWidget> query = openCombinedQuery();
    ASSERT_TRUE(query);
    dialogs->answers.push_back(MsgResult::No);
    EXPECT_FALSE(useSecond());
    EXPECT_EQ(currentDatabase(), kShippedDatabase);
    EXPECT_TRUE(query && query->isVisible());   // nothing changed: the combined query stays

    EXPECT_TRUE(useSecond());
    EXPECT_EQ(dialogs->messages().last(), "确实使用 \"" + kSecondDatabase + "\" 数据库吗?");
    EXPECT_TRUE(!query || !query->isVisible());   // it closed as the database changed
    EXPECT_FALSE(form->state().queryOpen);
    EXPECT_EQ(currentDatabase(), kSecondDatabase);
    EXPECT_EQ(disabledItems(form->databaseMenus().shujuku1(), 2), QStringList{kSecondDatabase});
    EXPECT_EQ(disabledItems(form->databaseMenus().fuzhidao1(), 0), QStringList{kSecondDatabase});
    EXPECT_EQ(current(), "    1234");
    EXPECT_EQ(form->state().database.fuzhidaobiaozhi, SwitchReason::Chosen);
    EXPECT_EQ(form->databaseMenus().Data1()->caption(), recordCounterText(3, 4));   // the refresh ran
}

TEST_F(DatabaseWindowTest, ACopyToSwitchAsksNothing)
{
    form->state().database.fuzhidaobiaozhi = SwitchReason::CopyTo;
    ASSERT_TRUE(form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsPassword), "secret"));
    EXPECT_TRUE(useSecond());
    EXPECT_TRUE(dialogs->messages().isEmpty());
    EXPECT_EQ(currentDatabase(), kSecondDatabase);
    EXPECT_EQ(form->state().database.fuzhidaobiaozhi, SwitchReason::Chosen);
    EXPECT_EQ(form->databaseMenus().Data1()->caption(), " 正在复制到,请稍侯...");   // no refresh pass after a copy-to's switch
}

TEST_F(DatabaseWindowTest, WithAPasswordTheChoiceWaitsForTheDialog)
{
    ASSERT_TRUE(form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsPassword), "secret"));
    EXPECT_FALSE(useSecond());
    EXPECT_FALSE(form->databaseMenus().newDatabase());
    EXPECT_EQ(form->state().database.shujukumingcheng, today(2));
    EXPECT_EQ(currentDatabase(), kShippedDatabase);
    EXPECT_EQ(listDatabaseFiles(databaseFolder(dir.path())), QStringList({kShippedDatabase, kSecondDatabase}));
}

TEST_F(DatabaseWindowTest, ASwitchThatCannotOpenSaysSoAndKeepsTheCurrentDatabase)
{
    const QString empty = QStringLiteral("02-空文件");
    QFile(file(empty)).open(QIODevice::WriteOnly);
    form->databaseMenus().shujukucaidan();
    form->state().database.fuzhidaobiaozhi = SwitchReason::CopyTo;
    EXPECT_FALSE(form->databaseMenus().chooseDatabase(empty));
    const QString message = dialogs->lastMessage();
    EXPECT_TRUE(message.startsWith("shujuku1_Click(Index As Integer)错误,错误号:3078\n")) << message.toStdString();
    EXPECT_TRUE(message.contains(file(empty)));
    EXPECT_TRUE(message.contains("数据库中没有表“配方”"));
    EXPECT_FALSE(message.contains("select", Qt::CaseInsensitive));
    EXPECT_EQ(currentDatabase(), kShippedDatabase);
    EXPECT_EQ(disabledItems(form->databaseMenus().shujuku1(), 2), QStringList{kShippedDatabase});
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), file(kShippedDatabase));
    EXPECT_EQ(rs().recordCount(), 1);
    EXPECT_EQ(QFileInfo(file(empty)).size(), 0);
    // The next choice is the user's own again: it asks.
    EXPECT_EQ(form->state().database.fuzhidaobiaozhi, SwitchReason::Chosen);
    dialogs->asked.clear();
    EXPECT_TRUE(useSecond());
    EXPECT_EQ(dialogs->messages().size(), 1);
}

TEST_F(DatabaseWindowTest, ALockedDatabaseIsReportedWithinAboutASecondWhileTheWindowLives)
{
    const OtherProgramLock other(file(kSecondDatabase));
    const TimerTicks ticks(50);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(useSecond());
    EXPECT_LT(clock.elapsed(), 1800);
    EXPECT_GE(ticks.count(), 5);
    EXPECT_TRUE(dialogs->lastMessage().startsWith("shujuku1_Click(Index As Integer)错误,错误号:3218\n"))
        << dialogs->lastMessage().toStdString();
    EXPECT_TRUE(dialogs->lastMessage().contains(file(kSecondDatabase)));
    EXPECT_EQ(currentDatabase(), kShippedDatabase);
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), file(kShippedDatabase));
}

TEST_F(DatabaseWindowTest, Screenshot)
{
    openSecond();
    form->show();
    // The database menu with the current database greyed, and the query menu's labels.
    for (auto [menu, name] : {std::pair{form->menus().shujuku_menu(), "database_menu"},
                              std::pair{form->menus().chakanmingcheng(), "query_menu"}}) {
        menu->popup(form->mapToGlobal(QPoint(200, 100)));
        QCoreApplication::processEvents();
        EXPECT_TRUE(talvenor::testing::matchesPicture(menu, QString::fromLatin1(name)));
        menu->hide();
    }
    // The name entry over the sheet.
    form->queryMenus().openNameEntry();
    form->queryMenus().Text1()->setText("复合肥");
    form->liveSheet().Timer1_Timer();   // the display labels follow the record, as the timers do
    form->liveSheet().Timer4_Timer();
    form->sheetMouse().Timer2_Timer();   // the sheet placed for the window's size, whether its timer came or not
    EXPECT_TRUE(talvenor::testing::matchesPicture(form.get(), "name_entry"));
}

namespace {

// The indexes of a database file, by name in order.
QStringList indexesOf(const QString& path)
{
    QStringList names;
    Database::open(path, Database::Mode::ReadOnly)
        ->forEachRow(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'"), {},
                     [&names](const std::vector<FieldValue>& row) { names << row[0].value_or(QString()); });
    names.sort();
    return names;
}

// Every index the program gives a formula database, by name in order.
QStringList programIndexes()
{
    QStringList all;
    for (const SortIndex& index : sortIndexes())
        all << index.name;
    for (const ScanIndex& index : scanIndexes())
        all << index.name;
    all.sort();
    return all;
}

}  // namespace

TEST_F(DatabaseWindowTest, TheSortIndexesComeWithTheDatabasesTheWindowOpensOnly)
{
    const QStringList all = programIndexes();
    EXPECT_EQ(indexesOf(file(kShippedDatabase)), all);
    openSecond();
    EXPECT_EQ(indexesOf(file(kSecondDatabase)), all);
    ASSERT_TRUE(form->databaseMenus().newDatabase());
    EXPECT_EQ(indexesOf(form->databaseMenus().Data1()->databaseName()), all);
    // The template a new database copies and the database shown before the start-up step
    // stay as the build made them.
    EXPECT_EQ(indexesOf(fixedDatabasePath(form->state().programDir, kTemplateDatabase)), QStringList());
    EXPECT_EQ(indexesOf(form->lifecycle().initialDatabasePath()), QStringList());
}

// Every way a database becomes current gives it the indexes before its table is first read
// (read without them, the date order and the largest-number pass of a large table took a
// first switch many times a start-up on it): the start-up, a choice from the menu (with and
// without the password), a new database and the target of a copy-to, each on a database
// that has none of them yet.
TEST_F(DatabaseWindowTest, EveryOpeningGivesTheIndexesBeforeTheFirstReading)
{
    const QStringList all = programIndexes();
    // The indexes each file had when its table was first read, by file name.
    std::map<QString, QStringList> atFirstReading;
    setStoreFailureHook([&atFirstReading](StoreStep step, const QString& path) {
        const QString name = QFileInfo(path).fileName();
        if (step == StoreStep::Requery && !atFirstReading.count(name))
            atFirstReading[name] = indexesOf(path);
    });
    const auto item = [](const std::vector<QAction*>& items, const QString& name) {
        const auto it = std::find_if(items.begin(), items.end(), [&](QAction* a) { return itemName(a) == name; });
        return it == items.end() ? nullptr : *it;
    };
    const struct {
        const char* how;
        std::function<void(const QString&)> open;
    } cases[] = {
        {"start-up",
         [this](const QString& target) {
             form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsDatabaseName), target);
             restartForm();
         }},
        {"选择数据库",
         [this, &item](const QString& target) {
             dialogs->answers = {MsgResult::Yes};
             item(form->databaseMenus().shujuku1(), target)->trigger();
         }},
        {"选择数据库 with the password",
         [this, &item](const QString& target) {
             ASSERT_TRUE(form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsPassword), "pw"));
             dialogs->answers = {MsgResult::Yes};
             item(form->databaseMenus().shujuku1(), target)->trigger();
             form->passwords().form3()->Text1->setText("pw");
             form->passwords().form3()->cmdOK_Click();
         }},
        {"复制到",
         [this, &item](const QString& target) {
             dialogs->answers = {MsgResult::Yes};
             item(form->databaseMenus().fuzhidao1(), target)->trigger();
         }},
        {"新建数据库",
         [this](const QString&) {
             dialogs->answers = {MsgResult::Yes};
             form->databaseMenus().shujuku1()[0]->trigger();
         }},
    };
    int made = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A database of formulas the window has never opened, listed in the menus.
        const QString target = QStringLiteral("%1-未打开过的配方表").arg(made++, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(makeFormulaDatabase(file(target)));
        addFormulas(file(target), {formula("      77", "复合肥", "2024", " 5", " 1", {QString("15"), QString("15"), QString("15")})});
        form->databaseMenus().shujukucaidan();
        const QStringList before = listDatabaseFiles(databaseFolder(dir.path()));
        atFirstReading.clear();
        c.open(target);
        // The file opened: the target, or the one a new database made.
        QString opened = target;
        if (std::string_view(c.how) == "新建数据库")
            for (const QString& name : listDatabaseFiles(databaseFolder(dir.path())))
                if (!before.contains(name))
                    opened = name;
        EXPECT_EQ(currentDatabase(), opened);
        ASSERT_TRUE(atFirstReading.count(opened)) << "never read";
        EXPECT_EQ(atFirstReading[opened], all);
        // Back to the shipped database, in browse state, without a password.
        if (!form->databaseMenus().Data1()->isEnabled()) {
            dialogs->answers = {MsgResult::Yes};
            form->recordEditing().quxiao_Click();
        }
        ASSERT_TRUE(form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsPassword), ""));
        ASSERT_TRUE(form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsDatabaseName), kShippedDatabase));
        ASSERT_TRUE(reopenCurrentDatabase());
    }
    setStoreFailureHook(nullptr);
}

// A database with far more products than the menu lists: the menu lists the first labels
// in its order and one item that says how many more there are and opens the name entry,
// through which a product left out is found; a pass changes only the items of listed
// labels that came or went.
TEST_F(DatabaseWindowTest, ALongQueryMenuListsItsFirstLabelsAndTheNameEntryFindsTheRest)
{
    std::vector<Formula> many;
    for (int i = 0; i < 1500; ++i)
        many.push_back(formula(QString::number(2000 + i), QStringLiteral("肥%1").arg(i, 4, 10, QChar(u'0')), "2024",
                               " 1", " 1", {QString("15")}));
    addFormulas(file(kSecondDatabase), many);
    openSecond();
    const auto items = [&] { return form->queryMenus().chakanmingcheng1(); };
    const auto shown = [&] {
        const QList<QAction*> actions = form->menus().chakanmingcheng()->actions();
        return std::vector<QAction*>(actions.begin(), actions.end());
    };
    // The items from 2 on: the listed labels, then the one for the rest; each as a fresh
    // pass lists it.
    const auto expectFreshList = [&](qsizetype leftOut) {
        const QStringList all = scanFormulas(*rs().database()).labels;
        EXPECT_EQ(form->state().database.labels, all);
        ASSERT_EQ(items().size(), std::size_t(2 + kQueryMenuLabels + 1));
        EXPECT_EQ(captions(items(), 2), all.first(kQueryMenuLabels) << QString());
        EXPECT_EQ(items().back(), form->queryMenus().moreLabelsItem());
        EXPECT_EQ(items().back()->text(), QStringLiteral("还有 %1 个名称…(按名称查询)").arg(leftOut));
        EXPECT_EQ(shown(), items());
    };
    expectFreshList(1204);
    // Its rows in columns would run beyond the screen's edge: it scrolls in one column, no
    // wider and no higher than the screen.
    QMenu* menu = form->menus().chakanmingcheng();
    const auto opened = [&] {
        menu->popup(QPoint(0, 0));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QSize screen = menu->screen()->availableGeometry().size();
        EXPECT_LE(menu->width(), screen.width());
        EXPECT_LE(menu->height(), screen.height());
        const bool scrolls = menu->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, menu);
        menu->hide();
        return scrolls;
    };
    EXPECT_TRUE(opened());
    EXPECT_EQ(items()[0]->text(), "自 定 义");
    EXPECT_TRUE(items()[1]->isSeparator());
    EXPECT_EQ(items()[2]->data().toString(), "A1(10-10-10-0)");
    EXPECT_EQ(items()[5]->data().toString(), "肥0000(15-0-0-0)");
    const std::vector<QAction*> first = items();

    // The same labels after a pass: not one item is made again.
    form->databaseMenus().xunzhaobianhaomax_and_chongzhichaxuncaidan();
    EXPECT_EQ(items(), first);
    // A listed product renamed: its item goes, the new label's item stands in its order, and
    // the menu shows it at once.
    const auto db = Database::open(file(kSecondDatabase));
    db->execute(QStringLiteral("UPDATE \"配方\" SET \"复合肥名称\"='肥0007X' WHERE \"复合肥名称\"='肥0007'"));
    form->databaseMenus().xunzhaobianhaomax_and_chongzhichaxuncaidan();
    expectFreshList(1204);
    EXPECT_EQ(items()[12]->data().toString(), "肥0007X(15-0-0-0)");
    for (std::size_t i = 0; i < first.size(); ++i)
        if (i != 12) {
            EXPECT_EQ(items()[i], first[i]) << i;
        }
    // A product left out renamed: the menu stays as it was.
    const std::vector<QAction*> renamed = items();
    db->execute(QStringLiteral("UPDATE \"配方\" SET \"复合肥名称\"='肥1400X' WHERE \"复合肥名称\"='肥1400'"));
    form->databaseMenus().xunzhaobianhaomax_and_chongzhichaxuncaidan();
    expectFreshList(1204);
    EXPECT_EQ(items(), renamed);
    // A listed product taken away: the first label left out comes into the list.
    db->execute(QStringLiteral("DELETE FROM \"配方\" WHERE \"复合肥名称\"='肥0000'"));
    form->databaseMenus().xunzhaobianhaomax_and_chongzhichaxuncaidan();
    expectFreshList(1203);

    // A listed label searches by its label; the item for the rest opens the name entry, as
    // 自 定 义 does, and the name typed there finds a product the menu leaves out.
    QAction* renamedItem = itemFor(items(), "肥0007X(15-0-0-0)");
    ASSERT_NE(renamedItem, nullptr);
    renamedItem->trigger();
    EXPECT_EQ(rs().recordCount(), 1);
    EXPECT_EQ(current(), "2007");
    form->queryMenus().moreLabelsItem()->trigger();
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_TRUE(form->queryMenus().Text1()->isVisibleTo(form->layout().waikuang));
    form->queryMenus().Text1()->setText("肥1499");
    QTest::keyClick(form->queryMenus().Text1(), Qt::Key_Return);
    EXPECT_FALSE(form->queryMenus().Text1()->isVisibleTo(form->layout().waikuang));
    EXPECT_EQ(rs().recordCount(), 1);
    EXPECT_EQ(current(), "3499");
    items()[0]->trigger();   // 自 定 义 itself, as ever
    EXPECT_EQ(dialogs->beeps, 2);
    EXPECT_TRUE(form->queryMenus().Text1()->isVisibleTo(form->layout().waikuang));
    EXPECT_EQ(form->queryMenus().Text1()->text(), "肥1499");
    form->queryMenus().hideNameEntry();

    // Products few enough again: every label listed, the item for the rest gone.
    db->execute(QStringLiteral("DELETE FROM \"配方\" WHERE \"复合肥名称\" LIKE '肥%'"));
    form->databaseMenus().xunzhaobianhaomax_and_chongzhichaxuncaidan();
    EXPECT_EQ(form->queryMenus().moreLabelsItem(), nullptr);
    EXPECT_EQ(captions(items(), 2),
              QStringList({"A1(10-10-10-0)", "A1(9-9-9-0)", "复合肥(15-15-15-0)", "高塔复合肥(15-15-15-0)"}));
    EXPECT_EQ(shown(), items());
    EXPECT_FALSE(opened());
    EXPECT_TRUE(dialogs->messages().isEmpty());
}
