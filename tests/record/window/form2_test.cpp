// The settings holder: reads, the one-column write, empty values, and a settings file
// that cannot be read; and the quick-names editor it is when shown.
#include "app/window/form1_fixture.h"
#include "screenshot.h"
#include "ticking_dialogs.h"

#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/window/form2.h"

#include <QTest>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QWindow>
#include <QEvent>
#include <QFile>

#include <functional>

using namespace talvenor;

namespace {

// A program folder with a copy of the built databases; the test may change the settings
// file before the main window starts.
class Form2Test : public ::testing::Test {
public:
    // Each test starts from a folder named program. The unreadable-file test calls prepare again
    // for every case, each time with a new name, so every case spoils its own copy.
    void SetUp() override { prepare(QStringLiteral("program")); }
    // A fresh program folder `name` inside the temporary folder.
    void prepare(const QString& name)
    {
        ASSERT_TRUE(dir.isValid());
        programDir = dir.path() + "/" + name;
        ASSERT_TRUE(talvenor::testing::copyTree(QStringLiteral(TALVENOR_BIN_DIR) + "/数据库", programDir + "/数据库"));
        // path is the settings database inside the copied tree. Tests spoil or edit this file
        // before start loads it.
        path = programDir + "/数据库/初始化和模板数据库及配方表各项名称/配方表各项名称";
    }
    void start()
    {
        form = std::make_unique<Form1>();
        // programDir must be set before Form_Load, so that the load reads the copied settings
        // rather than those in the build folder.
        form->state().programDir = programDir;
        form->lifecycle().Form_Load();
    }
    void sql(const QString& statement)
    {
        // Each statement opens its own connection to the settings file, separate from the one the
        // main window holds.
        auto db = Database::open(path);
        db->execute(statement);
    }
    // Every column of the stored row.
    std::vector<FieldValue> storedRow()
    {
        // Columns are read in settingsColumns order. An index from indexOf on that same list
        // therefore picks the matching entry of this row.
        Recordset rs(Database::open(path), QString::fromUtf8(kSettingsTable));
        std::vector<FieldValue> row;
        for (const QString& c : settingsColumns()) row.push_back(rs.value(c));
        return row;
    }
    QByteArray fileBytes()
    {
        QFile f(path);
        // Unreadable and missing files both give empty bytes. The callers record separately
        // whether the file existed, to tell those apart.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString password() { return QString::fromUtf8(kSettingsPassword); }
    QString company() { return QString::fromUtf8(kSettingsCompanyName); }

    QTemporaryDir dir;
    QString programDir;
    QString path;
    ScopedScriptedDialogs dialogs;
    std::unique_ptr<Form1> form;
};

TEST_F(Form2Test, StartUpLoadsTheSettingsHiddenAndFillsTheLists)
{
    start();
    Form2* f2 = form->settings().form2();
    EXPECT_FALSE(f2->isVisible());
    EXPECT_TRUE(f2->settingsAvailable());
    EXPECT_EQ(f2->settingsPath(), path);
    EXPECT_EQ(f2->setting(company()), QStringLiteral("示范复合肥有限公司"));
    EXPECT_EQ(f2->setting(password()), QString());
    EXPECT_EQ(f2->mingcheng[0]->text(), QStringLiteral("尿素"));
    EXPECT_EQ(f2->peihebi[8]->text(), QStringLiteral("10-10-10-15"));
    EXPECT_EQ(form->pickLists().listfuhefeimingcheng()->count(), 9);
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(Form2Test, WritingOneSettingChangesThatColumnOnly)
{
    start();
    Form2* f2 = form->settings().form2();
    std::vector<FieldValue> expected = storedRow();
    // Boxes holding texts that were never saved, or cut: none of them may reach the file.
    f2->mingcheng[0]->setText(QStringLiteral("未保存"));
    f2->peihebi[0]->setText(QStringLiteral("15-15"));
    f2->zhibiao[3]->setText(QString());

    ASSERT_TRUE(f2->writeSetting(password(), QStringLiteral("abc")));
    // A column's position in settingsColumns is also its position in storedRow.
    const int passwordColumn = int(settingsColumns().indexOf(password()));
    expected[std::size_t(passwordColumn)] = QStringLiteral("abc");
    EXPECT_EQ(storedRow(), expected);
    EXPECT_EQ(f2->setting(password()), QStringLiteral("abc"));
    EXPECT_EQ(f2->mingcheng[0]->text(), QStringLiteral("未保存"));   // the edit stays in its box
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(Form2Test, NoValueReadsAsEmptyText)
{
    // Four columns are set to NULL before the main window starts, so the load sees absent values
    // rather than empty texts.
    sql(QStringLiteral("UPDATE \"配方表各项名称\" SET \"启动密码\"=NULL, \"企业名称\"=NULL, \"肥料名称0\"=NULL, \"制表1\"=NULL"));
    start();
    Form2* f2 = form->settings().form2();
    EXPECT_TRUE(f2->setting(password()).isEmpty());   // no password: nobody is locked out
    EXPECT_TRUE(f2->setting(company()).isEmpty());
    EXPECT_EQ(f2->mingcheng[0]->text(), QString());
    // mingcheng[0] is now empty, and the first item of the pick list is a later stored name. Empty
    // names are left out of the list.
    EXPECT_EQ(form->pickLists().listmingcheng()->itemText(0), QStringLiteral("磷酸一铵"));
    EXPECT_EQ(form->pickLists().listzhibiao()->count(), 3);
    // An unknown column name also reads as empty, and no message is shown.
    EXPECT_TRUE(f2->setting(QStringLiteral("没有这一列")).isEmpty());
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(Form2Test, UnreadableFileGivesOneMessageAndEmptySettings)
{
    struct Case {
        const char* name;
        std::function<void(Form2Test&)> spoil;
    };
    // Each case leaves the settings file unreadable in a different way. Some remove or overwrite
    // the file; others break its table or its row.
    const Case cases[] = {
        {"missing", [](Form2Test& t) { QFile::remove(t.path); }},
        {"not a database",
         [](Form2Test& t) {
             QFile f(t.path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(4096, 'x'));
         }},
        {"empty file",
         [](Form2Test& t) {
             QFile f(t.path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         }},
        {"without its table", [](Form2Test& t) { t.sql(QStringLiteral("DROP TABLE \"配方表各项名称\"")); }},
        {"without its row", [](Form2Test& t) { t.sql(QStringLiteral("DELETE FROM \"配方表各项名称\"")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(QString::fromUtf8(c.name));
        c.spoil(*this);
        // Both are taken after spoiling, so the refused write can be shown to leave the file
        // exactly as the case left it.
        const bool existed = QFile::exists(path);
        const QByteArray before = fileBytes();
        // The record of earlier dialogs is cleared, so the counts below cover only this case.
        dialogs->asked.clear();

        start();
        Form2* f2 = form->settings().form2();
        // ASSERT stops the case if the load gave no message, before lastMessage is read.
        ASSERT_EQ(dialogs->messages().size(), 1);
        EXPECT_TRUE(dialogs->lastMessage().contains(path));
        EXPECT_FALSE(f2->settingsAvailable());
        EXPECT_TRUE(f2->setting(password()).isEmpty());
        EXPECT_EQ(form->pickLists().listmingcheng()->count(), 0);

        // A write is refused with a message, and the file stays as it was (or absent).
        EXPECT_FALSE(f2->writeSetting(password(), QStringLiteral("abc")));
        EXPECT_EQ(dialogs->messages().size(), 2);
        EXPECT_EQ(QFile::exists(path), existed);
        EXPECT_EQ(fileBytes(), before);
        // The main window is destroyed before the next case, so the next start builds a new window
        // and a new holder.
        form.reset();
    }
}

TEST_F(Form2Test, RefreshUnderTheMessageStartsNoSecondLoad)
{
    QFile::remove(path);
    // TickingDialogs calls tick while its message is up. Here the tick runs the refresh timer in
    // the middle of the failing load. The previous dialogs are restored afterwards, so the
    // fixture's checks use them again.
    auto ticking = std::make_shared<talvenor::testing::TickingDialogs>();
    const std::shared_ptr<Dialogs> previous = currentDialogs();
    setDialogs(ticking);
    form = std::make_unique<Form1>();
    form->state().programDir = programDir;
    ticking->tick = [this] { form->liveSheet().Timer1_Timer(); };
    form->lifecycle().Form_Load();
    ticking->tick = nullptr;
    setDialogs(previous);

    EXPECT_EQ(ticking->messages().size(), 1);
    int holders = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        holders += qobject_cast<Form2*>(w) ? 1 : 0;
    // There is only one holder among the top-level windows. The refresh that ran under the message
    // did not load a second holder next to the one already loading.
    EXPECT_EQ(holders, 1);
    EXPECT_FALSE(form->settings().form2()->settingsAvailable());
    // The failed load did not create the file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Form2Test, ReloadNamesAnUnreadableFileOnlyOnce)
{
    QFile::remove(path);
    start();
    ASSERT_EQ(dialogs->messages().size(), 1);
    form->settings().form2()->close();
    // Closing unloads the holder. Flushing the pending deferred deletes destroys it, so the next
    // form2() call loads a fresh one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Form2* again = form->settings().form2();
    EXPECT_FALSE(again->settingsAvailable());
    // The file is still unreadable, so the reload does not report it again.
    EXPECT_EQ(dialogs->messages().size(), 1);

    // Readable again, then unreadable once more: that is news, and named again.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALVENOR_BIN_DIR) + "/数据库/初始化和模板数据库及配方表各项名称/配方表各项名称", path));
    again->close();
    // A successful load in between resets that memory, which is why the next failure is counted as
    // a second message.
    EXPECT_TRUE(form->settings().form2()->settingsAvailable());
    form->settings().form2()->close();
    QFile::remove(path);
    EXPECT_FALSE(form->settings().form2()->settingsAvailable());
    EXPECT_EQ(dialogs->messages().size(), 2);
}

TEST_F(Form2Test, LockedFileGivesOneMessage)
{
    auto other = Database::open(path);
    // A second connection holds an exclusive transaction, so the holder cannot read the file
    // during start. The ROLLBACK at the end releases the lock.
    other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    start();
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->lastMessage().contains(path));
    EXPECT_TRUE(form->settings().form2()->setting(company()).isEmpty());
    other->execute(QStringLiteral("ROLLBACK"));
}

TEST_F(Form2Test, RefusedWriteIsReportedAndLeavesNothingPending)
{
    start();
    Form2* f2 = form->settings().form2();
    // The column is renamed after the holder has opened its recordset.
    sql(QStringLiteral("ALTER TABLE \"配方表各项名称\" RENAME COLUMN \"企业名称\" TO \"旧名称\""));
    // The open recordset still knows the old column; its write fails in the engine.
    EXPECT_FALSE(f2->writeSetting(company(), QStringLiteral("新公司")));
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->lastMessage().contains(path));
    // After the refused write, the recordset is no longer in an edit.
    EXPECT_EQ(f2->Data1->recordset()->editMode(), Recordset::EditMode::None);
    // The next write of another column carries nothing of the refused one.
    ASSERT_TRUE(f2->writeSetting(password(), QStringLiteral("x")));
    Recordset rs(Database::open(path), QString::fromUtf8(kSettingsTable));
    // The renamed column keeps its stored value, which shows that the refused company write was
    // not carried along with the password write.
    EXPECT_EQ(rs.text(QStringLiteral("旧名称")), QStringLiteral("示范复合肥有限公司"));
    EXPECT_EQ(rs.text(password()), QStringLiteral("x"));
}

TEST_F(Form2Test, DisablingTheMainWindowLeavesTheHolderUsable)
{
    start();
    form->show();
    QPointer<Form2> holder = form->settings().form2();
    // The tools menu disables the main window before it shows the editor.
    form->setEnabled(false);
    EXPECT_TRUE(holder->isEnabled());
    EXPECT_TRUE(holder->Frame1->isEnabled());
    holder->show();
    ASSERT_NE(holder->windowHandle(), nullptr);
    ASSERT_NE(form->windowHandle(), nullptr);
    // The holder's window is transient for the main window, which keeps it above the main window.
    EXPECT_EQ(holder->windowHandle()->transientParent(), form->windowHandle());   // stays above the main window
    holder->hide();
    // The holder goes with the main window.
    form.reset();
    // QPointer turns null once the holder is destroyed, and that happens together with the main
    // window.
    EXPECT_TRUE(holder.isNull());
}

TEST_F(Form2Test, ARefreshTickAfterTheUnloadLoadsTheHolderAgainHidden)
{
    start();
    form->settings().form2()->close();
    // The holder is closed and destroyed before the timer tick. The tick itself must load it
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form->liveSheet().Timer1_Timer();
    std::vector<Form2*> holders;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f2 = qobject_cast<Form2*>(w)) holders.push_back(f2);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_FALSE(holders.front()->isVisible());
    // The holder loaded by the tick is the same object that form2() returns afterwards.
    EXPECT_EQ(holders.front(), form->settings().form2());
    EXPECT_EQ(holders.front()->setting(company()), QStringLiteral("示范复合肥有限公司"));
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(Form2Test, UnloadEnablesTheMainWindowAndTheNextReferenceReloads)
{
    start();
    Form2* first = form->settings().form2();
    form->setEnabled(false);
    first->close();
    // Closing the holder enables the main window again.
    EXPECT_TRUE(form->isEnabled());
    Form2* second = form->settings().form2();
    // first still exists, since no deferred delete has run yet. A different pointer therefore
    // means a newly loaded holder.
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->setting(company()), QStringLiteral("示范复合肥有限公司"));
}

// ---------------------------------------------------------------- the quick-names editor

class QuickNamesEditorTest : public Form2Test {
protected:
    // The main window shown and the editor opened from the tools menu.
    Form2* open()
    {
        start();
        form->show();
        // Item 2 of the gongju1 menu shows the holder as the quick-names editor.
        form->menus().gongju1()[2]->trigger();
        return form->settings().form2();
    }
    // By what the tests show, button 0 enters edit, 1 compacts, 2 saves, 3 cancels and 4 closes.
    void click(Form2* f2, int button) { QTest::mouseClick(f2->Label2[std::size_t(button)], Qt::LeftButton); }
    // The enabled state of the five label-buttons.
    std::vector<bool> buttons(Form2* f2)
    {
        std::vector<bool> out;
        for (VbLabel* l : f2->Label2) out.push_back(l->isEnabled());
        return out;
    }
    void setColumn(Form2* f2, int group, std::initializer_list<const char*> texts)
    {
        std::size_t i = 0;
        // Boxes beyond the given texts are cleared, so the column holds exactly these texts.
        for (TextBox* b : f2->group(group)) b->setText(i < texts.size() ? QString::fromUtf8(texts.begin()[i++]) : QString());
    }
    std::vector<QString> column(Form2* f2, int group, std::size_t rows = 4)
    {
        std::vector<QString> out;
        for (std::size_t i = 0; i < rows; ++i) out.push_back(f2->group(group)[i]->text());
        return out;
    }
};

TEST_F(QuickNamesEditorTest, BrowseAndEditStates)
{
    Form2* f2 = open();
    EXPECT_FALSE(form->isEnabled());
    EXPECT_TRUE(f2->isVisible());
    EXPECT_EQ(f2->windowTitle(), QStringLiteral("Talvenor计算-快捷名称修改"));
    // In browse state only button 0 and button 4 are enabled.
    EXPECT_EQ(buttons(f2), (std::vector<bool>{true, false, false, false, true}));
    EXPECT_FALSE(f2->mingcheng[0]->isEnabled());
    const WId id = f2->winId();

    // A click on a disabled button does nothing: no compacting in browse state.
    const QString stored = f2->mingcheng[1]->text();
    // Emptying box 0 means a compact would move box 1 up. Its unchanged text shows that the
    // disabled button did nothing.
    f2->mingcheng[0]->setText(QString());
    click(f2, 1);
    EXPECT_EQ(f2->mingcheng[1]->text(), stored);

    click(f2, 0);
    EXPECT_TRUE(f2->editing());
    EXPECT_EQ(buttons(f2), (std::vector<bool>{false, true, true, true, false}));
    for (int g = 0; g < int(kSettingsGroups.size()); ++g) EXPECT_TRUE(f2->group(g)[14]->isEnabled()) << g;
    // Switching into edit state reuses the same native window.
    EXPECT_EQ(f2->winId(), id);   // the same window, not made anew
    // Neither the close box nor 关闭 leaves the edit.
    f2->close();
    click(f2, 4);
    EXPECT_TRUE(f2->isVisible());
    EXPECT_FALSE(form->isEnabled());

    click(f2, 3);
    EXPECT_FALSE(f2->editing());
    EXPECT_EQ(f2->mingcheng[0]->text(), QStringLiteral("尿素"));   // the stored name again
    EXPECT_EQ(f2->winId(), id);

    QPointer<Form2> editor = f2;
    click(f2, 4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(QuickNamesEditorTest, CompactThenCancelRestoresTheStoredOrder)
{
    Form2* f2 = open();
    click(f2, 0);
    // Row 1 of the product names is blank, so the compact drops it together with its formula. For
    // example, A, blank, B with f1, f2, f3 becomes A, B with f1, f3.
    setColumn(f2, kProductNames, {"A", "", "B"});
    setColumn(f2, kPresetFormulas, {"f1", "f2", "f3"});
    // The material names are compacted on their own. Their empty row is removed, and Y and Z move
    // up.
    setColumn(f2, kMaterialNames, {"X", "", "Y", "  ", "Z"});
    click(f2, 1);
    EXPECT_EQ(column(f2, kProductNames), (std::vector<QString>{"A", "B", "", ""}));
    EXPECT_EQ(column(f2, kPresetFormulas), (std::vector<QString>{"f1", "f3", "", ""}));
    // The blank of spaces with nothing after it keeps them.
    EXPECT_EQ(column(f2, kMaterialNames), (std::vector<QString>{"X", "Y", "Z", "  "}));
    // The presets menu follows the boxes before anything is stored.
    form->liveSheet().Timer1_Timer();
    // Menu item 1 joins the row-1 product name and formula with two spaces. Item 2 is hidden
    // because row 2 is now empty.
    EXPECT_EQ(form->menus().fuhunfeipeiheshi1()[1]->text(), QStringLiteral("B  f3"));
    EXPECT_FALSE(form->menus().fuhunfeipeiheshi1()[2]->isVisible());

    // Cancel puts every box back to its stored value, which undoes the compact as well.
    click(f2, 3);
    EXPECT_EQ(f2->fuhefeimingcheng[1]->text(), QStringLiteral("16-16-16"));
    EXPECT_EQ(f2->peihebi[2]->text(), QStringLiteral("17-17-17-0"));
    EXPECT_EQ(f2->mingcheng[4]->text(), QStringLiteral("硫酸钾"));
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->menus().fuhunfeipeiheshi1()[1]->text(), QStringLiteral("16-16-16  16-16-16-0"));
}

TEST_F(QuickNamesEditorTest, SaveStoresTheBoxesAndRefillsThePickLists)
{
    Form2* f2 = open();
    std::vector<FieldValue> expected = storedRow();
    click(f2, 0);
    f2->mingcheng[0]->setText(QStringLiteral("新原料"));
    f2->mingcheng[1]->setText(QString());
    click(f2, 2);
    EXPECT_FALSE(f2->editing());
    const QStringList columns = settingsColumns();
    // Saving should change only the two edited material-name columns. settingsColumn gives the
    // column name for a group and a row.
    expected[std::size_t(columns.indexOf(settingsColumn(kMaterialNames, 0)))] = QStringLiteral("新原料");
    expected[std::size_t(columns.indexOf(settingsColumn(kMaterialNames, 1)))] = QString();
    const std::vector<FieldValue> stored = storedRow();
    for (std::size_t c = 0; c < stored.size(); ++c)
        EXPECT_EQ(stored[c].value_or(QString()), expected[c].value_or(QString())) << columns[qsizetype(c)].toStdString();
    EXPECT_EQ(form->pickLists().listmingcheng()->itemText(0), QStringLiteral("新原料"));
    // The emptied second name is left out of the list, so the next stored name moves up.
    EXPECT_EQ(form->pickLists().listmingcheng()->itemText(1), QStringLiteral("磷酸二铵"));
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(QuickNamesEditorTest, RefusedSaveStaysInEditState)
{
    Form2* f2 = open();
    click(f2, 0);
    f2->mingcheng[0]->setText(QStringLiteral("新原料"));
    // The column is renamed while the editor is open, so the save's write of it fails.
    sql(QStringLiteral("ALTER TABLE \"配方表各项名称\" RENAME COLUMN \"肥料名称0\" TO \"旧\""));
    click(f2, 2);
    ASSERT_EQ(dialogs->messages().size(), 1);
    // The message names the settings file and what went wrong, never the statement.
    const QString message = dialogs->lastMessage();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Label2_Click(Index As Integer)错误,错误号:3265\n"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("表中没有字段“肥料名称0”"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("update"), Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_TRUE(f2->editing());
    EXPECT_EQ(f2->mingcheng[0]->text(), QStringLiteral("新原料"));
    // After the refused save, the pick list still shows the stored names.
    EXPECT_EQ(form->pickLists().listmingcheng()->itemText(0), QStringLiteral("尿素"));
    click(f2, 3);
    EXPECT_FALSE(f2->editing());
    EXPECT_EQ(f2->mingcheng[0]->text(), QStringLiteral("尿素"));
}

TEST_F(QuickNamesEditorTest, UnreadableSettingsCannotBeEdited)
{
    // The settings file is removed before the main window starts.
    QFile::remove(path);
    Form2* f2 = open();
    ASSERT_EQ(dialogs->messages().size(), 1);   // the load named the file
    // 修改 says before any typing that nothing could be saved, and why; no box takes input.
    click(f2, 0);
    EXPECT_EQ(dialogs->lastMessage(), "快捷名称不能修改:设置文件现在不能保存。\n数据库文件:" +
                                          QDir::toNativeSeparators(path) + "\n找不到数据库文件");
    EXPECT_FALSE(f2->editing());
    EXPECT_FALSE(f2->chandi[0]->isEnabled());
    // The refused edit did not create the file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(QuickNamesEditorTest, TypingKeepsTheNamesWithinTheirByteBudgets)
{
    Form2* f2 = open();
    click(f2, 0);
    f2->activateWindow();
    f2->chandi[0]->setText(QStringLiteral("产地名"));
    f2->zhibiao[3]->setText(QStringLiteral("张三李四"));
    QTest::keyClick(f2->chandi[0], Qt::Key_A);
    // The chandi box is already at its byte budget, so the A is refused.
    EXPECT_EQ(f2->chandi[0]->text(), QStringLiteral("产地名"));
    // The same key re-limited every name box, the one typed into last included.
    EXPECT_EQ(f2->zhibiao[3]->charLimit(), 6);
    EXPECT_EQ(f2->peihebi[3]->charLimit(), 17);   // formulas have no budget
    QTest::keyClick(f2->chandi[0], Qt::Key_Backspace);
    EXPECT_EQ(f2->chandi[0]->text(), QStringLiteral("产地"));
    QTest::keyClicks(f2->zhibiao[3], QStringLiteral("abc"));
    EXPECT_EQ(f2->zhibiao[3]->text(), QStringLiteral("张三李四ab"));
    // Every label-button first restores the base limits.
    click(f2, 1);
    // After the click, the base limits of 10 and 6 apply again.
    EXPECT_EQ(f2->zhibiao[3]->charLimit(), 10);
    EXPECT_EQ(f2->chandi[0]->charLimit(), 6);
}

TEST_F(QuickNamesEditorTest, HoverLightsAButtonUntilThePointerCrossesTheWindow)
{
    Form2* f2 = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f2));
    const auto lit = [f2](std::size_t i) {
        // A lit button shows both its label text colour and its shape's border colour.
        return f2->Label2[i]->palette().color(QPalette::WindowText) == bgr(0xFF) &&
               f2->Shape1[i]->styleSheet().contains(bgr(0xFF00FF).name());
    };
    // The pointer moved as the window system reports it, so the window finds the control
    // under it.
    const auto moveTo = [f2](QWidget* over, QPoint at = QPoint(4, 4)) {
        // The move goes through the window handle, so the window's own hit test finds the control
        // under the pointer.
        QTest::mouseMove(f2->windowHandle(), over->mapTo(f2, at));
    };
    moveTo(f2->Label2[4]);
    EXPECT_TRUE(lit(4));
    // A disabled button lights nothing: the move is the window's.
    moveTo(f2->Label2[2]);
    EXPECT_FALSE(lit(2));
    EXPECT_FALSE(lit(4));
    moveTo(f2->Label2[0]);
    EXPECT_TRUE(lit(0));
    // A point near the bottom-right corner lies over no button. It clears every light, and label 0
    // returns to its resting colour.
    moveTo(f2, QPoint(f2->width() - 3, f2->height() - 3));
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(lit(i)) << i;
    EXPECT_EQ(f2->Label2[0]->palette().color(QPalette::WindowText), bgr(0x80FF));
}

TEST_F(QuickNamesEditorTest, Screenshot)
{
    Form2* f2 = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f2));
    // The shown editor is compared with a stored picture.
    EXPECT_TRUE(talvenor::testing::matchesPicture(f2, QStringLiteral("quick_names_editor")));
}

}  // namespace
