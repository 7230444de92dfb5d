// The refresh pass, the display-label mirror and the label placement on a real main
// window over a private copy of the built databases.
#include "app/window/form1_fixture.h"
#include "undo/undo_history.h"
#include "undo/window/undo_panel.h"
#include "app/window/full_record.h"

#include "display/refresh_rules.h"
#include "platform/database.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/columns.h"
#include "record/window/form2.h"
#include "record/sheet_layout.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace talvenor {
namespace {

// Shared helpers for the tests below. Each test edits the sheet's widgets directly and then calls
// a timer handler by hand, so a refresh pass runs exactly where the test calls Timer1_Timer or
// Timer4_Timer and never on its own.
class RefreshTest : public testing::Form1Fixture {
protected:
    // Ticks the rows 0..count-1 and clears the others.
    void tickRows(int count)
    {
        // The loop always walks ten rows, so Check1 must hold at least ten boxes. With count 3,
        // rows 0..2 get 1 and rows 3..9 get 0. Any count of 10 or more ticks all ten.
        for (int i = 0; i < 10; ++i)
            form->sheet().Check1()[std::size_t(i)]->setValue(i < count ? 1 : 0);
    }
    // A 15-15-15 standard grade.
    void standard151515()
    {
        // The tests below expect these three values to give the total "  45.0" and the grade label
        // "15-15-15 NPK:45%".
        form->sheet().biaon()->setText(QStringLiteral("15.0"));
        form->sheet().biaop2o5()->setText(QStringLiteral("15.0"));
        form->sheet().biaok2o()->setText(QStringLiteral("15.0"));
    }
    // The calculation menu item and the strip's button.
    void expectCalculation(bool enabled, const char* menuCaption, const char* buttonCaption)
    {
        // The menu item and the strip's button are checked together because one pass must keep
        // both in step, in their enabled state and in their captions.
        EXPECT_EQ(form->menus().jisuanpeifang()->isEnabled(), enabled);
        EXPECT_EQ(form->calculation().Command2()->isEnabled(), enabled);
        EXPECT_EQ(form->menus().jisuanpeifang()->text(), QString::fromUtf8(menuCaption));
        EXPECT_EQ(form->calculation().Command2()->text(), QString::fromUtf8(buttonCaption));
    }
};

TEST_F(RefreshTest, TitleAndRecordCounter)
{
    // Runs the pass directly rather than waiting for the timer. The caption must match what
    // recordCounterText builds from the recordset's position and count.
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Talvenor2.50"));
    const Recordset* rs = form->databaseMenus().Data1()->recordset();
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(form->databaseMenus().Data1()->caption(), recordCounterText(rs->absolutePosition(), rs->recordCount()));
    // A separate check on the literal prefix, so a counter text that loses its label fails here
    // even though it would still equal the helper's result.
    EXPECT_TRUE(form->databaseMenus().Data1()->caption().contains(QStringLiteral("记录: ")));
}

TEST_F(RefreshTest, RecordCounterIsCentredForTheThirdOfTwelveAndForAnEmptyTable)
{
    const auto db = Database::open(form->databaseMenus().Data1()->databaseName());
    // With the table emptied, refresh lets the control see the change before the pass; an empty
    // table shows 0 of 0.
    db->execute(QStringLiteral("DELETE FROM 配方"));
    form->databaseMenus().Data1()->refresh();
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->databaseMenus().Data1()->caption(), QStringLiteral("    记录:  0/ 0"));

    // Twelve rows are inserted with bound parameters; refresh is again needed before the recordset
    // reflects them.
    for (int i = 1; i <= 12; ++i)
        db->execute(QStringLiteral("INSERT INTO 配方 (配方编号) VALUES (?1)"), {QString::number(i)});
    form->databaseMenus().Data1()->refresh();
    Recordset* rs = form->databaseMenus().Data1()->recordset();
    ASSERT_NE(rs, nullptr);
    // moveFirst and two moveNext calls leave the third record current. The counter then shows 3,
    // so the position is counted from one.
    rs->moveFirst();
    rs->moveNext();
    rs->moveNext();
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->databaseMenus().Data1()->caption(), QStringLiteral("    记录:  3/ 12"));
}

