// The strip's side of the calculation: it reads the sheet and the strip into the engine,
// drives the progress panel and the event pump while the engine works, and writes the
// amounts, totals, actual contents and the result labels back.
#include "calculation/window/calculation_strip.h"

#include "calculation/rounding_units.h"
#include "calculation/solver_method.h"
#include "display/window/sheet_format.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/twips.h"
#include "platform/vbnum.h"
#include "platform/window/set_if_different.h"
#include "platform/window/ui_controls.h"
#include "record/window/sheet_binder.h"
#include "record/window/sheet_controls.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace talvenor {

// While a run is busy only the stop button and Esc reach the window: every other input
// is swallowed, so no handler can start a second run or change the sheet under it.
class BusyInputFilter : public QObject {
public:
    // `stopButton` is the one control that still takes the mouse; `mainWindow` cannot close.
    BusyInputFilter(AppState& state, const QObject* stopButton, const QObject* mainWindow)
        : state_(state), stopButton_(stopButton), mainWindow_(mainWindow)
    {
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (o->isWidgetType() && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                state_.requestStop();
            return o->isWidgetType();
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return o->isWidgetType();
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return o->isWidgetType() && o != stopButton_;
        case QEvent::Close:
            return o == mainWindow_;
        default:
            return false;
        }
    }

private:
    AppState& state_;
    const QObject* stopButton_;
    const QObject* mainWindow_;
};

namespace {

// The window's hooks of a run: the progress panel, the refresh held, the hourglass and the
// event pump.
class WindowHooks : public calc::RunHooks {
public:
    WindowHooks(const CalculationStrip& strip, AppState& state, const BusyDoors& busy, const QObject* mainWindow)
        : strip_(strip), state_(state), busy_(busy), filter_(state, strip.Command1_jisuan(), mainWindow)
    {
    }
    ~WindowHooks() override { release(); }

    void total(const QString& normalised) override { strip_.Combo1()->setText(normalised); }
    void busyBegin() override
    {
        if (depth_++ > 0)
            return;  // the fallback's nested run: already busy
        qApp->installEventFilter(&filter_);
        filtering_ = true;
        busy_.holdRefresh();
        busy_.waitCursor(true);
        pumpEventsFor(100, QEventLoop::AllEvents, [this] {
            strip_.Command3()->show();
            strip_.Command3()->raise();
            strip_.Picture1_jisuan()->show();
        });
    }
    void panel(const QString& line0, const QString& line1, bool stopEnabled) override
    {
        strip_.Label1_jisuan()[0]->setText(line0);
        strip_.Label1_jisuan()[1]->setText(line1);
        strip_.Command1_jisuan()->setEnabled(stopEnabled);
    }
    void progress(const QString& line1) override
    {
        setIfDifferent(strip_.Label1_jisuan()[1], line1);
    }
    bool pump() override
    {
        QCoreApplication::processEvents();
        return state_.stopRequested();
    }
    void clearStop() override { state_.clearStop(); }
    void busyEnd() override
    {
        if (--depth_ > 0)
            return;
        busy_.waitCursor(false);
        strip_.Command3()->hide();
        strip_.Picture1_jisuan()->hide();
        busy_.resumeRefresh();
        release();
    }

private:
    void release()
    {
        if (filtering_) {
            qApp->removeEventFilter(&filter_);
            filtering_ = false;
        }
    }
    const CalculationStrip& strip_;
    AppState& state_;
    const BusyDoors& busy_;
    BusyInputFilter filter_;
    bool filtering_ = false;
    int depth_ = 0;
};

}  // namespace

bool CalculationStrip::calculationBusy() const { return engine_.busy() || reporting_; }

