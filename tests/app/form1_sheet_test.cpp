// The sheet as a whole: start-up in browse state, the switch to edit state, row ticks,
// the remarks panel, the hide-all, the formatting pass and hostile input.
#include "form1_fixture.h"

#include "platform/twips.h"
#include "platform/ui_data_control.h"
#include "record/sheet_layout.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace talvenor {
namespace {

using testing::Form1Fixture;

QColor boxColour(const QWidget* w) { return backColor(w); }

// Counts only the boxes of Input kind, each fetched by its field and index, that pass the
// predicate; boxes of other kinds are never handed to it.
int countInputBoxes(const Form1& f, const std::function<bool(const TextBox*)>& pred)
{
    int n = 0;
    for (const SheetBox& b : sheetBoxes())
        if (b.kind == BoxKind::Input && pred(f.box(b.field, b.index))) ++n;
    return n;
}

TEST_F(Form1Fixture, StartsInBrowseStateWithTheFirstRecordShown)
{
    EXPECT_EQ(countInputBoxes(*form, [](const TextBox*) { return true; }), 153);
    EXPECT_EQ(countInputBoxes(*form, [](const TextBox* t) { return t->isVisibleTo(t->parentWidget()) || t->isEnabled(); }), 0);
    EXPECT_EQ(countInputBoxes(*form, [](const TextBox* t) { return boxColour(t) != QColor(255, 255, 255); }), 0);
    for (VbCheck* c : form->Check1) EXPECT_FALSE(c->isVisibleTo(form->waikuang));
    EXPECT_FALSE(form->Frame3->isVisibleTo(form->waikuang));
    EXPECT_FALSE(form->Frame4->isVisibleTo(form->waikuang));
    for (VbLabel* l : form->Label6) EXPECT_FALSE(l->isVisibleTo(form->waikuang));
    EXPECT_TRUE(form->Data1->isEnabled());
    EXPECT_FALSE(form->baocun->isEnabled());
    EXPECT_FALSE(form->quxiao->isEnabled());
    EXPECT_TRUE(form->tuichu->isEnabled());
    EXPECT_EQ(form->mingcheng[0]->text(), QStringLiteral("尿素"));
    EXPECT_EQ(form->fuhefeimingcheng->text(), QStringLiteral("15-15-15"));
}

// Edit state must show all 153 input boxes at once: visible, enabled and tinted (240, 230, 234).
// The record commands are locked, and the window refuses to close until browse state returns.
TEST_F(Form1Fixture, EditStateShowsTheBoxesAndLocksTheRecordCommands)
{
    form->nengfoubianji(true);
    EXPECT_EQ(countInputBoxes(*form, [](const TextBox* t) {
                  return t->isVisibleTo(t->parentWidget()) && t->isEnabled() && backColor(t) == rgb(240, 230, 234);
              }),
              153);
    EXPECT_FALSE(form->Data1->isEnabled());
    EXPECT_TRUE(form->baocun->isEnabled());
    EXPECT_FALSE(form->tuichu->isEnabled());
    EXPECT_FALSE(form->shujuku->isEnabled());
    EXPECT_TRUE(form->Frame4->isVisibleTo(form->waikuang));
    EXPECT_TRUE(form->Combo3->isEnabled());
    EXPECT_FALSE(form->Label1[30]->toolTip().isEmpty());
    // The close command is gone while editing, back in browse state.
    EXPECT_FALSE(form->close());
    form->nengfoubianji(false);
    EXPECT_TRUE(form->Label1[30]->toolTip().isEmpty());
    EXPECT_TRUE(form->close());
}

// A ticked row's amount is disabled and tinted (214, 223, 247). Unticking gives back the edit
// tint, not white.
TEST_F(Form1Fixture, TickingARowLocksAndTintsItsAmount)
{
    form->nengfoubianji(true);
    form->Check1[3]->setValue(1);
    EXPECT_FALSE(form->shuliang[3]->isEnabled());
    EXPECT_EQ(backColor(form->shuliang[3]), rgb(214, 223, 247));
    form->Check1[3]->setValue(0);
    EXPECT_TRUE(form->shuliang[3]->isEnabled());
    EXPECT_EQ(backColor(form->shuliang[3]), rgb(240, 230, 234));
}

// In browse state a tick changes neither the amount's colour nor its enabled state. Row 2 ends
// unticked, so entering edit state enables its amount.
TEST_F(Form1Fixture, TickChangesInBrowseStateLeaveTheColourWhite)
{
    form->Check1[2]->setValue(1);
    form->Check1[2]->setValue(0);
    EXPECT_FALSE(form->shuliang[2]->isEnabled());
    EXPECT_EQ(backColor(form->shuliang[2]), rgb(255, 255, 255));
    form->nengfoubianji(true);
    EXPECT_TRUE(form->shuliang[2]->isEnabled());
}

// The first click closes the remarks and flips the caption. With the lab panel made visible by
// hand, reopening the remarks hides Frame1 and resets the lab caption, because both panels use one
// place.
TEST_F(Form1Fixture, RemarksAndLabPanelsShareOnePlace)
{
    EXPECT_EQ(form->beizhu->text(), QStringLiteral("关闭备注(&B)"));
    form->beizhu_Click();
    EXPECT_EQ(form->beizhu->text(), QStringLiteral("打开备注(&B)"));
    EXPECT_FALSE(form->Frame2->isVisibleTo(form->waikuang));
    form->Frame1->setVisible(true);
    form->shejihanliang->setText(QStringLiteral("关闭配方化验校正(&J)"));
    form->beizhu_Click();
    EXPECT_TRUE(form->Frame2->isVisibleTo(form->waikuang));
    EXPECT_FALSE(form->Frame1->isVisibleTo(form->waikuang));
    EXPECT_EQ(form->shejihanliang->text(), QStringLiteral("进入配方化验校正(&J)"));
}

TEST_F(Form1Fixture, HideAllClosesEveryPickList)
{
    for (VbList* l : form->pickLists()) l->setVisible(true);
    // A value the hide-all has no reason to touch, checked afterwards to show that it does not
    // reset the field code.
    form->ziduandaima = 5303;
    form->waikuang_Click();
    for (VbList* l : form->pickLists()) EXPECT_FALSE(l->isVisibleTo(form->waikuang));
    EXPECT_EQ(form->ziduandaima, 5303);
}

// Examples of the pass: amounts round to whole numbers right-aligned in 6 ("12.5" to "    13").
// Nutrients keep one decimal in 6, and the standard boxes in 4 (empty gives " 0.0"). Stray
// characters and spaces are dropped ("5x" to " 5.0", "1 2" to "12"). Lab numbers lose leading
// zeros in 8.
TEST_F(Form1Fixture, FormattingPassWritesCanonicalTexts)
{
    struct Case { TextBox* box; const char* in; const char* out; };
    const Case cases[] = {
        {form->shuliang[0], "12.5", "    13"}, {form->shuliang[1], "0.4", "     0"},
        {form->n[0], "2.25", "   2.3"},       {form->n[1], "-2.25", "  -2.3"},
        {form->n[2], "45", "  45.0"},         {form->biaon, "", " 0.0"},
        {form->biaop2o5, "5x", " 5.0"},       {form->huayandanhao[0], "00123", "     123"},
        {form->nian, "22", "  22"},           {form->yue, "3", " 3"},
        {form->shuliang[2], "1 2", "    12"},
    };
    for (const Case& c : cases) c.box->setText(QString::fromUtf8(c.in));
    EXPECT_TRUE(form->geshihuashuzi_Click());
    for (const Case& c : cases) EXPECT_EQ(c.box->text(), QString::fromUtf8(c.out)) << c.in;
    // A second pass over the formatted texts keeps them, except that the amount already formatted
    // as "     0" becomes six blanks.
    EXPECT_TRUE(form->geshihuashuzi_Click());
    EXPECT_EQ(form->shuliang[1]->text(), QStringLiteral("      "));
}

// "1e999" overflows, so the pass fails with error 6. The amount it could have formatted keeps
// "12.5": on failure no box in the sheet is written.
TEST_F(Form1Fixture, FormattingFailureLeavesTheWholeSheetAsItWas)
{
    form->shuliang[0]->setText(QStringLiteral("12.5"));
    form->biaon->setText(QStringLiteral("1e999"));
    EXPECT_FALSE(form->geshihuashuzi_Click());
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("格式化数字_出现错误!错误号:6"));
    EXPECT_EQ(form->shuliang[0]->text(), QStringLiteral("12.5"));
    EXPECT_EQ(form->biaon->text(), QStringLiteral("1e999"));
}

