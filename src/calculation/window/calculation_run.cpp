// The main window's side of the calculation: it reads the sheet and the strip into the
// engine, drives the progress panel and the event pump while the engine works, and writes
// the amounts, totals, actual contents and the result labels back.
#include "app/window/form1.h"

#include "calculation/engine.h"
#include "calculation/rounding_units.h"
#include "calculation/solver_method.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/twips.h"
#include "platform/vbnum.h"
#include "record/window/sheet_controls.h"

#include <QApplication>
#include <QKeyEvent>

namespace talvenor {

// While a run is busy only the stop button and Esc reach the window: every other input
// is swallowed, so no handler can start a second run or change the sheet under it.
class BusyInputFilter : public QObject {
public:
    explicit BusyInputFilter(Form1* w) : w_(w) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (o->isWidgetType() && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                w_->state().requestStop();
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
            return o->isWidgetType() && o != w_->controls().Command1_jisuan;
        case QEvent::Close:
            return o == w_;
        default:
            return false;
        }
    }

private:
    Form1* w_;
};

struct Form1::Calculation {
    calc::CalculationEngine engine;
    bool reporting = false;  // the run has ended but its report is still being shown
};

namespace {

// The window's hooks of a run: the progress panel and the event pump.
class WindowHooks : public calc::RunHooks {
public:
    explicit WindowHooks(Form1* w) : w_(w), filter_(w) {}
    ~WindowHooks() override { release(); }

    void total(const QString& normalised) override { w_->controls().Combo1->setText(normalised); }
    void busyBegin() override
    {
        if (depth_++ > 0)
            return;  // the fallback's nested run: already busy
        qApp->installEventFilter(&filter_);
        filtering_ = true;
        w_->controls().Timer1->stop();
        w_->setCursor(Qt::WaitCursor);
        pumpEventsFor(100, QEventLoop::AllEvents, [this] {
            w_->controls().Command3->show();
            w_->controls().Command3->raise();
            w_->controls().Picture1_jisuan->show();
        });
    }
    void panel(const QString& line0, const QString& line1, bool stopEnabled) override
    {
        w_->controls().Label1_jisuan[0]->setText(line0);
        w_->controls().Label1_jisuan[1]->setText(line1);
        w_->controls().Command1_jisuan->setEnabled(stopEnabled);
    }
    void progress(const QString& line1) override
    {
        if (w_->controls().Label1_jisuan[1]->text() != line1)
            w_->controls().Label1_jisuan[1]->setText(line1);
    }
    bool pump() override
    {
        QCoreApplication::processEvents();
        return w_->state().stopRequested();
    }
    void clearStop() override { w_->state().clearStop(); }
    void busyEnd() override
    {
        if (--depth_ > 0)
            return;
        w_->unsetCursor();
        w_->controls().Command3->hide();
        w_->controls().Picture1_jisuan->hide();
        w_->controls().Timer1->start();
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
    Form1* w_;
    BusyInputFilter filter_;
    bool filtering_ = false;
    int depth_ = 0;
};

}  // namespace

bool Form1::calculationBusy() const { return calc_ && (calc_->engine.busy() || calc_->reporting); }

void Form1::jisuanpeifang_Click()
{
    if (!calc_)
        calc_ = std::make_shared<Calculation>();
    if (calculationBusy())
        return;
    // A sheet that cannot be formatted is not calculated: the formatting pass has named
    // its fault and left every field as it was, and nothing half-formatted is run on.
    calc::SheetInput in;
    in.sheet = sheetValue();
    if (!formatSheetNumbers(in.sheet))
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
        in.quzhengshu[static_cast<std::size_t>(k)] = state_.options.quzhengshu[static_cast<std::size_t>(k)];
    in.programDir = programDir();
    in.solver = [](const calc::SolverInput& si) { return calc::runOutsideSolver(si); };

    WindowHooks hooks(this);
    const calc::RunResult r = calc_->engine.run(in, hooks);
    if (r.end == calc::RunEnd::Busy)
        return;
    // The sheet as the run leaves it: its amounts, then (after a finished run) the totals
    // row and actual contents with the sheet's formats. The closing checks compare the
    // contents of that sheet.
    SheetValue sheet = sheetValue();
    calc::writeAmounts(r, sheet);
    setSheetValue(sheet);
    auto writeBack = [&] {
        calc::writeTotals(r, sheet);
        setSheetValue(sheet);
        formatSheetNumbers(sheet);
    };
    if (r.end != calc::RunEnd::Finished) {
        // Stopped or failed after the write-back (the scoring of a sheet without ticked
        // rows): what the run had written stays on the sheet.
        if (!r.totals[0].isEmpty())
            writeBack();
        msgBox(r.message);
        if (r.focusCombo1)
            Combo1->setFocus();
        return;
    }

    calc_->reporting = true;
    struct Done {
        Form1* w;
        ~Done() { w->calc_->reporting = false; }
    } done{this};

    writeBack();

    // The report.
    showResultLines(r.wucha);
    for (int k = 0; k < 8; ++k)
        Label6[static_cast<std::size_t>(k)]->setText(r.label6[static_cast<std::size_t>(k)]);
    wek_jisuan_yanxu01(r.label6);
    Timer1_Timer();
    {
        BusyInputFilter filter(this);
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

void Form1::showResultLines(const std::array<QString, 3>& lines)
{
    // A line breaks where its text does and, when it is longer than the label is wide,
    // between its words; the counts of a long search make it so, and the price at its end
    // must still be seen.
    for (std::size_t j = 0; j < lines.size(); ++j) {
        wucha[j]->setText(lines[j]);
        fitToLabel(wucha[j], designFont(kSongti, kResultPoints));
    }
}

void Form1::wek_jisuan_yanxu01(std::array<QString, 8> captions)
{
    // Each label sizes itself to its caption, "结果" included; the row closes up with gaps
    // of 100 twips.
    if (Label6[0])
        Label6[0]->adjustSize();
    for (int k = 1; k <= 7; ++k) {
        VbLabel* prev = Label6[static_cast<std::size_t>(k - 1)];
        VbLabel* label = Label6[static_cast<std::size_t>(k)];
        if (!prev || !label)
            continue;
        label->adjustSize();
        label->move(prev->x() + prev->width() + twipsToPx(100), label->y());
    }
    std::array<std::uint32_t, 8> colours{};
    calc::colourResultLabels(captions, colours);
    for (int k = 1; k <= 7; ++k) {
        VbLabel* label = Label6[static_cast<std::size_t>(k)];
        if (!label)
            continue;
        if (k == 6) {
            label->setText(captions[6]);
            label->adjustSize();  // an auto-sizing label follows its caption
        }
        setForeColor(label, bgr(colours[static_cast<std::size_t>(k)]));
    }
}

void Form1::quzheng_Click(int index)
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
        if (jisuanpeifang->isEnabled())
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
