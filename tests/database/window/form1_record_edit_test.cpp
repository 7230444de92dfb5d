// The record edit cycle on the main window over a private program folder: add, copy,
// modify and delete from the edit menu, save and cancel, copy to another database, Esc.
#include "app/window/form1_fixture.h"
#include "database/window/form3.h"
#include "database/record_edit_rules.h"
#include "database/record_scan.h"
#include "database/scratch_formulas.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/window/form2.h"
#include "record/settings_columns.h"
#include "record/window/sheet_binder.h"
#include "scratch_database.h"

#include <QDate>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

// The current database holds three formulas of 2024 (numbers 5, 41 and 7 by date); the
// window has run its start-up step on it.
class RecordEditTest : public Form1Fixture {
protected:
    // Runs the shared window setup, then replaces the current database's formulas with three of
    // its own. It reopens the database so the window runs its start-up step on exactly these rows,
    // shows the window, and clears the dialog log. Each test therefore counts only the questions
    // and messages it causes itself.
    void SetUp() override
    {
        Form1Fixture::SetUp();
        // A fatal failure in the fixture's setup stops here, so nothing below runs on a window
        // that was not set up.
        if (HasFatalFailure())
            return;
        shipped = form->databaseMenus().databasePath(kShippedDatabase);
        // Whatever formulas the file held are removed first, so lists such as {"5", "41", "7"} in
        // the tests see only the three rows added below.
        runOnScratchDatabase(shipped, "DELETE FROM 配方");
        // The numbers are not in date order: the largest is 41 while the last row is 7. A new
        // number of 42 therefore shows "one above the largest", not "one above the current".
        // Months and days are padded to two characters, as recordDate gives them.
        addFormulas(shipped, {formula("5", "甲", "2024", " 1", " 1", {QString("15"), QString("15"), QString("15")}),
                              formula("41", "乙", "2024", " 1", " 2", {QString("10"), QString("10"), QString("10")}),
                              formula("7", "丙", "2024", " 1", " 3", {QString("8"), QString("8"), QString("8")})});
        // After this the current record is the last row, formula 7 at rowid 3, which several tests
        // below rely on.
        ASSERT_TRUE(reopenCurrentDatabase());
        form->show();
        dialogs->asked.clear();
    }

    // The records of a file in date order, as column → text, read apart from the window.
    QStringList stored(const QString& path, const QString& column)
    {
        QStringList out;
        auto db = Database::open(path);
        // ADD_FAILURE is used rather than an ASSERT because gtest's ASSERT macros can only return
        // from functions returning void. A missing column therefore still fails the test but lets
        // the read go on.
        if (!db->tableColumns("配方").contains(column))
            ADD_FAILURE() << "no column " << column.toStdString();
        // The column name is double-quoted because the names are Chinese text. Rows come back in
        // rowid order, and a NULL field reads as "<null>".
        db->forEachRow(QStringLiteral("SELECT \"%1\" FROM 配方 ORDER BY rowid").arg(column), {},
                       [&](const std::vector<FieldValue>& row) { out << row[0].value_or("<null>"); });
        return out;
    }
    // Sets the text directly, with no key events, as the other tests' typing does.
    void type(TextBox* box, const QString& text) { box->setText(text); }
    QString shipped;
};

// recordDate pads month and day to two characters with a leading space: 3 becomes " 3", while 12
// stays "12". nextFormulaNumber gives the text of n + 1, and nullopt when that would pass eight
// characters: 99999999 + 1 = 100000000 has nine.
TEST(RecordEditRules, DateAndNumber)
{
    const RecordDate march = recordDate(QDate(2024, 3, 5));
    EXPECT_EQ(march.nian, "2024");
    EXPECT_EQ(march.yue, " 3");
    EXPECT_EQ(march.ri, " 5");
    const RecordDate december = recordDate(QDate(2024, 12, 10));
    EXPECT_EQ(december.yue, "12");
    EXPECT_EQ(december.ri, "10");
    EXPECT_EQ(nextFormulaNumber(41), QString("42"));
    EXPECT_EQ(nextFormulaNumber(0), QString("1"));
    EXPECT_EQ(nextFormulaNumber(99999998), QString("99999999"));
    // A number past the field's eight characters would be cut into another one's.
    EXPECT_EQ(nextFormulaNumber(99999999), std::nullopt);
}

