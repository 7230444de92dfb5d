// The lab-result correction panel Frame1: opened and closed from 工具, its label-buttons
// compute the loss rates and design contents and copy them into the sheet, and a
// label-button lights up under the pointer until the pointer crosses the panel again.
#include "calculation/window/lab_panel.h"

#include "calculation/lab_correction.h"
#include "display/window/sheet_format.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_event_hook.h"
#include "record/handler_guard.h"
#include "record/sheet_layout.h"
#include "record/window/pick_lists.h"
#include "record/window/sheet.h"
#include "record/window/sheet_binder.h"
#include "record/window/sheet_controls.h"

#include <QMouseEvent>

#include <map>
#include <span>
#include <vector>

namespace talvenor {

namespace {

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
// The panel's boxes in their tab order, under the columns N, P2O5, K2O and organic matter.
// The standard and design rows are copies the user does not type into; the margins have a
// value at first.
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

// The panel's label-buttons, left to right; the two that write the sheet are on only while
// the sheet is in edit state.
struct LabelButton {
    const char* text;
    bool alwaysEnabled;
};
const LabelButton kLabPanelButtons[] = {{"计算", true}, {"使用含量", false}, {"使用升损", false}, {"关闭", true}};

}  // namespace

LabPanel::LabPanel(QWidget* sheetFrame, AppState& state, const SheetBinder& binder, Sheet& sheet, SheetFormat& format,
                   PickLists& pickLists, Doors doors)
    : state_(state), binder_(binder), sheet_(sheet), format_(format), pickLists_(pickLists), doors_(std::move(doors))
{
    makeControls(sheetFrame);
    connectControls();
    Frame1_MouseMove();
}

LabPanel::~LabPanel() = default;

VbFrame* LabPanel::Frame1() const { return Frame1_; }
#define TALVENOR_LAB_PANEL_BOX(name) TextBox* LabPanel::name() const { return name##_; }
TALVENOR_PANEL_BOXES(TALVENOR_LAB_PANEL_BOX)
#undef TALVENOR_LAB_PANEL_BOX
const std::array<VbLabel*, 4>& LabPanel::Frame1_Command1() const { return Frame1_Command1_; }
const std::array<QFrame*, 4>& LabPanel::Shape1() const { return Shape1_; }

void LabPanel::makeControls(QWidget* sheetFrame)
{
    // Its caption names the four columns above their boxes.
    Frame1_ = new VbFrame(QStringLiteral("配方化验校正  N ：P2O5 ：K2O ：有机质"), sheetFrame);
    placeTwips(Frame1_, 10500, 5820, 4635, 2535);
    Frame1_->setVisible(false);
    // The captions of its six rows.
    std::array<VbLabel*, 6> captions{};
    const std::span<const Caption> rows = labPanelCaptions();
    for (std::size_t i = 0; i < captions.size(); ++i)
        captions[i] = makeCaption(Frame1_, rows[i]);
    std::vector<TextBox*> boxes;
    std::map<QString, TextBox*> byName;
    for (const PanelBox& b : kLabPanelBoxes) {
        boxes.push_back(makePanelBox(Frame1_, b));
        byName[boxes.back()->objectName()] = boxes.back();
    }
#define TALVENOR_BIND_PANEL(name) name##_ = byName.at(QStringLiteral(#name));
    TALVENOR_PANEL_BOXES(TALVENOR_BIND_PANEL)
#undef TALVENOR_BIND_PANEL
    sheet_.adoptPanel(boxes, captions);
    // Label-buttons, each framed by an outline drawn behind it: orange text in a blue frame
    // (the highlight turns them red and magenta).
    for (std::size_t i = 0; i < Frame1_Command1_.size(); ++i) {
        const int left = 480 + 1020 * int(i);
        Shape1_[i] = new QFrame(Frame1_);
        Shape1_[i]->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        Shape1_[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeTwips(Shape1_[i], left, 2100, 915, 315);
        Frame1_Command1_[i] = makeCaption(Frame1_, {-1, kLabPanelButtons[i].text, left, 2130, 915});
        Frame1_Command1_[i]->setAlignment(Qt::AlignCenter);
        Frame1_Command1_[i]->setCursor(Qt::PointingHandCursor);
        Frame1_Command1_[i]->setMouseTracking(true);
        if (!buttonEnabled(i, state_.editing))
            Frame1_Command1_[i]->setEnabled(false);
    }
}

void LabPanel::connectControls()
{
    QObject::connect(Frame1_, &VbFrame::click, Frame1_, [this] { Frame1_Click(); });
    // The panel's label-buttons and their highlight; the panel keeps the moves over it to
    // itself, so the sheet behind it never sees them.
    for (std::size_t i = 0; i < Frame1_Command1_.size(); ++i) {
        VbLabel* button = Frame1_Command1_[i];
        QObject::connect(button, &VbLabel::click, button, [this, i] { Frame1_Command1_Click(int(i)); });
        onEvent(button, QEvent::MouseMove, [this, i](QEvent*) {
            if (buttonEnabled(i, state_.editing))
                Frame1_Command1_MouseMove(int(i));
        });
    }
    Frame1_->setMouseTracking(true);
    Frame1_->setAttribute(Qt::WA_NoMousePropagation);
    onEvent(Frame1_, QEvent::MouseMove, [this](QEvent* e) {
        // Over its background, or a label-button that is disabled: the platform gives no
        // mouse moves to a disabled control, whichever child the pointer is over.
        const QWidget* under = Frame1_->childAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (!under || !under->isEnabled())
            Frame1_MouseMove();
    });
}

bool LabPanel::buttonEnabled(std::size_t index, bool editing)
{
    return kLabPanelButtons[index].alwaysEnabled || editing;
}

void LabPanel::paintButton(std::size_t index, bool lit)
{
    paintLabelButton(Frame1_Command1_.at(index), Shape1_.at(index), bgr(lit ? 0xFF : 0x80FF),
                     bgr(lit ? 0xFF00FF : 0xFF0000), QStringLiteral("transparent"));
}

void LabPanel::shejihanliang_Click()
{
    runHandler(QStringLiteral("shejihanliang_Click()错误,错误号:"), [&] {
        // Opening the panel closes the remarks' item.
        if (state_.toggleLabCorrection() == OpenPanel::LabCorrection)
            binder_.write(calc::withLabPanelFilled(binder_.read()));
        doors_.panelsChanged();
    });
}

void LabPanel::Frame1_Command1_Click(int index)
{
    // A pass that cannot format the sheet has said so; the button does nothing more.
    if (!format_.geshihuashuzi_Click())
        return;
    switch (index) {
    case 0: {
        SheetValue sheet = binder_.read();
        calc::LabCorrection outcome{};
        try {
            outcome = calc::computeLabCorrection(sheet);
        } catch (const vb::Error& e) {
            // What was worked out before the failure is shown.
            binder_.write(sheet);
            if (e.number == vb::kDivisionByZero || e.number == vb::kOverflow)
                msgBox(QStringLiteral("配方化验校正计算_出现除数为零!请检查..."));
            else
                msgBox(QStringLiteral("配方化验校正计算_出现错误!错误号:%1,请检查...").arg(e.number));
            return;
        }
        binder_.write(sheet);
        if (outcome == calc::LabCorrection::NoStandard) {
            msgBox(QStringLiteral("主窗口复混肥标准养分含量比没有数值!") + QChar(13) + QStringLiteral("设计养分不能计算!"));
            return;
        }
        format_.geshihuashuzi_Click();
        break;
    }
    case 1:
        binder_.write(calc::withProposedDesign(binder_.read()));
        format_.geshihuashuzi_Click();
        break;
    case 2:
        binder_.write(calc::withProposedLossRates(binder_.read()));
        format_.geshihuashuzi_Click();
        break;
    case 3:
        state_.closeLabCorrection();
        doors_.panelsChanged();
        break;
    default:
        break;
    }
}

void LabPanel::Frame1_Command1_MouseMove(int index)
{
    runHandler(QStringLiteral("Frame1_Command1_MouseMove错误,错误号:"), [&] { paintButton(std::size_t(index), true); });
}

void LabPanel::Frame1_MouseMove()
{
    runHandler(QStringLiteral("Frame1_MouseMove错误,错误号:"), [&] {
        for (std::size_t i = 0; i < Frame1_Command1_.size(); ++i)
            paintButton(i, false);
    });
}

void LabPanel::Frame1_Click()
{
    runHandler(QStringLiteral("Frame1_Click()错误,错误号:"), [&] { pickLists_.hideAll(); });
}

void LabPanel::showEditState(bool editing)
{
    for (std::size_t i = 0; i < Frame1_Command1_.size(); ++i)
        Frame1_Command1_[i]->setEnabled(buttonEnabled(i, editing));
}

void LabPanel::showOpenPanel() { Frame1_->setVisible(state_.openPanel == OpenPanel::LabCorrection); }
QPoint LabPanel::place() const { return Frame1_->pos(); }

}  // namespace talvenor
