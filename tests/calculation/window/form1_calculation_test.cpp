// The calculation on a real main window: reading the sheet, the progress panel, writing
// the amounts and the report, the stop by Esc and the rounding-unit command.
#include "calculation_window.h"

#include "platform/twips.h"
#include "platform/window/ui_controls.h"
#include "platform/vbnum.h"
#include "record/window/sheet_binder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace talvenor {
namespace {

// Counts how often a widget is shown.
class ShowCount : public QObject {
public:
    // Counts every Show event from construction on, so tests either compare the count before and
    // after a run or create the counter just before it.
    explicit ShowCount(QWidget* w) { w->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            ++shown;
        // Returning false lets each Show event through, so counting changes nothing in how the
        // widget behaves.
        return false;
    }
};

// Runs `act` at the window's event pumps while a calculation is running.
class DuringRun {
public:
    // A zero-interval QTimer fires only while this thread handles events, so act_ runs only where
    // events are handled, such as the pumps a run makes, and never in the middle of the run's own
    // code.
    explicit DuringRun(std::function<void()> act) : act_(std::move(act))
    {
        timer_.setInterval(0);  // at every pump
        // The lambda keeps this; the QTimer member makes DuringRun neither copyable nor movable,
        // so that pointer stays valid.
        QObject::connect(&timer_, &QTimer::timeout, [this] { act_(); });
        timer_.start();
    }

private:
    std::function<void()> act_;
    // Declared after act_, so it is destroyed first and stops firing before the callable it calls
    // is gone.
    QTimer timer_;
};

class CalculationWindowTest : public testing::CalculationWindow {};

// Two 46 % carriers split 500/500 for 23 % N and P2O5; row 10 then holds the total 1000, and the
// report counts 177 scored candidates, the base that EachStripOptionReachesTheRun compares with.
TEST_F(CalculationWindowTest, RunWritesAmountsTotalsAndReport)
{
    ureaAndPhosphate();
    form->calculation().jisuanpeifang_Click();
    EXPECT_EQ(form->sheet().shuliang()[0]->text().trimmed(), QStringLiteral("500"));
    EXPECT_EQ(form->sheet().shuliang()[1]->text().trimmed(), QStringLiteral("500"));
    EXPECT_EQ(form->sheet().shuliang()[10]->text().trimmed(), QStringLiteral("1000"));
    EXPECT_EQ(form->sheet().n()[10]->text().trimmed(), QStringLiteral("230.0"));
    EXPECT_EQ(form->sheet().shin()->text().trimmed(), QStringLiteral("23.0"));
    // Label6[0] gets this caption from a completed run; other tests clear it first and use it as
    // proof that a run took place.
    EXPECT_EQ(form->calculation().Label6()[0]->text(), QStringLiteral("结果"));
    EXPECT_EQ(form->calculation().Label6()[1]->text(), QStringLiteral("N差:0"));
    EXPECT_TRUE(form->calculation().wucha()[2]->text().contains(QStringLiteral("总次数:177 当前:140")));
    EXPECT_FALSE(form->calculation().Picture1_jisuan()->isVisible());
    // ProgressPanelTextsOfEachMethod finds Timer1 stopped during a run, so an active timer here
    // shows the run restarted it on the way out.
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
    EXPECT_FALSE(form->calculation().calculationBusy());
    // A completed run beeps once; the stopped and refused runs below expect no beep.
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();
}

TEST_F(CalculationWindowTest, ResultLabelsSizeToTheirCaptionsAndCloseUp)
{
    ureaAndPhosphate();
    form->calculation().jisuanpeifang_Click();
    // Each label is exactly as wide as its text needs, and each one from 1 on starts 100 twips
    // after the previous label's right edge.
    for (std::size_t k = 0; k <= 7; ++k)
        EXPECT_EQ(form->calculation().Label6()[k]->width(), form->calculation().Label6()[k]->sizeHint().width()) << k;
    for (std::size_t k = 1; k <= 7; ++k)
        EXPECT_EQ(
            form->calculation().Label6()[k]->x(),
            form->calculation().Label6()[k - 1]->x() + form->calculation().Label6()[k - 1]->width() + twipsToPx(100))
            << k;
    EXPECT_EQ(form->calculation().Label6()[6]->text(), QStringLiteral("是否符合价格优先条件:是"));
    EXPECT_EQ(form->calculation().Label6()[1]->palette().color(QPalette::WindowText), bgr(0x8000));
    EXPECT_EQ(form->calculation().Label6()[7]->text(), QStringLiteral("价格优先是否作用:否"));
    EXPECT_EQ(form->calculation().Label6()[7]->palette().color(QPalette::WindowText), bgr(0xC0));
}

TEST_F(CalculationWindowTest, TotalOutOfRangeIsRefused)
{
    ureaAndPhosphate();
    // 9.99 is first cut to 9, which lies below 10, so the run is refused and the box keeps the cut
    // value.
    form->calculation().Combo1()->setText(QStringLiteral("9.99"));
    form->calculation().jisuanpeifang_Click();
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("总量必须在 10-99999 之间，请重新输入！"));
    EXPECT_EQ(form->calculation().Combo1()->text(), QStringLiteral("9"));
    EXPECT_EQ(form->sheet().shuliang()[0]->text().trimmed().toDouble(), 0);  // blank or 0 as formatted
}

TEST_F(CalculationWindowTest, AFailedFormattingPassStopsTheRunWithItsOwnMessage)
{
    ureaAndPhosphate();
    const QString amount = form->sheet().shuliang()[0]->text();
    form->sheet().shejin()->setText(QStringLiteral("1e400"));  // beyond every number
    // The failing format pass ends the run before any write: the only message names the heading
    // and text of the box, the amount keeps its old text, and the box keeps 1e400 rather than
    // being reformatted.
    form->calculation().jisuanpeifang_Click();
    EXPECT_EQ(dialogs->messages(),
              QStringList({QStringLiteral("格式化数字_出现错误!错误号:6\n2.设计养分含量比(%) N:“1e400”")}));
    EXPECT_EQ(form->sheet().shuliang()[0]->text(), amount);
    EXPECT_EQ(form->sheet().shejin()->text(), QStringLiteral("1e400"));
    EXPECT_FALSE(form->calculation().Picture1_jisuan()->isVisible());
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
    EXPECT_FALSE(form->calculation().calculationBusy());
}

