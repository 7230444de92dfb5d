// The undo panel on a real main window: recording by the refresh, the two buttons, and
// a fresh history for every edit.
#include "app/window/form1_fixture.h"
#include "undo/window/undo_panel.h"
#include "record/window/sheet_binder.h"
#include "platform/twips.h"
#include "platform/window/ui_controls.h"
#include "undo/undo_history.h"

#include <string>

namespace talvenor {
namespace {

// Runs on a real main window, calling the refresh Timer1_Timer directly as one tick; each pass
// records the sheet into the undo panel's history and updates the panel.
class UndoPanelTest : public testing::Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        // One pass in browse state, so every test begins from what the refresh leaves there.
        form->liveSheet().Timer1_Timer();  // a pass in browse state
    }
    // Checks the counter label, Command1[0] (undo) and Command1[1] (redo).
    void expectPanel(const char* counter, bool undo, bool redo)
    {
        EXPECT_EQ(form->undo().Label4()->text(), QString::fromUtf8(counter));
        EXPECT_EQ(form->undo().Command1()[0]->isEnabled(), undo);
        EXPECT_EQ(form->undo().Command1()[1]->isEnabled(), redo);
    }
    // The window's copy of the history's current and highest position.
    void expectPositions(int current, int highest)
    {
        EXPECT_EQ(form->undo().history().chexiaoweizhi(), current);
        EXPECT_EQ(form->undo().history().chexiaozuida(), highest);
    }
};

TEST_F(UndoPanelTest, TypeUndoRedo)
{
    // Entering edit and then running a pass stores the sheet as snapshot 1, so the panel reads
    // "0/0" with both buttons off.
    form->sheet().nengfoubianji(true);
    form->liveSheet().Timer1_Timer();
    expectPanel("操作: 0/0", false, false);

    const QString before = form->sheet().mingcheng()[0]->text();
    ASSERT_FALSE(before.isEmpty());
    // One more character in row 0's name; the next pass stores snapshot 2.
    form->sheet().mingcheng()[0]->setText(before + QStringLiteral("a"));
    form->liveSheet().Timer1_Timer();
    expectPanel("操作: 1/1", true, false);
    expectPositions(2, 2);

    // Shown before the click, to check that undo hides it again.
    form->pickLists().listmingcheng()->setVisible(true);
    form->undo().Command1_Click(0);
    EXPECT_TRUE(form->pickLists().listmingcheng()->isHidden());
    EXPECT_EQ(form->sheet().mingcheng()[0]->text(), before);
    form->liveSheet().Timer1_Timer();  // the sheet equals the snapshot: nothing recorded
    expectPanel("操作: 0/1", false, true);

    form->undo().Command1_Click(1);
    EXPECT_EQ(form->sheet().mingcheng()[0]->text(), before + QStringLiteral("a"));
    form->liveSheet().Timer1_Timer();
    expectPanel("操作: 1/1", true, false);
}

TEST_F(UndoPanelTest, ButtonsDoNothingAtTheEndsOfTheHistory)
{
    form->sheet().nengfoubianji(true);
    form->liveSheet().Timer1_Timer();
    const QString name = form->sheet().fuhefeimingcheng()->text();
    form->undo().Command1_Click(0);
    form->undo().Command1_Click(1);
    EXPECT_EQ(form->sheet().fuhefeimingcheng()->text(), name);
    expectPositions(1, 1);
}

TEST_F(UndoPanelTest, EitherButtonClosesEveryPickListEvenWhenNothingMoves)
{
    form->sheet().nengfoubianji(true);
    form->liveSheet().Timer1_Timer();  // position 1 of 1: neither button moves
    // Every pick list, shown and then clicked away with each button in turn, must be hidden even
    // though position 1 of 1 allows no step.
    for (int button : {0, 1}) {
        for (VbList* list : form->pickLists().lists()) {
            list->setVisible(true);
            form->undo().Command1_Click(button);
            EXPECT_TRUE(list->isHidden()) << list->objectName().toStdString() << " button " << button;
        }
    }
    EXPECT_EQ(form->undo().history().chexiaoweizhi(), 1);
}