// The row tick is set first to check that an add clears it. With no answers queued, the
// confirmation "确实要_添加_吗?" is taken as yes, so the edit begins.
TEST_F(RecordEditTest, AddNumbersOneAboveTheLargestAndDatesToday)
{
    form->sheet().Check1()[2]->setValue(1);
    form->recordEditing().beginAdd();
    EXPECT_EQ(dialogs->messages(), QStringList({"确实要_添加_吗?"}));
    EXPECT_TRUE(editing());
    EXPECT_EQ(rs().editMode(), Recordset::EditMode::Add);
    const SheetValue v = form->binder().read();
    EXPECT_EQ(v.peifangbianhao, "42");
    const RecordDate today = recordDate(QDate::currentDate());
    EXPECT_EQ(v.nian, today.nian);
    EXPECT_EQ(v.yue, today.yue);
    EXPECT_EQ(v.ri, today.ri);
    EXPECT_EQ(v.fuhefeimingcheng, "");
    EXPECT_EQ(form->sheet().Check1()[2]->value(), 0);
    EXPECT_EQ(form->state().edit.bianjicaozuo, PendingOperation::Add);
    // The record the add began on: formula 7, the third row of the file.
    EXPECT_EQ(form->state().edit.startRecord.database, shipped);
    // The add remembers where it started, by file and rowid, so a cancel can come back there.
    EXPECT_EQ(form->state().edit.startRecord.rowid, std::optional<std::int64_t>(3));

    type(form->sheet().fuhefeimingcheng(), "新配方");
    ASSERT_TRUE(form->recordEditing().baocun_Click());
    EXPECT_FALSE(editing());
    // The new record is stored after the three others in rowid order. The window's largest number
    // moves from 41 to 42.
    EXPECT_EQ(stored(shipped, "配方编号"), QStringList({"5", "41", "7", "42"}));
    EXPECT_EQ(form->binder().read().fuhefeimingcheng, "新配方");   // the stored record is current
    EXPECT_EQ(form->state().database.bianhaomax, 42);
}

// All three begins are answered No, so none starts an edit. The steps taken before the question
// still stand: the pending operation is the last one tried (Modify) and the row tick is cleared.
TEST_F(RecordEditTest, NoToTheQuestionChangesNoRecordButTheStartStepsStay)
{
    form->sheet().Check1()[0]->setValue(1);
    dialogs->answers = {MsgResult::No, MsgResult::No, MsgResult::No};
    for (auto begin : {&RecordEditing::beginAdd, &RecordEditing::beginCopy, &RecordEditing::beginModify}) {
        (form->recordEditing().*begin)();
        EXPECT_FALSE(editing());
    }
    EXPECT_EQ(form->state().edit.bianjicaozuo, PendingOperation::Modify);
    EXPECT_EQ(form->sheet().Check1()[0]->value(), 0);
    EXPECT_EQ(rs().recordCount(), 3);
    EXPECT_EQ(rs().editMode(), Recordset::EditMode::None);
}

TEST_F(RecordEditTest, ANumberTooWideForItsFieldIsRefusedNotCut)
{
    // Forcing the largest number to 99999999 makes nextFormulaNumber give nullopt. The add is then
    // refused with a message naming the number field, and the sheet and file stay as they were.
    form->state().database.bianhaomax = 99999999;
    const QStringList before = formulaRecords(shipped);
    form->recordEditing().beginAdd();
    EXPECT_TRUE(dialogs->lastMessage().contains("配方编号")) << dialogs->lastMessage().toStdString();
    EXPECT_FALSE(editing());
    EXPECT_EQ(rs().editMode(), Recordset::EditMode::None);
    EXPECT_EQ(form->binder().read().peifangbianhao, "7");
    EXPECT_EQ(formulaRecords(shipped), before);
}

