// The sheet's controls: its boxes with their display labels, the row ticks, the captions,
// the loss ratio, the reviewer's box and the remarks panel; the boxes and display labels by
// name, and the sheet's title.
#include "record/window/sheet.h"

#include "platform/fonts.h"
#include "platform/twips.h"
#include "record/sheet_layout.h"
#include "record/window/sheet_binder.h"
#include "record/window/sheet_controls.h"

#include <algorithm>

namespace talvenor {

namespace {

// Every box of the sheet's layout with its overlay label. The labels come first, so the
// boxes lie above them when shown. A box too small for the design font takes a smaller
// size at which its characters and its widest entry fit; its label shows the same font, so
// the sheet reads the same in both states.
void makeSheetBoxes(QWidget* sheet, std::map<QString, TextBox*>& boxes, std::map<QString, VbLabel*>& overlays)
{
    const QFont boxFont = designFont(kSongti, 10.5);
    for (const SheetBox& b : sheetBoxes()) {
        auto* lab = new VbLabel(QString(), sheet);
        lab->setObjectName("Lab_" + boxName(b.field, b.index));
        placeTwips(lab, b.left, b.top, b.width, b.height);
        overlays[boxName(b.field, b.index)] = lab;
    }
    for (const SheetBox& b : sheetBoxes()) {
        auto* t = new TextBox(sheet);
        t->setObjectName(boxName(b.field, b.index));
        t->setFont(boxFont);
        t->setCharLimit(b.chars);
        t->setTextMargins(0, 0, 0, 0);
        t->setFrameStyleSheet(kBoxFrame);
        placeTwips(t, b.left, b.top, b.width, b.height);
        fitToBox(t, b.chars);
        overlays[boxName(b.field, b.index)]->setFont(t->designFont());
        t->setVisible(false);
        t->setEnabled(false);
        boxes[boxName(b.field, b.index)] = t;
    }
}

// The loss ratio of the cost after loss: 0.5 to 9.0 in halves, 4.0 at first.
VbCombo* makeLossRatio(QWidget* sheet)
{
    auto* c = new VbCombo(true, sheet);
    c->setObjectName(QStringLiteral("Combo3"));
    for (int i = 1; i <= 18; ++i) c->addItem(QString::number(i * 0.5, 'f', 1));
    c->setText(QStringLiteral("4.0"));
    c->setFont(designFont(kSongti, 9));
    c->setToolTip(QString::fromUtf8(kCostAfterLossTip));
    c->setEnabled(false);
    placeTwips(c, 5700, 8000, 855, 300);
    return c;
}

// The reviewer's box, never enabled: its text stays readable on the disabled background.
TextBox* makeReviewerBox(QWidget* sheet)
{
    auto* t = new TextBox(sheet);
    t->setObjectName(QStringLiteral("shenghai"));
    t->setFont(designFont(kSongti, 10.5));
    t->setEnabled(false);
    QPalette p = t->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, disabledTextOn(p.color(QPalette::Disabled, QPalette::Base)));
    t->setPalette(p);
    placeTwips(t, 2100, 8760, 855, 255);
    return t;
}

// The remarks panel with its box (laid over the lab-correction panel at start-up). Its
// caption, in the form's font, stands in the frame's top edge above the box, which begins
// one line of that font below the frame's top; the frame line runs through its middle.
VbFrame* makeRemarksPanel(QWidget* sheet, MemoBox*& text)
{
    auto* frame = new VbFrame(QStringLiteral("备注内容"), sheet);
    frame->setObjectName(QStringLiteral("Frame2"));
    frame->setFont(designFont(kSongti, 9));
    frame->setStyleSheet(QStringLiteral(
        "QGroupBox#Frame2 { border: 1px solid #a0a0a0; border-radius: 2px; margin-top: 6px; }"
        " QGroupBox#Frame2::title { subcontrol-origin: border; subcontrol-position: top left;"
        " left: 6px; top: -6px; padding: 0px 1px; }"));
    placeTwips(frame, 8940, 2100, 4635, 2535);
    text = new MemoBox(frame);
    text->setObjectName(QStringLiteral("beizhu_Text"));
    text->setFont(designFont(kSongti, 10.5));
    placeTwips(text, 60, 180, 4500, 2295);
    text->setEnabled(false);
    return frame;
}

}  // namespace

