// The sheet as a whole: start-up in browse state, the switch to edit state, row ticks,
// the remarks panel, the hide-all, the formatting pass and hostile input.
#include "form1_fixture.h"

#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/sql_text.h"
#include "platform/twips.h"
#include "platform/window/ui_data_control.h"
#include "platform/window/ui_event_hook.h"
#include "record/byte_limits.h"
#include "record/schema_upgrade.h"
#include "record/sheet_layout.h"
#include "scratch_database.h"
#include "screenshot.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

namespace talvenor {
namespace {

using testing::Form1Fixture;
using testing::Form1EditFixture;

// Reads the box's background colour through backColor, the same reading the tests below compare
// against the colours each state sets.
QColor boxColour(const QWidget* w) { return backColor(w); }

// Counts the sheet's input boxes for which `pred` holds. It walks the sheetBoxes() layout table,
// keeps only entries of kind Input, and looks each one up by field and index in the window's
// sheet.
int countInputBoxes(const Form1& f, const std::function<bool(const TextBox*)>& pred)
{
    int n = 0;
    for (const SheetBox& b : sheetBoxes())
        if (b.kind == BoxKind::Input && pred(f.sheet().box(b.field, b.index))) ++n;
    return n;
}

// Runs after the fixture has loaded the window and performed the start-up step on the initial
// database. Its record names urea in row 0 and 15-15-15 as the compound.
TEST_F(Form1Fixture, StartsInBrowseStateWithTheFirstRecordShown)
{
    // The layout has 153 input boxes in all. The next two checks count how many break the
    // browse-state rule, so 0 means every one of the 153 keeps it.
    EXPECT_EQ(countInputBoxes(*form, [](const TextBox*) { return true; }), 153);
    // In browse state no input box is shown within its parent and none is enabled. Visibility is
    // tested relative to the parent because the window itself is not shown yet.
    EXPECT_EQ(countInputBoxes(*form, [](const TextBox* t) { return t->isVisibleTo(t->parentWidget()) || t->isEnabled(); }), 0);
    // Browse state paints every input box white; any other colour here would be left over from
    // edit state.
    EXPECT_EQ(countInputBoxes(*form, [](const TextBox* t) { return boxColour(t) != QColor(255, 255, 255); }), 0);
    // The row ticks, the undo frame, the calculation strip and its labels all exist only for
    // editing, so none of them is visible inside the sheet in browse state.
    for (VbCheck* c : form->sheet().Check1()) EXPECT_FALSE(c->isVisibleTo(form->layout().waikuang));
    EXPECT_FALSE(form->undo().Frame3()->isVisibleTo(form->layout().waikuang));
    EXPECT_FALSE(form->calculation().Frame4()->isVisibleTo(form->layout().waikuang));
    for (VbLabel* l : form->calculation().Label6()) EXPECT_FALSE(l->isVisibleTo(form->layout().waikuang));
    // Browse state leaves the record navigator usable and offers no save or cancel, while exit
    // stays available.
    EXPECT_TRUE(form->databaseMenus().Data1()->isEnabled());
    EXPECT_FALSE(form->menus().baocun()->isEnabled());
    EXPECT_FALSE(form->menus().quxiao()->isEnabled());
    EXPECT_TRUE(form->menus().tuichu()->isEnabled());
    EXPECT_EQ(form->sheet().mingcheng()[0]->text(), QStringLiteral("尿素"));
    EXPECT_EQ(form->sheet().fuhefeimingcheng()->text(), QStringLiteral("15-15-15"));
}

TEST_F(Form1Fixture, EditStateShowsTheBoxesAndLocksTheRecordCommands)
{
    // Switching to edit state must show, enable and tint all 153 input boxes at once.
    form->sheet().nengfoubianji(true);
    EXPECT_EQ(countInputBoxes(*form, [](const TextBox* t) {
                  // rgb(240, 230, 234) is the edit-state background that later tests also expect
                  // for unticked amounts and empty boxes.
                  return t->isVisibleTo(t->parentWidget()) && t->isEnabled() && backColor(t) == rgb(240, 230, 234);
              }),
              153);
    // While editing, the record navigator, exit and the database menu are locked, so the record
    // cannot be left before it is saved or cancelled.
    EXPECT_FALSE(form->databaseMenus().Data1()->isEnabled());
    EXPECT_TRUE(form->menus().baocun()->isEnabled());
    EXPECT_FALSE(form->menus().tuichu()->isEnabled());
    EXPECT_FALSE(form->menus().shujuku()->isEnabled());
    EXPECT_TRUE(form->calculation().Frame4()->isVisibleTo(form->layout().waikuang));
    EXPECT_TRUE(form->sheet().Combo3()->isEnabled());
    // Label 30 carries a tooltip only in edit state; returning to browse clears it again below.
    EXPECT_FALSE(form->sheet().Label1()[30]->toolTip().isEmpty());
    // The close command is refused while editing, back in browse state.
    EXPECT_FALSE(form->close());
    // Only after going back to browse state does close() succeed. That shows the refusal above
    // came from edit state and not from something else.
    form->sheet().nengfoubianji(false);
    EXPECT_TRUE(form->sheet().Label1()[30]->toolTip().isEmpty());
    EXPECT_TRUE(form->close());
}

// Entering and leaving edit state leaves the shown window as it is: the same native
// window, never hidden and shown again (a window manager would lose its place and its
// maximised state), the same place and size.
TEST_F(Form1Fixture, TheStateSwitchKeepsTheSameWindow)
{
    // The window must be exposed before its native id and geometry are read, otherwise the id
    // could belong to a window that has not been created yet.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const WId id = form->winId();
    const QRect place = form->geometry();
    const Qt::WindowFlags flags = form->windowFlags();
    // The counters are shared pointers so that the event hooks can own them independently of this
    // scope.
    auto hides = std::make_shared<int>(0), shows = std::make_shared<int>(0);
    onEvent(form.get(), QEvent::Hide, [hides](QEvent*) { ++*hides; });
    onEvent(form.get(), QEvent::Show, [shows](QEvent*) { ++*shows; });
    // Twenty-five round trips, with the event queue drained after each switch, so that any
    // deferred hide or show would be counted.
    for (int i = 0; i < 25; ++i) {
        form->sheet().nengfoubianji(true);
        QCoreApplication::processEvents();
        // A close attempt during each edit phase must be refused, and the refusal must not hide
        // the window either.
        EXPECT_FALSE(form->close());
        form->sheet().nengfoubianji(false);
        QCoreApplication::processEvents();
    }
    // The same WId proves the native window was never recreated. Equal geometry and flags prove it
    // was neither moved nor re-flagged.
    EXPECT_EQ(form->winId(), id);
    EXPECT_EQ(form->geometry(), place);
    EXPECT_EQ(form->windowFlags(), flags);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(*hides, 0);
    EXPECT_EQ(*shows, 0);
}

// A ticked row's amount is locked and shown in the tint rgb(214, 223, 247). Unticking it in edit
// state makes it editable again with the edit colour back.
TEST_F(Form1Fixture, TickingARowLocksAndTintsItsAmount)
{
    form->sheet().nengfoubianji(true);
    form->sheet().Check1()[3]->setValue(1);
    EXPECT_FALSE(form->sheet().shuliang()[3]->isEnabled());
    EXPECT_EQ(backColor(form->sheet().shuliang()[3]), rgb(214, 223, 247));
    form->sheet().Check1()[3]->setValue(0);
    EXPECT_TRUE(form->sheet().shuliang()[3]->isEnabled());
    EXPECT_EQ(backColor(form->sheet().shuliang()[3]), rgb(240, 230, 234));
}

// The contrast a box's text really has on screen: the picture's most frequent colour
// inside its frame is the background, the pixel that differs most from it the text.
double shownTextContrast(QWidget* w)
{
    // A scroll area paints its text in its viewport, so the viewport is what gets grabbed.
    QWidget* painted = w;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) painted = area->viewport();
    const QImage picture = painted->grab().toImage();
    std::map<QRgb, int> counts;
    // Skipping a two-pixel margin on every side keeps the frame's border pixels out of the colour
    // counts.
    for (int y = 2; y < picture.height() - 2; ++y)
        for (int x = 2; x < picture.width() - 2; ++x) ++counts[picture.pixel(x, y)];
    // The most frequent colour is taken as the background. For example, in a box that is mostly
    // white with a little dark text, white wins the count.
    const QColor back = QColor::fromRgb(
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
    // Starting at 1.0, the lowest value a contrast ratio can take, means a box showing one flat
    // colour returns 1.0 and fails the 4.5 threshold.
    double best = 1.0;
    // Every distinct colour is compared with the background and the largest ratio is kept. That is
    // taken as the text colour, so anti-aliased edge pixels do not lower the result.
    for (const auto& [rgb, n] : counts) best = std::max(best, contrastRatio(QColor::fromRgb(rgb), back));
    return best;
}

// Locked boxes keep their text readable: the ticked amounts, the remarks in browse state,
// every disabled box of the sheet and of the correction panel, at 4.5:1 or more.
TEST_F(Form1Fixture, DisabledBoxesDrawTheirTextReadably)
{
    // The window must be shown so that grab() paints real pixels.
    form->show();
    form->sheet().beizhu_Text()->setText(QStringLiteral("备注 15-15-15 尿素"));
    // In browse state the remarks box is disabled, so this case measures text drawn by a disabled
    // box.
    ASSERT_FALSE(form->sheet().beizhu_Text()->isEnabled());
    EXPECT_GE(shownTextContrast(form->sheet().beizhu_Text()), 4.5) << "remarks in browse state";

    form->sheet().nengfoubianji(true);
    // Opening the correction panel adds its locked boxes to the set that is measured below.
    form->labPanel().shejihanliang_Click();   // the correction panel, with its locked boxes
    for (int row : {0, 3}) {
        // Rows 0 and 3 get an amount and then a tick. The tick disables the amount box while its
        // text stays, so the text of a ticked amount gets measured.
        form->sheet().shuliang()[row]->setText(QStringLiteral("  4888.0"));
        form->sheet().Check1()[row]->setValue(1);
        ASSERT_FALSE(form->sheet().shuliang()[row]->isEnabled());
    }
    int measured = 0;
    for (TextBox* b : form->layout().waikuang->findChildren<TextBox*>()) {
        // Only disabled boxes that are visible within the sheet are measured; hidden ones paint
        // nothing.
        if (b->isEnabled() || !b->isVisibleTo(form->layout().waikuang)) continue;
        // An empty box would show only background and measure 1.0, so a short number is put into
        // it first.
        if (b->text().trimmed().isEmpty()) b->setText(QStringLiteral("  88.8"));
        EXPECT_GE(shownTextContrast(b), 4.5) << b->objectName().toStdString();
        ++measured;
    }
    // At least the two ticked amounts must have been measured. This keeps the test from passing
    // when the loop finds nothing.
    EXPECT_GE(measured, 2);
}

// The correction panel's label-buttons look disabled while they are: grey, not orange.
TEST_F(Form1Fixture, DisabledLabelButtonsLookDisabled)
{
    // The window is shown so the buttons paint, and the correction panel is opened so its
    // label-buttons exist on screen.
    form->show();
    form->labPanel().shejihanliang_Click();
    // Finds the pixel whose red exceeds its blue the most, starting from the top-left pixel.
    // Orange text gives a large difference, while grey text and a neutral background give about
    // zero.
    const auto textColour = [](QWidget* w) {
        const QImage picture = w->grab().toImage();
        QColor reddest = picture.pixelColor(0, 0);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.red() - c.blue() > reddest.red() - reddest.blue()) reddest = c;
            }
        return reddest;
    };
    // In browse state the second button is disabled and the first enabled, which gives one sample
    // of each look.
    ASSERT_FALSE(form->labPanel().Frame1_Command1()[1]->isEnabled());
    ASSERT_TRUE(form->labPanel().Frame1_Command1()[0]->isEnabled());
    // Orange text has far more red than blue; grey has none more.
    EXPECT_GT(textColour(form->labPanel().Frame1_Command1()[0]).red() -
                  textColour(form->labPanel().Frame1_Command1()[0]).blue(),
              100);
    EXPECT_LT(textColour(form->labPanel().Frame1_Command1()[1]).red() -
                  textColour(form->labPanel().Frame1_Command1()[1]).blue(),
              40);
    // The shape behind the disabled button is disabled along with it.
    EXPECT_FALSE(form->labPanel().Shape1()[1]->isEnabled());
    // Edit state enables the second button, and then it must turn orange like the first.
    form->sheet().nengfoubianji(true);
    EXPECT_GT(textColour(form->labPanel().Frame1_Command1()[1]).red() -
                  textColour(form->labPanel().Frame1_Command1()[1]).blue(),
              100);
    EXPECT_TRUE(form->labPanel().Shape1()[1]->isEnabled());
}