// First a record is given an ingredient, a price, two lab results, a signer, a remark and a Combo3
// value, and saved. A copy of it must keep the formula fields and clear the lab results. It also
// takes a new number (42) and today's date, and must not keep the Combo3 value of "3".
TEST_F(RecordEditTest, CopyCarriesTheFormulaWithoutLabResultsOrLossRatio)
{
    form->recordEditing().modifyRecord();
    type(form->sheet().mingcheng()[0], "尿素");
    type(form->sheet().jiage()[0], "2000");
    type(form->sheet().huayan()[0], "15.2");
    type(form->sheet().huayan()[5], "3.1");
    type(form->sheet().zhibiao(), "张三");
    form->sheet().beizhu_Text()->setText("备注");
    form->sheet().Combo3()->setText("3");
    ASSERT_TRUE(form->recordEditing().baocun_Click());
    const SheetValue source = form->binder().read();
    ASSERT_EQ(source.mingcheng[0], "尿素");

    form->recordEditing().beginCopy();
    const SheetValue copy = form->binder().read();
    EXPECT_EQ(copy.peifangbianhao, "42");
    EXPECT_EQ(copy.mingcheng[0], "尿素");
    EXPECT_EQ(copy.jiage[0], source.jiage[0]);
    EXPECT_EQ(copy.zhibiao, "张三");
    EXPECT_EQ(copy.beizhu_Text, "备注");
    EXPECT_EQ(copy.biaon, source.biaon);
    EXPECT_EQ(copy.huayan[0], "");
    EXPECT_EQ(copy.huayan[5], "");
    EXPECT_NE(copy.Combo3, "3");
    EXPECT_EQ(copy.nian, recordDate(QDate::currentDate()).nian);
    ASSERT_TRUE(form->recordEditing().baocun_Click());
    // Both the source and the saved copy hold 尿素, so the column has it twice.
    EXPECT_EQ(stored(shipped, "名称0").count("尿素"), 2);
}

// Starting on formula 5, an add and then a cancel must leave three rows in the file and show 5
// again.
TEST_F(RecordEditTest, CancelOfAnAddDropsItAndReturnsToTheStartingRecord)
{
    rs().moveFirst();   // formula 5
    form->recordEditing().beginAdd();
    type(form->sheet().fuhefeimingcheng(), "不要");
    ASSERT_TRUE(form->recordEditing().quxiao_Click());
    EXPECT_FALSE(editing());
    EXPECT_EQ(rs().recordCount(), 3);
    EXPECT_EQ(form->binder().read().peifangbianhao, "5");
    EXPECT_EQ(stored(shipped, "配方编号"), QStringList({"5", "41", "7"}));
}

TEST_F(RecordEditTest, CancelLeavesTheLastRecordCurrentWhenTheStartingOneIsGone)
{
    rs().moveFirst();
    form->recordEditing().beginAdd();
    // Another program removes the formula the add began on meanwhile.
    runOnScratchDatabase(shipped, "DELETE FROM 配方 WHERE 配方编号 = '5'");
    ASSERT_TRUE(form->recordEditing().quxiao_Click());
    ASSERT_TRUE(rs().hasCurrent());
    // With formula 5 gone, two rows remain and the last one, formula 7 at position 1, becomes
    // current.
    EXPECT_EQ(rs().absolutePosition(), rs().recordCount() - 1);
    EXPECT_EQ(form->binder().read().peifangbianhao, "7");
}

TEST_F(RecordEditTest, ModifySaveAndCancel)
{
    // A cancel first restores both the sheet and the file. The second modify, saved, changes only
    // the third row.
    form->recordEditing().beginModify();
    ASSERT_TRUE(editing());
    EXPECT_EQ(rs().editMode(), Recordset::EditMode::Edit);
    type(form->sheet().fuhefeimingcheng(), "改过");
    ASSERT_TRUE(form->recordEditing().quxiao_Click());
    EXPECT_EQ(form->binder().read().fuhefeimingcheng, "丙");
    EXPECT_EQ(stored(shipped, "复合肥名称"), QStringList({"甲", "乙", "丙"}));

    form->recordEditing().beginModify();
    type(form->sheet().fuhefeimingcheng(), "改过");
    ASSERT_TRUE(form->recordEditing().baocun_Click());
    EXPECT_EQ(stored(shipped, "复合肥名称"), QStringList({"甲", "乙", "改过"}));
    EXPECT_EQ(form->binder().read().fuhefeimingcheng, "改过");
}

TEST_F(RecordEditTest, SaveAnsweredNoFormatsAndStaysInEditState)
{
    form->recordEditing().beginModify();
    type(form->sheet().n()[0], "5");
    // The save question is answered No. The formatting pass has already run by then, so the box
    // shows "   5.0" while the file still holds NULL in every row.
    dialogs->answers = {MsgResult::No};
    EXPECT_FALSE(form->recordEditing().baocun_Click());
    EXPECT_TRUE(editing());
    EXPECT_EQ(form->sheet().n()[0]->text(), "   5.0");
    EXPECT_EQ(stored(shipped, "N含量0"), QStringList({"<null>", "<null>", "<null>"}));
}