Sheet::Sheet(QWidget* sheetFrame, AppState& state, BusyDoors busy, Doors doors)
    : state_(state), busy_(std::move(busy)), doors_(std::move(doors))
{
    makeSheetBoxes(sheetFrame, boxes_, overlays_);
#define TALVENOR_BIND_SINGLE(name) name##_ = box(#name); Lab_##name##_ = overlay(#name);
    TALVENOR_SINGLE_BOXES(TALVENOR_BIND_SINGLE)
#undef TALVENOR_BIND_SINGLE
#define TALVENOR_BIND_ROW(name, rows) \
    for (int i = 0; i < rows; ++i) { name##_[i] = box(#name, i); Lab_##name##_[i] = overlay(#name, i); }
#define TALVENOR_BIND_ROW10(name) TALVENOR_BIND_ROW(name, 10)
#define TALVENOR_BIND_ROW11(name) TALVENOR_BIND_ROW(name, 11)
    TALVENOR_ROW_ARRAYS_10(TALVENOR_BIND_ROW10)
    TALVENOR_ROW_ARRAYS_11(TALVENOR_BIND_ROW11)
    TALVENOR_BIND_ROW(huayan, 6)
#undef TALVENOR_BIND_ROW10
#undef TALVENOR_BIND_ROW11
#undef TALVENOR_BIND_ROW

    // The row ticks, left of the rows; the first stands a little higher.
    for (int i = 0; i < 10; ++i) {
        Check1_[i] = new VbCheck(QString(), sheetFrame);
        Check1_[i]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        if (i == 0) placeTwips(Check1_[i], 60, 1620, 195, 315);
        else placeTwips(Check1_[i], 60, 1680 + 360 * i, 195, 255);
        Check1_[i]->setVisible(false);
    }

    for (const Caption& c : sheetCaptions()) Label1_[c.index] = makeCaption(sheetFrame, c);
    Label1_[30]->setCursor(Qt::PointingHandCursor);
    for (int i : {14, 19, 28, 33}) Label1_[i]->setToolTip(QStringLiteral("N+P2O5+K2O"));
    Label1_[57]->setToolTip(QStringLiteral("N、P2O5、K2O平均升损率"));
    Label1_[16]->setToolTip(QStringLiteral("正数表示养分会增加，负数表示养分会减少"));

    Combo3_ = makeLossRatio(sheetFrame);
    shenghai_ = makeReviewerBox(sheetFrame);

    Frame2_ = makeRemarksPanel(sheetFrame, beizhu_Text_);

    for (int i = 0; i < 10; ++i)
        QObject::connect(Check1_[i], &VbCheck::click, Check1_[i], [this, i] { Check1_Click(i); });
    QObject::connect(beizhu_Text_, &MemoBox::keyDown, beizhu_Text_, [this](int& k, int s) { beizhu_Text_KeyDown(k, s); });

    binder_ = std::make_unique<SheetBinder>(*this);
}

Sheet::~Sheet() = default;

#define TALVENOR_SHEET_SINGLE(name)                                     \
    TextBox* Sheet::name() const { return name##_; }                    \
    VbLabel* Sheet::Lab_##name() const { return Lab_##name##_; }
TALVENOR_SINGLE_BOXES(TALVENOR_SHEET_SINGLE)
#undef TALVENOR_SHEET_SINGLE
#define TALVENOR_SHEET_ROW(name, rows)                                                       \
    const std::array<TextBox*, rows>& Sheet::name() const { return name##_; }                \
    const std::array<VbLabel*, rows>& Sheet::Lab_##name() const { return Lab_##name##_; }
#define TALVENOR_SHEET_ROW10(name) TALVENOR_SHEET_ROW(name, 10)
#define TALVENOR_SHEET_ROW11(name) TALVENOR_SHEET_ROW(name, 11)
TALVENOR_ROW_ARRAYS_10(TALVENOR_SHEET_ROW10)
TALVENOR_ROW_ARRAYS_11(TALVENOR_SHEET_ROW11)
TALVENOR_SHEET_ROW(huayan, 6)
#undef TALVENOR_SHEET_ROW10
#undef TALVENOR_SHEET_ROW11
#undef TALVENOR_SHEET_ROW
const std::array<VbCheck*, 10>& Sheet::Check1() const { return Check1_; }
TextBox* Sheet::shenghai() const { return shenghai_; }
VbCombo* Sheet::Combo3() const { return Combo3_; }
const std::array<VbLabel*, 80>& Sheet::Label1() const { return Label1_; }
VbFrame* Sheet::Frame2() const { return Frame2_; }
MemoBox* Sheet::beizhu_Text() const { return beizhu_Text_; }

const SheetBinder& Sheet::binder() const { return *binder_; }

TextBox* Sheet::box(const QString& field, int index) const
{
    auto it = boxes_.find(boxName(field, index));
    return it == boxes_.end() ? nullptr : it->second;
}

VbLabel* Sheet::overlay(const QString& field, int index) const
{
    auto it = overlays_.find(boxName(field, index));
    return it == overlays_.end() ? nullptr : it->second;
}

const std::map<QString, VbLabel*>& Sheet::overlays() const { return overlays_; }

void Sheet::adoptPanel(const std::vector<TextBox*>& boxes, const std::array<VbLabel*, 6>& captions)
{
    for (TextBox* b : boxes)
        boxes_[b->objectName()] = b;
    for (std::size_t i = 0; i < captions.size(); ++i)
        Label1_[34 + i] = captions[i];
    // A read before the panel was made must not leave its fields without their boxes.
    binder_->forget();
}

void Sheet::setCompanyName(const QString& name)
{
    state_.companyName = name;
    showTitle(name);
}

void Sheet::showTitle(const QString& name)
{
    // The title's label begins left of the menu bar's right end: a name too long to stand
    // centred right of the bar at the title's size takes a smaller size of the same face.
    VbLabel* title = Label1_[0];
    title->setText(name);
    const Caption& design = *findCaption(0);
    const QRect r = title->geometry();
    const QRect bar = doors_.menuBar();
    const int clearFrom = bar.intersects(r) ? std::max(r.left(), bar.right() + 1) : r.left();
    const int clear = 2 * std::min(r.center().x() - clearFrom, r.right() - r.center().x());
    title->setFont(fontToFit(designFont(kSongti, design.points, design.bold), r.height(), clear, name));
}

}  // namespace talvenor
