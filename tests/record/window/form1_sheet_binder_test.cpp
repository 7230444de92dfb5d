// The binder of the sheet's value on a real main window: every field has its control, a
// value read is what the controls show, and a write changes only what differs.
#include "record/distinct_sheet.h"

#include "app/window/form1.h"
#include "platform/dialogs.h"
#include "record/window/sheet.h"
#include "record/window/sheet_binder.h"
#include "record/sheet_layout.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace talvenor {
namespace {

using testing::everyFieldDistinct;

class SheetBinderTest : public ::testing::Test {
protected:
    ScopedScriptedDialogs dialogs;
    Form1 form;
};

TEST_F(SheetBinderTest, EveryFieldHasItsControl)
{
    // Every field must map to exactly one kind of control; a field bound to none, or to two kinds,
    // fails and reports its name and index.
    const SheetBinder& binder = form.binder();
    SheetValue v;
    visitSheetFields(v, [&](const char* name, int index, auto&) {
        const SheetBinder::Control c = binder.control(name, index);
        const int found = (c.text != nullptr) + (c.tick != nullptr) + (c.memo != nullptr) + (c.combo != nullptr);
        EXPECT_EQ(found, 1) << name << " " << index;
        if (c.text) {
            // Text boxes must also carry the object name that boxName builds from the field name
            // and index.
            EXPECT_EQ(c.text->objectName(), boxName(QString::fromLatin1(name), index)) << name;
        }
    });
    // Row 10 of shuliang is the totals row, so the binder covers it as well. Fields that have no
    // rows are looked up with index -1.
    EXPECT_EQ(binder.control("shuliang", 10).text, form.sheet().shuliang()[10]);
    EXPECT_EQ(binder.control("Check1", 9).tick, form.sheet().Check1()[9]);
    EXPECT_EQ(binder.control("Combo3", -1).combo, form.sheet().Combo3());
    EXPECT_EQ(binder.control("beizhu_Text", -1).memo, form.sheet().beizhu_Text());
    EXPECT_EQ(binder.control("shenghai", -1).text, form.sheet().shenghai());
}

// The lab panel gives the sheet its boxes after the sheet is made: a binder that was used
// before finds them all the same.
TEST(SheetBinderOfASheet, FindsTheBoxesTheSheetGainsAfterItsFirstUse)
{
    ScopedScriptedDialogs dialogs;
    QWidget frame;
    AppState state;
    Sheet sheet(&frame, state, BusyDoors{}, Sheet::Doors{});
    EXPECT_EQ(sheet.binder().control("Frame1_shin", -1).text, nullptr);   // no panel yet
    auto* shin = new TextBox(&frame);
    shin->setObjectName(QStringLiteral("Frame1_shin"));
    // The box arrives after the binder has already answered once, and the same binder now returns
    // it. Its lookup is therefore not fixed by its first use.
    sheet.adoptPanel({shin}, {});
    EXPECT_EQ(sheet.binder().control("Frame1_shin", -1).text, shin);
    SheetValue v = sheet.binder().read();
    v.Frame1_shin = QStringLiteral("12.5");
    sheet.binder().write(v);
    EXPECT_EQ(shin->text(), "12.5");
}

TEST_F(SheetBinderTest, WriteThenReadGivesTheValueBack)
{
    // everyFieldDistinct gives each field its own value, so a field routed to another field's
    // control cannot survive the round trip unnoticed.
    const SheetValue v = everyFieldDistinct();
    form.binder().write(v);
    EXPECT_EQ(form.binder().read(), v);
    EXPECT_EQ(form.sheet().shuliang()[10]->text(), v.shuliang[kTotalsRow]);
    EXPECT_EQ(form.labPanel().Frame1_baoxianzhi()->text(), v.Frame1_baoxianzhi);
    EXPECT_EQ(form.sheet().beizhu_Text()->text(), v.beizhu_Text);
    EXPECT_EQ(form.sheet().Check1()[1]->value(), v.Check1[1]);
}

TEST_F(SheetBinderTest, OnlyTheControlsThatDifferAreWritten)
{
    SheetValue v = everyFieldDistinct();
    form.binder().write(v);
    int changes = 0;
    // The counters are connected only after the first write, so they count nothing from it.
    // Writing the same value again must then emit no change signal and no click.
    for (QObject* o : form.findChildren<TextBox*>())
        QObject::connect(static_cast<TextBox*>(o), &TextBox::change, [&changes] { ++changes; });
    QObject::connect(form.sheet().beizhu_Text(), &MemoBox::change, [&changes] { ++changes; });
    int clicks = 0;
    for (VbCheck* c : form.sheet().Check1())
        QObject::connect(c, &VbCheck::click, [&clicks] { ++clicks; });

    form.binder().write(v);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(clicks, 0);

    // Two text-like fields change, giving two change signals. The tick at row 4 flips through 1 -
    // x, turning 0 into 1 or 1 into 0, which gives one click.
    v.shin = QStringLiteral("23.0");
    v.beizhu_Text = QStringLiteral("备注");
    v.Check1[4] = 1 - v.Check1[4];
    form.binder().write(v);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form.binder().read(), v);
}

TEST_F(SheetBinderTest, UndoFieldsAloneAreWrittenWhenAsked)
{
    const SheetValue before = everyFieldDistinct();
    form.binder().write(before);
    SheetValue other = before;
    other.biaozong = QStringLiteral("derived");
    other.Combo3 = QStringLiteral("9.0");
    other.zhibiao = QStringLiteral("张三");
    // Only some fields count as undo fields. zhibiao is written, while biaozong and Combo3 keep
    // what the first write put there.
    form.binder().writeUndoFields(other);
    EXPECT_EQ(form.sheet().biaozong()->text(), before.biaozong);
    EXPECT_EQ(form.sheet().Combo3()->text(), before.Combo3);
    EXPECT_EQ(form.sheet().zhibiao()->text(), QStringLiteral("张三"));
}

}  // namespace
}  // namespace talvenor
