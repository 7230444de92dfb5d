/*
 * Tests of UndoHistory on its own, fed SheetValue snapshots directly rather than through a window.
 * Each test pins the position and highest position, the counter text made from them, and when undo
 * and redo are allowed. record stores a sheet only when it is non-empty and differs from the
 * current snapshot, and fields outside the snapshot do not count. undo and redo return a pointer
 * to a stored snapshot, or null at either end. A record made after an undo cuts off the redo
 * steps, and clear resets everything to the start.
 */
#include "undo/undo_history.h"

#include <gtest/gtest.h>


namespace talvenor {
namespace {

// Fills enough fields, including the tick of row 4, that record treats the sheet as storable.
SheetValue filledSheet()
{
    SheetValue s;
    s.fuhefeimingcheng = QStringLiteral("复混肥");
    s.peifangbianhao = QStringLiteral("12");
    s.mingcheng[0] = QStringLiteral("尿素");
    s.shuliang[0] = QStringLiteral("   300");
    s.n[0] = QStringLiteral("  46.0");
    s.Check1[4] = 1;
    s.biaon = s.biaop2o5 = s.biaok2o = QStringLiteral("15.0");
    s.beizhu_Text = QStringLiteral("备注");
    return s;
}

class UndoHistoryTest : public ::testing::Test {
protected:
    // The counter shows both numbers one lower than the positions: 0 of 0 reads "-1/-1" and 2 of 2
    // reads "1/1". Undo needs a position above 1, since snapshot 1 is the sheet as the edit found
    // it. Redo needs a position below the highest.
    void expectAt(int position, int highest, const char* counter)
    {
        EXPECT_EQ(history.chexiaoweizhi(), position);
        EXPECT_EQ(history.chexiaozuida(), highest);
        EXPECT_EQ(history.counterText(), QString::fromUtf8(counter));
        EXPECT_EQ(history.canUndo(), position > 1);
        EXPECT_EQ(history.canRedo(), position < highest);
    }
    // Stores `count` snapshots, each one more character in the first row's name.
    void storeChanges(int count)
    {
        // Each pass lengthens the name, so every record is a real change and must return true;
        // after record(sheet) plus storeChanges(n) the position is n + 1.
        for (int i = 0; i < count; ++i) {
            sheet.mingcheng[0] += QLatin1Char('a');
            ASSERT_TRUE(history.record(sheet));
        }
    }

    UndoHistory history;
    SheetValue sheet = filledSheet();
};

TEST_F(UndoHistoryTest, EditOfAFilledRecordStartsAtSnapshotOne)
{
    expectAt(0, 0, "操作: -1/-1");
    EXPECT_TRUE(history.record(sheet));
    expectAt(1, 1, "操作: 0/0");
    EXPECT_FALSE(history.record(sheet));  // unchanged: nothing stored
    expectAt(1, 1, "操作: 0/0");
}

TEST_F(UndoHistoryTest, EmptySheetStoresNothingUntilSomethingIsFilled)
{
    // A default SheetValue counts as empty and is refused, while a single ticked box is enough to
    // store.
    EXPECT_FALSE(history.record(SheetValue()));
    expectAt(0, 0, "操作: -1/-1");
    SheetValue ticked;
    ticked.Check1[9] = 1;
    EXPECT_TRUE(history.record(ticked));
    expectAt(1, 1, "操作: 0/0");
}

TEST(UndoHistory, CaseAndBlanksCountAsChanges)
{
    SheetValue sheet = filledSheet();
    sheet.zhibiao = QStringLiteral("abc");
    const char* changed[] = {"ABC", "abc ", " abc", ""};
    // A fresh history for each text: after the first snapshot, a different case, a leading or
    // trailing blank, or an emptied field must each store again.
    for (const char* text : changed) {
        UndoHistory history;
        ASSERT_TRUE(history.record(sheet));
        SheetValue other = sheet;
        other.zhibiao = QString::fromUtf8(text);
        EXPECT_TRUE(history.record(other)) << '"' << text << '"';
    }
}

TEST(UndoHistory, FieldsUndoLeavesAloneRecordNothing)
{
    UndoHistory history;
    SheetValue sheet = filledSheet();
    ASSERT_TRUE(history.record(sheet));
    // These three fields lie outside the snapshot, so changing them alone records nothing.
    sheet.chengpinzong = QStringLiteral("  45.0");
    sheet.Combo3 = QStringLiteral("9.0");
    sheet.Frame1_biaon = QStringLiteral("15.0");
    EXPECT_FALSE(history.record(sheet));
    // What a step hands back holds none of them.
    sheet.zhibiao = QStringLiteral("李四");
    ASSERT_TRUE(history.record(sheet));
    const SheetValue* back = history.undo();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->Combo3.isEmpty());
    EXPECT_EQ(back->biaon, sheet.biaon);
}

TEST_F(UndoHistoryTest, UndoAndRedoStepThroughTheSnapshots)
{
    ASSERT_TRUE(history.record(sheet));
    const SheetValue first = sheet;
    storeChanges(1);
    expectAt(2, 2, "操作: 1/1");

    // From 2 of 2, undo hands back snapshot 1 and lowers only the position.
    const SheetValue* back = history.undo();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, first);
    expectAt(1, 2, "操作: 0/1");
    // The sheet written back equals the current snapshot: the redo step survives.
    EXPECT_FALSE(history.record(*back));
    expectAt(1, 2, "操作: 0/1");

