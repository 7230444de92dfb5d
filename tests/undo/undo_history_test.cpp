#include "undo/undo_history.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace talvenor {
namespace {

struct VisitedField {
    std::string name;
    int index;
    bool isTick;
};

std::vector<VisitedField> visitedFields()
{
    std::vector<VisitedField> fields;
    SheetSnapshot s;
    visitSnapshotFields(s, [&](const char* name, int index, auto& value) {
        fields.push_back({name, index, isSnapshotTick<decltype(value)>});
    });
    return fields;
}

TEST(SnapshotFields, OneOrderForReadingAndWriting)
{
    const auto fields = visitedFields();
    ASSERT_EQ(fields.size(), 199u);  // 189 texts and the ten row ticks

    std::set<std::pair<std::string, int>> distinct;
    for (const auto& f : fields)
        distinct.insert({f.name, f.index});
    EXPECT_EQ(distinct.size(), fields.size());

    struct Expect {
        std::size_t position;
        const char* name;
        int index;
    };
    // Row r takes fields 2 + 14r (its tick) to 15 + 14r; lab result 5 comes before 3.
    const Expect expected[] = {
        {0, "fuhefeimingcheng", -1}, {2, "Check1", 0},       {15, "cunfangweizhi", 0}, {16, "Check1", 1},
        {128, "Check1", 9},          {141, "cunfangweizhi", 9}, {142, "shuliang", 10}, {150, "jiage", 10},
        {151, "biaon", -1},          {166, "shijiage", -1},     {171, "zhibiao", -1},  {178, "huayan", 5},
        {179, "huayan", 3},          {180, "Frame1_baoxianzhi", -1}, {198, "beizhu_Text", -1},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(fields[e.position].name, e.name) << e.position;
        EXPECT_EQ(fields[e.position].index, e.index) << e.position;
    }
    int ticks = 0;
    for (const auto& f : fields)
        ticks += f.isTick ? 1 : 0;
    EXPECT_EQ(ticks, 10);
}

TEST(SnapshotFields, EveryVisitedFieldIsItsOwnValue)
{
    // Changing the k-th visited field changes exactly that field, so no two visits
    // share a member and the comparison sees every one of them.
    const std::size_t count = visitedFields().size();
    for (std::size_t k = 0; k < count; ++k) {
        SheetSnapshot s;
        std::size_t i = 0;
        visitSnapshotFields(s, [&](const char*, int, auto& value) {
            if (i++ != k)
                return;
            if constexpr (isSnapshotTick<decltype(value)>)
                value = 1;
            else
                value = QStringLiteral("x");
        });
        EXPECT_NE(s, SheetSnapshot()) << k;
        std::size_t changed = 0;
        visitSnapshotFields(s, [&](const char*, int, auto& value) {
            if constexpr (isSnapshotTick<decltype(value)>)
                changed += value != 0;
            else
                changed += !value.isEmpty();
        });
        EXPECT_EQ(changed, 1u) << k;
    }
}

SheetSnapshot filledSheet()
{
    SheetSnapshot s;
    s.fuhefeimingcheng = QStringLiteral("复混肥");
    s.peifangbianhao = QStringLiteral("12");
    s.rows[0].mingcheng = QStringLiteral("尿素");
    s.rows[0].shuliang = QStringLiteral("   300");
    s.rows[0].n = QStringLiteral("  46.0");
    s.rows[4].Check1 = 1;
    s.biaon = s.biaop2o5 = s.biaok2o = QStringLiteral("15.0");
    s.beizhu_Text = QStringLiteral("备注");
    return s;
}

class UndoHistoryTest : public ::testing::Test {
protected:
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
        for (int i = 0; i < count; ++i) {
            sheet.rows[0].mingcheng += QLatin1Char('a');
            ASSERT_TRUE(history.record(sheet));
        }
    }

    UndoHistory history;
    SheetSnapshot sheet = filledSheet();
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
    EXPECT_FALSE(history.record(SheetSnapshot()));
    expectAt(0, 0, "操作: -1/-1");
    SheetSnapshot ticked;
    ticked.rows[9].Check1 = 1;
    EXPECT_TRUE(history.record(ticked));
    expectAt(1, 1, "操作: 0/0");
}

TEST(UndoHistory, CaseAndBlanksCountAsChanges)
{
    SheetSnapshot sheet = filledSheet();
    sheet.zhibiao = QStringLiteral("abc");
    const char* changed[] = {"ABC", "abc ", " abc", ""};
    for (const char* text : changed) {
        UndoHistory history;
        ASSERT_TRUE(history.record(sheet));
        SheetSnapshot other = sheet;
        other.zhibiao = QString::fromUtf8(text);
        EXPECT_TRUE(history.record(other)) << '"' << text << '"';
    }
}

TEST_F(UndoHistoryTest, UndoAndRedoStepThroughTheSnapshots)
{
    ASSERT_TRUE(history.record(sheet));
    const SheetSnapshot first = sheet;
    storeChanges(1);
    expectAt(2, 2, "操作: 1/1");

    const SheetSnapshot* back = history.undo();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, first);
    expectAt(1, 2, "操作: 0/1");
    // The sheet written back equals the current snapshot: the redo step survives.
    EXPECT_FALSE(history.record(*back));
    expectAt(1, 2, "操作: 0/1");

    const SheetSnapshot* forward = history.redo();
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
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(history.undo(), nullptr);
    EXPECT_EQ(history.undo(), nullptr);
    expectAt(1, 4, "操作: 0/3");

    SheetSnapshot changed = filledSheet();
    changed.rows[0].Check1 = 1;
    ASSERT_TRUE(history.record(changed));
    expectAt(2, 2, "操作: 1/1");
    EXPECT_EQ(history.redo(), nullptr);
    ASSERT_NE(history.undo(), nullptr);
    EXPECT_EQ(*history.redo(), changed);
}

TEST_F(UndoHistoryTest, ClearStartsAFreshHistory)
{
    ASSERT_TRUE(history.record(sheet));
    storeChanges(19);
    ASSERT_NE(history.undo(), nullptr);
    history.clear();
    expectAt(0, 0, "操作: -1/-1");
    EXPECT_EQ(history.redo(), nullptr);  // nothing of the earlier edit to redo into

    const SheetSnapshot other = filledSheet();
    ASSERT_TRUE(history.record(other));
    expectAt(1, 1, "操作: 0/0");
    EXPECT_EQ(history.redo(), nullptr);
}

}  // namespace
}  // namespace talvenor