// The colour a control really shows on screen, read from a picture of it near its
// top-left inner corner, where no text stands in an empty box.
QColor shownColour(QWidget* w)
{
    // As in shownTextContrast, a scroll area's painted surface is its viewport.
    QWidget* painted = w;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) painted = area->viewport();
    const QImage picture = painted->grab().toImage();
    // Pixel (3, 3) lies inside the border but before any text. That is why the cases below pick
    // empty boxes or boxes whose text starts further in.
    return picture.pixelColor(3, 3);
}

TEST_F(Form1Fixture, TheStatesColoursShowOnScreenNotOnlyInThePalette)
{
    // The window is shown so that the screen pixels, and not only the palette, can be compared.
    form->show();
    const QColor edit = rgb(240, 230, 234), white = rgb(255, 255, 255), tint = rgb(214, 223, 247);
    // Each case performs its step, then checks one widget. The steps build on each other: a case
    // with an empty step checks the state the earlier steps left behind.
    struct Case { const char* what; std::function<void()> step; QWidget* w; QColor colour; };
    const Case cases[] = {
        {"remarks in browse state", [] {}, form->sheet().beizhu_Text(), white},
        {"empty name box in edit state", [this] { form->sheet().nengfoubianji(true); }, form->sheet().mingcheng()[5],
         edit},
        {"empty content box in edit state", [] {}, form->sheet().n()[6], edit},
        {"lab result in edit state", [] {}, form->sheet().huayan()[0], edit},
        {"table maker in edit state", [] {}, form->sheet().zhibiao(), edit},
        {"remarks in edit state", [] {}, form->sheet().beizhu_Text(), edit},
        {"ticked amount", [this] { form->sheet().Check1()[3]->setValue(1); }, form->sheet().shuliang()[3], tint},
        {"unticked amount", [this] { form->sheet().Check1()[3]->setValue(0); }, form->sheet().shuliang()[3], edit},
        {"shown pick list", [this] { form->pickLists().listmingcheng()->setVisible(true); },
         form->pickLists().listmingcheng(), bgr(0xC0FFC0)},
        {"remarks back in browse state", [this] { form->sheet().nengfoubianji(false); }, form->sheet().beizhu_Text(),
         white},
    };
    // Every case is checked twice, once against the pixel read from the screen and once against
    // backColor. This catches a palette colour that never reaches the screen.
    for (const Case& c : cases) {
        c.step();
        // The event queue is drained so that repaints triggered by the step happen before the
        // grab.
        QApplication::processEvents();
        EXPECT_EQ(shownColour(c.w).name(), c.colour.name()) << c.what;
        EXPECT_EQ(backColor(c.w).name(), c.colour.name()) << c.what;
    }
}