TEST_F(RecordEditTest, ARefusedStoreWritesNothingAndKeepsEverythingTyped)
{
    const QStringList before = formulaRecords(shipped);
    // The file refuses every write from now on (as a full disk or a lock would).
    runOnScratchDatabase(shipped,
                         "CREATE TRIGGER no_insert BEFORE INSERT ON 配方 BEGIN SELECT RAISE(ABORT, '磁盘已满'); END;"
                         "CREATE TRIGGER no_update BEFORE UPDATE ON 配方 BEGIN SELECT RAISE(ABORT, '磁盘已满'); END;");
    for (auto begin : {&RecordEditing::beginAdd, &RecordEditing::beginModify}) {
        (form->recordEditing().*begin)();
        ASSERT_TRUE(editing());
        type(form->sheet().fuhefeimingcheng(), "输入的");
        type(form->sheet().mingcheng()[3], "氯化钾");
        dialogs->asked.clear();
        // A failed save returns false, names the file in its message and keeps the edit. The typed
        // text stays and the sheet's timer keeps running.
        EXPECT_FALSE(form->recordEditing().baocun_Click());
        EXPECT_TRUE(dialogs->lastMessage().startsWith("保存_出现错误!请检查...")) << dialogs->lastMessage().toStdString();
        EXPECT_TRUE(dialogs->lastMessage().contains(shipped)) << dialogs->lastMessage().toStdString();
        EXPECT_TRUE(editing());
        EXPECT_EQ(form->sheet().fuhefeimingcheng()->text(), "输入的");
        EXPECT_EQ(form->sheet().mingcheng()[3]->text(), "氯化钾");
        EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
        EXPECT_EQ(formulaRecords(shipped), before);
        // Cancelling ends this edit, so the next pass of the loop can begin a fresh one.
        ASSERT_TRUE(form->recordEditing().quxiao_Click());
    }
}

// A price beyond every number stops the save at the formatting pass, whose message names the
// box as the sheet shows it and quotes its text; nothing is stored and the edit stays.
TEST_F(RecordEditTest, ASaveStoppedByANumberBeyondRangeNamesItsBox)
{
    const QStringList before = formulaRecords(shipped);
    // The edit menu's item at index 3 is triggered the way the menu would, and an edit must begin.
    form->menus().bianji()[3]->trigger();
    ASSERT_TRUE(editing());
    // 1e309 is above the largest double (about 1.8e308), so it cannot be read as a number. The
    // message names the box by its column heading and row, where index 0 shows as 第1行.
    type(form->sheet().jiage()[0], "1e309");
    dialogs->asked.clear();
    EXPECT_FALSE(form->recordEditing().baocun_Click());
    EXPECT_EQ(dialogs->messages(), QStringList({"格式化数字_出现错误!错误号:6\n单价(元/吨) 第1行:“1e309”"}));
    EXPECT_TRUE(editing());
    EXPECT_EQ(form->sheet().jiage()[0]->text(), "1e309");
    EXPECT_EQ(formulaRecords(shipped), before);
}

// Starting on formula 41, the first delete is confirmed and removes it. The sheet then shows 7,
// now at that position. A second delete leaves one record, and a third is refused without a
// question.
TEST_F(RecordEditTest, DeleteRefusesTheLastRecordAndKeepsThePlace)
{
    rs().moveFirst();
    rs().moveNext();   // formula 41, the second by date
    form->recordEditing().beginDelete();
    EXPECT_EQ(dialogs->messages(), QStringList({"确实要_删除_吗?"}));
    EXPECT_EQ(stored(shipped, "配方编号"), QStringList({"5", "7"}));
    EXPECT_EQ(form->binder().read().peifangbianhao, "7");   // now at the deleted one's place
    form->recordEditing().beginDelete();
    dialogs->asked.clear();
    form->recordEditing().beginDelete();
    EXPECT_EQ(dialogs->messages(), QStringList({"不能删除最后一个记录!"}));
    EXPECT_EQ(stored(shipped, "配方编号").size(), 1);
    // A table without records says that there is none to delete, asking nothing.
    rs().remove();
    ASSERT_EQ(rs().recordCount(), 0);
    dialogs->asked.clear();
    form->recordEditing().beginDelete();
    EXPECT_EQ(dialogs->messages(), QStringList({"没有可以删除的记录!"}));
}

TEST_F(RecordEditTest, EscAnywhereInTheWindowAsksACalculationToStop)
{
    form->recordEditing().beginModify();
    // The stop flag is cleared first, so after the key it reflects only the Esc press.
    form->state().clearStop();
    form->sheet().mingcheng()[2]->setFocus();
    QTest::keyClick(form->sheet().mingcheng()[2], Qt::Key_Escape);
    EXPECT_TRUE(form->state().stopRequested());
}

