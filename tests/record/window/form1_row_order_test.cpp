// Re-ordering the rows from 计算 > 重置 on the main window: the question, the rows moving
// whole with their ticks, the amount boxes following their ticks, one undo step.
#include "app/window/form1_fixture.h"
#include "platform/window/ui_controls.h"
#include "record/row_order.h"
#include "record/window/sheet_binder.h"
#include "undo/undo_history.h"
#include "undo/window/undo_panel.h"
#include "utf8_text.h"

namespace talvenor {
namespace {

class RowOrderTest : public testing::Form1EditFixture {
protected:
    void SetUp() override
    {
        Form1EditFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Four named rows, the second and the fourth ticked, every other row empty.
        SheetValue v = form->binder().read();
        const char* names[] = {"尿素", "氯化钾", "Urea", "磷酸一铵"};
        for (std::size_t r = 0; r < kSheetRows; ++r) {
            v.mingcheng[r] = r < 4 ? u8(names[r]) : QString();
            v.chandi[r] = v.cunfangweizhi[r] = v.huayandanhao[r] = QString();
            for (auto column : {&SheetValue::shuliang, &SheetValue::n, &SheetValue::p2o5, &SheetValue::k2o,
                                &SheetValue::youjizhi, &SheetValue::h2o, &SheetValue::lvlizi,
                                &SheetValue::qitayangfen, &SheetValue::jiage})
                (v.*column)[r] = r < 4 ? QStringLiteral("%1").arg(10 * (r + 1)) : QString();
            v.Check1[r] = r == 1 || r == 3 ? 1 : 0;
        }
        v.shuliang[kTotalsRow] = QStringLiteral("total");
        form->binder().write(v);
        before = form->binder().read();
    }
    std::vector<QString> names() const
    {
        std::vector<QString> out;
        for (TextBox* b : form->sheet().mingcheng())
            out.push_back(b->text());
        return out;
    }
    SheetValue before;
};

TEST_F(RowOrderTest, ByNameFromTheMenu)
{
    form->menus().chongzhi1()[0]->trigger();
    EXPECT_EQ(dialogs->lastMessage(), u8("确实要_按原料名称_重置吗?"));
    const std::vector<QString> expected{u8("磷酸一铵"), u8("氯化钾"), u8("尿素"), u8("Urea"), "", "", "", "", "", ""};
    EXPECT_EQ(names(), expected);
    // The rows took their numbers and ticks along; each amount box follows its new tick.
    EXPECT_EQ(form->sheet().shuliang()[0]->text(), QStringLiteral("40"));
    EXPECT_EQ(form->sheet().jiage()[3]->text(), QStringLiteral("30"));
    const int ticks[] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    for (std::size_t r = 0; r < kSheetRows; ++r) {
        EXPECT_EQ(form->sheet().Check1()[r]->value(), ticks[r]) << r;
        EXPECT_EQ(form->sheet().shuliang()[r]->isEnabled(), ticks[r] == 0) << r;
    }
    // The totals row and the rest of the sheet stay.
    EXPECT_EQ(form->sheet().shuliang()[10]->text(), QStringLiteral("total"));
    SheetValue now = form->binder().read();
    for (std::size_t r = 0; r < kSheetRows; ++r) {
        now.Check1[r] = before.Check1[r];
        now.mingcheng[r] = before.mingcheng[r];
        for (auto column : {&SheetValue::shuliang, &SheetValue::n, &SheetValue::p2o5, &SheetValue::k2o,
                            &SheetValue::youjizhi, &SheetValue::h2o, &SheetValue::lvlizi, &SheetValue::qitayangfen,
                            &SheetValue::jiage})
            (now.*column)[r] = (before.*column)[r];
    }
    EXPECT_EQ(now, before);
}

TEST_F(RowOrderTest, AnsweringNoChangesNothing)
{
    dialogs->answers.push_back(MsgResult::No);
    form->menus().chongzhi1()[3]->trigger();
    EXPECT_EQ(dialogs->lastMessage(), u8("确实要_按N-P2O5-K2O含量_重置吗?"));
    EXPECT_EQ(form->binder().read(), before);
}

TEST_F(RowOrderTest, ByContentsIsOneUndoStep)
{
    form->liveSheet().Timer1_Timer();
    const int position = form->undo().history().chexiaoweizhi();
    form->sheet().chongzhi1_Click(kRowOrderItems[3]);
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->undo().history().chexiaoweizhi(), position + 1);
    EXPECT_EQ(form->sheet().n()[0]->text(), QStringLiteral("40"));
    EXPECT_EQ(form->sheet().n()[3]->text(), QStringLiteral("10"));
    form->undo().Command1_Click(0);   // undo
    EXPECT_EQ(names()[0], u8("尿素"));
    EXPECT_EQ(form->sheet().Check1()[1]->value(), 1);
}

TEST_F(RowOrderTest, NumberBeyondRangeReportsAndKeepsEarlierPasses)
{
    // The amount pass of item 0 fails; the origin pass before it has run (and changed
    // nothing, all origins being empty).
    form->sheet().shuliang()[2]->setText(QStringLiteral("1e999"));
    form->sheet().chongzhi1_Click(kRowOrderItems[0]);
    EXPECT_EQ(dialogs->lastMessage(), u8("chongzhi1_Click(Index As Integer)错误,错误号:6"));
    EXPECT_EQ(names()[0], u8("尿素"));
}

TEST_F(RowOrderTest, IsOnlyOfferedInEditState)
{
    EXPECT_TRUE(form->menus().chongzhi()->isEnabled());
    form->sheet().nengfoubianji(false);
    EXPECT_FALSE(form->menus().chongzhi()->isEnabled());
}

}  // namespace
}  // namespace talvenor
