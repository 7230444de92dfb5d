// The presets menu, the double-clicks on the design and reviewer captions, and the
// lab-result correction panel on the main window.
#include "app/window/form1_fixture.h"
#include "screenshot.h"

#include "platform/twips.h"
#include "platform/window/ui_controls.h"
#include "record/window/form2.h"
#include "utf8_text.h"

#include <QPointer>
#include <QTest>

namespace talvenor {
namespace {

// Fixture for the preset menu. It writes preset entries into the settings form and reads back the
// five standard boxes on the sheet, so each test can compare before and after.
class PresetsTest : public testing::Form1EditFixture {
protected:
    // Slot i of the two parallel arrays on the settings form feeds menu item i. setPreset(2, …)
    // below becomes the caption of menu item 2.
    void setPreset(std::size_t i, const char* name, const char* formula)
    {
        form->settings().form2()->fuhefeimingcheng[i]->setText(u8(name));
        form->settings().form2()->peihebi[i]->setText(u8(formula));
    }
    // Returns, in this order, the product name, the N, P2O5 and K2O boxes and the biaoyoujizhi
    // box. With the preset "15-15-15-3" the formula's four parts land in the last four.
    std::vector<QString> standard() const
    {
        return {form->sheet().fuhefeimingcheng()->text(), form->sheet().biaon()->text(),
                form->sheet().biaop2o5()->text(), form->sheet().biaok2o()->text(),
                form->sheet().biaoyoujizhi()->text()};
    }
};

TEST_F(PresetsTest, ChoosingAPresetFillsTheProductNameAndStandardContents)
{
    setPreset(2, "NPK", "15-15-15-3");
    // Timer1 is ticked by hand before the menu caption is read. The caption is then expected to be
    // the name, two spaces and the formula.
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->menus().fuhunfeipeiheshi1()[2]->text(), u8("NPK  15-15-15-3"));
    // No answer is queued here, and the fields are still expected to be filled, so an unqueued
    // question counts as confirmed.
    form->menus().fuhunfeipeiheshi1()[2]->trigger();
    EXPECT_EQ(dialogs->lastMessage(), u8("确实将  ' NPK  15-15-15-3  '\r输入到复混肥名称和标准养分输入框吗?"));
    // The formula is split on '-' into four values: "15-15-15-3" gives 15, 15, 15 and 3.
    EXPECT_EQ(standard(), (std::vector<QString>{"NPK", "15", "15", "15", "3"}));
}

TEST_F(PresetsTest, NoOrAFaultyPresetChangesNothing)
{
    const std::vector<QString> before = standard();
    // This formula has six parts. The question quotes only the first four, "16.5-8-18-2", and the
    // queued No then stops any write.
    setPreset(0, "NPK", "16.5-8-18-2-0.3-1");
    dialogs->answers.push_back(MsgResult::No);
    form->presets().fuhunfeipeiheshi1_Click(0);
    EXPECT_TRUE(dialogs->lastMessage().contains(u8("NPK  16.5-8-18-2  '")));
    EXPECT_EQ(standard(), before);

    // Formulas with three or two parts fail the click with error 13. The only message is that
    // error, so no confirmation question comes before it.
    for (const char* formula : {"15-15-15", "15-15"}) {
        setPreset(1, "坏", formula);
        // The dialog record is cleared so the message count below covers this click alone.
        dialogs->asked.clear();
        form->presets().fuhunfeipeiheshi1_Click(1);
        // Checking the count first stops the next line from reading the last message of a
        // different click.
        ASSERT_EQ(dialogs->messages().size(), 1) << formula;
        EXPECT_EQ(dialogs->lastMessage(), u8("fuhunfeipeiheshi1_Click(Index As Integer)错误,错误号:13")) << formula;
        EXPECT_EQ(standard(), before) << formula;
    }
}

TEST_F(PresetsTest, InBrowseStateAPresetDoesNothingButTheEditorStillOpens)
{
    // Passing false puts the sheet in browse state. The preset click then asks nothing and writes
    // nothing.
    form->sheet().nengfoubianji(false);
    setPreset(0, "NPK", "15-15-15-3");
    const std::vector<QString> before = standard();
    form->presets().fuhunfeipeiheshi1_Click(0);
    EXPECT_TRUE(dialogs->asked.empty());
    EXPECT_EQ(standard(), before);

    // Menu item 16 opens the preset editor even in browse state. While the editor is shown, the
    // main window is disabled, and closing the editor enables it again.
    form->menus().fuhunfeipeiheshi1()[16]->trigger();
    EXPECT_TRUE(form->settings().form2()->isVisible());
    EXPECT_FALSE(form->isEnabled());
    form->settings().form2()->close();
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(PresetsTest, DoubleClickOnTheDesignCaptionFillsTheDesignContents)
{
    // With standard 15.0, 14.9, 0.0 and 20.0, the proposals expected below are 15.1, 15, 0.0 and
    // 20.2. The question quotes them as a formula plus the organic matter value.
    form->sheet().biaon()->setText(QStringLiteral("15.0"));
    form->sheet().biaop2o5()->setText(QStringLiteral("14.9"));
    form->sheet().biaok2o()->setText(QStringLiteral("0.0"));
    form->sheet().biaoyoujizhi()->setText(QStringLiteral("20.0"));
    // The window must be exposed before the synthetic double-click on caption 30, or the click
    // would not reach the label.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseDClick(form->sheet().Label1()[30], Qt::LeftButton);
    EXPECT_EQ(dialogs->lastMessage(), u8("确实自动输入下面的设计养分含量吗？\r\r配合式：15.1-15-0.0  有机质：20.2"));
    EXPECT_EQ(form->sheet().shejin()->text(), QStringLiteral("15.1"));
    EXPECT_EQ(form->sheet().shejip2o5()->text(), QStringLiteral("15"));
    EXPECT_EQ(form->sheet().shejik2o()->text(), QStringLiteral("0.0"));
    EXPECT_EQ(form->sheet().shejiyoujizhi()->text(), QStringLiteral("20.2"));

    // No leaves them; in browse state nothing is asked.
    dialogs->answers.push_back(MsgResult::No);
    // N is changed to 30 before the No. Because the design N still reads 15.1 afterwards, the
    // refusal, not equal input, is what left it untouched.
    form->sheet().biaon()->setText(QStringLiteral("30"));
    form->presets().fillDesignContents();
    EXPECT_EQ(form->sheet().shejin()->text(), QStringLiteral("15.1"));
    form->sheet().nengfoubianji(false);
    dialogs->asked.clear();
    // In browse state fillDesignContents returns without a question.
    form->presets().fillDesignContents();
    EXPECT_TRUE(dialogs->asked.empty());
}

TEST_F(PresetsTest, DoubleClickOnTheReviewerCaptionTogglesTheResultLines)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Collects the visibility of each of the three wucha labels, in array order.
    const auto visible = [&] {
        std::vector<bool> v;
        for (VbLabel* l : form->calculation().wucha()) v.push_back(l->isVisible());
        return v;
    };
    const std::vector<bool> all(3, true), none(3, false);
    ASSERT_EQ(visible(), all);
    // The three lines go together: the strip keeps whether they are shown, and a line
    // hidden behind its back follows the others at the next double-click.
    form->calculation().wucha()[1]->setVisible(false);
    // Caption 13 is the reviewer caption. Its double-click hides all three lines, including the
    // one already hidden.
    QTest::mouseDClick(form->sheet().Label1()[13], Qt::LeftButton);
    EXPECT_EQ(visible(), none);
    // toggleDeviations takes the same path as the double-click and shows all three again.
    form->calculation().toggleDeviations();
    EXPECT_EQ(visible(), all);
    // Other captions do nothing.
    QTest::mouseDClick(form->sheet().Label1()[18], Qt::LeftButton);
    EXPECT_EQ(visible(), all);
}

// ---------------------------------------------------------------- the lab-correction panel

class LabPanelTest : public testing::Form1EditFixture {
protected:
    // The standard is set to 15/15/15/0, the actual contents to 15.2/15.0/15.0/3.0 and the lab
    // boxes 0, 1, 2 and 5 to 14.7, 15.6, empty and 0. The K2O lab value is left empty on purpose.
    void SetUp() override
    {
        Form1EditFixture::SetUp();
        // If the base setup failed fatally, the form is not touched.
        if (HasFatalFailure())
            return;
        setTexts(
            {form->sheet().biaon(), form->sheet().biaop2o5(), form->sheet().biaok2o(), form->sheet().biaoyoujizhi()},
            {"15", "15", "15", "0"});
        setTexts({form->sheet().shin(), form->sheet().ship2o5(), form->sheet().shik2o(), form->sheet().shiyoujizhi()},
                 {"15.2", "15.0", "15.0", "3.0"});
        setTexts({form->sheet().huayan()[0], form->sheet().huayan()[1], form->sheet().huayan()[2],
                  form->sheet().huayan()[5]},
                 {"14.7", "15.6", "", "0"});
        form->liveSheet().Timer1_Timer();   // the standard total and the panel's copy of the standard
    }
    // Pairs boxes and texts by position. The iterator is not checked, so there must be at least as
    // many texts as boxes.
    static void setTexts(std::initializer_list<TextBox*> boxes, std::initializer_list<const char*> texts)
    {
        auto t = texts.begin();
        for (TextBox* b : boxes) b->setText(u8(*t++));
    }
    static std::vector<QString> texts(std::initializer_list<TextBox*> boxes)
    {
        std::vector<QString> out;
        for (TextBox* b : boxes) out.push_back(b->text());
        return out;
    }
    // The panel's four loss-rate boxes, in the order N, P2O5, K2O, organic matter.
    std::vector<QString> lossRow() const
    {
        return texts({form->labPanel().Frame1_shejishengsunlvn(), form->labPanel().Frame1_shejishengsunlvp2o5(),
                      form->labPanel().Frame1_shejishengsunlvk2o(), form->labPanel().Frame1_shejishengsunlvyoujizhi()});
    }
    std::vector<QString> designRow() const
    {
        return texts({form->labPanel().Frame1_shejin(), form->labPanel().Frame1_shejip2o5(),
                      form->labPanel().Frame1_shejik2o(), form->labPanel().Frame1_shejiyoujizhi()});
    }
    // A real mouse click on button 0 to 3. Unlike calling Frame1_Command1_Click, it goes through
    // the widget, so a disabled button does nothing.
    void press(int button)
    {
        QTest::mouseClick(form->labPanel().Frame1_Command1()[std::size_t(button)], Qt::LeftButton);
    }
};

TEST_F(LabPanelTest, OpensFromTheToolsMenuFilledFromTheSheet)
{
    // The same menu entry both opens and closes the panel, and its caption switches between the
    // two texts.
    EXPECT_EQ(form->menus().shejihanliang()->text(), u8("进入配方化验校正(&J)"));
    form->menus().shejihanliang()->trigger();
    EXPECT_EQ(form->menus().shejihanliang()->text(), u8("关闭配方化验校正(&J)"));
    EXPECT_TRUE(form->labPanel().Frame1()->isVisible());
    // Opening the panel hides the remarks frame, Frame2, and sets the remarks caption to its
    // "open" text.
    EXPECT_FALSE(form->sheet().Frame2()->isVisible());
    EXPECT_EQ(form->menus().beizhu()->text(), u8("打开备注(&B)"));
    EXPECT_EQ(texts({form->labPanel().Frame1_shin(), form->labPanel().Frame1_ship2o5(),
                     form->labPanel().Frame1_shik2o(), form->labPanel().Frame1_shiyoujizhi()}),
              (std::vector<QString>{"15.2", "15.0", "15.0", "3.0"}));
    // The lab row is copied as it stands, including the empty K2O box.
    EXPECT_EQ(texts({form->labPanel().Frame1_huayann(), form->labPanel().Frame1_huayanp2o5(),
                     form->labPanel().Frame1_huayank2o(), form->labPanel().Frame1_huayanyoujizhi()}),
              (std::vector<QString>{"14.7", "15.6", "", "0"}));
    // The panel's standard N comes from the Timer1 tick in SetUp.
    EXPECT_EQ(form->labPanel().Frame1_biaon()->text(), QStringLiteral("15"));

    // The second trigger closes the panel and leaves the remarks hidden.
    form->menus().shejihanliang()->trigger();
    EXPECT_FALSE(form->labPanel().Frame1()->isVisible());
    EXPECT_FALSE(form->sheet().Frame2()->isVisible());
    EXPECT_EQ(form->menus().shejihanliang()->text(), u8("进入配方化验校正(&J)"));
}

TEST_F(LabPanelTest, ComputeThenUseTheProposals)
{
    form->labPanel().shejihanliang_Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Button 0 computes the proposals and shows no message.
    press(0);
    EXPECT_TRUE(dialogs->messages().isEmpty());
    // -3.3 and 4 as computed, then in the panel's format; no lab value proposes no loss.
    EXPECT_EQ(lossRow(), (std::vector<QString>{"-3.3", " 4.0", " 0.0", " 0.0"}));
    // Loss rates follow from (lab − actual) / actual × 100: N gives (14.7 − 15.2) / 15.2 × 100 ≈
    // −3.29, shown as −3.3, and P2O5 gives (15.6 − 15.0) / 15.0 × 100 = 4, shown as " 4.0".
    EXPECT_EQ(designRow(), (std::vector<QString>{"15.1", "15.1", "15.0", " 0.1"}));

    // Button 1 copies the design row to the sheet as it stands, leading space included.
    press(1);
    EXPECT_EQ(texts({form->sheet().shejin(), form->sheet().shejip2o5(), form->sheet().shejik2o(),
                     form->sheet().shejiyoujizhi()}),
              (std::vector<QString>{"15.1", "15.1", "15.0", " 0.1"}));
    // Button 2 copies the loss row to the sheet's loss-rate boxes.
    press(2);
    EXPECT_EQ(texts({form->sheet().shejishengsunlvn(), form->sheet().shejishengsunlvp2o5(),
                     form->sheet().shejishengsunlvk2o(), form->sheet().shejishengsunlvyoujizhi()}),
              (std::vector<QString>{"-3.3", " 4.0", " 0.0", " 0.0"}));

    // Button 3 closes the panel and restores the menu caption.
    press(3);
    EXPECT_FALSE(form->labPanel().Frame1()->isVisible());
    EXPECT_EQ(form->menus().shejihanliang()->text(), u8("进入配方化验校正(&J)"));
}

TEST_F(LabPanelTest, CopyButtonsAreDisabledInBrowseState)
{
    form->labPanel().shejihanliang_Click();
    form->sheet().nengfoubianji(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The 99 would reach the sheet only if button 1 worked in browse state.
    form->labPanel().Frame1_shejin()->setText(QStringLiteral("99"));
    const QString design = form->sheet().shejin()->text();
    press(1);
    EXPECT_EQ(form->sheet().shejin()->text(), design);
    press(0);   // 计算 works in both states
    // The computation overwrote the 99 with the proposal 15.1.
    EXPECT_EQ(form->labPanel().Frame1_shejin()->text(), QStringLiteral("15.1"));
    press(3);
    EXPECT_FALSE(form->labPanel().Frame1()->isVisible());
}

TEST_F(LabPanelTest, LabValueOverNoActualContentIsADivisionByZero)
{
    form->labPanel().shejihanliang_Click();
    // With actual K2O empty and lab K2O 15.0, the third column divides by zero.
    form->labPanel().Frame1_shik2o()->setText(QString());
    form->labPanel().Frame1_huayank2o()->setText(QStringLiteral("15.0"));
    // "old" marks a box that the failing click leaves as its first formatting pass made it.
    form->labPanel().Frame1_shejishengsunlvyoujizhi()->setText(QStringLiteral("old"));
    // Called directly, so no mouse or exposure is needed.
    form->labPanel().Frame1_Command1_Click(0);
    EXPECT_EQ(dialogs->lastMessage(), u8("配方化验校正计算_出现除数为零!请检查..."));
    // The columns before the failing one are written; the rest keep what the click's first
    // formatting left, and nothing is formatted afterwards.
    EXPECT_EQ(lossRow(), (std::vector<QString>{"-3.3", "4", "    ", " old"}));
}

TEST_F(LabPanelTest, NoStandardContentsStopAfterTheLossRates)
{
    // N, P2O5 and K2O of the standard are cleared, and the tick refreshes the panel's copy of
    // them.
    setTexts({form->sheet().biaon(), form->sheet().biaop2o5(), form->sheet().biaok2o()}, {"", "", ""});
    form->liveSheet().Timer1_Timer();
    form->labPanel().shejihanliang_Click();
    // The expected "12.0" shows that only the click's first formatting pass touched this box.
    form->labPanel().Frame1_shejin()->setText(QStringLiteral("12"));
    form->labPanel().Frame1_Command1_Click(0);
    EXPECT_EQ(dialogs->lastMessage(), u8("主窗口复混肥标准养分含量比没有数值!\r设计养分不能计算!"));
    // The loss rates are still computed before the missing standard stops the click.
    EXPECT_EQ(lossRow()[0], QStringLiteral("-3.3"));
    EXPECT_EQ(form->labPanel().Frame1_shejin()->text(),
              QStringLiteral("12.0"));  // formatted by the click's first pass only
}

TEST_F(LabPanelTest, RemarksAndPanelShareTheirPlace)
{
    form->labPanel().shejihanliang_Click();
    // The remarks and the panel share one place. Opening the remarks hides the panel and resets
    // the menu caption.
    form->sheet().beizhu_Click();   // opens the remarks
    EXPECT_TRUE(form->sheet().Frame2()->isVisible());
    EXPECT_FALSE(form->labPanel().Frame1()->isVisible());
    EXPECT_EQ(form->menus().shejihanliang()->text(), u8("进入配方化验校正(&J)"));
    form->labPanel().Frame1_shejin()->setText(QStringLiteral("kept"));
    form->sheet().huayan()[0]->setText(QStringLiteral("14.9"));
    // Reopening the panel refreshes the lab row from the sheet but keeps what the design box held.
    form->labPanel().shejihanliang_Click();
    EXPECT_EQ(form->labPanel().Frame1_huayann()->text(), QStringLiteral("14.9"));
    EXPECT_EQ(form->labPanel().Frame1_shejin()->text(), QStringLiteral("kept"));
}

TEST_F(LabPanelTest, ALabelButtonStaysLitUntilThePointerCrossesThePanel)
{
    form->labPanel().shejihanliang_Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // A button counts as lit when both its text colour and its shape's style carry the highlight
    // colours.
    const auto lit = [this](std::size_t i) {
        return form->labPanel().Frame1_Command1()[i]->palette().color(QPalette::WindowText) == bgr(0xFF) &&
               form->labPanel().Shape1()[i]->styleSheet().contains(bgr(0xFF00FF).name());
    };
    // Maps a point inside a widget to window coordinates and moves the pointer there.
    const auto moveTo = [this](QWidget* over, QPoint at = QPoint(4, 4)) {
        QTest::mouseMove(form->windowHandle(), over->mapTo(form.get(), at));
    };
    // Before any pointer move, button 0 has its unlit text colour.
    EXPECT_EQ(form->labPanel().Frame1_Command1()[0]->palette().color(QPalette::WindowText), bgr(0x80FF));
    moveTo(form->labPanel().Frame1_Command1()[0]);
    EXPECT_TRUE(lit(0));
    moveTo(form->labPanel().Frame1_Command1()[3]);
    // Moving from button to button does not clear earlier highlights, so two buttons are lit at
    // once.
    EXPECT_TRUE(lit(0));   // no background crossed yet
    EXPECT_TRUE(lit(3));
    // A point 3 pixels inside the panel's bottom-right corner lies over its background, and
    // reaching it clears all four highlights.
    moveTo(form->labPanel().Frame1(),
           QPoint(form->labPanel().Frame1()->width() - 3, form->labPanel().Frame1()->height() - 3));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(lit(i)) << i;
}

TEST_F(LabPanelTest, Screenshot)
{
    form->labPanel().shejihanliang_Click();
    // Computing first puts proposals into the panel shown in the pictures.
    form->labPanel().Frame1_Command1_Click(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The new record's date is today's: a fixed one keeps the picture the same every day.
    form->sheet().nian()->setText(QStringLiteral("2024"));
    // The fixed date stands in for the new record's date of today.
    form->sheet().yue()->setText(QStringLiteral("05"));
    form->sheet().ri()->setText(QStringLiteral("18"));
    // The timers tick by hand before the pictures, so that they do not depend on how many
    // ticks came while the window was shown.
    form->liveSheet().Timer1_Timer();
    // The timers tick in a fixed order, Timer4 twice, so the state drawn is the same on every run.
    form->sheetMouse().Timer2_Timer();
    form->liveSheet().Timer4_Timer();
    form->liveSheet().Timer4_Timer();
    // Compares the panel alone, then the whole window, with the stored pictures of these names.
    EXPECT_TRUE(talvenor::testing::matchesPicture(form->labPanel().Frame1(), QStringLiteral("lab_correction_panel")));
    EXPECT_TRUE(talvenor::testing::matchesPicture(form.get(), QStringLiteral("main_window_with_lab_panel")));
}

}  // namespace
}  // namespace talvenor
