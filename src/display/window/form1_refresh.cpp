// The live sheet of the main window: the 100 ms refresh pass, the display-label mirror
// with the cost after loss, and the placement of the display labels at the end of the
// load. The values come from the rules (refresh_rules, derived_values); the sheet's fields
// are read and written as its value through the binder, which changes a box only when its
// text differs.
#include "display/window/form1_live_sheet.h"

#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/window/ui_data_control.h"
#include "record/byte_limits.h"
#include "record/handler_guard.h"
#include "record/window/form2.h"
#include "record/sheet_layout.h"
#include "undo/window/form1_undo.h"

#include <QEvent>
#include <QStringList>

#include <initializer_list>
#include <stdexcept>

namespace talvenor {

namespace {

// Text boxes, labels, menu items and buttons: written only when the text changes.
template <class Control>
void setIfDifferent(Control* control, const QString& text)
{
    if (control->text() != text)
        control->setText(text);
}

// Visible as the program set it, whether or not the window is shown yet.
bool shown(const QWidget* w) { return !w->isHidden(); }

// Notes the state the sheet is in; entering the edit starts a fresh undo history. On
// leaving it the panel is hidden and its counter keeps its last text; the next pass in
// browse state drops the history.
void noteEditState(Form1& form, bool edit)
{
    Form1::LiveSheetState& live = liveSheetOf(form);
    if (edit == live.editStateSeen)
        return;
    live.editStateSeen = edit;
    if (edit)
        startFreshUndoHistory(form);
}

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
            noteEditState(*form_, sheetInEditState(*form_));
        return QObject::eventFilter(watched, e);
    }

private:
    Form1* form_;
};

// The display labels in the order one mirror tick (and the placement at the end of the
// load) visits them: a group of arrays goes index by index, every name of the group at
// one index before the next index.
std::vector<std::pair<QString, int>> mirrorOrder()
{
    std::vector<std::pair<QString, int>> order;
    const auto single = [&](std::initializer_list<const char*> names) {
        for (const char* name : names)
            order.emplace_back(QString::fromLatin1(name), -1);
    };
    const auto arrays = [&](std::initializer_list<const char*> names, int last) {
        for (int i = 0; i <= last; ++i)
            for (const char* name : names)
                order.emplace_back(QString::fromLatin1(name), i);
    };
    single({"fuhefeimingcheng", "peifangbianhao"});
    arrays({"mingcheng", "chandi", "huayandanhao", "cunfangweizhi"}, 9);
    arrays({"shuliang", "n", "p2o5", "k2o", "youjizhi", "h2o", "lvlizi", "qitayangfen", "jiage"}, 10);
    arrays({"huayan"}, 5);
    single({"biaon", "biaop2o5", "biaok2o", "biaoyoujizhi"});
    single({"shejin", "shejip2o5", "shejik2o", "shejiyoujizhi"});
    single({"shejishengsunlvn", "shejishengsunlvp2o5", "shejishengsunlvk2o", "shejishengsunlvyoujizhi"});
    single({"shin", "ship2o5", "shik2o", "shiyoujizhi", "shih2o", "shilvlizi", "shiqitayangfen"});
    single({"chengpinn", "chengpinp2o5", "chengpink2o", "chengpinyoujizhi"});
    single({"shijiage", "shijiage2"});
    single({"biaozong", "shejizong", "shejishengsunlvpinjun", "shizong", "chengpinzong"});
    single({"zhibiao", "nian", "yue", "ri"});
    return order;
}