TEST(RefreshWithoutDatabase, CounterShowsTheErrorText)
{
    // The scripted dialogs live for the whole test, around both the form's construction and the
    // pass, on a bare Form1 that has no fixture database.
    ScopedScriptedDialogs dialogs;
    Form1 form;
    form.liveSheet().Timer1_Timer();
    EXPECT_EQ(form.databaseMenus().Data1()->caption(), QStringLiteral("         错误"));
}

TEST_F(RefreshTest, CalculationAndRoundingMenusFollowStateTicksAndUnits)
{
    tickRows(3);
    // Browse state, as no edit has begun. With three ticks the calculation stays disabled and the
    // captions carry no count.
    form->liveSheet().Timer1_Timer();  // browse state
    expectCalculation(false, "计算配方(&C)", "计算配方(&C)");
    EXPECT_EQ(form->menus().quzheng()[0]->text(), QStringLiteral("全部(1)取整(&A)"));
    // In browse state every rounding item from 1 to 7 stays enabled.
    for (std::size_t k = 1; k <= 7; ++k)
        EXPECT_TRUE(form->menus().quzheng()[k]->isEnabled()) << k;

    // In edit state with seven ticked rows the calculation is enabled, and the count appears in
    // both captions. The rounding items then gain the 计算 suffix.
    form->sheet().nengfoubianji(true);
    tickRows(7);
    form->liveSheet().Timer1_Timer();
    expectCalculation(true, "计算配方(共7项)(&C)", "计算(共7项)(&C)");
    EXPECT_EQ(form->menus().quzheng()[0]->text(), QStringLiteral("全部(1)取整计算(&A)"));

    // Eight ticks disable the calculation again. Setting entry 2 of quzhengshu to 5 shows as "(5)"
    // on menu item 3, and the all-item drops its "(1)" once the units differ.
    tickRows(8);
    form->state().options.quzhengshu[2] = 5;
    form->liveSheet().Timer1_Timer();
    expectCalculation(false, "计算配方(&C)", "计算配方(&C)");
    EXPECT_EQ(form->menus().quzheng()[0]->text(), QStringLiteral("全部取整(&A)"));
    EXPECT_EQ(form->menus().quzheng()[3]->text(), QStringLiteral("第3项(5)取整(&S)"));

    // Back to seven ticks: the differing units stay as they were, and only the 计算 suffix returns
    // to the rounding captions.
    tickRows(7);
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->menus().quzheng()[0]->text(), QStringLiteral("全部取整计算(&A)"));
    EXPECT_EQ(form->menus().quzheng()[3]->text(), QStringLiteral("第3项(5)取整计算(&S)"));
}

TEST_F(RefreshTest, PresetsMenuFollowsTheSettings)
{
    Form2* settings = form->settings().form2();
    ASSERT_NE(settings, nullptr);
    // The caption is the name, two spaces, then the formula, untrimmed. "空白" plus two spaces plus
    // the three-space formula gives five trailing spaces. A formula of only whitespace hides the
    // item.
    settings->fuhefeimingcheng[0]->setText(QStringLiteral("通用型"));
    settings->peihebi[0]->setText(QStringLiteral("15-15-15"));
    settings->fuhefeimingcheng[1]->setText(QStringLiteral("空白"));
    settings->peihebi[1]->setText(QStringLiteral("   "));
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->menus().fuhunfeipeiheshi1()[0]->text(), QStringLiteral("通用型  15-15-15"));
    EXPECT_TRUE(form->menus().fuhunfeipeiheshi1()[0]->isVisible());
    // A preset without a formula is hidden, its caption still kept current.
    EXPECT_EQ(form->menus().fuhunfeipeiheshi1()[1]->text(), QStringLiteral("空白     "));
    EXPECT_FALSE(form->menus().fuhunfeipeiheshi1()[1]->isVisible());

    // A real formula on the same preset makes it visible again with the new caption.
    settings->peihebi[1]->setText(QStringLiteral("10-10-10"));
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->menus().fuhunfeipeiheshi1()[1]->text(), QStringLiteral("空白  10-10-10"));
    EXPECT_TRUE(form->menus().fuhunfeipeiheshi1()[1]->isVisible());
}

