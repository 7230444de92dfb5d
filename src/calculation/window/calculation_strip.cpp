// The calculation strip: its controls' place, look and first options, which the state's
// options follow; the small clicks that only close the pick lists; the precision and the
// new version's look; the deviation lines after a run.
#include "calculation/window/calculation_strip.h"

#include "calculation/options_panel.h"
#include "platform/twips.h"
#include "platform/window/set_if_different.h"
#include "platform/window/ui_controls.h"
#include "record/handler_guard.h"
#include "record/window/pick_lists.h"
#include "record/window/sheet_controls.h"

#include <QObject>

namespace talvenor {

CalculationStrip::CalculationStrip(QWidget* mainWindow, QWidget* sheetFrame, AppState& state, const SheetBinder& binder,
                                   SheetFormat& format, PickLists& pickLists, BusyDoors busy, Doors doors)
    : mainWindow_(mainWindow), sheetFrame_(sheetFrame), state_(state), binder_(binder), format_(format),
      pickLists_(pickLists), busy_(std::move(busy)), doors_(std::move(doors))
{
    makeStrip(sheetFrame);
    makeResultLines(sheetFrame);
    makeProgressPanel(sheetFrame);
    lookAndOptions();
    connectControls();
    installStopKey();
}

// The destructor is defined here rather than in the header because the header only
// forward-declares QObject, and the unique_ptr holding the Esc filter needs the complete type to
// delete it.
CalculationStrip::~CalculationStrip() = default;

// These accessors hand out the widgets the constructor made. Their Qt parents (sheetFrame and the
// frames beneath it) own them; the strip does not.
VbFrame* CalculationStrip::Frame4() const { return Frame4_; }
VbCheck* CalculationStrip::Check2() const { return Check2_; }
VbCheck* CalculationStrip::Check3() const { return Check3_; }
VbCheck* CalculationStrip::Check4() const { return Check4_; }
VbCheck* CalculationStrip::Check5() const { return Check5_; }
VbCombo* CalculationStrip::Combo1() const { return Combo1_; }
VbCombo* CalculationStrip::Combo2() const { return Combo2_; }
VbButton* CalculationStrip::Command2() const { return Command2_; }
VbButton* CalculationStrip::Command4() const { return Command4_; }
const std::array<VbLabel*, 2>& CalculationStrip::Label5() const { return Label5_; }
const std::array<VbLabel*, 8>& CalculationStrip::Label6() const { return Label6_; }
const std::array<VbLabel*, 3>& CalculationStrip::wucha() const { return wucha_; }
VbButton* CalculationStrip::Command3() const { return Command3_; }
QFrame* CalculationStrip::Picture1_jisuan() const { return Picture1_jisuan_; }
const std::array<VbLabel*, 2>& CalculationStrip::Label1_jisuan() const { return Label1_jisuan_; }
VbButton* CalculationStrip::Command1_jisuan() const { return Command1_jisuan_; }
// The collections stay empty until attachOptionTooltips fills them and are emptied again by
// clearTips. Slot i holds the tip of the i-th option in the order Check3, Check2, Frame5, Check4,
// Check5.
const std::array<std::map<QString, std::shared_ptr<cToolTip>>, 5>& CalculationStrip::tishijihe() const
{
    return tishijihe_;
}

void CalculationStrip::makeStrip(QWidget* sheetFrame)
{
    // The strip: its controls and lists. Where they stand, their colours and their initial
    // options are the calculation's own (lookAndOptions).
    Frame4_ = new VbFrame(QString(), sheetFrame);
    Frame4_->setFlat(true);
    Check2_ = new VbCheck(QStringLiteral("精确方式"), Frame4_);
    Check3_ = new VbCheck(QStringLiteral("固定总量"), Frame4_);
    Check4_ = new VbCheck(QStringLiteral("价格优先"), Frame4_);
    Check5_ = new VbCheck(QStringLiteral("用新版"), Frame4_);
    Label5_[0] = new VbLabel(QStringLiteral("总量:"), Frame4_);
    Combo1_ = new VbCombo(true, Frame4_);
    Combo1_->addItems(calc::totalItems());
    Command4_ = new VbButton(QString(), Frame4_);
    Label5_[1] = new VbLabel(QStringLiteral("精度:"), Frame4_);
    Combo2_ = new VbCombo(true, Frame4_);
    Combo2_->addItems(calc::precisionItems());
    Command2_ = new VbButton(QStringLiteral("计算配方(&C)"), Frame4_);
    // The whole strip starts hidden; showEditState shows it only in edit state.
    Frame4_->setVisible(false);
}

void CalculationStrip::makeResultLines(QWidget* sheetFrame)
{
    // The results of the last calculation, hidden until one ran (the first label names
    // them), and the three deviation lines.
    for (int i = 0; i < 8; ++i) {
        VbLabel*& result = Label6_[std::size_t(i)];
        result = makeLabel(sheetFrame, i == 0 ? QStringLiteral("结果") : QString(), {3480 + 1000 * i, 8400, 900, 180},
                           {.points = kResultPoints, .fore = i == 0 ? 0x6400u : 0x8000u});
        result->setObjectName(QStringLiteral("Label6(%1)").arg(i));
        result->setVisible(false);
    }
    // The three deviation lines stand at lefts 240, 4740 and 9240, each 4290 wide, so 210 twips
    // separate them. The third has a different colour. They start visible, matching
    // deviationsShown_ = true.
    for (int i = 0; i < 3; ++i) {
        VbLabel*& line = wucha_[std::size_t(i)];
        line = makeLabel(sheetFrame, QStringLiteral("误差:"), {240 + 4500 * i, 9525, 4290, 495},
                         {.points = kResultPoints, .fore = i == 2 ? 0xC0u : 0xFF0000u});
        line->setObjectName(QStringLiteral("wucha(%1)").arg(i));
        // Wrapping plus top alignment lets a long deviation text run downward inside the label's
        // 495-twip height instead of being cut off at the right.
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

void CalculationStrip::makeProgressPanel(QWidget* sheetFrame)
{
    // The progress panel of a calculation, hidden: a bare button framing a light-blue
    // picture with two lines of progress and the stop button.
    Command3_ = new VbButton(QString(), sheetFrame);
    // The panel is 6000 × 1500 twips. The picture inside is inset 60 twips on each side: 60 + 5880
    // + 60 = 6000 and 60 + 1380 + 60 = 1500.
    placeTwips(Command3_, 4800, 3600, 6000, 1500);
    Command3_->setVisible(false);
    Picture1_jisuan_ = new QFrame(Command3_);
    setBackColor(Picture1_jisuan_, bgr(0xFFFFC0));
    placeTwips(Picture1_jisuan_, 60, 60, 5880, 1380);
    // The two progress lines sit at tops 120 and 480, each 300 high. The stop button below starts
    // at 900, clear of the second line's bottom at 780.
    for (int i = 0; i < 2; ++i)
        Label1_jisuan_[std::size_t(i)] = makeLabel(Picture1_jisuan_, QString(), {120, 120 + 360 * i, 5600, 300});
    Command1_jisuan_ = new VbButton(QStringLiteral("停止计算"), Picture1_jisuan_);
    placeTwips(Command1_jisuan_, 2200, 900, 1400, 375);
}

void CalculationStrip::lookAndOptions()
{
    // The strip's look and its initial options; nothing of them is ever stored.
    const calc::StripLayout at;
    const calc::StripInitial initial;
    auto place = [](QWidget* w, const calc::StripPlace& p) { placeTwips(w, p.left, p.top, p.width, p.height); };
    place(Frame4_, at.frame4);
    place(Check2_, at.check2);
    place(Label5_[1], at.label5_1);
    place(Combo2_, at.combo2);
    place(Check4_, at.check4);
    place(Check3_, at.check3);
    place(Label5_[0], at.label5_0);
    place(Combo1_, at.combo1);
    place(Command4_, at.command4);
    place(Command2_, at.command2);
    place(Check5_, at.check5);
    // The strip's controls are in the form's font, in which their captions fit.
    for (QWidget* w : std::initializer_list<QWidget*>{Check2_, Label5_[1], Combo2_, Check4_, Check3_, Label5_[0],
                                                      Combo1_, Command2_, Check5_})
        w->setFont(designFont(kSongti, 9));
    for (QWidget* w : std::initializer_list<QWidget*>{Frame4_, Check2_, Check3_, Check4_, Check5_})
        setBackColor(w, bgr(at.background));
    // With typing off, Combo2 changes only through its list, so for it only currentTextChanged can
    // signal an edit.
    Combo2_->setEditable(false);
    // The initial options come from a default-constructed calc::StripInitial and are written
    // straight to the controls. The state learns them only through the stripEdited call at the
    // end.
    Combo2_->setCurrentIndex(initial.combo2Index);
    Check2_->setValue(initial.check2);
    Check3_->setValue(initial.check3);
    Check4_->setValue(initial.check4);
    Check5_->setValue(initial.check5);
    Combo1_->setText(QString::fromLatin1(initial.combo1));
    setForeColor(Check2_, bgr(initial.textColour));
    setForeColor(Check3_, bgr(initial.textColour));
    setForeColor(Check5_, bgr(initial.textColour));
    setForeColor(Check4_, bgr(initial.check4Colour));
    setForeColor(Combo1_, bgr(initial.comboColour));
    setForeColor(Combo2_, bgr(initial.comboColour));
    setBackColor(Command2_, bgr(initial.command2Back));
    setBackColor(Command4_, bgr(initial.command4Back));
    Command4_->setText(QString());  // a coloured button without caption
    // The vertical divider between the grid-search options and the rest of the strip.
    auto* divider = new QFrame(Frame4_);
    divider->setObjectName(QStringLiteral("Frame6"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    place(divider, at.frame6);
    divider->show();
    stripEdited();
}

void CalculationStrip::connectControls()
{
    QObject::connect(Check2_, &VbCheck::click, Check2_, [this] { Check2_Click(); });
    QObject::connect(Check3_, &VbCheck::click, Check3_, [this] { Check3_Click(); });
    QObject::connect(Combo1_, &VbCombo::click, Combo1_, [this] { Combo1_Click(); });
    // Combo2 (the precision) is a list without typing: it has no Change, so choosing a
    // precision leaves an open pick list alone.
    QObject::connect(Frame4_, &VbFrame::click, Frame4_, [this] { Frame4_Click(); });
    // The index is captured by value so each caption passes its own index. Label5_Click ignores
    // it.
    for (int i = 0; i < int(Label5_.size()); ++i)
        QObject::connect(Label5_[std::size_t(i)], &VbLabel::click, Label5_[std::size_t(i)], [this, i] { Label5_Click(i); });

    // The strip's controls edit the options of the state, which a run reads.
    for (VbCheck* c : {Check2_, Check3_, Check4_, Check5_})
        QObject::connect(c, &QAbstractButton::toggled, c, [this] { stripEdited(); });
    // Both signals are needed for the editable total: picking from the list fires
    // currentTextChanged and typing fires editTextChanged. A double call does no harm, because
    // stripEdited rereads every control.
    for (VbCombo* c : {Combo1_, Combo2_}) {
        QObject::connect(c, &QComboBox::currentTextChanged, c, [this] { stripEdited(); });
        QObject::connect(c, &QComboBox::editTextChanged, c, [this] { stripEdited(); });
    }
    QObject::connect(Command2_, &QPushButton::clicked, Command2_, [this] { Command2_Click(); });
    QObject::connect(Command1_jisuan_, &QPushButton::clicked, Command1_jisuan_, [this] { Command1_jisuan_Click(); });
    // The tick's own click comes before the state has followed it.
    QObject::connect(Check5_, &VbCheck::click, Check5_, [this] {
        stripEdited();
        Check5_Click();
    });
    // The keypad is pointed at its target box by the name string "Combo1".
    QObject::connect(Command4_, &QAbstractButton::clicked, Command4_, [this] { Command4_Click(); });
}

// All six options are recomputed from the controls on every call, so which control changed does
// not matter. Any non-zero tick value counts as set.
void CalculationStrip::stripEdited()
{
    CalculationOptions& o = state_.options;
    o.exact = Check2_->value() != 0;
    o.fixedTotal = Check3_->value() != 0;
    o.pricePriority = Check4_->value() != 0;
    o.newVersion = Check5_->value() != 0;
    // The total and precision are stored as the combos' raw text; nothing here parses or checks
    // them.
    o.total = Combo1_->text();
    o.precision = Combo2_->text();
}

// The look is chosen by index: 1 for the new version, 0 for the old. Besides colours, it decides
// whether the exact option, the precision caption and the precision list can be used.
void CalculationStrip::Check5_Click()
{
    const calc::StripLook look = calc::stripLook(state_.options.newVersion ? 1 : 0);
    Check2_->setEnabled(look.gridOptionsEnabled);
    Label5_[1]->setEnabled(look.gridOptionsEnabled);
    Combo2_->setEnabled(look.gridOptionsEnabled);
    setForeColor(Check4_, bgr(look.check4Colour));
    setForeColor(Check3_, bgr(look.check3Colour));
    setForeColor(Check5_, bgr(look.check5Colour));
    setBackColor(Command2_, bgr(look.command2Back));
}

// The strip's button and the menu item share one path into the run.
void CalculationStrip::Command2_Click() { jisuanpeifang_Click(); }
// The stop button does not end the run itself; it passes the request to the state.
void CalculationStrip::Command1_jisuan_Click() { state_.requestStop(); }

void CalculationStrip::Check2_Click() { pickLists_.waikuang_Click(); }
void CalculationStrip::Check3_Click() { pickLists_.waikuang_Click(); }
void CalculationStrip::Combo1_Click() { pickLists_.waikuang_Click(); }
void CalculationStrip::Frame4_Click() { pickLists_.waikuang_Click(); }
void CalculationStrip::Label5_Click(int) { pickLists_.waikuang_Click(); }
void CalculationStrip::Command4_Click() { pickLists_.keypadField_Click(QStringLiteral("Combo1")); }

// This toggle is independent of edit state. showEditState never touches the deviation lines, so
// they keep whatever the last double-click left.
void CalculationStrip::toggleDeviations()
{
    deviationsShown_ = !deviationsShown_;
    for (VbLabel* line : wucha_)
        line->setVisible(deviationsShown_);
}

// Only the strip and the result labels follow edit state. The progress panel and the deviation
// lines are left as they are.
void CalculationStrip::showEditState(bool editing)
{
    Frame4_->setVisible(editing);
    for (VbLabel* l : Label6_)
        l->setVisible(editing);
}

void CalculationStrip::showCalculationCommand(const CalculationCommand& command)
{
    // The enabled state is written on every call; the caption goes through setIfDifferent.
    Command2_->setEnabled(command.enabled);
    setIfDifferent(Command2_, command.buttonCaption);
}

void CalculationStrip::setTotal(const QString& total) { Combo1_->setText(total); }
QPoint CalculationStrip::place() const { return Frame4_->pos(); }

// Each step is wrapped separately, so a failing precision choice does not stop the balloons from
// being attached.
void CalculationStrip::atLoad()
{
    // The load reports nothing: a step that fails is skipped.
    skipFailure([&] { Combo2_->setCurrentIndex(1); });
    skipFailure([&] { attachOptionTooltips(); });
}

}  // namespace talvenor