// ---------------------------------------------------------------- copy to another database

class CopyToTest : public RecordEditTest {
protected:
    // Adds a second formula database holding formula 25 of 2023. The database menus are then
    // refilled after the file exists, so the copy submenu can offer it.
    void SetUp() override
    {
        RecordEditTest::SetUp();
        if (HasFatalFailure())
            return;
        second = form->databaseMenus().databasePath(kSecondDatabase);
        ASSERT_TRUE(makeFormulaDatabase(second));
        addFormulas(second, {formula("25", "丁", "2023", " 5", " 5", {})});
        form->databaseMenus().shujukucaidan();
        dialogs->asked.clear();
    }
    QString second;
};

// Opening the copy submenu, before any item is chosen, resets the pending operation and notes the
// current record (formula 7, rowid 3). It also clears the row ticks and asks nothing.
TEST_F(CopyToTest, OpeningTheSubmenuNotesTheRecordAndUnticksTheRows)
{
    form->sheet().Check1()[1]->setValue(1);
    form->state().edit.bianjicaozuo = PendingOperation::Add;
    emit form->menus().fuzhidao()->aboutToShow();
    EXPECT_EQ(form->state().edit.bianjicaozuo, PendingOperation::None);
    EXPECT_EQ(form->state().edit.startRecord.database, shipped);
    EXPECT_EQ(form->state().edit.startRecord.rowid, std::optional<std::int64_t>(3));   // formula 7
    EXPECT_EQ(form->sheet().Check1()[1]->value(), 0);
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(CopyToTest, TheCopyJoinsTheTargetWhichStaysCurrentAfterSave)
{
    // The item is looked up by database name, not by position in the submenu.
    QAction* copy = itemFor(form->databaseMenus().fuzhidao1(), kSecondDatabase);   // the submenu's item
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    EXPECT_EQ(dialogs->messages(),
              QStringList({"  确实要使用并将当前记录复制到:\r\"" + kSecondDatabase + "\"\r数据库吗?"}));
    ASSERT_TRUE(editing());
    // After confirming, the window switches to the target and begins the copy there. The number
    // comes from the target's largest, 25 + 1 = 26, while the name 丙 comes from the source record.
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), second);
    EXPECT_EQ(form->state().edit.bianjicaozuo, PendingOperation::CopyToDatabase);
    EXPECT_EQ(form->state().database.fuzhidaobiaozhi, SwitchReason::Chosen);
    const SheetValue v = form->binder().read();
    EXPECT_EQ(v.peifangbianhao, "26");   // the target's largest number + 1
    EXPECT_EQ(v.fuhefeimingcheng, "丙");
    ASSERT_TRUE(form->recordEditing().baocun_Click());
    EXPECT_EQ(stored(second, "配方编号"), QStringList({"25", "26"}));
    EXPECT_EQ(stored(shipped, "配方编号"), QStringList({"5", "41", "7"}));
    // After the save the target stays current, and the source file is unchanged.
    EXPECT_EQ(currentDatabase(), kSecondDatabase);
}

// The file "000-新" is made during the copy, and the menus are refilled, so the source's place in
// the menu moves. A cancel must still find the source by name, show formula 5 again and leave the
// target with only 25.
TEST_F(CopyToTest, CancelReturnsToTheSourceByNameEvenWhenTheMenuChanged)
{
    rs().moveFirst();   // formula 5
    form->recordEditing().openCopyToMenu();
    form->recordEditing().fuzhidao_Click(kSecondDatabase);
    ASSERT_TRUE(editing());
    // A database file appears meanwhile and moves the source's place in the menu.
    ASSERT_TRUE(makeFormulaDatabase(form->databaseMenus().databasePath("000-新")));
    form->databaseMenus().shujukucaidan();
    ASSERT_TRUE(form->recordEditing().quxiao_Click());
    EXPECT_FALSE(editing());
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
    EXPECT_EQ(currentDatabase(), kShippedDatabase);
    EXPECT_EQ(form->binder().read().peifangbianhao, "5");
    EXPECT_EQ(stored(second, "配方编号"), QStringList({"25"}));
    EXPECT_EQ(form->state().database.fuzhidaobiaozhi, SwitchReason::Chosen);
}