// A formula database whose one record holds, in every column, the column's own name.
QString databaseOfNames(const QString& folder)
{
    // The scratch database is created in the test's temporary folder, so it never touches the
    // program's copied databases.
    const QString path = folder + "/名称库";
    // The table starts with the key column only; upgradeFormulaDatabase then adds the remaining
    // columns of the formula schema.
    runOnScratchDatabase(path, QStringLiteral("CREATE TABLE \"配方\" (\"配方编号\" TEXT)"));
    upgradeFormulaDatabase(path);
    QStringList columns, values;
    // Each column's name is written as that column's own value. A box showing the wrong column's
    // text then shows the wrong name, which identifies the miswired binding.
    for (const QString& c : Database::open(path)->tableColumns(QStringLiteral("配方"))) {
        columns << quoteIdentifier(c);
        values << "'" + c + "'";
    }
    runOnScratchDatabase(path, QStringLiteral("INSERT INTO \"配方\" (%1) VALUES (%2)").arg(columns.join(','), values.join(',')));
    return path;
}

TEST_F(Form1Fixture, EachFieldShowsAndStoresItsOwnColumn)
{
    // The name database is shown through the same path that shows the initial database, so the
    // sheet binds to its single record.
    form->databaseMenus().showInitialDatabase(databaseOfNames(dir.path()));
    ASSERT_NE(form->databaseMenus().Data1()->recordset(), nullptr);
    // Wraps a box as a reader and a writer of its text, so boxes, the remarks and the combo can
    // all be listed in one table.
    auto box = [](TextBox* b) {
        return std::pair<std::function<QString()>, std::function<void(const QString&)>>(
            [b] { return b->text(); }, [b](const QString& s) { b->setText(s); });
    };
    struct Bound { const char* column; std::pair<std::function<QString()>, std::function<void(const QString&)>> io; };
    // The list samples columns across the rows, the totals in row 10 and the lab, design and
    // product fields. For example, 总数量 must appear in shuliang(10) and 化验H2O in huayan(3).
    const Bound bound[] = {
        {"配方编号", box(form->sheet().peifangbianhao())},
        {"复合肥名称", box(form->sheet().fuhefeimingcheng())},
        {"名称0", box(form->sheet().mingcheng()[0])},
        {"存放位置9", box(form->sheet().cunfangweizhi()[9])},
        {"化验单号4", box(form->sheet().huayandanhao()[4])},
        {"数量6", box(form->sheet().shuliang()[6])},
        {"总数量", box(form->sheet().shuliang()[10])},
        {"总K2O养分", box(form->sheet().k2o()[10])},
        {"水分1", box(form->sheet().h2o()[1])},
        {"水分10", box(form->sheet().h2o()[10])},
        {"价格10", box(form->sheet().jiage()[10])},
        {"有机质10", box(form->sheet().youjizhi()[10])},
        {"氯离子7", box(form->sheet().lvlizi()[7])},
        {"其他养分10", box(form->sheet().qitayangfen()[10])},
        {"化验N", box(form->sheet().huayan()[0])},
        {"化验H2O", box(form->sheet().huayan()[3])},
        {"化验有机质", box(form->sheet().huayan()[5])},
        {"设计平均升损率", box(form->sheet().shejishengsunlvpinjun())},
        {"N理论含量", box(form->sheet().chengpinn())},
        {"产品有机质", box(form->sheet().chengpinyoujizhi())},
        {"设计有机质升损率", box(form->sheet().shejishengsunlvyoujizhi())},
        {"实际水分含量", box(form->sheet().shih2o())},
        {"平均价格", box(form->sheet().shijiage())},
        {"实际其他养分含量", box(form->sheet().shiqitayangfen())},
        {"制表", box(form->sheet().zhibiao())},
        {"年", box(form->sheet().nian())},
        {"日", box(form->sheet().ri())},
        {"备注",
         {[this] { return form->sheet().beizhu_Text()->text(); },
          [this](const QString& s) { form->sheet().beizhu_Text()->setText(s); }}},
        {"价格升损比例",
         {[this] { return form->sheet().Combo3()->text(); },
          [this](const QString& s) { form->sheet().Combo3()->setText(s); }}},
    };
    // Each bound field shows exactly its own column's name.
    for (const Bound& b : bound) EXPECT_EQ(b.io.first(), QString::fromUtf8(b.column)) << b.column;
    // The reviewer's box has no working binding; the derived boxes have no column.
    EXPECT_TRUE(form->sheet().shenghai()->text().isEmpty());
    // These boxes are computed and have no column. They stay empty after the load, proving that no
    // column's text reached them.
    for (TextBox* derived : {form->sheet().biaozong(), form->sheet().shejizong(), form->sheet().shizong(),
                             form->sheet().chengpinzong(), form->sheet().shijiage2(), form->sheet().huayan()[4]})
        EXPECT_TRUE(derived->text().isEmpty()) << derived->objectName().toStdString();

    // Stored back: each field into its own column, the reviewer's text nowhere.
    for (const Bound& b : bound) b.io.second(QStringLiteral("新") + QString::fromUtf8(b.column));
    // The reviewer's box gets a new text; the record written below must still hold the column's
    // original value.
    form->sheet().shenghai()->setText(QStringLiteral("张三"));
    // updateRecord writes the fields back. The check then reopens the record through a fresh
    // recordset on the same database, so it sees what was stored.
    form->databaseMenus().Data1()->updateRecord();
    Recordset stored(Database::open(form->databaseMenus().Data1()->databaseName()), QStringLiteral("配方"));
    for (const Bound& b : bound)
        EXPECT_EQ(stored.text(QString::fromUtf8(b.column)), QStringLiteral("新") + QString::fromUtf8(b.column)) << b.column;
    // 审核 still holds its own name, so the reviewer's text was stored nowhere. 查询值 is not bound to
    // any box, so it must also remain unchanged.
    EXPECT_EQ(stored.text(QStringLiteral("审核")), QStringLiteral("审核"));
    EXPECT_EQ(stored.text(QStringLiteral("查询值")), QStringLiteral("查询值"));
}