// A value wider than the field's 4 characters keeps its whole text, rounded to one decimal, rather
// than being cut.
TEST_F(Form1Fixture, AWideNumberKeepsItsWholeText)
{
    form->biaon->setText(QStringLiteral("123.45"));
    EXPECT_TRUE(form->geshihuashuzi_Click());
    EXPECT_EQ(form->biaon->text(), QStringLiteral("123.5"));
}

// The paste of 10,000 two-byte characters is cut to 4 characters, the 8 bytes zifuchangdu counts.
// The timer then runs over bad texts without crashing, and formatting reports failure.
TEST_F(Form1Fixture, HostileInputIsHeldToTheBudgetAndNeverCrashes)
{
    form->nengfoubianji(true);
    form->installByteBudgets();
    TextBox* name = form->mingcheng[0];
    name->setText(QString());
    name->setFocus();
    QApplication::clipboard()->setText(QString(10000, QChar(0x5C3F)));   // 10,000 × 尿
    name->paste();
    EXPECT_EQ(name->text(), QString(4, QChar(0x5C3F)));
    EXPECT_EQ(form->zifuchangdu(name->text()), 8);

    form->n[0]->setText(QStringLiteral("abc"));
    form->shuliang[0]->setText(QStringLiteral("1e400"));
    form->Timer1->start();
    QTest::qWait(150);
    EXPECT_FALSE(form->geshihuashuzi_Click());
}