    const SheetValue* forward = history.redo();
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(*forward, sheet);
    expectAt(2, 2, "操作: 1/1");
}

TEST_F(UndoHistoryTest, NoStepBeforeTheFirstSnapshotOrPastTheNewest)
{
    EXPECT_EQ(history.undo(), nullptr);
    EXPECT_EQ(history.redo(), nullptr);
    expectAt(0, 0, "操作: -1/-1");

    ASSERT_TRUE(history.record(sheet));
    // At position 1 there is no undo, because the first snapshot is the floor.
    EXPECT_EQ(history.undo(), nullptr);  // the sheet as the edit found it
    EXPECT_EQ(history.redo(), nullptr);
    expectAt(1, 1, "操作: 0/0");

    storeChanges(2);
    EXPECT_EQ(history.redo(), nullptr);
    expectAt(3, 3, "操作: 2/2");
}

TEST_F(UndoHistoryTest, AChangeAfterUndoDropsTheRedoSteps)
{
    ASSERT_TRUE(history.record(sheet));
    storeChanges(3);
    expectAt(4, 4, "操作: 3/3");
    // Three undos take 4 of 4 down to 1, and a fourth returns null.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(history.undo(), nullptr);
    EXPECT_EQ(history.undo(), nullptr);
    expectAt(1, 4, "操作: 0/3");

    SheetValue changed = filledSheet();
    changed.Check1[0] = 1;
    // A new sheet recorded at position 1 goes in at 2 and lowers the highest from 4 to 2, so the
    // old steps 3 and 4 are gone.
    ASSERT_TRUE(history.record(changed));
    expectAt(2, 2, "操作: 1/1");
    EXPECT_EQ(history.redo(), nullptr);
    ASSERT_NE(history.undo(), nullptr);
    // Redo after one undo returns the new sheet, not the dropped snapshot.
    EXPECT_EQ(*history.redo(), changed);
}

TEST_F(UndoHistoryTest, ClearStartsAFreshHistory)
{
    ASSERT_TRUE(history.record(sheet));
    // Twenty snapshots, then one undo leaves 19 of 20; clear must still reset to 0 of 0.
    storeChanges(19);
    ASSERT_NE(history.undo(), nullptr);
    history.clear();
    expectAt(0, 0, "操作: -1/-1");
    EXPECT_EQ(history.redo(), nullptr);  // nothing of the earlier edit to redo into

    const SheetValue other = filledSheet();
    ASSERT_TRUE(history.record(other));
    expectAt(1, 1, "操作: 0/0");
    EXPECT_EQ(history.redo(), nullptr);
}

}  // namespace
}  // namespace talvenor