TEST_F(Form1Fixture, TickChangesInBrowseStateLeaveTheColourWhite)
{
    // A tick in browse state must neither unlock the amount nor tint it.
    form->sheet().Check1()[2]->setValue(1);
    form->sheet().Check1()[2]->setValue(0);
    EXPECT_FALSE(form->sheet().shuliang()[2]->isEnabled());
    EXPECT_EQ(backColor(form->sheet().shuliang()[2]), rgb(255, 255, 255));
    // Entering edit state with the row unticked enables the amount, so the earlier tick left
    // nothing behind.
    form->sheet().nengfoubianji(true);
    EXPECT_TRUE(form->sheet().shuliang()[2]->isEnabled());
}

TEST_F(Form1Fixture, TickReactionReadsTheStateWhileTheWindowIsDisabled)
{
    // The tick reaction must follow the sheet's edit state, not the window's enabled flag. Here
    // both disagree on purpose.
    form->setEnabled(false);   // as while an editor of the tools menu is open
    form->sheet().Check1()[2]->setValue(1);
    form->sheet().Check1()[2]->setValue(0);
    EXPECT_EQ(backColor(form->sheet().shuliang()[2]), rgb(255, 255, 255));
    form->sheet().nengfoubianji(true);
    form->sheet().Check1()[2]->setValue(1);
    // With the window disabled but the sheet in edit state, the tint still follows the tick:
    // ticked rows get the tint, unticked rows the edit colour.
    EXPECT_EQ(backColor(form->sheet().shuliang()[2]), rgb(214, 223, 247));
    form->sheet().Check1()[2]->setValue(0);
    EXPECT_EQ(backColor(form->sheet().shuliang()[2]), rgb(240, 230, 234));
    // Re-enabling the window restores the amount box, which was left unticked in edit state.
    form->setEnabled(true);
    EXPECT_TRUE(form->sheet().shuliang()[2]->isEnabled());
}

TEST_F(Form1Fixture, RemarksAndLabPanelsShareOnePlace)
{
    // The caption offers closing while the remarks panel is open; one click closes the panel and
    // changes the caption to the opening command.
    EXPECT_EQ(form->menus().beizhu()->text(), QStringLiteral("关闭备注(&B)"));
    form->sheet().beizhu_Click();
    EXPECT_EQ(form->menus().beizhu()->text(), QStringLiteral("打开备注(&B)"));
    EXPECT_FALSE(form->sheet().Frame2()->isVisibleTo(form->layout().waikuang));
    // The lab panel is opened directly, with its menu caption set the way opening it would set it,
    // so the next click meets an open lab panel.
    form->labPanel().Frame1()->setVisible(true);
    form->menus().shejihanliang()->setText(QStringLiteral("关闭配方化验校正(&J)"));
    // Opening the remarks in the shared place hides the lab panel and resets its menu caption to
    // the entering command.
    form->sheet().beizhu_Click();
    EXPECT_TRUE(form->sheet().Frame2()->isVisibleTo(form->layout().waikuang));
    EXPECT_FALSE(form->labPanel().Frame1()->isVisibleTo(form->layout().waikuang));
    EXPECT_EQ(form->menus().shejihanliang()->text(), QStringLiteral("进入配方化验校正(&J)"));
}

TEST_F(Form1Fixture, HideAllClosesEveryPickList)
{
    // Every pick list is shown first, so any list the hide-all misses is detected.
    for (VbList* l : form->pickLists().lists()) l->setVisible(true);
    // The field code is given a marked value beforehand; the hide-all must leave it unchanged.
    form->state().picks.ziduandaima = 5303;
    form->pickLists().waikuang_Click();
    for (VbList* l : form->pickLists().lists()) EXPECT_FALSE(l->isVisibleTo(form->layout().waikuang));
    EXPECT_EQ(form->state().picks.ziduandaima, 5303);
}

TEST_F(Form1EditFixture, FormattingPassWritesCanonicalTexts)
{
    struct Case { TextBox* box; const char* in; const char* out; };
    const Case cases[] = {
        {form->sheet().shuliang()[0], "12.5", "    13"}, {form->sheet().shuliang()[1], "0.4", "     0"},
        {form->sheet().n()[0], "2.25", "   2.3"},       {form->sheet().n()[1], "-2.25", "  -2.3"},
        {form->sheet().n()[2], "45", "  45.0"},         {form->sheet().biaon(), "", " 0.0"},
        {form->sheet().biaop2o5(), "5x", " 5.0"},       {form->sheet().huayandanhao()[0], "00123", "     123"},
        {form->sheet().nian(), "22", "  22"},           {form->sheet().yue(), "3", " 3"},
        {form->sheet().shuliang()[2], "1 2", "    12"},
    };
    // All inputs are set before the single pass, so one call must format every box.
    for (const Case& c : cases) c.box->setText(QString::fromUtf8(c.in));
    EXPECT_TRUE(form->sheetFormat().geshihuashuzi_Click());
    for (const Case& c : cases) EXPECT_EQ(c.box->text(), QString::fromUtf8(c.out)) << c.in;
    // A second pass over formatted text must succeed too. The zero amount "     0" comes back as
    // blanks.
    EXPECT_TRUE(form->sheetFormat().geshihuashuzi_Click());
    EXPECT_EQ(form->sheet().shuliang()[1]->text(), QStringLiteral("      "));
}

TEST_F(Form1Fixture, FormattingFailureLeavesTheWholeSheetAsItWas)
{
    // One good value and one that fails are set together. After the failure, neither box may be
    // changed.
    form->sheet().shuliang()[0]->setText(QStringLiteral("12.5"));
    form->sheet().biaon()->setText(QStringLiteral("1e999"));
    EXPECT_FALSE(form->sheetFormat().geshihuashuzi_Click());
    // The fixture's scripted dialogs record the message. It names error 6 together with the
    // failing field and the text it held.
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("格式化数字_出现错误!错误号:6\n1.标准养分含量比(%) N:“1e999”"));
    EXPECT_EQ(form->sheet().shuliang()[0]->text(), QStringLiteral("12.5"));
    EXPECT_EQ(form->sheet().biaon()->text(), QStringLiteral("1e999"));
}

// 123.45 rounds to 123.5, which is five characters in a box whose blank result is four characters
// wide. The text keeps every digit and is not cut.
TEST_F(Form1EditFixture, AWideNumberKeepsItsWholeText)
{
    form->sheet().biaon()->setText(QStringLiteral("123.45"));
    EXPECT_TRUE(form->sheetFormat().geshihuashuzi_Click());
    EXPECT_EQ(form->sheet().biaon()->text(), QStringLiteral("123.5"));
}