// With a single-byte key the limit is the characters already typed plus the bytes left of 8. "尿素"
// uses 4, giving 2 + 4 = 6, and "尿素钾" uses 6, giving 3 + 2 = 5. Key 229 gives one less in both
// cases, and key 0 gives the full 8.
TEST_F(Form1Fixture, ByteLimitsFollowTheTextAndTheKey)
{
    form->nengfoubianji(true);
    form->mingcheng[4]->setText(QStringLiteral("尿素"));
    form->zifuchangdukongzhi('1');
    EXPECT_EQ(form->mingcheng[4]->charLimit(), 6);
    form->zifuchangdukongzhi(229);
    EXPECT_EQ(form->mingcheng[4]->charLimit(), 5);
    form->mingcheng[4]->setText(QStringLiteral("尿素钾"));
    form->zifuchangdukongzhi('1');
    EXPECT_EQ(form->mingcheng[4]->charLimit(), 5);
    form->zifuchangdukongzhi(229);
    EXPECT_EQ(form->mingcheng[4]->charLimit(), 4);
    form->zifuchangdukongzhi(0);
    EXPECT_EQ(form->mingcheng[4]->charLimit(), 8);
    EXPECT_EQ(form->beizhu_Text->charLimit(), 160);
}

TEST_F(Form1Fixture, RendersBrowseAndEditStatesToPictures)
{
    // The window is sized to the sheet's twips plus room for the frame. Timer4 and the waits give
    // the display time to settle before each picture is saved beside the build folder.
    form->resize(twipsToPx(15900) + 20, twipsToPx(10140) + 60);
    form->show();
    form->Timer4->start();
    QTest::qWait(250);
    EXPECT_TRUE(form->grab().save(QStringLiteral(TALVENOR_BIN_DIR) + "/../sheet-browse.png"));
    form->nengfoubianji(true);
    QTest::qWait(250);
    EXPECT_TRUE(form->grab().save(QStringLiteral(TALVENOR_BIN_DIR) + "/../sheet-edit.png"));
    form->nengfoubianji(false);
}

}  // namespace
}  // namespace talvenor
