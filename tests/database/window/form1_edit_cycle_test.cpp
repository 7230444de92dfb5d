// The record an edit began on, found again by what identifies it in its database, whatever
// the sheet's boxes show; and the commands that run in browse state, none of which writes
// into the shown record's boxes a text the stored record does not hold.
#include "app/window/form1_fixture.h"
#include "database/scratch_formulas.h"
#include "platform/recordset.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/keypad_rules.h"
#include "record/sheet_value.h"
#include "record/window/pick_lists.h"
#include "record/window/sheet_binder.h"

#include <QMenu>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

// The shipped formulas (15-15-15, 13-13-13, 20-10-10, none with an organic matter content)
// and a second database to copy to; browse state on the first formula in date order.
class EditCycleTest : public Form1Fixture {
protected:
    void SetUp() override
    {
        keepShippedFormulas = true;
        Form1Fixture::SetUp();
        if (HasFatalFailure())
            return;
        shipped = form->databaseMenus().databasePath(kShippedDatabase);
        second = form->databaseMenus().databasePath(kSecondDatabase);
        ASSERT_TRUE(makeFormulaDatabase(second));
        addFormulas(second, {formula("25", "丁", "2023", " 5", " 5")});
        form->databaseMenus().shujukucaidan();
        form->show();
        rs().moveFirst();
        ASSERT_EQ(rs().recordCount(), 3);
        start = recordOfSheet(form->binder().read());
        dialogs->asked.clear();
    }
    // What the sheet shows of the stored record.
    FormulaRecordTexts shownRecord() { return recordOfSheet(form->binder().read()); }
    // The lab panel opened from 工具, one of its label-buttons clicked, and closed with 关闭.
    void useLabPanel(int button)
    {
        form->labPanel().shejihanliang_Click();
        ASSERT_TRUE(form->labPanel().Frame1()->isVisibleTo(form.get()));
        form->liveSheet().Timer1_Timer();   // the pass that gives the panel the standard contents
        form->labPanel().Frame1_Command1_Click(button);
        if (button != 3)
            form->labPanel().Frame1_Command1_Click(3);
        ASSERT_FALSE(form->labPanel().Frame1()->isVisibleTo(form.get()));
    }
    void expectOnTheStartRecord()
    {
        EXPECT_FALSE(editing());
        EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), shipped);
        EXPECT_EQ(rs().absolutePosition(), 0);
        EXPECT_EQ(form->binder().read().fuhefeimingcheng, "15-15-15");
        EXPECT_TRUE(shownRecord() == start);
    }

    QString shipped, second;
    FormulaRecordTexts start;
};

// The lab panel's buttons work in browse state; their number formatting leaves the shown
// record's boxes as the stored record holds them (no "0.0" where it holds no organic matter).
TEST_F(EditCycleTest, TheLabPanelInBrowseStateLeavesTheRecordsBoxesAsStored)
{
    for (int button : {3, 0}) {   // 关闭 alone, 计算 then 关闭
        SCOPED_TRACE(button);
        useLabPanel(button);
        const SheetValue v = form->binder().read();
        EXPECT_EQ(v.biaoyoujizhi, rs().text("标准有机质"));
        EXPECT_EQ(v.shejiyoujizhi, rs().text("设计有机质"));
        EXPECT_EQ(v.shejishengsunlvyoujizhi, rs().text("设计有机质升损率"));
        EXPECT_TRUE(shownRecord() == start);
    }
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->messages().join("|").toStdString();
}

// A pick list or the keypad still open when the edit ended writes nothing into the shown
// record's boxes; the keypad still writes the lab panel's own boxes.
TEST_F(EditCycleTest, AListLeftOpenWritesNothingIntoTheShownRecord)
{
    PickLists& picks = form->pickLists();
    form->state().picks.mingchenghang = 0;
    picks.listmingcheng()->setCurrentRow(1);
    picks.listmingcheng_Click();
    form->state().picks.ziduandaima = keypadCodeOf(QStringLiteral("shuliang"), 0);
    picks.listdiyiweishu()->setCurrentRow(5);
    picks.listdiyiweishu_Click();
    EXPECT_TRUE(shownRecord() == start);

    form->state().picks.ziduandaima = keypadCodeOf(QStringLiteral("Frame1_shin"));
    picks.listdiyiweishu()->setCurrentRow(5);
    picks.listdiyiweishu_Click();
    EXPECT_EQ(form->labPanel().Frame1_shin()->text(), picks.listdiyiweishu()->item(5)->text());
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->messages().join("|").toStdString();
}

// 复制 and 复制到 cancelled after the lab panel was used: the window is back on the record
// the edit began on, not on the last one.
TEST_F(EditCycleTest, CancelAfterTheLabPanelReturnsToTheRecordTheEditBeganOn)
{
    useLabPanel(3);
    form->menus().bianji()[1]->trigger();   // 复制, answered 是
    ASSERT_TRUE(editing());
    ASSERT_TRUE(form->recordEditing().quxiao_Click());
    expectOnTheStartRecord();

    useLabPanel(3);
    QAction* copyTo = itemFor(form->databaseMenus().fuzhidao1(), kSecondDatabase);
    ASSERT_NE(copyTo, nullptr);
    emit form->menus().fuzhidao()->aboutToShow();
    copyTo->trigger();
    ASSERT_TRUE(editing());
    ASSERT_EQ(form->databaseMenus().Data1()->databaseName(), second);
    ASSERT_TRUE(form->recordEditing().quxiao_Click());
    expectOnTheStartRecord();
    EXPECT_EQ(formulaRecords(second).size(), 1);
}

}  // namespace