// The look of a display label: blue text on an opaque background, light cyan for the
// standard contents, the loss rates, the minor input contents and the prices.
void styleDisplayLabel(VbLabel* label, const QString& field)
{
    static const QStringList cyan{QStringLiteral("biaon"),
                                  QStringLiteral("biaop2o5"),
                                  QStringLiteral("biaok2o"),
                                  QStringLiteral("biaoyoujizhi"),
                                  QStringLiteral("biaozong"),
                                  QStringLiteral("shejishengsunlvn"),
                                  QStringLiteral("shejishengsunlvp2o5"),
                                  QStringLiteral("shejishengsunlvk2o"),
                                  QStringLiteral("shejishengsunlvyoujizhi"),
                                  QStringLiteral("shejishengsunlvpinjun"),
                                  QStringLiteral("shih2o"),
                                  QStringLiteral("shilvlizi"),
                                  QStringLiteral("shiqitayangfen"),
                                  QStringLiteral("shijiage"),
                                  QStringLiteral("shijiage2")};
    setForeColor(label, bgr(0xFF0000));
    setBackColor(label, bgr(cyan.contains(field) ? 0xFFFFC0 : 0xFFFFFF));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (field == QLatin1String("shijiage") || field == QLatin1String("shijiage2"))
        label->setToolTip(QString::fromUtf8(kCostAfterLossTip));
}

}  // namespace

namespace {

void buildLiveSheet(Form1& f, Form1::LiveSheetState& live)
{
    for (const auto& [field, index] : mirrorOrder()) {
        TextBox* box = f.box(field, index);
        VbLabel* label = f.overlay(field, index);
        if (!box || !label)
            continue;
        const int place = sheetTextPlace(field.toStdString(), index);
        if (place < 0)
            continue;
        // A label shows its box's text exactly, never as markup.
        label->setTextFormat(Qt::PlainText);
        styleDisplayLabel(label, field);
        live.labelled.push_back({box, label, std::size_t(place)});
    }

    for (std::size_t i = 0; i < kBaseLimitBoxCount; ++i) {
        const ByteBudgetBox& b = kByteBudgetBoxes[i];
        if (TextBox* t = f.box(QString::fromLatin1(b.field), b.index))
            live.baseLimits.emplace_back(t, b.baseLimit);
    }
    live.editStateSeen = f.controls().Data1 && sheetInEditState(f);
}

}  // namespace

Form1::LiveSheetState& liveSheetOf(Form1& form)
{
    if (!form.live_) {
        form.live_ = std::make_shared<Form1::LiveSheetState>();
        buildLiveSheet(form, *form.live_);
    }
    return *form.live_;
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
    for (int i = 0; i < 2; ++i)
        connect(Command1[std::size_t(i)], &QAbstractButton::clicked, this, [this, i] { Command1_Click(i); });
    if (Data1)
        Data1->installEventFilter(new EditStateWatch(this, Data1));
}