TEST_F(RefreshTest, DerivedValuesAreWrittenOnlyWhenTheyChange)
{
    form->sheet().nengfoubianji(true);
    standard151515();
    // Worked values: the standard total is 15+15+15 = 45, shown padded to six characters as "
    // 45.0". The actual total is 16+15+15 = 46. The product is 16.0 with a -5.0 loss, that is 16 ×
    // 0.95 = 15.2. A nonzero organic value adds "-(20)" to the grade label and is mirrored into
    // the lab panel.
    form->sheet().biaoyoujizhi()->setText(QStringLiteral("20.0"));
    form->sheet().shuliang()[10]->setText(QString());
    form->sheet().shin()->setText(QStringLiteral("16.0"));
    form->sheet().ship2o5()->setText(QStringLiteral("15.0"));
    form->sheet().shik2o()->setText(QStringLiteral("15.0"));
    form->sheet().shejishengsunlvn()->setText(QStringLiteral("-5.0"));
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->sheet().biaozong()->text(), QStringLiteral("  45.0"));
    EXPECT_EQ(form->sheet().shizong()->text(), QStringLiteral("  46.0"));
    EXPECT_EQ(form->sheet().chengpinn()->text(), QStringLiteral("15.2"));
    EXPECT_EQ(form->liveSheet().Label7()->text(), QStringLiteral("15-15-15-(20) NPK:45%"));
    EXPECT_EQ(form->labPanel().Frame1_biaoyoujizhi()->text(), QStringLiteral("20.0"));

    // The spies count text changes on two derived boxes. A second pass over unchanged inputs must
    // write neither box.
    QSignalSpy product(form->sheet().chengpinn(), &QLineEdit::textChanged);
    QSignalSpy total(form->sheet().biaozong(), &QLineEdit::textChanged);
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(product.count(), 0);
    EXPECT_EQ(total.count(), 0);

    // Changing only shin to 20.0 gives 20 × 0.95 = 19.0. The product box changes once, while the
    // standard total, which does not depend on shin, is left alone.
    form->sheet().shin()->setText(QStringLiteral("20.0"));
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->sheet().chengpinn()->text(), QStringLiteral("19.0"));
    EXPECT_EQ(product.count(), 1);
    EXPECT_EQ(total.count(), 0);
}

// In browse state the derived values that are columns of the record keep what the shown
// record holds (one another program wrote may hold other values); the others follow it.
TEST_F(RefreshTest, InBrowseStateTheRecordsDerivedBoxesKeepTheStoredTexts)
{
    standard151515();
    form->sheet().shuliang()[10]->setText(QString());
    form->sheet().shin()->setText(QStringLiteral("16.0"));
    // Stands for a stored value that the derivation from shin 16.0 would not give. Browse state
    // must leave it as it is, while the standard total and the grade label are still derived.
    form->sheet().chengpinn()->setText(QStringLiteral("99.9"));   // as another program stored it
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->sheet().chengpinn()->text(), QStringLiteral("99.9"));
    EXPECT_EQ(form->sheet().biaozong()->text(), QStringLiteral("  45.0"));
    EXPECT_EQ(form->liveSheet().Label7()->text(), QStringLiteral("15-15-15 NPK:45%"));
    // The edit that begins from it derives them anew.
    form->sheet().nengfoubianji(true);
    // The first pass in edit state replaces the stored 99.9 with the value derived from shin.
    form->liveSheet().Timer1_Timer();
    EXPECT_EQ(form->sheet().chengpinn()->text(), QStringLiteral("16.0"));
}

TEST_F(RefreshTest, LabelsMirrorTheirBoxesAndTheCostAfterLossFollowsOneTickLater)
{
    form->sheet().mingcheng()[3]->setText(QStringLiteral("  氯化钾 "));
    form->sheet().n()[10]->setText(QString());
    form->sheet().shijiage()->setText(QStringLiteral(" 100.0"));
    form->sheet().Combo3()->setText(QStringLiteral("4.0"));
    // Timer4 copies each box's text into its overlay label. shijiage2 is left out of the loop
    // because it is recomputed in the same handler after the copy. Its label therefore shows the
    // new value only on the next tick.
    form->liveSheet().Timer4_Timer();
    for (const SheetBox& b : sheetBoxes()) {
        if (b.overlay && b.field != QLatin1String("shijiage2")) {
            EXPECT_EQ(form->sheet().overlay(b.field, b.index)->text(), form->sheet().box(b.field, b.index)->text())
                << boxName(b.field, b.index).toStdString();
        }
    }
    EXPECT_EQ(form->sheet().Lab_mingcheng()[3]->text(), QStringLiteral("  氯化钾 "));
    // Worked number: cost 100.0 at a 4.0 ratio gives 100 / (1 - 0.04) = 104.17, shown as " 104.2".
    EXPECT_EQ(form->sheet().shijiage2()->text(), QStringLiteral(" 104.2"));
    form->liveSheet().Timer4_Timer();
    EXPECT_EQ(form->sheet().Lab_shijiage2()->text(), QStringLiteral(" 104.2"));

    // A ratio of 100 leaves a zero divisor, so the box becomes six blanks. Its label still holds "
    // 104.2" from before, because the copy ran ahead of the recompute.
    form->sheet().Combo3()->setText(QStringLiteral("100"));
    form->liveSheet().Timer4_Timer();
    EXPECT_EQ(form->sheet().shijiage2()->text(), QStringLiteral("      "));
    EXPECT_EQ(form->sheet().Lab_shijiage2()->text(), QStringLiteral(" 104.2"));
}