TEST_F(UndoPanelTest, UndoRestoresARowTickWithItsAmountBox)
{
    form->sheet().nengfoubianji(true);
    // Ticked and then unticked across two passes, giving one snapshot with the tick and one
    // without.
    form->sheet().Check1()[4]->setValue(1);
    form->liveSheet().Timer1_Timer();
    form->sheet().Check1()[4]->setValue(0);
    form->liveSheet().Timer1_Timer();
    EXPECT_TRUE(form->sheet().shuliang()[4]->isEnabled());

    form->undo().Command1_Click(0);
    EXPECT_EQ(form->sheet().Check1()[4]->value(), 1);
    EXPECT_FALSE(form->sheet().shuliang()[4]->isEnabled());
    // Undo sets the amount box's enabled state and colour along with the tick, not just the tick
    // value.
    EXPECT_EQ(backColor(form->sheet().shuliang()[4]), rgb(214, 223, 247));

    form->undo().Command1_Click(1);
    EXPECT_EQ(form->sheet().Check1()[4]->value(), 0);
    EXPECT_TRUE(form->sheet().shuliang()[4]->isEnabled());
    EXPECT_EQ(backColor(form->sheet().shuliang()[4]), rgb(240, 230, 234));
}

TEST_F(UndoPanelTest, FieldsOutsideTheSnapshotRecordNothing)
{
    form->sheet().nengfoubianji(true);
    form->liveSheet().Timer1_Timer();
    // Combo3 and the calculation's Check3 are outside the snapshot, so the counter stays at "0/0".
    form->sheet().Combo3()->setText(QStringLiteral("9.0"));
    form->calculation().Check3()->setValue(form->calculation().Check3()->value() == 0 ? 1 : 0);
    form->liveSheet().Timer1_Timer();
    expectPanel("操作: 0/0", false, false);
}

TEST_F(UndoPanelTest, EveryEditStartsAFreshHistory)
{
    form->sheet().nengfoubianji(true);
    form->liveSheet().Timer1_Timer();
    form->sheet().zhibiao()->setText(QStringLiteral("张三"));
    form->liveSheet().Timer1_Timer();
    form->undo().Command1_Click(0);
    // Undo sets the buttons at once, but the label keeps "1/1" until a pass rewrites it.
    expectPanel("操作: 1/1", false, true);  // the label follows at the next pass

    // Back to browse and straight into the next edit, without a pass in between.
    form->sheet().nengfoubianji(false);
    form->sheet().nengfoubianji(true);
    expectPanel("操作: 0/0", false, false);
    const QString zhibiao = form->sheet().zhibiao()->text();
    form->undo().Command1_Click(1);  // nothing of the earlier edit to redo into this one
    EXPECT_EQ(form->sheet().zhibiao()->text(), zhibiao);

    // The first pass of the new edit stores its snapshot 1.
    form->liveSheet().Timer1_Timer();
    expectPanel("操作: 0/0", false, false);
    EXPECT_EQ(form->undo().history().chexiaoweizhi(), 1);
}

// The control of one field undo restores, as the binder finds it.
struct FieldControl : SheetBinder::Control {
    QString read() const
    {
        if (tick)
            return QString::number(tick->value());
        return memo ? memo->text() : text->text();
    }
    // A value different from the present one.
    void change() const
    {
        if (tick)
            tick->setValue(tick->value() == 0 ? 1 : 0);
        else if (memo)
            memo->setText(memo->text() == QLatin1String("x") ? QStringLiteral("y") : QStringLiteral("x"));
        else
            text->setText(text->text() == QLatin1String("x") ? QStringLiteral("y") : QStringLiteral("x"));
    }
    // Sets the cleared state: an unticked box or empty text.
    void clear() const
    {
        if (tick)
            tick->setValue(0);
        else if (memo)
            memo->setText(QString());
        else
            text->setText(QString());
    }
};

// Walks the fields of a default SheetValue and keeps those undoRestores accepts. Each is labelled
// for failure messages, as in "shuliang(4)".
std::vector<std::pair<std::string, FieldControl>> snapshotControls(Form1& form)
{
    std::vector<std::pair<std::string, FieldControl>> controls;
    SheetValue probe;
    visitSheetFields(probe, [&](const char* name, int index, auto&) {
        if (!undoRestores(name, index))
            return;
        const FieldControl c{form.binder().control(name, index)};
        controls.emplace_back(std::string(name) + "(" + std::to_string(index) + ")", c);
    });
    return controls;
}