TEST_F(CalculationWindowTest, EscStopsTheRunAndLeavesTheAmounts)
{
    ureaAndPhosphate();
    // Posted before the click, the Esc waits in the queue until the run's first event pump
    // delivers it, so the run stops before any amount is written.
    QCoreApplication::postEvent(form->calculation().Check2(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    form->calculation().jisuanpeifang_Click();
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("配方计算被停止！"));
    EXPECT_EQ(form->sheet().shuliang()[0]->text().trimmed().toDouble(), 0);
    EXPECT_EQ(form->sheet().shuliang()[1]->text().trimmed().toDouble(), 0);
    EXPECT_FALSE(form->calculation().Picture1_jisuan()->isVisible());
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
}

// A search of seven items runs on every core, the window's thread among them, walking
// pieces between its pumps: Esc, pressed while it runs, still stops it at once.
TEST_F(CalculationWindowTest, EscStopsASearchOnEveryCore)
{
    const double rows[7][4] = {{46, 0, 0, 2000}, {0, 46, 0, 3000}, {0, 0, 60, 2500}, {12, 12, 12, 1500},
                               {18, 46, 0, 3300}, {0, 0, 0, 100},   {15, 15, 15, 1800}};
    for (int i = 0; i < 7; ++i)
        row(i, 0, rows[i][0], rows[i][1], rows[i][2], rows[i][3], true);
    form->sheet().shejin()->setText(QStringLiteral("15"));
    form->sheet().shejip2o5()->setText(QStringLiteral("15"));
    form->sheet().shejik2o()->setText(QStringLiteral("15"));
    // Seven ticked rows with exact mode on, precision 9 and a free total give a grid search long
    // enough to still be running at the fifth pump.
    form->calculation().Check2()->setValue(1);
    form->calculation().Check3()->setValue(0);
    form->calculation().Combo2()->setText(QStringLiteral("9"));
    int pumps = 0;
    QElapsedTimer sinceEsc;
    DuringRun esc([&] {
        // Esc goes out at the fifth pump, after the search has begun, and the timer started here
        // measures how long the stop takes to end the run.
        if (++pumps == 5) {
            sinceEsc.start();
            QCoreApplication::postEvent(form->calculation().Check2(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }
    });
    form->calculation().jisuanpeifang_Click();
    // Without an Esc sent during the run, the timing and the stop message below would test
    // nothing, so the test stops here.
    ASSERT_TRUE(sinceEsc.isValid()) << "the run ended before Esc was pressed";
    // Five seconds bounds the time from posting Esc to the return of jisuanpeifang_Click.
    EXPECT_LT(sinceEsc.elapsed(), 5000);
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("配方计算被停止！"));
    // None of the seven amounts was written, so the stop came before any write-back.
    EXPECT_TRUE(untouched({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(form->calculation().Picture1_jisuan()->isVisible());
}

TEST_F(CalculationWindowTest, EscWithoutTickedRowsKeepsTheWriteBack)
{
    // No row is ticked, so the amounts already typed, 500 of each 46 % carrier, are written back
    // before the queued Esc is read: the totals show 23.0 and 230.0 although the run reports a
    // stop and gives no beep.
    row(0, 500, 46, 0, 0, 2000);
    row(1, 500, 0, 46, 0, 2000);
    form->sheet().shejin()->setText(QStringLiteral("23"));
    form->sheet().shejip2o5()->setText(QStringLiteral("23"));
    // Set to 0 so that the 23.0 expected below can only come from the run's write-back.
    form->sheet().shin()->setText(QStringLiteral("0"));
    QCoreApplication::postEvent(form->calculation().Check2(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    form->calculation().jisuanpeifang_Click();
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("配方计算被停止！"));
    EXPECT_EQ(dialogs->beeps, 0);
    EXPECT_EQ(form->sheet().shin()->text().trimmed(), QStringLiteral("23.0"));
    EXPECT_EQ(form->sheet().n()[10]->text().trimmed(), QStringLiteral("230.0"));
    EXPECT_EQ(form->sheet().shuliang()[0]->text().trimmed(), QStringLiteral("500"));
    EXPECT_FALSE(form->calculation().Picture1_jisuan()->isVisible());
    // The run is no longer marked busy, though it was stopped after writing.
    EXPECT_FALSE(form->calculation().calculationBusy());
}

TEST_F(CalculationWindowTest, RoundingUnitCommand)
{
    ureaAndPhosphate();
    dialogs->inputs.push_back(QStringLiteral("2.5"));
    // 2.5 is not a whole number, so item 1's unit, stored at index 0, stays 1.
    form->calculation().quzheng_Click(1);
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("取整数应为自然数,请重新输入"));
    EXPECT_EQ(form->state().options.quzhengshu[0], 1);

    dialogs->inputs.push_back(QStringLiteral("7"));
    // Index 0 is the command for all items: one entry sets all seven units.
    form->calculation().quzheng_Click(0);
    EXPECT_EQ(form->state().options.quzhengshu, (std::array<int, 7>{7, 7, 7, 7, 7, 7, 7}));
    // In edit state with ticked rows the calculation ran again with the new units.
    EXPECT_EQ(form->calculation().Label6()[0]->text(), QStringLiteral("结果"));
    // Each written amount must be a multiple of the new unit; 500 is not a multiple of 7, so this
    // shows the rounding was applied.
    EXPECT_EQ(form->sheet().shuliang()[0]->text().trimmed().toInt() % 7, 0);
    ASSERT_FALSE(dialogs->asked.empty());
}

TEST_F(CalculationWindowTest, RoundingUnitCancelAndBrowseStateRunNothing)
{
    ureaAndPhosphate();
    // Timer1_Timer is called directly to refresh the menu state, which the assertion after it
    // relies on.
    form->liveSheet().Timer1_Timer();
    ASSERT_TRUE(form->menus().jisuanpeifang()->isEnabled());

    // Cancel: no change and no calculation.
    dialogs->inputs.push_back(std::nullopt);
    form->calculation().quzheng_Click(1);
    // Cancelling still showed the prompt, which the next lines inspect.
    ASSERT_FALSE(dialogs->asked.empty());
    // The prompt shows the item number and its current unit in parentheses, here item 1 with unit
    // 1.
    EXPECT_EQ(dialogs->asked.back().text, QStringLiteral("\r\r请输入第1项(1)取整数:"));
    EXPECT_EQ(dialogs->asked.back().title, QString::fromLatin1(kDefaultTitle));
    EXPECT_EQ(form->state().options.quzhengshu, (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(dialogs->beeps, 0);
    // No amount was written, so no run took place.
    EXPECT_EQ(form->sheet().shuliang()[0]->text().trimmed().toDouble(), 0);

    // Browse state: the unit is stored, nothing is recalculated.
    form->sheet().nengfoubianji(false);
    // Out of edit state, a refresh disables the calculation item.
    form->liveSheet().Timer1_Timer();
    ASSERT_FALSE(form->menus().jisuanpeifang()->isEnabled());
    dialogs->inputs.push_back(QStringLiteral("5"));
    // quzheng_Click(2) stores its unit at index 1: command n writes quzhengshu[n - 1].
    form->calculation().quzheng_Click(2);
    EXPECT_EQ(dialogs->asked.back().text, QStringLiteral("\r\r请输入第2项(1)取整数:"));
    EXPECT_EQ(form->state().options.quzhengshu, (std::array<int, 7>{1, 5, 1, 1, 1, 1, 1}));
    EXPECT_EQ(dialogs->beeps, 0);
    // No message either: storing a unit in browse state is silent.
    EXPECT_TRUE(dialogs->messages().isEmpty());
    EXPECT_EQ(form->sheet().shuliang()[0]->text().trimmed().toDouble(), 0);
}

TEST_F(CalculationWindowTest, RoundingUnitRecalculatesOnlyWhenTheStateOffersTheCalculation)
{
    ureaAndPhosphate();
    form->liveSheet().Timer1_Timer();
    ASSERT_TRUE(form->menus().jisuanpeifang()->isEnabled());
    // Eight rows ticked: the calculation is not offered, though the item keeps its enabled
    // look until the next refresh pass.
    SheetValue ticked = form->binder().read();
    std::fill_n(ticked.Check1.begin(), 8, 1);
    form->binder().write(ticked);
    ASSERT_TRUE(form->menus().jisuanpeifang()->isEnabled());
    dialogs->inputs.push_back(QStringLiteral("5"));
    form->calculation().quzheng_Click(1);
    EXPECT_EQ(form->state().options.quzhengshu, (std::array<int, 7>{5, 1, 1, 1, 1, 1, 1}));
    // Not even the seven-item refusal appears, so the recalculation is skipped rather than started
    // and refused.
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();
    EXPECT_EQ(dialogs->beeps, 0);
    EXPECT_EQ(form->sheet().shuliang()[0]->text().trimmed().toDouble(), 0);
}

TEST_F(CalculationWindowTest, RoundingUnitCommandTrapsItsFailures)
{
    // An input box that fails as it is shown.
    struct FailingInput : ScriptedDialogs {
        // Throws as the box is shown, so the command never gets an answer.
        std::optional<QString> input(const QString&, const QString&, const QString&) override { throw vb::Error(7); }
    };
    auto failing = std::make_shared<FailingInput>();
    const std::shared_ptr<Dialogs> previous = currentDialogs();
    // The fixture's dialogs are swapped for the failing ones around the one call and restored at
    // once; failing keeps its own log, read after the swap back.
    setDialogs(failing);
    form->calculation().quzheng_Click(0);
    setDialogs(previous);
    // The command traps the error and reports it with the number vb::Error carried, through the
    // dialogs current at that moment.
    EXPECT_EQ(failing->lastMessage(), QStringLiteral("取整_出现错误!错误号:7"));
    // No unit changed, since the failure came before any entry.
    EXPECT_EQ(form->state().options.quzhengshu, (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
}

TEST(CalculationStrip, InitialOptions)
{
    // Built without the fixture, so these are the form's own starting values; the fixture then
    // turns Check4 off.
    ScopedScriptedDialogs dialogs;
    Form1 form;
    EXPECT_EQ(form.calculation().Check2()->value(), 0);
    EXPECT_EQ(form.calculation().Check3()->value(), 1);
    EXPECT_EQ(form.calculation().Check4()->value(), 1);
    EXPECT_EQ(form.calculation().Check5()->value(), 0);
    EXPECT_EQ(form.calculation().Combo1()->text(), QStringLiteral("1000"));
    EXPECT_EQ(form.calculation().Combo2()->text(), QStringLiteral("2"));
    // Combo2 is not editable, so the precision can only be picked from its list.
    EXPECT_FALSE(form.calculation().Combo2()->isEditable());
    EXPECT_EQ(form.calculation().Combo1()->count(), 22);
}

TEST(CalculationStrip, PlacesDividerAndHiddenRoundingItems)
{
    ScopedScriptedDialogs dialogs;
    Form1 form;
    EXPECT_TRUE(form.calculation().Command4()->text().isEmpty());
    EXPECT_EQ(backColor(form.calculation().Command4()), bgr(0xC0E0FF));
    const QFrame* divider = form.calculation().Frame4()->findChild<QFrame*>(QStringLiteral("Frame6"));
    ASSERT_NE(divider, nullptr);
    // Geometry is stated in twips and passed through twipsToPx, as the other layout checks here
    // do; the next two lines check that the divider falls strictly between Combo2 and Check4.
    EXPECT_EQ(divider->geometry(), QRect(twipsToPx(2340), twipsToPx(60), twipsToPx(15), twipsToPx(435)));
    EXPECT_EQ(form.calculation().Combo2()->geometry().right() < divider->geometry().left(), true);
    EXPECT_EQ(divider->geometry().right() < form.calculation().Check4()->geometry().left(), true);
    const char* hidden[3] = {"第8项(1)取整计算(&B)", "第9项(1)取整计算(&O)", "第10项(1)取整计算(&R)"};
    // Only seven units exist, yet items 8 to 10 of the menu array carry captions of their own;
    // they must stay hidden.
    for (int i = 8; i <= 10; ++i) {
        EXPECT_EQ(form.menus().quzheng()[std::size_t(i)]->text(), QString::fromUtf8(hidden[i - 8])) << i;
        EXPECT_FALSE(form.menus().quzheng()[std::size_t(i)]->isVisible()) << i;
    }
    // The strip holds one divider.
    EXPECT_EQ(form.calculation().Frame4()->findChildren<QFrame*>(QStringLiteral("Frame6")).size(), 1);
}

TEST_F(CalculationWindowTest, SolverOptionDisablesTheGridOptionsAndRecoloursTheStrip)
{
    // Reads the text colour a widget's palette holds for its current state.
    auto text = [](QWidget* w) { return w->palette().color(QPalette::WindowText); };
    // Before any Check5 click, Check4's caption has the grey it starts with.
    EXPECT_EQ(text(form->calculation().Check4()), bgr(0x808080));
    struct Case {
        int check5;
        bool gridOptions;
        std::uint32_t check4, check3, check5Text, command2;
    } cases[] = {
        {1, false, 0xC0C000, 0x808000, 0x808000, 0xFFFFC0},
        {0, true, 0x404040, 0x404040, 0x404040, 0xE0E0E0},
    };
    for (const Case& c : cases) {
        // Check2 is ticked before each case so the check at the end shows that disabling kept its
        // value.
        form->calculation().Check2()->setValue(1);
        form->calculation().Check5()->setValue(c.check5);
        form->calculation().Check5_Click();
        // Check2, the precision label and Combo2 are enabled exactly when Check5 is off.
        EXPECT_EQ(form->calculation().Check2()->isEnabled(), c.gridOptions) << c.check5;
        EXPECT_EQ(form->calculation().Label5()[1]->isEnabled(), c.gridOptions) << c.check5;
        EXPECT_EQ(form->calculation().Combo2()->isEnabled(), c.gridOptions) << c.check5;
        EXPECT_EQ(text(form->calculation().Check4()), bgr(c.check4)) << c.check5;
        EXPECT_EQ(text(form->calculation().Check3()), bgr(c.check3)) << c.check5;
        EXPECT_EQ(text(form->calculation().Check5()), bgr(c.check5Text)) << c.check5;
        EXPECT_EQ(backColor(form->calculation().Command2()), bgr(c.command2)) << c.check5;
        // Disabling keeps the values of the grid-search options.
        EXPECT_EQ(form->calculation().Check2()->value(), 1);
        // Combo2 keeps the 2 it starts with, whether disabled or not.
        EXPECT_EQ(form->calculation().Combo2()->text(), QStringLiteral("2"));
    }
}

// With 用新版 ticked, 精确方式, "精度:" and the precision take no click and look it: each is
// painted in the toolkit's disabled colours, not in the colours the strip gives it (the
// precision's red "2" and arrow turn grey); unticked, they show their colours again.
TEST_F(CalculationWindowTest, TheSolverOptionDrawsTheGridOptionsDisabled)
{
    showWindow();
    CalculationStrip& strip = form->calculation();
    // The pixels of a clearly red hue the precision box shows.
    const auto redPixels = [](QWidget* w) {
        // grab renders the widget in its current state, so the count reflects the disabled or the
        // normal painting.
        const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A pixel counts when red is above 150 and exceeds both green and blue by more
                // than 80; for example (200, 100, 90) counts, while grey (180, 180, 180) does not.
                n += c.red() > 150 && c.red() - std::max(c.green(), c.blue()) > 80;
            }
        return n;
    };
    const struct {
        const char* what;
        QWidget* w;
        QPalette::ColorRole text;
        std::uint32_t colour;
    } controls[] = {
        {"精确方式", strip.Check2(), QPalette::WindowText, 0x404040},
        {"the precision's text", strip.Combo2(), QPalette::Text, 0xFF},
        {"the precision's arrow and text", strip.Combo2(), QPalette::ButtonText, 0xFF},
    };
    // Ticking, unticking and ticking again checks that the disabled look comes back, not only that
    // it appears once.
    for (int method : {1, 0, 1}) {
        strip.Check5()->setValue(method);
        strip.Check5_Click();
        SCOPED_TRACE(method ? "用新版 ticked" : "用新版 unticked");
        for (const auto& c : controls) {
            const QPalette shown = c.w->palette();   // in the group of the control's state
            if (method) {
                EXPECT_EQ(shown.currentColorGroup(), QPalette::Disabled) << c.what;
                // Disabled, each role must match the application's disabled colour for that
                // widget, not the strip's own colour.
                EXPECT_EQ(shown.color(c.text), QApplication::palette(c.w).color(QPalette::Disabled, c.text)) << c.what;
            } else {
                EXPECT_EQ(shown.color(c.text), bgr(c.colour)) << c.what;
            }
        }
        EXPECT_EQ(strip.Label5()[1]->palette().color(QPalette::WindowText),
                  QApplication::palette(strip.Label5()[1]).color(method ? QPalette::Disabled : QPalette::Active, QPalette::WindowText));
        // The red digit and arrow must vanish entirely when disabled and show again when enabled.
        if (method) EXPECT_EQ(redPixels(strip.Combo2()), 0);
        else EXPECT_GT(redPixels(strip.Combo2()), 0);
    }
}

// 价格优先's colour is its caption's alone: ticked, its box and tick are drawn as those of
// 固定总量 beside it, as the window starts (its caption grey) and whichever method then
// colours the strip.
TEST_F(CalculationWindowTest, PricePriorityGreysItsCaptionAndNotItsTick)
{
    showWindow();
    CalculationStrip& strip = form->calculation();
    const auto indicator = [](VbCheck* c) {
        QStyleOptionButton o;
        o.initFrom(c);
        // Grabs only the indicator rectangle the style reports, so the caption's colour cannot
        // affect the comparison.
        return c->grab(c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, c)).toImage();
    };
    // Ticks both boxes, then needs Check4's indicator to be non-empty and pixel-equal to Check3's.
    const auto expectTicksAlike = [&](const char* when) {
        strip.Check3()->setValue(1);
        strip.Check4()->setValue(1);
        const QImage tick = indicator(strip.Check4());
        EXPECT_FALSE(tick.isNull()) << when;
        EXPECT_EQ(tick, indicator(strip.Check3())) << when;
    };
    EXPECT_EQ(strip.Check4()->palette().color(QPalette::WindowText), bgr(0x808080));
    expectTicksAlike("at the start");
    for (int method : {1, 0}) {
        strip.Check5()->setValue(method);
        strip.Check5_Click();
        expectTicksAlike(method ? "with the solver" : "with the grid search");
    }
    strip.Check4()->setValue(0);
    // Unticked, the indicator must differ, showing the grab really contains the tick rather than
    // an empty box.
    EXPECT_NE(indicator(strip.Check4()), indicator(strip.Check3()));   // the tick shows in the picture
}

TEST_F(CalculationWindowTest, TotalIsCutToItsWholePartBeforeTheRangeCheck)
{
    showWindow();
    form->activateWindow();
    // The window must be active for focus to move between boxes, which the refusal cases check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ureaAndPhosphate();
    ShowCount panel(form->calculation().Command3());
    struct Case {
        const char* typed;
        const char* shown;
        bool runs;
    } cases[] = {
        {"999.9", "999", true},  {"99999.5", "99999", true}, {"9.99", "9", false},
        {"100000", "100000", false}, {"", "0", false},     {"abc", "0", false},
    };
    // Whole parts are kept: 999.9 gives 999 and 99999.5 gives 99999, both within 10 to 99999; 9
    // and 100000 fall outside, and an empty or non-numeric entry becomes 0 and is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs->asked.clear();
        const int beeps = dialogs->beeps;
        const int shownBefore = panel.shown;
        // Cleared so that text in it afterwards can only come from this case's run.
        form->calculation().Label6()[0]->setText(QString());
        form->calculation().Combo1()->setText(QString::fromUtf8(c.typed));
        // Focus starts elsewhere so that finding it on Combo1 afterwards shows the refusal moved
        // it there.
        form->sheet().shejin()->setFocus();
        ASSERT_TRUE(form->sheet().shejin()->hasFocus());
        form->calculation().jisuanpeifang_Click();
        EXPECT_EQ(form->calculation().Combo1()->text(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
        // The panel is hidden again whether the run went ahead or was refused.
        EXPECT_FALSE(form->calculation().Command3()->isVisible());
        if (c.runs) {
            // ShowCount proves the panel appeared during the run, since it is hidden again by now.
            EXPECT_GT(panel.shown, shownBefore);
            EXPECT_EQ(form->calculation().Label6()[0]->text(), QStringLiteral("结果"));
            EXPECT_FALSE(dialogs->messages().contains(QStringLiteral("总量必须在 10-99999 之间，请重新输入！")));
        } else {
            EXPECT_EQ(panel.shown, shownBefore);
            EXPECT_TRUE(form->calculation().Combo1()->hasFocus());
            EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("总量必须在 10-99999 之间，请重新输入！")});
            // A refusal shows its message without a beep.
            EXPECT_EQ(dialogs->beeps, beeps);
            EXPECT_TRUE(form->calculation().Label6()[0]->text().isEmpty());
        }
    }
}

TEST_F(CalculationWindowTest, TheNormalisedTotalStandsInItsBoxWhileTheRunIsBusy)
{
    ureaAndPhosphate();
    form->calculation().Combo1()->setText(QStringLiteral("999.9"));
    QStringList seen;  // Combo1's text at each pump of the busy state
    DuringRun watch([&] {
        // Text is only recorded while the run is busy and its panel is not hidden, that is while a
        // user could see both.
        if (form->calculation().calculationBusy() && !form->calculation().Command3()->isHidden())
            seen << form->calculation().Combo1()->text();
    });
    form->calculation().jisuanpeifang_Click();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.front(), QStringLiteral("999"));
    // Every recorded text is 999, so 999.9 never stands in the box during the run.
    EXPECT_EQ(seen.count(QStringLiteral("999")), seen.size());
    EXPECT_EQ(form->calculation().Combo1()->text(), QStringLiteral("999"));
}

TEST_F(CalculationWindowTest, EightTickedRowsAreRefusedAndThePanelNeverShows)
{
    showWindow();
    // Eight ticked rows exceed the seven-item limit that the message names; the run is refused
    // before the panel ever shows.
    for (int i = 0; i < 8; ++i)
        row(i, 0, 10, 10, 10, 1000, true);
    form->sheet().shejin()->setText(QStringLiteral("10"));
    ShowCount panel(form->calculation().Command3());
    form->calculation().jisuanpeifang_Click();
    EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("选择项数不能超过 7 项，请重新选择!")});
    EXPECT_EQ(panel.shown, 0);
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
    EXPECT_TRUE(untouched({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(form->calculation().calculationBusy());
}

TEST_F(CalculationWindowTest, StopButtonEndsTheRunAndLeavesTheAmounts)
{
    showWindow();
    ureaAndPhosphate();
    bool clicked = false;
    DuringRun click([&] {
        // Clicks once only, and only once the stop button is both visible and enabled, as a user
        // could.
        if (!clicked && form->calculation().Command1_jisuan()->isVisible() &&
            form->calculation().Command1_jisuan()->isEnabled()) {
            clicked = true;
            QTest::mouseClick(form->calculation().Command1_jisuan(), Qt::LeftButton);
        }
    });
    form->calculation().jisuanpeifang_Click();
    ASSERT_TRUE(clicked);
    // The stop message alone, no beep, and neither amount written.
    EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("配方计算被停止！")});
    EXPECT_EQ(dialogs->beeps, 0);
    EXPECT_TRUE(untouched({0, 1}));
    EXPECT_FALSE(form->calculation().Command3()->isVisible());
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
    EXPECT_FALSE(form->calculation().calculationBusy());
}

TEST_F(CalculationWindowTest, EscStopsASolverRunAtItsRoundingThoughTheStopButtonIsDisabled)
{
    showWindow();
    ureaAndPhosphate();
    form->calculation().Check5()->setValue(1);
    // With the solver chosen the stop button stays disabled through the run, yet the queued Esc
    // still stops it.
    form->calculation().Check5_Click();
    QCoreApplication::postEvent(form->calculation().Check2(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    form->calculation().jisuanpeifang_Click();
    EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("配方计算被停止！")});
    EXPECT_FALSE(form->calculation().Command1_jisuan()->isEnabled());
    EXPECT_TRUE(untouched({0, 1}));
    EXPECT_FALSE(form->calculation().Command3()->isVisible());
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
}

TEST_F(CalculationWindowTest, ProgressPanelTextsOfEachMethod)
{
    showWindow();
    const char* rounding = "计算完毕,正在进行取整...";
    struct Case {
        const char* name;
        int check5, check4;
        bool ticked;
        const char* line0;
        const char* line1;      // as the method is chosen
        const char* line1End;   // as the run leaves it
        bool stop;
    } cases[] = {
        {"grid search", 0, 0, true, "正在计算，请等待...(按Esc键停止计算)", "正在计算预计剩余时间...", rounding, true},
        {"nutrient model", 1, 0, true, "正在计算，请等待...", "", rounding, false},
        {"price model", 1, 1, true, "正在计算，请等待...", "", rounding, false},
        {"solver without ticked rows", 1, 1, false, "正在计算，请等待...", "", "", false},
        {"grid search without ticked rows", 0, 1, false, "正在计算，请等待...(按Esc键停止计算)", "正在计算预计剩余时间...",
         "正在计算预计剩余时间...", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the two ticked carriers; the unticked cases then overwrite
        // rows 0 and 1 with 500 each and no tick, so the run only writes back.
        ureaAndPhosphate();
        if (!c.ticked) {
            row(0, 500, 46, 0, 0, 2000);
            row(1, 500, 0, 46, 0, 3000);
        }
        form->calculation().Check5()->setValue(c.check5);
        form->calculation().Check5_Click();
        form->calculation().Check4()->setValue(c.check4);
        // The panel at the first pump after the method is chosen.
        QString line0, line1;
        // stop starts opposite to the expected value, so the check fails if the watch never read
        // the button.
        bool seen = false, stop = !c.stop, timer = true;
        Qt::CursorShape pointer = Qt::ArrowCursor;
        DuringRun watch([&] {
            if (!seen && form->calculation().Command3()->isVisible() &&
                !form->calculation().Label1_jisuan()[0]->text().isEmpty()) {
                seen = true;
                line0 = form->calculation().Label1_jisuan()[0]->text();
                line1 = form->calculation().Label1_jisuan()[1]->text();
                stop = form->calculation().Command1_jisuan()->isEnabled();
                timer = form->liveSheet().Timer1()->isActive();
                pointer = form->cursor().shape();
            }
        });
        form->calculation().Label1_jisuan()[0]->setText(QString());
        form->calculation().Label1_jisuan()[1]->setText(QStringLiteral("-"));
        form->calculation().jisuanpeifang_Click();
        // seen guards the reads: without it the values below are just their starting ones.
        ASSERT_TRUE(seen);
        EXPECT_EQ(line0, QString::fromUtf8(c.line0));
        EXPECT_EQ(line1, QString::fromUtf8(c.line1));
        EXPECT_EQ(stop, c.stop);
        // Timer1 is stopped while the run is busy and restarted after, and the wait cursor is set
        // and removed likewise.
        EXPECT_FALSE(timer);
        EXPECT_EQ(pointer, Qt::WaitCursor);
        EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
        EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(form->calculation().Label1_jisuan()[1]->text(), QString::fromUtf8(c.line1End));
        EXPECT_EQ(form->calculation().Command1_jisuan()->isEnabled(), c.stop);
        EXPECT_FALSE(form->calculation().Command3()->isVisible());
        EXPECT_EQ(form->calculation().Label6()[0]->text(), QStringLiteral("结果"));
        // No message may carry 错误, the word in every error message these tests expect.
        for (const QString& m : dialogs->messages())
            EXPECT_FALSE(m.contains(QStringLiteral("错误"))) << m.toStdString();
    }
}

TEST_F(CalculationWindowTest, RemainingTimeShowsWhileALongGridSearchRuns)
{
    showWindow();
    row(0, 0, 46, 0, 0, 2000, true);
    row(1, 0, 11, 44, 0, 3300, true);
    row(2, 0, 0, 0, 60, 2600, true);
    row(3, 0, 0, 16, 0, 800, true);
    row(4, 0, 0, 0, 0, 300, true);
    row(5, 0, 12, 12, 12, 2400, true);
    row(6, 0, 20, 5, 0, 2300, true);
    form->sheet().shejin()->setText(QStringLiteral("15"));
    form->sheet().shejip2o5()->setText(QStringLiteral("15"));
    form->sheet().shejik2o()->setText(QStringLiteral("15"));
    // Seven items, exact mode, precision 5 and a free total make the search long enough for
    // estimates to appear.
    form->calculation().Check2()->setValue(1);
    form->calculation().Combo2()->setCurrentIndex(4);  // precision 5
    form->calculation().Check3()->setValue(0);
    QStringList seen;
    DuringRun watch([&] {
        const QString text = form->calculation().Label1_jisuan()[1]->text();
        // Only changes are recorded, so each distinct text shown in a row appears once.
        if (form->calculation().Command3()->isVisible() && (seen.isEmpty() || seen.back() != text))
            seen << text;
    });
    form->calculation().jisuanpeifang_Click();
    // Minutes, then seconds padded to two places: 5 seconds shows as "1分 5秒" and 15 seconds as
    // "1分15秒".
    const QRegularExpression estimate(QStringLiteral("^预计剩余时间: \\d+分( \\d|\\d\\d)秒$"));
    int estimates = 0;
    for (const QString& s : seen)
        if (estimate.match(s).hasMatch())
            ++estimates;
    // On failure every text the panel showed is printed, joined by bars.
    EXPECT_GT(estimates, 0) << seen.join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(seen.isEmpty());
    // The last text the panel shows is the rounding notice.
    EXPECT_EQ(seen.back(), QStringLiteral("计算完毕,正在进行取整..."));
}

TEST_F(CalculationWindowTest, ALossRateOfMinus100EndsTheRunWithItsError)
{
    showWindow();
    TextBox* losses[4] = {form->sheet().shejishengsunlvn(), form->sheet().shejishengsunlvp2o5(),
                          form->sheet().shejishengsunlvk2o(), form->sheet().shejishengsunlvyoujizhi()};
    for (TextBox* loss : losses) {
        SCOPED_TRACE(loss->objectName().toStdString());
        ureaAndPhosphate();
        for (TextBox* t : losses)
            t->setText(QStringLiteral("0"));
        // Each loss box in turn gets -100, with the others at 0; in the formula inputOf uses, -100
        // makes the divisor loss / 100 + 1 zero.
        loss->setText(QStringLiteral("-100"));
        dialogs->asked.clear();
        form->calculation().jisuanpeifang_Click();
        ASSERT_EQ(dialogs->messages().size(), 1);
        EXPECT_TRUE(dialogs->lastMessage().startsWith(QStringLiteral("计算_出现错误!错误号:")));
        bool number = false;
        // Whatever follows the prefix must parse as an integer; the test accepts any error number.
        dialogs->lastMessage().mid(QStringLiteral("计算_出现错误!错误号:").size()).toInt(&number);
        EXPECT_TRUE(number) << dialogs->lastMessage().toStdString();
        EXPECT_TRUE(untouched({0, 1}));
        // Panel, timer and busy flag are all back to rest after the error.
        EXPECT_FALSE(form->calculation().Command3()->isVisible());
        EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
        EXPECT_FALSE(form->calculation().calculationBusy());
    }
}

TEST_F(CalculationWindowTest, AFaultAfterTheWriteBackLeavesTheTotalsOnTheSheet)
{
    // No row ticked, and a total of 10: the sheet's own amounts are written back, then
    // scored at 100 times their cost, which no longer fits a single-precision number.
    row(0, 1e19, 46, 0, 0, 1e18);
    // 10 is the smallest total the range check lets through.
    form->calculation().Combo1()->setText(QStringLiteral("10"));
    form->sheet().shin()->setText(QStringLiteral("0"));
    form->sheet().shuliang()[10]->setText(QStringLiteral("0"));
    form->sheet().n()[10]->setText(QStringLiteral("0"));
    form->calculation().jisuanpeifang_Click();
    // Error 6 comes after the write-back, so this message is the only sign of the fault and no
    // beep follows.
    EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("计算_出现错误!错误号:6")});
    EXPECT_EQ(dialogs->beeps, 0);
    // The totals row and the actual contents the run had written stay, formatted.
    EXPECT_EQ(vb::Val(form->sheet().shuliang()[10]->text()), 1e19);
    // 4.6e18 is 46 % of the amount 1e19, written before the fault.
    EXPECT_EQ(vb::Val(form->sheet().n()[10]->text()), 4.6e18);
    EXPECT_EQ(form->sheet().shin()->text().trimmed(), QStringLiteral("46.0"));
    EXPECT_FALSE(form->calculation().Picture1_jisuan()->isVisible());
    EXPECT_TRUE(form->liveSheet().Timer1()->isActive());
    EXPECT_FALSE(form->calculation().calculationBusy());
}

TEST_F(CalculationWindowTest, RemainingDifferencesAreNamedWithTheirCause)
{
    // Urea alone cannot give a 23-23 product: its N is 23 above, its P2O5 23 below.
    row(0, 0, 46, 0, 0, 2000, true);
    form->sheet().shejin()->setText(QStringLiteral("23"));
    form->sheet().shejip2o5()->setText(QStringLiteral("23"));
    form->calculation().jisuanpeifang_Click();
    // Urea alone fills the total: 1000 at 46 % N gives 46 %, 23 above the design, and 0 % P2O5, 23
    // below.
    EXPECT_EQ(form->sheet().shuliang()[0]->text().trimmed(), QStringLiteral("1000"));
    EXPECT_EQ(dialogs->messages(),
              QStringList{QStringLiteral("“N”计算成品含量和设计含量差值为：23.0\r\n"
                                         "“P2O5”计算成品含量和设计含量差值为：-23.0\r\n"
                                         "\r\n可能原因：原料投放不合理或者计算时选择项太少，请检查...")});
    EXPECT_EQ(dialogs->beeps, 0);
    EXPECT_EQ(form->calculation().Label6()[1]->palette().color(QPalette::WindowText), bgr(0xC0));
    EXPECT_EQ(form->calculation().Label6()[6]->text(), QStringLiteral("是否符合价格优先条件:否"));
    EXPECT_EQ(form->calculation().Label6()[6]->palette().color(QPalette::WindowText), bgr(0xC0));
}

TEST_F(CalculationWindowTest, RoundingUnitEntries)
{
    ureaAndPhosphate();
    const QString refused = QStringLiteral("取整数应为自然数,请重新输入");
    struct Case {
        const char* entry;
        int unit;  // 0: refused
    } cases[] = {
        {"5.0", 5}, {"12kg", 12}, {"  7", 7}, {"2.5", 0}, {"0", 0}, {"-3", 0}, {"abc", 0},
    };
    // Entries are read by their leading number after spaces, so "12kg" gives 12 and "5.0" gives 5;
    // fractions, zero, negatives and text without a number are refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Units are reset each case so that only this entry decides item 1's unit.
        form->state().options.quzhengshu = {1, 1, 1, 1, 1, 1, 1};
        form->calculation().Label6()[0]->setText(QString());
        dialogs->asked.clear();
        dialogs->inputs.push_back(QString::fromUtf8(c.entry));
        form->calculation().quzheng_Click(1);
        if (c.unit == 0) {
            EXPECT_EQ(dialogs->messages(), QStringList{refused});
            EXPECT_EQ(form->state().options.quzhengshu, (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
            EXPECT_TRUE(form->calculation().Label6()[0]->text().isEmpty());  // nothing recalculated
        } else {
            EXPECT_FALSE(dialogs->messages().contains(refused));
            EXPECT_EQ(form->state().options.quzhengshu, (std::array<int, 7>{c.unit, 1, 1, 1, 1, 1, 1}));
            EXPECT_EQ(form->calculation().Label6()[0]->text(), QStringLiteral("结果"));
            // The written amount must be a multiple of the accepted unit.
            EXPECT_EQ(form->sheet().shuliang()[0]->text().trimmed().toInt() % c.unit, 0);
        }
    }
    // The prompt for all units names the common unit of items 1 to 5 only.
    form->state().options.quzhengshu = {3, 3, 3, 3, 3, 3, 1};
    dialogs->asked.clear();
    dialogs->inputs.push_back(QStringLiteral("10"));
    form->calculation().quzheng_Click(0);
    ASSERT_FALSE(dialogs->asked.empty());
    EXPECT_EQ(dialogs->asked.front().text, QStringLiteral("\r\r请输入全部(3)取整数:"));
    EXPECT_EQ(form->state().options.quzhengshu, (std::array<int, 7>{10, 10, 10, 10, 10, 10, 10}));
}

TEST_F(CalculationWindowTest, AClickOnAStripCaptionClosesThePickLists)
{
    showWindow();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Clicking a name box opens its pick list; a click on either strip caption then has to
        // close it.
        QTest::mouseClick(form->sheet().mingcheng()[2], Qt::LeftButton);
        ASSERT_TRUE(form->pickLists().listmingcheng()->isVisible());
        QTest::mouseClick(form->calculation().Label5()[std::size_t(i)], Qt::LeftButton);
        EXPECT_FALSE(form->pickLists().listmingcheng()->isVisible());
    }
}

TEST_F(CalculationWindowTest, ChoosingAPrecisionLeavesAnOpenPickListAlone)
{
    showWindow();
    form->pickLists().mingcheng_Click(2);
    ASSERT_TRUE(form->pickLists().listmingcheng()->isVisible());
    for (int item : {3, 0, 4}) {
        form->calculation().Combo2()->setCurrentIndex(item);
        // List index i holds the precision i + 1.
        EXPECT_EQ(form->calculation().Combo2()->text(), QString::number(item + 1));
        EXPECT_TRUE(form->pickLists().listmingcheng()->isVisible()) << item;
    }
}

TEST_F(CalculationWindowTest, NothingDroppedOnTheSheetWhileARunIsBusy)
{
    showWindow();
    ureaAndPhosphate();
    form->sheet().mingcheng()[5]->setText(QStringLiteral("尿素"));
    bool dropped = false;
    DuringRun drop([&] {
        // Acts once, at the first pump of the busy run.
        if (dropped || !form->calculation().calculationBusy())
            return;
        dropped = true;
        QMimeData data;
        data.setText(QStringLiteral("氯化钾"));
        TextBox* box = form->sheet().mingcheng()[5];
        const QPoint at = box->rect().center();
        // Events are sent directly, not posted, so the box handles enter and drop within this pump
        // while the run is busy.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &enter);
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &dropEvent);
    });
    form->calculation().jisuanpeifang_Click();
    ASSERT_TRUE(dropped);
    // The name stays as typed, and the run still ends with its result.
    EXPECT_EQ(form->sheet().mingcheng()[5]->text(), QStringLiteral("尿素"));
    EXPECT_EQ(form->calculation().Label6()[0]->text(), QStringLiteral("结果"));
}

TEST_F(CalculationWindowTest, MenuItemButtonAndRoundingMenuStartTheRun)
{
    showWindow();
    ureaAndPhosphate();
    form->liveSheet().Timer1_Timer();
    ShowCount panel(form->calculation().Command3());
    // The menu item, the button and a rounding command each start a run; each must show the panel
    // once and beep once.
    const std::function<void()> starts[] = {
        [&] { form->menus().jisuanpeifang()->trigger(); },
        [&] { QTest::mouseClick(form->calculation().Command2(), Qt::LeftButton); },
        [&] {
            dialogs->inputs.push_back(QStringLiteral("5"));
            // Menu item 3 is item 3, so its unit lands at index 2.
            form->menus().quzheng()[3]->trigger();
        },
    };
    int runs = 0;
    for (const auto& start : starts) {
        SCOPED_TRACE(runs);
        start();
        // Counts rise by one per start, so each start ran exactly one calculation.
        EXPECT_EQ(panel.shown, ++runs);
        EXPECT_EQ(dialogs->beeps, runs);
    }
    EXPECT_EQ(form->state().options.quzhengshu, (std::array<int, 7>{1, 1, 5, 1, 1, 1, 1}));
    form->liveSheet().Timer1_Timer();
    // With the units differing, the caption for all items names no unit, while item 3's caption
    // shows its new unit.
    EXPECT_EQ(form->menus().quzheng()[0]->text(), QStringLiteral("全部取整计算(&A)"));
    EXPECT_EQ(form->menus().quzheng()[3]->text(), QStringLiteral("第3项(5)取整计算(&S)"));
}

TEST_F(CalculationWindowTest, NoSecondRunFromTheWindowWhileOneIsBusy)
{
    showWindow();
    ureaAndPhosphate();
    form->liveSheet().Timer1_Timer();
    ShowCount panel(form->calculation().Command3());
    bool tried = false;
    // At the first busy pump with the panel shown, tries the button, Alt+C on Combo1 and a
    // rounding command; none may start a second run or ask for input.
    DuringRun again([&] {
        if (tried || !form->calculation().calculationBusy() || !form->calculation().Command3()->isVisible())
            return;
        tried = true;
        QTest::mouseClick(form->calculation().Command2(), Qt::LeftButton);
        QTest::keyClick(form->calculation().Combo1(), Qt::Key_C, Qt::AltModifier);
        dialogs->inputs.push_back(QStringLiteral("5"));
        form->menus().quzheng()[1]->trigger();
    });
    form->calculation().jisuanpeifang_Click();
    ASSERT_TRUE(tried);
    // Only the first run's panel and beep.
    EXPECT_EQ(panel.shown, 1);
    EXPECT_EQ(dialogs->beeps, 1);
    // The rounding command did not store its unit either, and its input box was never opened.
    EXPECT_EQ(form->state().options.quzhengshu, (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
    for (const auto& a : dialogs->asked)
        EXPECT_NE(a.kind, ScriptedDialogs::Asked::Input);
}

// Without ticked rows the sheet's own amounts are written back, scored and checked.
TEST_F(CalculationWindowTest, ClosingChecksOfTheSheetsTotal)
{
    struct Case {
        double first, second;
        const char* message;  // empty: a beep
    } cases[] = {
        {60000, 40000, "\r合计数量太大!请检查..."},
        {-600, 100, "\r合计数量为负值!请检查..."},
        {500, 500, ""},
    };
    // 60000 + 40000 = 100000 is too large, -600 + 100 = -500 is negative, and 500 + 500 passes
    // with a beep; in each case row 10 holds the sum.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        row(0, c.first, 46, 0, 0, 2000);
        row(1, c.second, 0, 46, 0, 3000);
        form->sheet().shejin()->setText(QStringLiteral("23"));
        form->sheet().shejip2o5()->setText(QStringLiteral("23"));
        dialogs->asked.clear();
        const int beeps = dialogs->beeps;
        form->calculation().jisuanpeifang_Click();
        EXPECT_EQ(form->sheet().shuliang()[10]->text().trimmed().toDouble(), c.first + c.second);
        if (*c.message) {
            EXPECT_EQ(dialogs->messages(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(dialogs->beeps, beeps);
        } else {
            EXPECT_TRUE(dialogs->messages().isEmpty());
            EXPECT_EQ(dialogs->beeps, beeps + 1);
        }
    }
}

// Each option of the strip reaches the run: the number of scored candidates that the
// report shows grows with a free total, with the exact mode and with its precision, and
// the exact mode and precision change nothing with the solver.
TEST_F(CalculationWindowTest, EachStripOptionReachesTheRun)
{
    // Sets the strip, runs, and reads the candidate count from the report; wucha()[2] is cleared
    // first so a stale report cannot match.
    auto evaluations = [&](int check2, int precisionIndex, int check3, int check5) {
        ureaAndPhosphate();
        form->calculation().Check2()->setValue(check2);
        form->calculation().Combo2()->setCurrentIndex(precisionIndex);
        form->calculation().Check3()->setValue(check3);
        form->calculation().Check5()->setValue(check5);
        form->calculation().Check5_Click();
        form->calculation().wucha()[2]->setText(QString());
        form->calculation().jisuanpeifang_Click();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("总次数:(\\d+) 当前:")).match(form->calculation().wucha()[2]->text());
        EXPECT_TRUE(m.hasMatch()) << form->calculation().wucha()[2]->text().toStdString();
        // A missing match yields an empty capture, which toLongLong turns into 0.
        return m.captured(1).toLongLong();
    };
    const long long base = evaluations(0, 1, 1, 0);
    EXPECT_EQ(base, 177);
    EXPECT_GT(evaluations(0, 1, 0, 0), base);        // free total: seven totals per pass
    const long long exact = evaluations(1, 1, 1, 0);  // exact mode, precision 2
    EXPECT_GT(exact, base);
    EXPECT_GT(evaluations(1, 4, 1, 0), exact);       // precision 5
    const long long solver = evaluations(0, 1, 1, 1);
    EXPECT_LT(solver, base);                         // rounding only
    // With the solver, exact mode at precision 5 gives the same count as with both off.
    EXPECT_EQ(evaluations(1, 4, 1, 1), solver);
    // Price priority: the price rule is in force for the selected point.
    form->calculation().Check4()->setValue(1);
    evaluations(0, 1, 1, 0);
    EXPECT_EQ(form->calculation().Label6()[7]->text(), QStringLiteral("价格优先是否作用:是"));
    EXPECT_EQ(form->calculation().Label6()[7]->palette().color(QPalette::WindowText), bgr(0x8000));
    // The product total.
    form->calculation().Check4()->setValue(0);
    form->calculation().Combo1()->setText(QStringLiteral("2000"));
    evaluations(0, 1, 1, 0);
    // A total of 2000 doubles both amounts to 1000, still 23 % each.
    EXPECT_EQ(form->sheet().shuliang()[0]->text().trimmed(), QStringLiteral("1000"));
    EXPECT_EQ(form->sheet().shuliang()[1]->text().trimmed(), QStringLiteral("1000"));
    EXPECT_EQ(form->sheet().shuliang()[10]->text().trimmed(), QStringLiteral("2000"));
}

}  // namespace
}  // namespace talvenor