TEST_F(RefreshTest, CostAfterLossOfTheWindowForSeveralRatios)
{
    // More worked numbers: 250 / 0.955 = 261.78 gives " 261.8", and 150 / 0.91 = 164.84 gives "
    // 164.8". An empty cost or a 100% ratio gives six blanks.
    const struct {
        const char *cost, *ratio, *expected;
    } cases[] = {
        {"100.0", "4.0", " 104.2"},
        {"250.0", "4.5", " 261.8"},
        {"150.0", "9.0", " 164.8"},
        {"", "4.0", "      "},
        {"100", "100", "      "},
    };
    for (const auto& c : cases) {
        form->sheet().shijiage()->setText(QString::fromUtf8(c.cost));
        form->sheet().Combo3()->setText(QString::fromUtf8(c.ratio));
        form->liveSheet().Timer4_Timer();
        EXPECT_EQ(form->sheet().shijiage2()->text(), QString::fromUtf8(c.expected)) << c.cost << " / " << c.ratio;
        // The second tick lets the label catch up with the value computed on the first.
        form->liveSheet().Timer4_Timer();
        EXPECT_EQ(form->sheet().Lab_shijiage2()->text(), QString::fromUtf8(c.expected)) << c.cost << " / " << c.ratio;
    }
}

TEST_F(RefreshTest, GradeLabelOfTheWindowFromTheStandardContents)
{
    const struct {
        const char *organic, *expected;
    } cases[] = {{"", "15-15-15 NPK:45%"}, {"20.0", "15-15-15-(20) NPK:45%"}, {" 0.0", "15-15-15 NPK:45%"}};
    standard151515();
    for (const auto& c : cases) {
        form->sheet().biaoyoujizhi()->setText(QString::fromUtf8(c.organic));
        form->liveSheet().Timer1_Timer();
        EXPECT_EQ(form->liveSheet().Label7()->text(), QString::fromUtf8(c.expected)) << c.organic;
    }
}

TEST_F(RefreshTest, AtMostOneKeypadListStaysOpenAndNoneBesideATextPickList)
{
    const PickLists& p = form->pickLists();
    // The eight text pick lists. Opening any one of them must close both keypad lists,
    // listdiyiweishu and listqitaweishu.
    VbList* const textLists[] = {p.listfuhefeimingcheng(), p.listmingcheng(), p.listchandi(), p.listcunfangweizhi(),
                                 p.listzhibiao(),          p.listnian(),      p.listyue(),    p.listri()};
    // One scenario: which text list is open and which keypad lists are open before the pass, then
    // which keypad lists must still be open after it.
    struct Case {
        int textList;  // index into textLists, -1 for none open
        bool first, other;  // keypad lists open before the pass
        bool firstAfter, otherAfter;
    };
    const Case cases[] = {
        {-1, true, true, true, false},    // both keypad lists: the second closes
        {-1, true, false, true, false},   // one keypad list stays
        {-1, false, true, false, true},
        {0, true, false, false, false},   // beside a text list none stays
        {3, false, true, false, false},
        {7, true, true, false, false},
    };
    for (const auto& c : cases) {
        // Every case first hides all text lists so that none stays open from the case before.
        for (VbList* l : textLists)
            l->setVisible(false);
        if (c.textList >= 0)
            textLists[std::size_t(c.textList)]->setVisible(true);
        form->pickLists().listdiyiweishu()->setVisible(c.first);
        form->pickLists().listqitaweishu()->setVisible(c.other);
        form->liveSheet().Timer1_Timer();
        // isHidden is used instead of isVisible because, in Qt, isVisible is false for any widget
        // whose window is not shown. isHidden reflects only the widget's own state.
        EXPECT_EQ(!form->pickLists().listdiyiweishu()->isHidden(), c.firstAfter) << c.textList << c.first << c.other;
        EXPECT_EQ(!form->pickLists().listqitaweishu()->isHidden(), c.otherAfter) << c.textList << c.first << c.other;
        // The open text list itself must survive the pass; only the keypad lists are closed.
        if (c.textList >= 0) {
            EXPECT_FALSE(textLists[std::size_t(c.textList)]->isHidden()) << c.textList;
        }
    }
}

