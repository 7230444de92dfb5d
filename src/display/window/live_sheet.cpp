// The live sheet of the main window: the 100 ms refresh pass, its order and its steps (the
// start-up step, the title and the record counter, the commands, the derived values, the
// base limits and the undo recording). The values come from the rules (refresh_rules,
// derived_values); the sheet's fields are read and written as its value through the
// binder, which changes a box only when its text differs.
#include "display/window/live_sheet.h"

#include "display/refresh_rules.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/window/set_if_different.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "record/handler_guard.h"
#include "record/window/pick_lists.h"
#include "record/window/sheet_binder.h"

#include <QTimer>

#include <stdexcept>

namespace talvenor {

LiveSheet::LiveSheet(QWidget* mainWindow, QWidget* sheetFrame, AppState& state, const SheetBinder& binder, Sheet& sheet,
                     PickLists& pickLists, DataControl& data, Doors doors)
    : mainWindow_(mainWindow), state_(state), binder_(binder), sheet_(sheet), pickLists_(pickLists), data_(data),
      doors_(std::move(doors))
{
    Timer1_ = new QTimer(mainWindow);
    Timer1_->setInterval(100);
    Timer4_ = new QTimer(mainWindow);
    Timer4_->setInterval(100);
    resolveDisplayLabels();

    Label7_ = new VbLabel(QString(), sheetFrame);
    Label7_->setObjectName(QStringLiteral("Label7"));
    Label7_->setFont(designFont(QStringLiteral("宋体"), 10.5));
    // Above the sheet's first row, left of the calculation strip (3480, 660, 8715, 555)
    // and below the title, so it never lies under the strip in edit state.
    Label7_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    placeTwips(Label7_, 60, 660, 3360, 255);
    Label7_->setTextFormat(Qt::PlainText);

    QObject::connect(Timer1_, &QTimer::timeout, Timer1_, [this] { Timer1_Timer(); });
    QObject::connect(Timer4_, &QTimer::timeout, Timer4_, [this] { Timer4_Timer(); });
}

LiveSheet::~LiveSheet() = default;

void LiveSheet::startRefresh() { Timer1_->start(); }
void LiveSheet::startMirror() { Timer4_->start(); }
void LiveSheet::hold() { Timer1_->stop(); }
void LiveSheet::resume() { Timer1_->start(); }

void LiveSheet::Timer1_Timer()
{
    // Start trigger: the start-up step runs on the first pass; its failures are its own.
    // A pass under a box the load opened (an unreadable settings file) leaves it for a pass
    // after the answer, so that the step's own messages come one after another.
    if (!boxOpen())
        skipFailure([&] { doors_.chengxukaishi(); });
    refreshTitleAndCounter();

    // The sheet as it stands; the state's, whatever the window's Enabled (a dialog over
    // the window does not make the sheet editable).
    SheetValue sheet = binder_.read();
    const bool edit = state_.editing;
    skipFailure([&] { doors_.refreshCommands(sheet); });
    skipFailure([&] { refreshDerivedValues(sheet); });
    skipFailure([&] { pickLists_.closeKeypadBesidePickLists(); });

    // Browse state: the free-text boxes return to their base limits.
    if (!edit)
        skipFailure([&] {
            for (const auto& [box, limit] : baseLimits_)
                box->setCharLimit(limit);
        });

    // Undo: record the sheet while it is edited; drop the history otherwise.
    if (edit)
        skipFailure([&] { doors_.recordUndo(sheet); });
    else
        doors_.dropUndo();
}

void LiveSheet::refreshTitleAndCounter()
{
    bool failed = false;

    // Title with the version.
    failed |= !skipFailure([&] {
        static const QString title = titleWithVersion(kProgramVersion);
        if (mainWindow_->windowTitle() != title)
            mainWindow_->setWindowTitle(title);
    });

    // Record counter of the data control; the error text after a failure.
    failed |= !skipFailure([&] {
        const Recordset* rs = data_.recordset();
        if (!rs)
            throw std::runtime_error("no open table");
        const std::pair<int, int> in{rs->absolutePosition(), rs->recordCount()};
        if (counterInputs_ != in) {
            counter_ = recordCounterText(in.first, in.second);
            counterInputs_ = in;
        }
        if (data_.caption() != counter_)
            data_.setCaption(counter_);
    });
    if (failed)
        skipFailure([&] {
            const QString error = recordCounterErrorText();
            if (data_.caption() != error)
                data_.setCaption(error);
        });
}

void LiveSheet::refreshDerivedValues(SheetValue& sheet)
{
    // In browse state the shown record's boxes keep what the stored record holds, the five
    // derived ones among them (a record another program wrote may hold other values): a
    // text the record does not hold would be taken for its own by the next edit.
    const std::optional<FormulaRecordTexts> stored =
        state_.editing ? std::nullopt : std::optional<FormulaRecordTexts>(recordOfSheet(sheet));
    // The lab panel's copy of the standard contents first.
    sheet.Frame1_biaon = sheet.biaon;
    sheet.Frame1_biaop2o5 = sheet.biaop2o5;
    sheet.Frame1_biaok2o = sheet.biaok2o;
    sheet.Frame1_biaoyoujizhi = sheet.biaoyoujizhi;
    DerivedInputs in = derivedInputsOf(sheet);
    if (derivedInputs_ != in) {
        derived_ = deriveSheetValues(in);
        derivedInputs_ = std::move(in);
    }
    applyDerivedValues(derived_, sheet);
    if (stored)
        loadRecordIntoSheet(*stored, sheet);
    binder_.write(sheet);
    if (derived_.gradeLabel)
        setIfDifferent(Label7_, *derived_.gradeLabel);
}

}  // namespace talvenor
