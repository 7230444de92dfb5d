// The calculation strip's part while its code lives in the main window: the main window
// makes the strip, the result lines and the progress panel, and the part's functions
// forward to the main window's.
#include "app/window/form1.h"

#include "calculation/options_panel.h"
#include "platform/twips.h"
#include "record/window/sheet_controls.h"

namespace talvenor {

namespace {

// The results of the last calculation, hidden until one ran (the first label names them),
// and the three deviation lines.
void makeResultLines(QWidget* sheet, std::array<VbLabel*, 8>& results, std::array<VbLabel*, 3>& deviations)
{
    for (int i = 0; i < 8; ++i) {
        results[i] = makeLabel(sheet, i == 0 ? QStringLiteral("结果") : QString(), {3480 + 1000 * i, 8400, 900, 180},
                               {.points = kResultPoints, .fore = i == 0 ? 0x6400u : 0x8000u});
        results[i]->setObjectName(QStringLiteral("Label6(%1)").arg(i));
        results[i]->setVisible(false);
    }
    for (int i = 0; i < 3; ++i) {
        deviations[i] = makeLabel(sheet, QStringLiteral("误差:"), {240 + 4500 * i, 9525, 4290, 495},
                                  {.points = kResultPoints, .fore = i == 2 ? 0xC0u : 0xFF0000u});
        deviations[i]->setObjectName(QStringLiteral("wucha(%1)").arg(i));
        deviations[i]->setWordWrap(true);
        deviations[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

// The progress panel of a calculation, hidden: a bare button framing a light-blue picture
// with two lines of progress and the stop button.
VbButton* makeProgressPanel(QWidget* sheet, QFrame*& picture, std::array<VbLabel*, 2>& lines, VbButton*& stop)
{
    auto* frame = new VbButton(QString(), sheet);
    placeTwips(frame, 4800, 3600, 6000, 1500);
    frame->setVisible(false);
    picture = new QFrame(frame);
    setBackColor(picture, bgr(0xFFFFC0));
    placeTwips(picture, 60, 60, 5880, 1380);
    for (int i = 0; i < 2; ++i) lines[i] = makeLabel(picture, QString(), {120, 120 + 360 * i, 5600, 300});
    stop = new VbButton(QStringLiteral("停止计算"), picture);
    placeTwips(stop, 2200, 900, 1400, 375);
    return frame;
}

}  // namespace

void Form1::makeCalculationStrip()
{
    // The strip: its controls and lists. Where they stand, their colours and their initial
    // options are the calculation's own, given by installCalculation.
    Frame4 = new VbFrame(QString(), layout_.waikuang);
    Frame4->setFlat(true);
    Check2 = new VbCheck(QStringLiteral("精确方式"), Frame4);
    Check3 = new VbCheck(QStringLiteral("固定总量"), Frame4);
    Check4 = new VbCheck(QStringLiteral("价格优先"), Frame4);
    Check5 = new VbCheck(QStringLiteral("用新版"), Frame4);
    Label5[0] = new VbLabel(QStringLiteral("总量:"), Frame4);
    Combo1 = new VbCombo(true, Frame4);
    Combo1->addItems(calc::totalItems());
    Command4 = new VbButton(QString(), Frame4);
    Label5[1] = new VbLabel(QStringLiteral("精度:"), Frame4);
    Combo2 = new VbCombo(true, Frame4);
    Combo2->addItems(calc::precisionItems());
    Command2 = new VbButton(QStringLiteral("计算配方(&C)"), Frame4);
    Frame4->setVisible(false);

    makeResultLines(layout_.waikuang, Label6, wucha);
    Command3 = makeProgressPanel(layout_.waikuang, Picture1_jisuan, Label1_jisuan, Command1_jisuan);

    connect(Check2, &VbCheck::click, this, [this] { Check2_Click(); });
    connect(Check3, &VbCheck::click, this, [this] { Check3_Click(); });
    connect(Combo1, &VbCombo::click, this, [this] { Combo1_Click(); });
    // Combo2 (the precision) is a list without typing: it has no Change, so choosing a
    // precision leaves an open pick list alone.
    connect(Frame4, &VbFrame::click, this, [this] { Frame4_Click(); });
    for (int i = 0; i < int(Label5.size()); ++i)
        connect(Label5[std::size_t(i)], &VbLabel::click, this, [this, i] { Label5_Click(i); });
    installCalculation();
    installStopKey();

    calculation_ = std::make_unique<CalculationStrip>(this, layout_.waikuang, state_, binder(), *sheetFormat_,
                                                      *pickLists_, busyDoors(), CalculationStrip::Doors{});
    calculation_->legacy_ = this;
}

void Form1::aliasCalculationStrip() {}

VbFrame* CalculationStrip::Frame4() const { return legacy_->controls().Frame4; }
VbCheck* CalculationStrip::Check2() const { return legacy_->controls().Check2; }
VbCheck* CalculationStrip::Check3() const { return legacy_->controls().Check3; }
VbCheck* CalculationStrip::Check4() const { return legacy_->controls().Check4; }
VbCheck* CalculationStrip::Check5() const { return legacy_->controls().Check5; }
VbCombo* CalculationStrip::Combo1() const { return legacy_->controls().Combo1; }
VbCombo* CalculationStrip::Combo2() const { return legacy_->controls().Combo2; }
VbButton* CalculationStrip::Command2() const { return legacy_->controls().Command2; }
VbButton* CalculationStrip::Command4() const { return legacy_->controls().Command4; }
const std::array<VbLabel*, 2>& CalculationStrip::Label5() const { return legacy_->controls().Label5; }
const std::array<VbLabel*, 8>& CalculationStrip::Label6() const { return legacy_->controls().Label6; }
const std::array<VbLabel*, 3>& CalculationStrip::wucha() const { return legacy_->controls().wucha; }
VbButton* CalculationStrip::Command3() const { return legacy_->controls().Command3; }
QFrame* CalculationStrip::Picture1_jisuan() const { return legacy_->controls().Picture1_jisuan; }
const std::array<VbLabel*, 2>& CalculationStrip::Label1_jisuan() const { return legacy_->controls().Label1_jisuan; }
VbButton* CalculationStrip::Command1_jisuan() const { return legacy_->controls().Command1_jisuan; }
VbFrame* CalculationStrip::Frame5() const { return legacy_->controls().Frame5; }
const std::array<std::map<QString, std::shared_ptr<cToolTip>>, 5>& CalculationStrip::tishijihe() const
{
    return legacy_->controls().tishijihe;
}

void CalculationStrip::jisuanpeifang_Click() { legacy_->jisuanpeifang_Click(); }
void CalculationStrip::Command2_Click() { legacy_->Command2_Click(); }
void CalculationStrip::Command1_jisuan_Click() { legacy_->Command1_jisuan_Click(); }
void CalculationStrip::quzheng_Click(int item) { legacy_->quzheng_Click(item); }
bool CalculationStrip::calculationBusy() const { return legacy_->calculationBusy(); }
void CalculationStrip::Form_KeyPress(int& keyAscii) { legacy_->Form_KeyPress(keyAscii); }
void CalculationStrip::Check5_Click() { legacy_->Check5_Click(); }
void CalculationStrip::Check2_Click() { legacy_->Check2_Click(); }
void CalculationStrip::Check3_Click() { legacy_->Check3_Click(); }
void CalculationStrip::Combo1_Click() { legacy_->Combo1_Click(); }
void CalculationStrip::Frame4_Click() { legacy_->Frame4_Click(); }
void CalculationStrip::Label5_Click(int index) { legacy_->Label5_Click(index); }
void CalculationStrip::Command4_Click() { legacy_->Command4_Click(); }
void CalculationStrip::toggleDeviations() { legacy_->toggleDeviations(); }
void CalculationStrip::showResultLines(const std::array<QString, 3>& lines) { legacy_->showResultLines(lines); }

void CalculationStrip::showEditState(bool editing)
{
    Frame4()->setVisible(editing);
    for (VbLabel* l : Label6())
        l->setVisible(editing);
}

void CalculationStrip::showCalculationCommand(const CalculationCommand& command)
{
    Command2()->setEnabled(command.enabled);
    if (Command2()->text() != command.buttonCaption)
        Command2()->setText(command.buttonCaption);
}

void CalculationStrip::setTotal(const QString& total) { Combo1()->setText(total); }
QPoint CalculationStrip::place() const { return Frame4()->pos(); }
void CalculationStrip::atLoad() { legacy_->stripAtLoad(); }
void CalculationStrip::attachOptionTooltips() { legacy_->attachOptionTooltips(); }
void CalculationStrip::clearTips() { legacy_->clearTips(); }

}  // namespace talvenor