void Form1::Timer1_Timer()
{
    LiveSheetState& live = liveSheetOf(*this);
    // Start trigger: the start-up step runs on the first pass; its failures are its own.
    skipFailure([&] { chengxukaishi(); });
    refreshTitleAndCounter(live);
    skipFailure([&] { refreshPresetItems(live); });

    // The sheet as it stands.
    SheetValue sheet = sheetValue();
    const bool edit = sheetInEditState(*this);
    skipFailure([&] { refreshCalculationItems(live, sheet, edit); });
    skipFailure([&] { refreshRoundingCaptions(live); });
    skipFailure([&] { refreshDerivedValues(live, sheet); });
    skipFailure([&] { closeKeypadBesidePickLists(); });

    // Browse state: the free-text boxes return to their base limits.
    if (!edit)
        skipFailure([&] {
            for (const auto& [box, limit] : live.baseLimits)
                box->setCharLimit(limit);
        });

    // Undo: record the sheet while it is edited; drop the history otherwise.
    noteEditState(*this, edit);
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

void Form1::refreshPresetItems(LiveSheetState& live)
{
    // Name and formula of each preset of the settings; an empty formula hides its item.
    form2();   // loads the settings at the first pass
    const SettingsRecord& settings = state_.settings;
    for (std::size_t i = 0; i < live.presetCaptions.size(); ++i) {
        std::pair<QString, QString> in{settings.at(kProductNames, int(i)), settings.at(kPresetFormulas, int(i))};
        if (live.presetCaptions[i].isNull() || live.presetInputs[i] != in) {
            live.presetCaptions[i] = presetCaption(in.first, in.second);
            live.presetShown[i] = presetVisible(in.second);
            live.presetInputs[i] = std::move(in);
        }
        setIfDifferent(fuhunfeipeiheshi1[i], live.presetCaptions[i]);
        fuhunfeipeiheshi1[i]->setVisible(live.presetShown[i]);
    }
}

void Form1::refreshCalculationItems(LiveSheetState& live, const SheetValue& sheet, bool edit)
{
    // The calculation item and button by the state and the ticked rows.
    int ticked = 0;
    for (int tick : sheet.Check1)
        ticked += tick == 1 ? 1 : 0;
    const std::pair<bool, int> in{edit, ticked};
    if (live.calculationInputs != in) {
        live.calculation = calculationCommand(edit, ticked);
        live.calculationInputs = in;
    }
    jisuanpeifang->setEnabled(live.calculation.enabled);
    Command2->setEnabled(live.calculation.enabled);
    setIfDifferent(jisuanpeifang, live.calculation.menuCaption);
    setIfDifferent(Command2, live.calculation.buttonCaption);
    for (std::size_t k = 1; k <= 7; ++k)
        quzheng[k]->setEnabled(true);
}

void Form1::refreshRoundingCaptions(LiveSheetState& live)
{
    // By the units and the calculation item's state.
    const std::pair<RoundingUnits, bool> in{state_.options.quzhengshu, jisuanpeifang->isEnabled()};
    if (live.roundingInputs != in) {
        live.rounding = roundingCaptions(in.first, in.second);
        live.roundingInputs = in;
    }
    for (std::size_t k = 0; k < live.rounding.size(); ++k)
        setIfDifferent(quzheng[k], live.rounding[k]);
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

void Form1::closeKeypadBesidePickLists()
{
    // At most one keypad list is open, and none beside an open text pick list.
    const std::pair<VbList*, VbList*> pairs[] = {{listfuhefeimingcheng, listmingcheng},
                                                 {listchandi, listcunfangweizhi},
                                                 {listzhibiao, listnian},
                                                 {listyue, listri}};
    for (const auto& [a, b] : pairs)
        if (shown(a) || shown(b)) {
            listdiyiweishu->setVisible(false);
            listqitaweishu->setVisible(false);
        }
    if (shown(listdiyiweishu))
        listqitaweishu->setVisible(false);
}

void Form1::Timer4_Timer()
{
    LiveSheetState& live = liveSheetOf(*this);
    SheetValue sheet = sheetValue();
    const std::vector<const QString*> texts = sheetTexts(std::as_const(sheet));
    for (const LiveSheetState::Labelled& l : live.labelled)
        skipFailure([&] { setIfDifferent(l.label, *texts[l.place]); });
    // After the mirror, so the label of the cost shows it one tick later.
    skipFailure([&] {
        if (const std::optional<QString> price = priceAfterLoss(sheet.shijiage, sheet.Combo3)) {
            sheet.shijiage2 = *price;
            setSheetValue(sheet);
        }
    });
}

void Form1::placeOverlayLabels()
{
    LiveSheetState& live = liveSheetOf(*this);
    const SheetValue sheet = sheetValue();
    const std::vector<const QString*> texts = sheetTexts(sheet);
    for (const LiveSheetState::Labelled& l : live.labelled) {
        skipFailure([&] { setIfDifferent(l.label, *texts[l.place]); });
        // A label already on its box's top keeps its own rectangle.
        skipFailure([&] {
            if (l.label->geometry().top() != l.box->geometry().top())
                l.label->setGeometry(l.box->geometry());
        });
    }
}

}  // namespace talvenor