TEST_F(Form1Fixture, HostileInputIsHeldToTheBudgetAndNeverCrashes)
{
    form->sheet().nengfoubianji(true);
    // The byte budgets are put on the boxes before the paste.
    form->sheet().installByteBudgets();
    TextBox* name = form->sheet().mingcheng()[0];
    name->setText(QString());
    name->setFocus();
    // A paste of 10,000 two-byte characters into a name box with an 8-byte budget must stop at 4
    // characters, which is 8 bytes by zifuchangdu.
    QApplication::clipboard()->setText(QString(10000, QChar(0x5C3F)));   // 10,000 × 尿
    name->paste();
    EXPECT_EQ(name->text(), QString(4, QChar(0x5C3F)));
    EXPECT_EQ(talvenor::zifuchangdu(name->text()), 8);

    // Text that does not parse and a number out of range are left in the boxes.
    form->sheet().n()[0]->setText(QStringLiteral("abc"));
    form->sheet().shuliang()[0]->setText(QStringLiteral("1e400"));
    // The refresh passes read these boxes as they stand.
    form->liveSheet().Timer1_Timer();
    form->liveSheet().Timer4_Timer();
    // The formatting pass must refuse the bad texts and report failure, not pass them on.
    EXPECT_FALSE(form->sheetFormat().geshihuashuzi_Click());
}