TEST_F(CopyToTest, WithAPasswordTheCopyWaitsForIt)
{
    // Once a password is set, choosing the target shows the password dialog and stays on the
    // source until it is answered.
    ASSERT_TRUE(form->settings().form2()->writeSetting(QString::fromUtf8(kSettingsPassword), "pw"));
    form->recordEditing().fuzhidao_Click(kSecondDatabase);
    Form3& dlg = *form->passwords().form3();
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
    // "PW" differs from "pw" only in case and is refused: the window stays on the source with no
    // edit begun. The correct "pw" then switches to the target and begins the copy with number 26.
    dlg.Text1->setText("PW");
    dlg.cmdOK_Click();
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
    EXPECT_FALSE(editing());
    EXPECT_NE(form->state().database.fuzhidaobiaozhi, SwitchReason::CopyTo);

    form->recordEditing().fuzhidao_Click(kSecondDatabase);
    dlg.Text1->setText("pw");
    dlg.cmdOK_Click();
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), second);
    EXPECT_TRUE(editing());
    EXPECT_EQ(form->binder().read().peifangbianhao, "26");
}

TEST_F(CopyToTest, ASwitchThatFailsEndsTheCopyOnTheSource)
{
    // The target is no formula database any more.
    runOnScratchDatabase(second, "DROP TABLE 配方");
    form->recordEditing().fuzhidao_Click(kSecondDatabase);
    EXPECT_TRUE(dialogs->lastMessage().contains("3078")) << dialogs->lastMessage().toStdString();
    EXPECT_FALSE(editing());
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
    EXPECT_EQ(currentDatabase(), kShippedDatabase);
    EXPECT_EQ(form->state().database.fuzhidaobiaozhi, SwitchReason::Chosen);
    EXPECT_EQ(stored(shipped, "配方编号"), QStringList({"5", "41", "7"}));
}

}  // namespace

// After every save and delete the query menu and the largest number are those a fresh
// pass over the file gives: a write that keeps the set of products leaves the menu as it
// stands, one that brings or takes away a product changes it.
TEST_F(RecordEditTest, AfterEveryWriteTheQueryMenuIsThatOfAFreshPass)
{
    // Scans the current file from scratch and compares the result with the query menu's entries
    // from index 2 on, taken from each item's data. It also compares the window's largest number
    // with the scan's.
    const auto check = [&](const char* step) {
        const FormulaScan fresh = scanFormulas(*rs().database());
        QStringList menu;
        for (std::size_t i = 2; i < form->queryMenus().chakanmingcheng1().size(); ++i)
            menu << form->queryMenus().chakanmingcheng1()[i]->data().toString();
        EXPECT_EQ(menu, fresh.labels) << step;
        EXPECT_EQ(form->state().database.bianhaomax, fresh.largestNumber) << step;
    };
    check("start");
    // Each step begins one edit-menu action. The optional name or number is typed only when it is
    // set.
    struct Step {
        const char* what;
        void (RecordEditing::*begin)();   // the edit menu's add, copy, modify or delete
        const char* name;    // typed as the product name, when given
        const char* number;  // typed as the formula number, when given
    } steps[] = {
        {"an amount changed", &RecordEditing::beginModify, nullptr, nullptr},
        {"the number changed", &RecordEditing::beginModify, nullptr, "  99"},
        {"the product renamed to a new one", &RecordEditing::beginModify, "新品", nullptr},
        {"a copy", &RecordEditing::beginCopy, nullptr, nullptr},
        {"the copy deleted, the product still held", &RecordEditing::beginDelete, nullptr, nullptr},
        {"a product of its own added", &RecordEditing::beginAdd, "加的", nullptr},
        {"a record of a product held elsewhere renamed", &RecordEditing::beginModify, "乙", nullptr},
        {"the last record of a product deleted", &RecordEditing::beginDelete, nullptr, nullptr},
        {"the only record of the largest number deleted", &RecordEditing::beginDelete, nullptr, nullptr},
    };
    // The steps run in order on whatever record each one leaves current. A copy saved in one step
    // becomes current and is the record the next delete removes.
    for (const Step& s : steps) {
        (form->recordEditing().*s.begin)();
        // A delete completes once it is begun and confirmed, so only the other actions need typing
        // and a save.
        if (s.begin != &RecordEditing::beginDelete) {
            ASSERT_TRUE(editing()) << s.what;
            if (s.name)
                type(form->sheet().fuhefeimingcheng(), s.name);
            if (s.number)
                type(form->sheet().peifangbianhao(), s.number);
            // An amount is typed in every edit, so each save writes a change even when no name or
            // number is given.
            type(form->sheet().shuliang()[0], "123");
            ASSERT_TRUE(form->recordEditing().baocun_Click()) << s.what;
        }
        check(s.what);
    }
}