TEST_F(RefreshTest, MarkupInABoxShowsAsTextInItsLabel)
{
    form->sheet().zhibiao()->setText(QStringLiteral("<b>x</b>"));
    form->liveSheet().Timer4_Timer();
    EXPECT_EQ(form->sheet().Lab_zhibiao()->text(), QStringLiteral("<b>x</b>"));
    // The label uses plain text format, so the tags show literally instead of being rendered as
    // bold.
    EXPECT_EQ(form->sheet().Lab_zhibiao()->textFormat(), Qt::PlainText);
}

TEST_F(RefreshTest, PlacementLaysEachLabelOnItsBox)
{
    VbLabel* moved = form->sheet().Lab_shuliang()[2];
    // One label is pushed 8 pixels above its box. Another keeps its top but loses 10 pixels of
    // width, so the two placement cases can be told apart.
    moved->setGeometry(moved->geometry().translated(0, -8));
    VbLabel* sameTop = form->sheet().Lab_biaon();
    const QRect narrower = sameTop->geometry().adjusted(0, 0, -10, 0);
    sameTop->setGeometry(narrower);
    // Placement also copies the text: the label must show the box's text afterwards, with no tick
    // having run.
    form->sheet().biaon()->setText(QStringLiteral(" 9.9"));

    form->liveSheet().placeOverlayLabels();
    EXPECT_EQ(moved->geometry(), form->sheet().shuliang()[2]->geometry());
    // A label already on its box's top keeps its own rectangle.
    EXPECT_EQ(sameTop->geometry(), narrower);
    EXPECT_EQ(sameTop->text(), QStringLiteral(" 9.9"));
}

TEST_F(RefreshTest, APassOverAFullSheetCostsWellUnderTwoMilliseconds)
{
    testing::fillEveryField(*form);

    // The dearest pass: a sheet changed since the last one (everything recomputed, a
    // snapshot stored, the changed labels written).
    constexpr int kPasses = 200;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kPasses; ++i) {
        // Alternating between two values makes every pass see a changed sheet, which is the most
        // expensive case. One pass counts as both handlers.
        form->sheet().shin()->setText(i % 2 ? QStringLiteral("15.6") : QStringLiteral("15.7"));
        form->liveSheet().Timer1_Timer();
        form->liveSheet().Timer4_Timer();
    }
    // For example, 200 passes in 100,000,000 ns give 100e6 / 200 / 1e6 = 0.5 ms per pass.
    const double perPassMs = double(clock.nsecsElapsed()) / kPasses / 1e6;
    EXPECT_LT(perPassMs, 2.0);
}

// Every display label of the window with its box, found by name.
std::vector<std::pair<VbLabel*, TextBox*>> displayLabels(Form1& form)
{
    std::vector<std::pair<VbLabel*, TextBox*>> pairs;
    // Labels are found under waikuang by object name. Labels named Lab_caidan are skipped even
    // though they share the Lab_ prefix.
    for (VbLabel* label : form.layout().waikuang->findChildren<VbLabel*>()) {
        const QString name = label->objectName();
        if (!name.startsWith(QLatin1String("Lab_")) || name.startsWith(QLatin1String("Lab_caidan")))
            continue;
        // "Lab_shuliang(2)" becomes field "shuliang" with index 2; chopped(1) drops the closing
        // parenthesis. "Lab_biaon" becomes "biaon" with index -1. If no box matches, box returns a
        // null pointer, which the callers assert against.
        const QString boxName = name.mid(4);
        const int open = boxName.indexOf(QLatin1Char('('));
        const QString field = open < 0 ? boxName : boxName.left(open);
        const int index = open < 0 ? -1 : boxName.mid(open + 1).chopped(1).toInt();
        pairs.emplace_back(label, form.sheet().box(field, index));
    }
    return pairs;
}