TEST_F(Form1Fixture, AHugePasteIntoAnyBoxStaysWithinItsWidth)
{
    // Edit state makes the boxes editable so the Ctrl+V key click reaches them.
    form->sheet().nengfoubianji(true);
    // Number boxes hold characters; the free-text boxes also hold GBK bytes.
    struct Case { TextBox* box; int chars; int bytes; };
    // chars is the most characters a box may keep. bytes, when above 0, is also checked with
    // zifuchangdu; for the free-text boxes the two limits are equal.
    const Case cases[] = {
        {form->sheet().shuliang()[0], 6, 0},
        {form->sheet().n()[4], 6, 0},
        {form->sheet().huayandanhao()[3], 8, 0},
        {form->sheet().huayan()[5], 4, 0},
        {form->sheet().biaon(), 4, 0},
        {form->sheet().shejishengsunlvk2o(), 4, 0},
        {form->sheet().nian(), 4, 0},
        {form->sheet().yue(), 2, 0},
        {form->sheet().peifangbianhao(), 8, 0},
        {form->labPanel().Frame1_baoxianzhi(), 6, 0},
        {form->labPanel().Frame1_huayank2o(), 4, 0},
        {form->sheet().fuhefeimingcheng(), 10, 10},
        {form->sheet().chandi()[0], 6, 6},
        {form->sheet().cunfangweizhi()[9], 8, 8},
        {form->sheet().zhibiao(), 10, 10},
    };
    // The same table is run with ten thousand digits and then with ten thousand copies of one
    // non-ASCII character.
    for (const QString& pasted : {QString(10000, u'9'), QString(10000, QChar(0x6C2E))}) {
        // The paste comes through the real clipboard and a real key click, the same path the user
        // takes.
        QApplication::clipboard()->setText(pasted);
        for (const Case& c : cases) {
            c.box->setText(QString());
            c.box->setFocus();
            QTest::keyClick(c.box, Qt::Key_V, Qt::ControlModifier);
            const std::string name = c.box->objectName().toStdString();
            // The box must not be empty, so the paste was cut to fit, not rejected.
            EXPECT_FALSE(c.box->text().isEmpty()) << name;
            EXPECT_LE(c.box->text().size(), c.chars) << name;
            if (c.bytes > 0) {
                EXPECT_LE(talvenor::zifuchangdu(c.box->text()), c.bytes) << name;
            }
        }
        // After each round the pasted texts must pass the formatting pass without error.
        EXPECT_TRUE(form->sheetFormat().geshihuashuzi_Click());
    }
    // No round may have raised a message.
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(Form1Fixture, ByteLimitsFollowTheTextAndTheKey)
{
    form->sheet().nengfoubianji(true);
    // Two characters in a name box whose budget is 8. The expected limits fit the characters typed
    // plus the bytes still free: 2 + 4 = 6 after the key '1', and one fewer, 5, after the key 229.
    form->sheet().mingcheng()[4]->setText(QStringLiteral("尿素"));
    form->sheet().zifuchangdukongzhi('1');
    EXPECT_EQ(form->sheet().mingcheng()[4]->charLimit(), 6);
    form->sheet().zifuchangdukongzhi(229);
    EXPECT_EQ(form->sheet().mingcheng()[4]->charLimit(), 5);
    // With three characters the same rule gives 3 + 2 = 5, and 4 after key 229.
    form->sheet().mingcheng()[4]->setText(QStringLiteral("尿素钾"));
    form->sheet().zifuchangdukongzhi('1');
    EXPECT_EQ(form->sheet().mingcheng()[4]->charLimit(), 5);
    form->sheet().zifuchangdukongzhi(229);
    EXPECT_EQ(form->sheet().mingcheng()[4]->charLimit(), 4);
    // Key 0 restores the box's base limit of 8.
    form->sheet().zifuchangdukongzhi(0);
    EXPECT_EQ(form->sheet().mingcheng()[4]->charLimit(), 8);
    // The remarks keep their own base limit of 160.
    EXPECT_EQ(form->sheet().beizhu_Text()->charLimit(), 160);
}

TEST_F(Form1Fixture, BaseLimitsAreTheBoxesOwnAlsoUnderALongerText)
{
    form->sheet().nengfoubianji(true);
    // Texts longer than their boxes' base limits, as a pick or a stored record brings them.
    struct Case { TextBox* box; const char* text; int base; };
    const Case cases[] = {
        {form->sheet().fuhefeimingcheng(), "ABCDEFGHIJKL", 10}, {form->sheet().mingcheng()[4], "ABCDEFGHIJ", 8},
        {form->sheet().chandi()[2], "ABCDEFGH", 6},            {form->sheet().cunfangweizhi()[9], "ABCDEFGHIJ", 8},
        {form->sheet().zhibiao(), "ABCDEFGHIJKL", 10},
    };
    // Every text is longer than its box's base limit, as can happen after a pick or with a stored
    // record.
    for (const Case& c : cases) c.box->setText(QString::fromUtf8(c.text));
    // The remarks get 170 characters, which is more than their base limit of 160.
    form->sheet().beizhu_Text()->setText(QString(170, u'x'));

    // Key '1' followed by key 0 must leave each box at its base limit. The longer text must not
    // raise the limit.
    form->sheet().zifuchangdukongzhi('1');
    form->sheet().zifuchangdukongzhi(0);
    for (const Case& c : cases) EXPECT_EQ(c.box->charLimit(), c.base) << c.text;
    EXPECT_EQ(form->sheet().beizhu_Text()->charLimit(), 160);

    // The same holds when the base limits are restored by hanzixiangzuidachangdu instead of key 0.
    form->sheet().zifuchangdukongzhi('1');
    form->sheet().hanzixiangzuidachangdu();
    for (const Case& c : cases) EXPECT_EQ(c.box->charLimit(), c.base) << c.text;

    // The box keeps its text and takes nothing further until it is short enough.
    TextBox* name = form->sheet().mingcheng()[4];
    // The text over the limit is kept as it was, not cut.
    EXPECT_EQ(name->text(), QStringLiteral("ABCDEFGHIJ"));
    name->setFocus();
    // The cursor is moved to the end with no selection, so the typed character would be appended
    // rather than replace text.
    name->end(false);
    QTest::keyClicks(name, "x");
    // The extra character is refused, and no message reports the refusal.
    EXPECT_EQ(name->text(), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

// The visible entries of a menu: captions, "-" for a separator.
QStringList entries(const QMenu* m)
{
    // Hidden actions are left out and separators become "-", so a list compares directly with the
    // menus as the user sees them.
    QStringList out;
    for (const QAction* a : m->actions())
        if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Builds a QStringList from UTF-8 literals so that expected menu captions can be written inline.
QStringList list(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts) out << QString::fromUtf8(t);
    return out;
}

// The sheet draws its own menu bar as labels. Each of the six labels must open the window's menu
// of the same title.
TEST_F(Form1Fixture, MenusHoldTheirItemsInOrder)
{
    // The sheet's own menu bar: each caption opens the menu of the same title.
    QStringList top;
    // The caption and its menu are read together, so a swapped pair fails on the index where it
    // happens.
    for (int i = 0; i < 6; ++i) {
        top << form->sheetMouse().Lab_caidan()[std::size_t(i)]->text();
        ASSERT_NE(form->sheetMouse().caidanMenu(i), nullptr) << i;
        EXPECT_EQ(form->sheetMouse().caidanMenu(i)->title(), top.last()) << i;
    }
    EXPECT_EQ(top, list({"文件(&F)", "编辑(&E)", "查询(&U)", "计算(&C)", "工具(&G)", "帮助(&H)"}));
    const QMenu* const opened[6] = {form->menus().wenjian(), form->menus().bianjijilu(), form->menus().chakan(),
                                    form->menus().jisuan(),  form->menus().gongju(),     form->menus().bangzhu()};
    // The menus are compared by identity, not by title: every label must open the very menu the
    // window uses.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(form->sheetMouse().caidanMenu(i), opened[i]) << i;

    EXPECT_EQ(entries(form->menus().wenjian()), list({"添加配方(&T)", "复制配方(&F)", "-", "保存记录(&V)", "取消记录(&N)", "-",
                                            "打印(&P)", "含价格打印(&D)", "-", "退出(&X)"}));
    EXPECT_EQ(entries(form->menus().bianjijilu()), list({"添加(&A)", "复制(&C)", "复制到(&D)", "修改(&E)", "-", "删除(&D)"}));
    // The third edit entry is the submenu for copying to another database, not a plain action.
    EXPECT_EQ(form->menus().bianji()[2], form->menus().fuzhidao()->menuAction());
    // Entries 6 to 8 of the edit list exist but are always hidden, so entries() leaves them out.
    for (int i = 6; i <= 8; ++i) EXPECT_FALSE(form->menus().bianji()[std::size_t(i)]->isVisible()) << i;

    const QStringList query = entries(form->menus().chakan());
    // The query menu shows six entries; the sixth is the presets submenu, checked on its own
    // below.
    ASSERT_EQ(query.size(), 6);
    EXPECT_EQ(query.mid(0, 5), list({"按复混肥名称查询(&M)", "按配方编号查询(&B)", "-", "数据库排序(&P)", "-"}));
    EXPECT_EQ(form->menus().chamingcheng(), form->menus().chakanmingcheng()->menuAction());
    EXPECT_EQ(form->menus().jingxingpaixu(), form->menus().paixu_menu()->menuAction());
    EXPECT_EQ(form->menus().chakan()->actions().last(), form->menus().fuhunfeipeiheshi());
    const QList<QAction*> presets = form->menus().fuhunfeipeiheshi_menu()->actions();
    // The presets submenu holds 15 presets, then a separator, then the entry that edits them: 17
    // actions in all.
    ASSERT_EQ(presets.size(), 17);
    EXPECT_TRUE(presets[15]->isSeparator());
    EXPECT_EQ(presets[16]->text(), QStringLiteral("修改配合式(&X)"));

    const QList<QAction*> calc = form->menus().jisuan()->actions();
    // The calculation menu holds 16 actions: 3 in front, 11 rounding entries, a separator and the
    // reset submenu.
    ASSERT_EQ(calc.size(), 16);
    EXPECT_EQ(calc[0]->text(), QStringLiteral("计算配方(&C)"));
    EXPECT_EQ(calc[1]->text(), QStringLiteral("格式化数字(&G)"));
    EXPECT_TRUE(calc[2]->isSeparator());
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(calc[3 + i], form->menus().quzheng()[std::size_t(i)]) << i;
        // Of the 11 rounding entries only 0 to 7 are visible.
        EXPECT_EQ(form->menus().quzheng()[std::size_t(i)]->isVisible(), i <= 7) << i;
    }
    EXPECT_TRUE(calc[14]->isSeparator());
    EXPECT_EQ(calc[15], form->menus().chongzhi());
    EXPECT_EQ(form->menus().chongzhi()->text(), QStringLiteral("重置(&C)"));
    EXPECT_EQ(entries(form->menus().chongzhi_menu()),
              list({"按原料名称(&Y)", "按产地(&D)", "按数量(&S)", "按N-P2O5-K2O含量(&N)"}));

    EXPECT_EQ(entries(form->menus().gongju()), list({"进入配方化验校正(&J)", "关闭备注(&B)", "-", "修改密码(&M)", "修改企业名称(&Q)",
                                           "修改快捷名称(&K)", "-", "选择数据库(&X)", "打开综合查询(&Z)"}));
    EXPECT_EQ(form->menus().shujuku(), form->menus().shujuku_menu()->menuAction());
    // The expected help captions include the doubled closing parenthesis in the first entry.
    EXPECT_EQ(entries(form->menus().bangzhu()), list({"Talvenor演示(&Y))", "功能介绍和购买办法(&G)", "-", "软件主页(&R)", "-",
                                            "联系方式(&L)", "关于...(&C)", "-", "打开计算器(&J)"}));
}

TEST_F(Form1Fixture, TheSwitchSetsEveryGuardedMenuItem)
{
    // inEdit says whether the item is enabled in edit state; in browse state every item must show
    // the opposite.
    struct Item { const char* what; QAction* action; bool inEdit; };
    std::vector<Item> items = {
        {"baocun", form->menus().baocun(), true},           {"quxiao", form->menus().quxiao(), true},
        {"tuichu", form->menus().tuichu(), false},          {"wek_tianjia", form->menus().wek_tianjia(), false},
        {"wek_fuzhi", form->menus().wek_fuzhi(), false},    {"bianji(0)", form->menus().bianji()[0], false},
        {"bianji(1)", form->menus().bianji()[1], false},    {"bianji(2)", form->menus().bianji()[2], false},
        {"bianji(3)", form->menus().bianji()[3], false},    {"bianji(5)", form->menus().bianji()[5], false},
        {"chamingcheng", form->menus().chamingcheng(), false}, {"chakanbianhao", form->menus().chakanbianhao(), false},
        {"jingxingpaixu", form->menus().jingxingpaixu(), false}, {"jisuanpeifang", form->menus().jisuanpeifang(), true},
        {"geshihuashuzi", form->menus().geshihuashuzi(), true}, {"chongzhi", form->menus().chongzhi(), true},
        {"shujuku", form->menus().shujuku(), false},
    };
    // Items 8 to 10 are never shown, and a hidden action reads as disabled. The unit of all
    // is set in edit state, the unit of one item in either.
    items.push_back({"quzheng(0)", form->menus().quzheng()[0], true});
    // The order of states includes repeated true and repeated false. Switching to the state the
    // window is already in must set every item again in the same way.
    for (bool k : {true, false, true, true, false, false}) {
        form->sheet().nengfoubianji(k);
        // Each listed item must follow the state on every switch.
        for (const Item& i : items) EXPECT_EQ(i.action->isEnabled(), k == i.inEdit) << i.what << " edit " << k;
        // Rounding entries 1 to 7 stay enabled in both states.
        for (int i = 1; i <= 7; ++i) EXPECT_TRUE(form->menus().quzheng()[std::size_t(i)]->isEnabled()) << i;
        // The correction panel's second and third buttons, the remarks box and the undo frame
        // follow the state too. Text1 stays hidden in both states.
        EXPECT_EQ(form->labPanel().Frame1_Command1()[1]->isEnabled(), k);
        EXPECT_EQ(form->labPanel().Frame1_Command1()[2]->isEnabled(), k);
        EXPECT_EQ(form->sheet().beizhu_Text()->isEnabled(), k);
        EXPECT_EQ(form->undo().Frame3()->isVisibleTo(form->layout().waikuang), k);
        EXPECT_FALSE(form->queryMenus().Text1()->isVisibleTo(form->layout().waikuang));
    }
}

TEST_F(Form1Fixture, TheStripsControlsCloseThePickLists)
{
    // Each trigger stands for one way the user can click on the sheet outside a pick list.
    struct Trigger { const char* what; std::function<void()> act; };
    const Trigger triggers[] = {
        {"精确方式", [this] { form->calculation().Check2()->setValue(!form->calculation().Check2()->value()); }},
        {"固定总量", [this] { form->calculation().Check3()->setValue(!form->calculation().Check3()->value()); }},
        {"total box", [this] { emit form->calculation().Combo1()->click(); }},
        {"strip background", [this] { emit form->calculation().Frame4()->click(); }},
        {"lab panel background", [this] { emit form->labPanel().Frame1()->click(); }},
        {"sheet background", [this] { emit form->layout().waikuang->click(); }},
        {"window's free area", [this] {
             // A real mouse click near the bottom-right corner of the window's background, away
             // from any control.
             QWidget* free = form->layout().formBackground;
             QTest::mouseClick(free, Qt::LeftButton, {}, free->rect().bottomRight() - QPoint(5, 5));
         }},
    };
    // Edit state is used, the state in which pick lists are shown.
    form->sheet().nengfoubianji(true);
    for (const Trigger& t : triggers) {
        // All lists are shown again before every trigger, so each trigger is tested on its own.
        for (VbList* l : form->pickLists().lists()) l->setVisible(true);
        t.act();
        for (VbList* l : form->pickLists().lists()) EXPECT_FALSE(l->isVisibleTo(form->layout().waikuang)) << t.what;
    }
}

TEST_F(Form1Fixture, AShownPickListLiesAboveThePanels)
{
    // The lab panel is shown so it covers the point, and the point is mapped into the sheet by
    // adding the panel's position.
    form->labPanel().Frame1()->setVisible(true);
    const QPoint inPanel = form->labPanel().Frame1_shin()->geometry().center() + form->labPanel().Frame1()->pos();
    for (VbList* l : form->pickLists().lists()) {
        // Each list is moved over the point, and the widget found at that point must be the list
        // or one of its children. That means the list is stacked above the panel.
        l->move(inPanel - QPoint(5, 5));
        l->setVisible(true);
        QWidget* top = form->layout().waikuang->childAt(inPanel);
        EXPECT_TRUE(top == l || l->isAncestorOf(top)) << l->objectName().toStdString();
        // The list is hidden again so it cannot cover the next list's check.
        l->setVisible(false);
    }
}

TEST_F(Form1Fixture, FieldsStandWhereTheSheetWasDrawn)
{
    // Positions and sizes are written in twips, as the sheet was drawn. twipsRect converts them to
    // the pixel rectangle expected of each widget.
    struct Case { const char* what; QWidget* w; int left, top, width, height; };
    const Case cases[] = {
        {"mingcheng(0)", form->sheet().mingcheng()[0], 360, 1680, 1035, 255},
        {"shuliang(10)", form->sheet().shuliang()[10], 2460, 5280, 735, 255},
        {"youjizhi(2)", form->sheet().youjizhi()[2], 6060, 2400, 975, 270},
        {"qitayangfen(9)", form->sheet().qitayangfen()[9], 13440, 4920, 735, 255},
        {"Check1(0)", form->sheet().Check1()[0], 60, 1620, 195, 315},
        {"Check1(9)", form->sheet().Check1()[9], 60, 4920, 195, 255},
        {"huayan(4)", form->sheet().huayan()[4], 14640, 5280, 615, 255},
        {"huayan(5)", form->sheet().huayan()[5], 14700, 4200, 555, 255},
        {"chengpinyoujizhi", form->sheet().chengpinyoujizhi(), 9240, 7680, 495, 210},
        {"shejishengsunlvpinjun", form->sheet().shejishengsunlvpinjun(), 6540, 6600, 855, 195},
        {"shiqitayangfen", form->sheet().shiqitayangfen(), 9240, 7320, 495, 195},
        {"Lab_shijiage2", form->sheet().Lab_shijiage2(), 9000, 8040, 735, 195},
        {"Combo3", form->sheet().Combo3(), 5700, 8000, 855, 300},
        {"shenghai", form->sheet().shenghai(), 2100, 8760, 855, 255},
        {"ri", form->sheet().ri(), 11160, 9180, 375, 255},
        {"beizhu_Text", form->sheet().beizhu_Text(), 60, 180, 4500, 2295},
        {"Data1", form->databaseMenus().Data1(), 3480, 8700, 3975, 555},
    };
    // The geometry must match exactly. For example, mingcheng(0) must sit at twipsRect(360, 1680,
    // 1035, 255).
    for (const Case& c : cases) EXPECT_EQ(c.w->geometry(), twipsRect(c.left, c.top, c.width, c.height)) << c.what;
    // Zero width and height are used so only the top-left corner of the panels and the strip is
    // compared.
    EXPECT_EQ(form->labPanel().Frame1()->pos(), twipsRect(10500, 5820, 0, 0).topLeft());
    EXPECT_EQ(form->calculation().Frame4()->pos(), twipsRect(3480, 660, 0, 0).topLeft());
    // At start-up the remarks panel sits exactly where the lab panel sits.
    EXPECT_EQ(form->sheet().Frame2()->pos(), form->labPanel().Frame1()->pos());   // laid over the lab panel at start-up
}

TEST_F(Form1Fixture, PanelsAndStripHoldTheirControls)
{
    EXPECT_EQ(form->sheet().Frame2()->title(), QStringLiteral("备注内容"));
    EXPECT_EQ(form->labPanel().Frame1()->title(), QStringLiteral("配方化验校正  N ：P2O5 ：K2O ：有机质"));
    // The lab panel is present but hidden at start-up.
    EXPECT_FALSE(form->labPanel().Frame1()->isVisibleTo(form->layout().waikuang));
    const char* buttons[4] = {"计算", "使用含量", "使用升损", "关闭"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form->labPanel().Frame1_Command1()[std::size_t(i)]->text(), QString::fromUtf8(buttons[i]));
    // The two tolerance boxes start with their preset values, already formatted to their widths.
    EXPECT_EQ(form->labPanel().Frame1_baoxianzhi()->text(), QStringLiteral("   0.2"));
    EXPECT_EQ(form->labPanel().Frame1_baoxianzhi_youjizhi()->text(), QStringLiteral(" 0.1"));
    // These three panel boxes show values that cannot be typed into, so they stay disabled.
    for (TextBox* b : {form->labPanel().Frame1_biaon(), form->labPanel().Frame1_shejin(),
                       form->labPanel().Frame1_shejishengsunlvyoujizhi()})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    EXPECT_EQ(form->calculation().Check2()->text(), QStringLiteral("精确方式"));
    EXPECT_EQ(form->calculation().Check3()->text(), QStringLiteral("固定总量"));
    EXPECT_EQ(form->calculation().Check4()->text(), QStringLiteral("价格优先"));
    EXPECT_EQ(form->calculation().Check5()->text(), QStringLiteral("用新版"));
    EXPECT_EQ(form->calculation().Label5()[0]->text(), QStringLiteral("总量:"));
    EXPECT_EQ(form->calculation().Label5()[1]->text(), QStringLiteral("精度:"));
    // The total box starts at 1000 and offers 22 fixed totals from 500 to 8000.
    EXPECT_EQ(form->calculation().Combo1()->text(), QStringLiteral("1000"));
    QStringList totals;
    for (int i = 0; i < form->calculation().Combo1()->count(); ++i) totals << form->calculation().Combo1()->itemText(i);
    EXPECT_EQ(totals, list({"500", "600", "700", "800", "900", "1000", "1100", "1200", "1300", "1400", "1500", "1600",
                            "1700", "1800", "1900", "2000", "3000", "4000", "5000", "6000", "7000", "8000"}));
    // The cost-ratio list holds 18 entries, from 0.5 to 9.0.
    EXPECT_EQ(form->sheet().Combo3()->count(), 18);
    EXPECT_EQ(form->sheet().Combo3()->itemText(0), QStringLiteral("0.5"));
    EXPECT_EQ(form->sheet().Combo3()->itemText(17), QStringLiteral("9.0"));
    // The undo label belongs to the undo frame, so it shows and hides with that frame.
    EXPECT_TRUE(form->undo().Label4()->parentWidget() == form->undo().Frame3());
}

TEST_F(Form1Fixture, BaseLimitsAfterAPickLeaveTheRemarksAlone)
{
    form->sheet().nengfoubianji(true);
    // Texts are given to a name box, an origin box and the table maker before the base limits are
    // restored. Their limits must then drop back to base even though they hold text.
    form->sheet().mingcheng()[1]->setText(QStringLiteral("尿素尿素"));
    form->sheet().chandi()[9]->setText(QStringLiteral("山东"));
    form->sheet().zhibiao()->setText(QStringLiteral("张工"));
    form->sheet().beizhu_Text()->setText(QStringLiteral("备注"));
    // Key 229 with "备注" in the remarks gives 157. That fits the 2 characters plus the 156 bytes
    // left of the 160-byte budget, less one as for the name box above.
    form->sheet().zifuchangdukongzhi(229);
    EXPECT_EQ(form->sheet().beizhu_Text()->charLimit(), 157);
    // Timer1 is stopped so the check below can show that hanzixiangzuidachangdu starts it again.
    form->liveSheet().Timer1()->stop();
    // Restores the base limits of the listed boxes. cunfangweizhi(5) is included though it holds
    // no text.
    form->sheet().hanzixiangzuidachangdu();
    struct Case { TextBox* box; int limit; };
    const Case cases[] = {{form->sheet().fuhefeimingcheng(), 10},
                          {form->sheet().mingcheng()[1], 8},
                          {form->sheet().chandi()[9], 6},
                          {form->sheet().cunfangweizhi()[5], 8},
                          {form->sheet().zhibiao(), 10}};
    for (const Case& c : cases) EXPECT_EQ(c.box->charLimit(), c.limit) << c.box->objectName().toStdString();
    // The remarks keep the limit the key gave them, 157, not their base of 160.
    EXPECT_EQ(form->sheet().beizhu_Text()->charLimit(), 157);
    // Timer1 is running again after the base limits are restored.
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
}

TEST_F(Form1Fixture, AStoredTextOverItsBudgetTakesNothingFurtherAndShowsNoError)
{
    form->sheet().nengfoubianji(true);
    struct Case { TextBox* box; const char* text; };
    // Each stored text uses more bytes than its box's budget, as a stored record can bring.
    const Case cases[] = {
        {form->sheet().mingcheng()[0], "尿素氯化钾硫酸铵"},   // 16 bytes in a budget of 8
        {form->sheet().chandi()[0], "山东临沂"},             // 8 bytes in 6
        {form->sheet().zhibiao(), "张三李四王五"},           // 12 bytes in 10
    };
    for (const Case& c : cases) c.box->setText(QString::fromUtf8(c.text));
    // Both an ordinary key and key 229 are tried.
    for (int key : {int('A'), 229}) {
        form->sheet().zifuchangdukongzhi(key);
        for (const Case& c : cases) {
            EXPECT_EQ(c.box->text(), QString::fromUtf8(c.text));
            // When a box is over its budget, its limit becomes its current length. The text is
            // kept and nothing more fits.
            EXPECT_EQ(c.box->charLimit(), c.box->text().size()) << c.text << " key " << key;
        }
    }
    // Going over the budget raises no message.
    EXPECT_TRUE(dialogs->messages().isEmpty());
    TextBox* name = cases[0].box;
    name->setFocus();
    // The cursor is placed at the end of the over-budget name, and the typed character is refused.
    name->end(false);
    QTest::keyClicks(name, "x");
    EXPECT_EQ(name->text(), QString::fromUtf8(cases[0].text));
}

TEST_F(Form1Fixture, RendersBrowseAndEditStatesToPictures)
{
    // The window is sized from the sheet's drawn size in twips, converted to pixels, with room
    // added beyond the sheet.
    form->resize(twipsToPx(15900) + 20, twipsToPx(10140) + 60);
    form->show();
    // The fixture's record is dated today: a fixed date keeps the picture the same every day.
    form->sheet().nian()->setText(QStringLiteral("2024"));
    form->sheet().yue()->setText(QStringLiteral("05"));
    form->sheet().ri()->setText(QStringLiteral("18"));
    // The timers tick by hand (the mirror twice: the cost's label follows one tick later),
    // so the picture does not depend on how many ticks a loaded machine manages.
    const auto settle = [&] {
        QCoreApplication::processEvents();
        form->liveSheet().Timer1_Timer();
        form->sheetMouse().Timer2_Timer();
        form->liveSheet().Timer4_Timer();
        form->liveSheet().Timer4_Timer();
    };
    settle();
    // matchesPicture compares the window with a stored picture, first in browse state and then in
    // edit state after settling again.
    EXPECT_TRUE(testing::matchesPicture(form.get(), "sheet_browse"));
    form->sheet().nengfoubianji(true);
    settle();
    EXPECT_TRUE(testing::matchesPicture(form.get(), "sheet_edit"));
    // The window is put back into browse state, so the fixture's teardown does not meet a window
    // that is still editing.
    form->sheet().nengfoubianji(false);
}

}  // namespace
}  // namespace talvenor