void CalculationStrip::jisuanpeifang_Click()
{
    if (calculationBusy())
        return;
    // A sheet that cannot be formatted is not calculated: the formatting pass has named
    // its fault and left every field as it was, and nothing half-formatted is run on.
    calc::SheetInput in;
    in.sheet = binder_.read();
    if (!format_.formatSheetNumbers(in.sheet))
        return;
    state_.clearStop();

    const CalculationOptions& options = state_.options;
    in.check2 = options.exact ? 1 : 0;
    in.check3 = options.fixedTotal ? 1 : 0;
    in.check4 = options.pricePriority ? 1 : 0;
    in.check5 = options.newVersion ? 1 : 0;
    in.combo1 = options.total;
    in.combo2 = options.precision;
    for (int k = 0; k < 7; ++k)
        in.quzhengshu[static_cast<std::size_t>(k)] = options.quzhengshu[static_cast<std::size_t>(k)];
    in.programDir = state_.programDir;
    in.solver = [](const calc::SolverInput& si) { return calc::runOutsideSolver(si); };

    WindowHooks hooks(*this, state_, busy_, mainWindow_);
    const calc::RunResult r = engine_.run(in, hooks);
    if (r.end == calc::RunEnd::Busy)
        return;
    // The sheet as the run leaves it: its amounts, then (after a finished run) the totals
    // row and actual contents with the sheet's formats. The closing checks compare the
    // contents of that sheet.
    SheetValue sheet = binder_.read();
    calc::writeAmounts(r, sheet);
    binder_.write(sheet);
    auto writeBack = [&] {
        calc::writeTotals(r, sheet);
        binder_.write(sheet);
        format_.formatSheetNumbers(sheet);
    };
    if (r.end != calc::RunEnd::Finished) {
        // Stopped or failed after the write-back (the scoring of a sheet without ticked
        // rows): what the run had written stays on the sheet.
        if (!r.totals[0].isEmpty())
            writeBack();
        msgBox(r.message);
        if (r.focusCombo1)
            Combo1_->setFocus();
        return;
    }

    reporting_ = true;
    struct Done {
        bool& reporting;
        ~Done() { reporting = false; }
    } done{reporting_};

    writeBack();

    // The report.
    showResultLines(r.wucha);
    for (std::size_t k = 0; k < Label6_.size(); ++k)
        Label6_[k]->setText(r.label6[k]);
    wek_jisuan_yanxu01(r.label6Colour);
    doors_.refreshNow();
    {
        BusyInputFilter filter(state_, Command1_jisuan_, mainWindow_);
        qApp->installEventFilter(&filter);
        pumpEventsFor(300, QEventLoop::AllEvents);
        qApp->removeEventFilter(&filter);
    }

    const calc::Closing closing = calc::closingChecks(r, calc::productAndDesignContents(sheet));
    if (closing.beep)
        dialogs().beep();
    else
        msgBox(closing.message);
}

void CalculationStrip::showResultLines(const std::array<QString, 3>& lines)
{
    // A line breaks where its text does and, when it is longer than the label is wide,
    // between its words; the counts of a long search make it so, and the price at its end
    // must still be seen.
    for (std::size_t j = 0; j < lines.size(); ++j) {
        wucha_[j]->setText(lines[j]);
        fitToLabel(wucha_[j], designFont(kSongti, kResultPoints));
    }
}

void CalculationStrip::wek_jisuan_yanxu01(const std::array<std::uint32_t, 8>& colours)
{
    // Each label sizes itself to its caption, "结果" included; the row closes up with gaps
    // of 100 twips, each label after the first in the colour the run gave it.
    Label6_[0]->adjustSize();
    for (std::size_t k = 1; k <= 7; ++k) {
        VbLabel* prev = Label6_[k - 1];
        VbLabel* label = Label6_[k];
        label->adjustSize();
        label->move(prev->x() + prev->width() + twipsToPx(100), label->y());
        setForeColor(label, bgr(colours[k]));
    }
}

void CalculationStrip::quzheng_Click(int index)
{
    if (index < 0 || index > 7 || calculationBusy())
        return;
    // The command's own trap: a failure shows its number and leaves the units as they were
    // before the failing step.
    auto trap = [](int number) { msgBox(QStringLiteral("取整_出现错误!错误号:") + QString::number(number)); };
    try {
        calc::RoundingUnits units = state_.options.quzhengshu;
        const std::optional<QString> entry = dialogs().input(calc::roundingInputText(index, units));
        const calc::UnitEntry e = calc::checkRoundingEntry(entry.value_or(QString()), !entry.has_value());
        if (e.kind == calc::UnitEntry::Kind::Ignore)
            return;
        if (e.kind == calc::UnitEntry::Kind::Invalid) {
            msgBox(e.message);
            return;
        }
        calc::storeRoundingUnit(index, e.value, units);
        state_.options.quzhengshu = units;
        // A new unit calculates again when the calculation is offered now.
        const std::array<int, kSheetRows> ticks = binder_.read().Check1;
        const int ticked = int(std::count(ticks.begin(), ticks.end(), 1));
        if (calculationCommand(state_.editing, ticked).enabled)
            jisuanpeifang_Click();
    } catch (const vb::Error& e) {
        trap(e.number);
    } catch (const std::bad_alloc&) {
        trap(7);  // out of memory
    } catch (const std::exception&) {
        trap(vb::kInvalidCall);
    }
}

}  // namespace talvenor