TEST_F(RefreshTest, StartUpLaysEveryLabelOnItsBoxWithTheRecordsText)
{
    // No tick has run yet: what the labels show comes from the end of the start-up.
    const auto pairs = displayLabels(*form);
    // Exactly 181 display labels are expected. A label added or renamed without a matching box
    // shows up here.
    EXPECT_EQ(pairs.size(), 181u);
    int filled = 0;
    for (const auto& [label, box] : pairs) {
        ASSERT_NE(box, nullptr) << label->objectName().toStdString();
        EXPECT_EQ(label->text(), box->text()) << label->objectName().toStdString();
        EXPECT_EQ(label->geometry(), box->geometry()) << label->objectName().toStdString();
        filled += box->text().isEmpty() ? 0 : 1;
    }
    // At least one non-empty box proves the start-up loaded a record, not a blank sheet.
    EXPECT_GT(filled, 0);  // the first record is shown, not an empty sheet
}

TEST_F(RefreshTest, EveryDisplayLabelFollowsItsBoxWithinOneTick)
{
    const auto pairs = displayLabels(*form);
    int k = 0;
    // Each box gets a distinct text such as " 1 ", " 2 ". A label that copied the wrong box would
    // then fail the comparison.
    for (const auto& [label, box] : pairs)
        box->setText(QStringLiteral(" %1 ").arg(++k));
    form->liveSheet().Timer4_Timer();
    for (const auto& [label, box] : pairs) {
        // Excluded for the same reason as in the mirror test above: its label lags by one tick.
        if (box != form->sheet().shijiage2()) {  // recomputed after the mirror
            EXPECT_EQ(label->text(), box->text()) << label->objectName().toStdString();
        }
    }
}

TEST_F(RefreshTest, DisplayLabelsAreBlueOnWhiteOrLightCyan)
{
    const QStringList cyan{"biaon",
                           "biaop2o5",
                           "biaok2o",
                           "biaoyoujizhi",
                           "biaozong",
                           "shejishengsunlvn",
                           "shejishengsunlvp2o5",
                           "shejishengsunlvk2o",
                           "shejishengsunlvyoujizhi",
                           "shejishengsunlvpinjun",
                           "shih2o",
                           "shilvlizi",
                           "shiqitayangfen",
                           "shijiage",
                           "shijiage2"};
    int cyanCount = 0;
    for (const auto& [label, box] : displayLabels(*form)) {
        // The index part is cut off, so "Lab_shuliang(2)" matches by its field name alone.
        const QString field = label->objectName().mid(4).section(QLatin1Char('('), 0, 0);
        const bool isCyan = cyan.contains(field);
        cyanCount += isCyan ? 1 : 0;
        // Colours are given through bgr. Only the 15 listed fields get the light background, and
        // every label must fill its own background for the colour to show.
        EXPECT_EQ(backColor(label), bgr(isCyan ? 0xFFFFC0 : 0xFFFFFF)) << field.toStdString();
        EXPECT_TRUE(label->autoFillBackground()) << field.toStdString();
        EXPECT_EQ(label->palette().color(QPalette::WindowText), bgr(0xFF0000)) << field.toStdString();
        EXPECT_TRUE(label->alignment() & Qt::AlignLeft) << field.toStdString();
    }
    // The number of labels on a cyan field must equal the 15 names listed.
    EXPECT_EQ(cyanCount, 15);
    const QString tip = QStringLiteral(
        "实际原料成本=投入原料成本×(当日投入原料总重量/当日产品总重量)  损耗率=1-当日产品总重量/当日投入原料总重量");
    EXPECT_EQ(form->sheet().Lab_shijiage()->toolTip(), tip);
    EXPECT_EQ(form->sheet().Lab_shijiage2()->toolTip(), tip);
}