TEST_F(UndoPanelTest, EveryFieldOfTheSnapshotIsRecordedAndRestored)
{
    form->sheet().nengfoubianji(true);
    form->liveSheet().Timer1_Timer();
    for (const auto& [name, control] : snapshotControls(*form)) {
        // Each restored field must have a control in the window.
        ASSERT_TRUE(control.text || control.tick || control.memo) << name;
        const QString before = control.read();
        const int position = form->undo().history().chexiaoweizhi();
        control.change();
        form->liveSheet().Timer1_Timer();
        // Each change adds exactly one snapshot. The undo that follows drops back one step, and
        // the next field's change then records over the redo step.
        EXPECT_EQ(form->undo().history().chexiaoweizhi(), position + 1) << name;
        form->undo().Command1_Click(0);
        EXPECT_EQ(control.read(), before) << name;
    }
}

TEST_F(UndoPanelTest, UndoAndRedoOfAnyFieldRecordNothingOfTheirOwn)
{
    form->sheet().nengfoubianji(true);
    form->liveSheet().Timer1_Timer();
    for (const auto& [name, control] : snapshotControls(*form)) {
        control.change();
        form->liveSheet().Timer1_Timer();
        const QString changed = control.read();
        const int highest = form->undo().history().chexiaozuida();

        // What the restore writes, and whatever the controls do in reaction to it, leaves
        // the sheet equal to the snapshot it came from: the next pass stores nothing and
        // the step ahead stays available.
        form->undo().Command1_Click(0);
        // The restore leaves the sheet equal to the snapshot it came from, so this pass stores
        // nothing and redo stays available.
        form->liveSheet().Timer1_Timer();
        EXPECT_EQ(form->undo().history().chexiaoweizhi(), highest - 1) << name;
        EXPECT_EQ(form->undo().history().chexiaozuida(), highest) << name;
        EXPECT_TRUE(form->undo().Command1()[1]->isEnabled()) << name;

        form->undo().Command1_Click(1);
        // Redo writes the changed value back, and its pass likewise stores nothing.
        form->liveSheet().Timer1_Timer();
        EXPECT_EQ(control.read(), changed) << name;
        EXPECT_EQ(form->undo().history().chexiaoweizhi(), highest) << name;
        EXPECT_EQ(form->undo().history().chexiaozuida(), highest) << name;
    }
}

TEST_F(UndoPanelTest, AnEmptySheetStoresNothingAndCountsFromMinusOne)
{
    // Every snapshot field is cleared before edit starts, so the sheet is empty.
    for (const auto& [name, control] : snapshotControls(*form))
        control.clear();
    form->sheet().nengfoubianji(true);
    // Entering edit sets the label to "0/0" before any pass. The pass then refuses the empty sheet
    // and shows 0 of 0 as "-1/-1".
    expectPanel("操作: 0/0", false, false);  // the counter at its start
    form->liveSheet().Timer1_Timer();
    expectPanel("操作: -1/-1", false, false);
    expectPositions(0, 0);

    // One filled field makes the sheet storable, so this pass stores snapshot 1.
    form->sheet().zhibiao()->setText(QStringLiteral("王五"));
    form->liveSheet().Timer1_Timer();
    expectPanel("操作: 0/0", false, false);
    EXPECT_EQ(form->undo().history().chexiaoweizhi(), 1);
}

TEST_F(UndoPanelTest, BrowseStateDropsTheHistoryAndKeepsTheCounterText)
{
    form->sheet().nengfoubianji(true);
    form->liveSheet().Timer1_Timer();
    form->sheet().zhibiao()->setText(QStringLiteral("赵六"));
    form->liveSheet().Timer1_Timer();
    expectPanel("操作: 1/1", true, false);

    // Leaving edit makes the next pass drop the history to 0 of 0 and disable both buttons. The
    // label keeps the text it last showed.
    form->sheet().nengfoubianji(false);
    form->liveSheet().Timer1_Timer();
    expectPanel("操作: 1/1", false, false);
    expectPositions(0, 0);
}

}  // namespace
}  // namespace talvenor
