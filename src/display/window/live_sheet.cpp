// The live sheet of the main window: the 100 ms refresh pass, its order and its steps (the
// start-up step, the title and the record counter, the commands, the derived values, the
// base limits and the undo recording). The values come from the rules (refresh_rules,
// derived_values); the sheet's fields are read and written as its value through the
// binder, which changes a box only when its text differs.
#include "display/window/form1_live_sheet.h"

#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/window/ui_data_control.h"
#include "record/handler_guard.h"
#include "record/window/form2.h"
#include "undo/window/form1_undo.h"

#include <QEvent>
#include <QStringList>

#include <initializer_list>
#include <stdexcept>

namespace talvenor {

LiveSheet::LiveSheet(QWidget* mainWindow, QWidget*, AppState& state, const SheetBinder& binder, Sheet& sheet,
                     PickLists& pickLists, SettingsEditors& settings, DataControl& data, Doors doors)
    : mainWindow_(mainWindow), state_(state), binder_(binder), sheet_(sheet), pickLists_(pickLists),
      settings_(settings), data_(data), doors_(std::move(doors))
{
}

LiveSheet::~LiveSheet() = default;

namespace {

// Notes the state whenever the data control's own Enabled changes, that is whenever the
// sheet switches between browse and edit state: an edit never continues the history of
// an earlier one, even when no refresh pass ran in between.
class EditStateWatch : public QObject {
public:
    EditStateWatch(Form1* form, QObject* parent) : QObject(parent), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange)
            form_->liveSheet().noteEditState(sheetInEditState(*form_));
        return QObject::eventFilter(watched, e);
    }

private:
    Form1* form_;
};

}  // namespace

// Notes the state the sheet is in; entering the edit starts a fresh undo history. On
// leaving it the panel is hidden and its counter keeps its last text; the next pass in
// browse state drops the history.
void Form1::noteEditState(bool edit)
{
    LiveSheetState& live = liveSheetOf(*this);
    if (edit == live.editStateSeen)
        return;
    live.editStateSeen = edit;
    if (edit)
        startFreshUndoHistory(*this);
}

bool sheetInEditState(const Form1& form)
{
    return form.state().editing;
}

void Form1::installLiveSheet()
{
    LiveSheetState& live = liveSheetOf(*this);
    if (live.connected)
        return;
    live.connected = true;

    if (!Label7) {
        Label7 = new VbLabel(QString(), waikuang);
        Label7->setObjectName(QStringLiteral("Label7"));
        Label7->setFont(designFont(QStringLiteral("宋体"), 10.5));
        // Above the sheet's first row, left of the calculation strip (3480, 660, 8715, 555)
        // and below the title, so it never lies under the strip in edit state.
        Label7->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        placeTwips(Label7, 60, 660, 3360, 255);
    }
    Label7->setTextFormat(Qt::PlainText);

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Timer4, &QTimer::timeout, this, [this] { Timer4_Timer(); });
    // The edit state is noted as the data control's Enabled follows it.
    if (DataControl* data = databaseMenus_->Data1())
        data->installEventFilter(new EditStateWatch(this, data));
}

void Form1::Timer1_Timer()
{
    LiveSheetState& live = liveSheetOf(*this);
    // Start trigger: the start-up step runs on the first pass; its failures are its own.
    skipFailure([&] { chengxukaishi(); });
    refreshTitleAndCounter(live);
    skipFailure([&] { form2(); });   // loads the settings at the first pass

    // The sheet as it stands; the commands follow it and the state.
    SheetValue sheet = sheetValue();
    const bool edit = sheetInEditState(*this);
    skipFailure([&] { refreshCommands(sheet); });
    skipFailure([&] { refreshDerivedValues(live, sheet); });
    skipFailure([&] { closeKeypadBesidePickLists(); });

    // Browse state: the free-text boxes return to their base limits.
    if (!edit)
        skipFailure([&] {
            for (const auto& [box, limit] : live.baseLimits)
                box->setCharLimit(limit);
        });

    // Undo: record the sheet while it is edited; drop the history otherwise.
    noteEditState(edit);
    if (edit) {
        skipFailure([&] { recordUndo(*this, sheet); });
        skipFailure([&] { setIfDifferent(Label4, undoHistoryOf(*this).counterText()); });
    } else {
        dropUndoHistory(*this);
    }
}

void Form1::refreshTitleAndCounter(LiveSheetState& live)
{
    bool failed = false;

    // Title with the version.
    failed |= !skipFailure([&] {
        static const QString title = titleWithVersion(kProgramVersion);
        if (windowTitle() != title)
            setWindowTitle(title);
    });

    // Record counter of the data control; the error text after a failure.
    failed |= !skipFailure([&] {
        const Recordset* rs = Data1->recordset();
        if (!rs)
            throw std::runtime_error("no open table");
        const std::pair<int, int> in{rs->absolutePosition(), rs->recordCount()};
        if (live.counterInputs != in) {
            live.counter = recordCounterText(in.first, in.second);
            live.counterInputs = in;
        }
        if (Data1->caption() != live.counter)
            Data1->setCaption(live.counter);
    });
    if (failed)
        skipFailure([&] {
            const QString error = recordCounterErrorText();
            if (Data1->caption() != error)
                Data1->setCaption(error);
        });
}

void Form1::refreshDerivedValues(LiveSheetState& live, SheetValue& sheet)
{
    // The lab panel's copy of the standard contents first.
    sheet.Frame1_biaon = sheet.biaon;
    sheet.Frame1_biaop2o5 = sheet.biaop2o5;
    sheet.Frame1_biaok2o = sheet.biaok2o;
    sheet.Frame1_biaoyoujizhi = sheet.biaoyoujizhi;
    DerivedInputs in = derivedInputsOf(sheet);
    if (live.derivedInputs != in) {
        live.derived = deriveSheetValues(in);
        live.derivedInputs = std::move(in);
    }
    applyDerivedValues(live.derived, sheet);
    setSheetValue(sheet);
    if (Label7 && live.derived.gradeLabel)
        setIfDifferent(Label7, *live.derived.gradeLabel);
}

}  // namespace talvenor