TEST_F(RefreshTest, GradeLabelStandsAboveTheSheetClearOfTheStripAndTheTitle)
{
    const QRect grade = form->liveSheet().Label7()->geometry();
    // The strip where it is designed to lie, and where it lies on this window.
    EXPECT_FALSE(grade.intersects(twipsRect(3480, 660, 8715, 555)));
    EXPECT_FALSE(grade.intersects(form->calculation().Frame4()->geometry()));
    EXPECT_FALSE(grade.intersects(form->sheet().Label1()[0]->geometry()));
    EXPECT_LE(grade.bottom(), form->sheet().fuhefeimingcheng()->geometry().top());
    // The label must be wide enough for the widest grade text the test considers, measured with
    // the label's own font.
    EXPECT_GE(grade.width(), form->liveSheet().Label7()->fontMetrics().horizontalAdvance(
                                 QStringLiteral("15.5-15.5-15.5-(20.5) NPK:46.5%")));

    standard151515();
    // In both browse and edit state the grade label stays shown and carries the grade.
    for (bool edit : {false, true}) {
        form->sheet().nengfoubianji(edit);
        form->liveSheet().Timer1_Timer();
        EXPECT_FALSE(form->liveSheet().Label7()->isHidden()) << edit;
        EXPECT_TRUE(form->liveSheet().Label7()->text().startsWith(QStringLiteral("15-15-15"))) << edit;
    }
}

TEST_F(RefreshTest, AStepThatCannotBeComputedKeepsItsFieldAndThePassGoesOn)
{
    form->sheet().nengfoubianji(true);
    standard151515();
    form->sheet().shuliang()[10]->setText(QString());
    form->sheet().shin()->setText(QStringLiteral("16.0"));
    form->sheet().shijiage()->setText(QStringLiteral("100.0"));
    form->sheet().Combo3()->setText(QStringLiteral("4.0"));
    // Establishes the baseline values that the failing inputs below must not overwrite.
    form->liveSheet().Timer1_Timer();
    form->liveSheet().Timer4_Timer();
    ASSERT_EQ(form->liveSheet().Label7()->text(), QStringLiteral("15-15-15 NPK:45%"));
    ASSERT_EQ(form->sheet().chengpinn()->text(), QStringLiteral("16.0"));
    ASSERT_EQ(form->sheet().shijiage2()->text(), QStringLiteral(" 104.2"));
    // The undo position is recorded so the test can check that the failing pass still stores one
    // snapshot.
    const int position = form->undo().history().chexiaoweizhi();

    // Each of these four inputs breaks one step: a value too large to parse, a tiny quantity, a
    // share that overflows, and a cost too large to parse. shejin is a valid edit, so the pass
    // must still compute its total.
    form->sheet().biaop2o5()->setText(QStringLiteral("1e999"));  // beyond the range of a number
    form->sheet().shuliang()[10]->setText(QStringLiteral("1e-320"));
    form->sheet().n()[10]->setText(QStringLiteral("1e10"));  // its share overflows
    form->sheet().shijiage()->setText(QStringLiteral("1e999"));
    form->sheet().shejin()->setText(QStringLiteral("20.0"));
    // A text list and a keypad list are opened together, so the list rule later in the pass must
    // still close the keypad list.
    form->pickLists().listmingcheng()->setVisible(true);
    form->pickLists().listdiyiweishu()->setVisible(true);
    form->liveSheet().Timer1_Timer();
    form->liveSheet().Timer4_Timer();
    // Those steps are skipped: their fields keep their texts, not a zero form.
    EXPECT_EQ(form->sheet().biaozong()->text(), QStringLiteral("  45.0"));
    EXPECT_EQ(form->sheet().chengpinn()->text(), QStringLiteral("16.0"));
    EXPECT_EQ(form->liveSheet().Label7()->text(), QStringLiteral("15-15-15 NPK:45%"));
    EXPECT_EQ(form->sheet().shijiage2()->text(), QStringLiteral(" 104.2"));
    // The others are computed as usual, and the steps after the derived values ran.
    EXPECT_EQ(form->sheet().shejizong()->text(), QStringLiteral("  20.0"));
    EXPECT_TRUE(form->pickLists().listdiyiweishu()->isHidden());
    // The sheet changed, so one snapshot is added. The operation label shows the earlier position
    // on both sides.
    EXPECT_EQ(form->undo().history().chexiaoweizhi(), position + 1);
    EXPECT_EQ(form->undo().Label4()->text(), QStringLiteral("操作: %1/%1").arg(position));
    // No message box may be raised by the failing steps.
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

}  // namespace
}  // namespace talvenor
