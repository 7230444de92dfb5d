// The lab panel's part while its code lives in the main window: the main window makes the
// panel's controls, its boxes and row captions join the sheet's, and the part's functions
// forward to the main window's.
#include "app/window/form1.h"

#include "platform/twips.h"
#include "platform/window/ui_event_hook.h"
#include "record/window/sheet_controls.h"

#include <QMouseEvent>

namespace talvenor {

namespace {

// The lab-result correction panel: the captions of its six rows, then its boxes in their
// tab order, under the columns N, P2O5, K2O and organic matter. The standard and design
// rows are copies the user does not type into; the margins have a value at first.
const Caption kLabPanelCaptions[] = {
    {34, "1.标准含量(%):", 60, 300, 2100},  {35, "2.增加含量(%):", 60, 600, 2100},
    {36, "3.实际投入(%):", 60, 900, 2100},  {37, "4.化验结果(%):", 60, 1200, 2100},
    {38, "5.设计养分(%):", 60, 1500, 2100}, {39, "6.设计升损(%):", 60, 1800, 2100},
};
const int kLabPanelColumnLeft[4] = {2220, 2820, 3420, 4020};
// A box of the panel: its name, column and top, whether the user types into it, its width,
// character limit and first text.
struct PanelBox {
    const char* name;
    int column, top;
    bool typed = true;
    int width = 555, chars = 4;
    const char* text = "";
};
const PanelBox kLabPanelBoxes[] = {
    {"Frame1_biaon", 0, 300, false},        {"Frame1_biaop2o5", 1, 300, false},
    {"Frame1_biaok2o", 2, 300, false},      {"Frame1_biaoyoujizhi", 3, 300, false},
    {"Frame1_baoxianzhi", 0, 600, true, 735, 6, "   0.2"},
    {"Frame1_baoxianzhi_youjizhi", 3, 600, true, 555, 6, " 0.1"},
    {"Frame1_shin", 0, 900},                {"Frame1_ship2o5", 1, 900},
    {"Frame1_shik2o", 2, 900},              {"Frame1_shiyoujizhi", 3, 900},
    {"Frame1_huayann", 0, 1200},            {"Frame1_huayanp2o5", 1, 1200},
    {"Frame1_huayank2o", 2, 1200},          {"Frame1_huayanyoujizhi", 3, 1200},
    {"Frame1_shejin", 0, 1500, false},      {"Frame1_shejip2o5", 1, 1500, false},
    {"Frame1_shejik2o", 2, 1500, false},    {"Frame1_shejiyoujizhi", 3, 1500, false},
    {"Frame1_shejishengsunlvn", 0, 1800, false},   {"Frame1_shejishengsunlvp2o5", 1, 1800, false},
    {"Frame1_shejishengsunlvk2o", 2, 1800, false}, {"Frame1_shejishengsunlvyoujizhi", 3, 1800, false},
};

TextBox* makePanelBox(QWidget* panel, const PanelBox& b)
{
    auto* t = new TextBox(panel);
    t->setObjectName(QString::fromLatin1(b.name));
    t->setFont(designFont(kSongti, 10.5));
    t->setCharLimit(b.chars);
    t->setFrameStyleSheet(kBoxFrame);
    placeTwips(t, kLabPanelColumnLeft[b.column], b.top, b.width, 255);
    // A box with a first text is as wide as that text (the organic matter's margin is
    // narrower than its limit); the others as their limit.
    fitToBox(t, *b.text ? int(QString::fromUtf8(b.text).size()) : b.chars);
    if (*b.text) t->setText(QString::fromUtf8(b.text));
    if (!b.typed) t->setEnabled(false);
    return t;
}

// The panel's label-buttons, left to right; the two that write the sheet are off until the
// sheet is in edit state.
struct LabelButton {
    const char* text;
    bool enabled;
};
const LabelButton kLabPanelButtons[] = {{"计算", true}, {"使用含量", false}, {"使用升损", false}, {"关闭", true}};

}  // namespace

void Form1::makeLabPanel()
{
    // Its caption names the four columns above their boxes.
    Frame1 = new VbFrame(QStringLiteral("配方化验校正  N ：P2O5 ：K2O ：有机质"), layout_.waikuang);
    placeTwips(Frame1, 10500, 5820, 4635, 2535);
    Frame1->setVisible(false);
    std::array<VbLabel*, 6> captions{};
    for (std::size_t i = 0; i < captions.size(); ++i) captions[i] = makeCaption(Frame1, kLabPanelCaptions[i]);
    std::vector<TextBox*> boxes;
    std::map<QString, TextBox*> byName;
    for (const PanelBox& b : kLabPanelBoxes) {
        boxes.push_back(makePanelBox(Frame1, b));
        byName[boxes.back()->objectName()] = boxes.back();
    }
#define TALVENOR_BIND_PANEL(name) name = byName.at(QStringLiteral(#name));
    TALVENOR_PANEL_BOXES(TALVENOR_BIND_PANEL)
#undef TALVENOR_BIND_PANEL
    sheet_->adoptPanel(boxes, captions);
    // Label-buttons, each framed by an outline drawn behind it: orange text in a blue frame
    // (the highlight of the lab-correction code turns them red and magenta).
    for (int i = 0; i < 4; ++i) {
        Shape1[i] = new QFrame(Frame1);
        Shape1[i]->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        Shape1[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeTwips(Shape1[i], 480 + 1020 * i, 2100, 915, 315);
        Frame1_Command1[i] = makeCaption(Frame1, {-1, kLabPanelButtons[i].text, 480 + 1020 * i, 2130, 915});
        Frame1_Command1[i]->setAlignment(Qt::AlignCenter);
        Frame1_Command1[i]->setCursor(Qt::PointingHandCursor);
        Frame1_Command1[i]->setMouseTracking(true);
        if (!kLabPanelButtons[i].enabled) Frame1_Command1[i]->setEnabled(false);
    }

    connect(Frame1, &VbFrame::click, this, [this] { Frame1_Click(); });
    // The panel's label-buttons and their highlight; the panel keeps the moves over it to
    // itself, so the sheet behind it never sees them.
    for (int i = 0; i < int(Frame1_Command1.size()); ++i) {
        VbLabel* button = Frame1_Command1[std::size_t(i)];
        connect(button, &VbLabel::click, this, [this, i] { Frame1_Command1_Click(i); });
        onEvent(button, QEvent::MouseMove, [this, button, i](QEvent*) {
            if (button->isEnabled())
                Frame1_Command1_MouseMove(i);
        });
    }
    Frame1->setMouseTracking(true);
    Frame1->setAttribute(Qt::WA_NoMousePropagation);
    onEvent(Frame1, QEvent::MouseMove, [this](QEvent* e) {
        // Over its background, or a label-button that is disabled and so takes no moves.
        const QWidget* under = Frame1->childAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (!under || !under->isEnabled())
            Frame1_MouseMove();
    });
    Frame1_MouseMove();

    labPanel_ = std::make_unique<LabPanel>(layout_.waikuang, state_, binder(), *sheet_, *sheetFormat_, *pickLists_,
                                           LabPanel::Doors{});
    labPanel_->legacy_ = this;
}

void Form1::aliasLabPanel() {}

VbFrame* LabPanel::Frame1() const { return legacy_->controls().Frame1; }
#define TALVENOR_LAB_PANEL_BOX(name) TextBox* LabPanel::name() const { return legacy_->controls().name; }
TALVENOR_PANEL_BOXES(TALVENOR_LAB_PANEL_BOX)
#undef TALVENOR_LAB_PANEL_BOX
const std::array<VbLabel*, 4>& LabPanel::Frame1_Command1() const { return legacy_->controls().Frame1_Command1; }
const std::array<QFrame*, 4>& LabPanel::Shape1() const { return legacy_->controls().Shape1; }

void LabPanel::shejihanliang_Click() { legacy_->shejihanliang_Click(); }
void LabPanel::Frame1_Command1_Click(int index) { legacy_->Frame1_Command1_Click(index); }
void LabPanel::Frame1_Command1_MouseMove(int index) { legacy_->Frame1_Command1_MouseMove(index); }
void LabPanel::Frame1_MouseMove() { legacy_->Frame1_MouseMove(); }
void LabPanel::Frame1_Click() { legacy_->Frame1_Click(); }

void LabPanel::showEditState(bool editing)
{
    Frame1_Command1()[1]->setEnabled(editing);
    Frame1_Command1()[2]->setEnabled(editing);
}

void LabPanel::showOpenPanel() { Frame1()->setVisible(state_.openPanel == OpenPanel::LabCorrection); }
QPoint LabPanel::place() const { return Frame1()->pos(); }

}  // namespace talvenor
