// The sheet's controls: its boxes with their display labels, the row ticks, the captions,
// the loss ratio, the reviewer's box and the remarks panel; the boxes and display labels by
// name, and the sheet's title.
#include "app/window/form1.h"

#include "platform/twips.h"
#include "record/sheet_layout.h"
#include "record/window/sheet_controls.h"

#include <algorithm>

namespace talvenor {

namespace {

// The sheet's fixed texts, then the ": " between the N, P2O5 and K2O boxes of the five
// content rows and last the title, which shows the company name in red.
const Caption kCaptions[] = {
    {1, "复混肥名称:", 360, 990, 1400},     {2, "编号:", 12480, 990, 600},
    {3, " 原料名称", 360, 1380, 1035},      {4, "产  地", 1500, 1380, 855},
    {12, "数  量", 2460, 1380, 735},        {5, "  N%", 3360, 1380, 735},
    {11, "P2O5%", 4260, 1380, 735},         {10, " K2O%", 5160, 1380, 735},
    {63, "有机质%", 6060, 1380, 975},       {8, "H2O%", 7200, 1380, 735},
    {61, "单价(元/吨)", 8220, 1380, 1200},  {23, " 化验单号", 9480, 1380, 1095},
    {9, "存放位置", 10920, 1380, 1035},     {76, "氯离子%", 12300, 1380, 1000},
    {77, "其他养分%", 13440, 1380, 1100},   {7, "化验结果", 14580, 1380, 1000},
    {59, "N%", 14640, 1800, 555},           {48, "P2O5%", 14640, 2520, 700},
    {55, "K2O%", 14640, 3240, 555},         {50, "有机质%", 14640, 3960, 900},
    {49, "H2O%", 14640, 4680, 700},         {6, "     合      计", 360, 5280, 2000},
    {18, "1.标准养分含量比(%):", 360, 5880, 2350}, {30, "2.设计养分含量比(%):", 360, 6240, 2350},
    {16, "3.设计养分升损率(%):", 360, 6600, 2350}, {15, "4.实际投入含量比(%):", 360, 6960, 2350},
    {29, "5.实际水分(%):", 360, 7320, 2350},       {51, "6.成品理论含量比(%):", 360, 7680, 2350},
    {62, "7.原料投入成本(元/吨):", 360, 8040, 3000},
    {74, "原料按", 4920, 8040, 700},        {75, "% 损耗后成本(元/吨):", 6600, 8040, 2400},
    {33, "标准总养分(%):", 4920, 5880, 1600}, {14, "设计总养分(%):", 4920, 6240, 1600},
    {57, "平均升损率(%):", 4920, 6600, 1600}, {19, "投入总养分(%):", 4920, 6960, 1600},
    {28, "成品总养分(%):", 4920, 7680, 1600}, {64, "标准有机质(%):", 7560, 5880, 1650},
    {65, "设计有机质(%):", 7560, 6240, 1650}, {68, "有机质升损(%):", 7560, 6600, 1650},
    {66, "投入有机质(%):", 7560, 6960, 1650}, {67, "成品有机质(%):", 7560, 7680, 1650},
    {78, "氯离子(%):", 5400, 7320, 1300},   {79, "其他养分(%):", 7560, 7320, 1650},
    {13, " 审   核:", 900, 8790, 1200},    {17, " 制   表:", 9360, 8790, 1200},
    {22, "年", 9780, 9210, 240},            {20, "月", 10620, 9210, 240},
    {21, "日", 11580, 9210, 240},
    {24, ": ", 3300, 5880, 240, 195},       {25, ": ", 4080, 5880, 240, 195},
    {26, ": ", 3300, 6240, 240, 195},       {27, ": ", 4080, 6240, 240, 195},
    {31, ": ", 3300, 6600, 240, 195},       {32, ": ", 4080, 6600, 240, 195},
    {52, ": ", 3300, 6960, 240, 195},       {53, ": ", 4080, 6960, 240, 195},
    {54, ": ", 3300, 7680, 240, 195},       {56, ": ", 4080, 7680, 240, 195},
    {0, "", 3000, 120, 9600, 480, 18, false, true, 0xFF},
};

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
        overlays[boxName(b.field, b.index)]->setFont(t->font());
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

Sheet::Sheet(QWidget*, AppState& state, BusyDoors busy, Doors doors)
    : state_(state), busy_(std::move(busy)), doors_(std::move(doors))
{
}

Sheet::~Sheet() = default;

void Form1::buildSheet()
{
    makeSheetBoxes(layout_.waikuang, boxes_, overlays_);
#define TALVENOR_BIND_SINGLE(name) name = box(#name); Lab_##name = overlay(#name);
    TALVENOR_SINGLE_BOXES(TALVENOR_BIND_SINGLE)
#undef TALVENOR_BIND_SINGLE
#define TALVENOR_BIND_ROW10(name) \
    for (int i = 0; i < 10; ++i) { name[i] = box(#name, i); Lab_##name[i] = overlay(#name, i); }
    TALVENOR_ROW_ARRAYS_10(TALVENOR_BIND_ROW10)
#undef TALVENOR_BIND_ROW10
#define TALVENOR_BIND_ROW11(name) \
    for (int i = 0; i < 11; ++i) { name[i] = box(#name, i); Lab_##name[i] = overlay(#name, i); }
    TALVENOR_ROW_ARRAYS_11(TALVENOR_BIND_ROW11)
#undef TALVENOR_BIND_ROW11
    for (int i = 0; i < 6; ++i) {
        huayan[i] = box("huayan", i);
        Lab_huayan[i] = overlay("huayan", i);
    }

    // The row ticks, left of the rows; the first stands a little higher.
    for (int i = 0; i < 10; ++i) {
        Check1[i] = new VbCheck(QString(), layout_.waikuang);
        Check1[i]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        if (i == 0) placeTwips(Check1[i], 60, 1620, 195, 315);
        else placeTwips(Check1[i], 60, 1680 + 360 * i, 195, 255);
        Check1[i]->setVisible(false);
    }

    for (const Caption& c : kCaptions) Label1[c.index] = makeCaption(layout_.waikuang, c);
    Label1[30]->setCursor(Qt::PointingHandCursor);
    for (int i : {14, 19, 28, 33}) Label1[i]->setToolTip(QStringLiteral("N+P2O5+K2O"));
    Label1[57]->setToolTip(QStringLiteral("N、P2O5、K2O平均升损率"));
    Label1[16]->setToolTip(QStringLiteral("正数表示养分会增加，负数表示养分会减少"));

    Combo3 = makeLossRatio(layout_.waikuang);
    if (Lab_shijiage2) Lab_shijiage2->setToolTip(QString::fromUtf8(kCostAfterLossTip));
    shenghai = makeReviewerBox(layout_.waikuang);

    Frame2 = makeRemarksPanel(layout_.waikuang, beizhu_Text);

    for (int i = 0; i < 10; ++i) connect(Check1[i], &VbCheck::click, this, [this, i] { Check1_Click(i); });
    connect(beizhu_Text, &MemoBox::keyDown, this, [this](int& k, int s) { beizhu_Text_KeyDown(k, s); });

}

TextBox* Form1::box(const QString& field, int index) const
{
    auto it = boxes_.find(boxName(field, index));
    return it == boxes_.end() ? nullptr : it->second;
}

VbLabel* Form1::overlay(const QString& field, int index) const
{
    auto it = overlays_.find(boxName(field, index));
    return it == overlays_.end() ? nullptr : it->second;
}

void Form1::setCompanyName(const QString& name)
{
    state_.companyName = name;
    showTitle(name);
}

void Form1::showTitle(const QString& name)
{
    // The title's label begins left of the menu bar's right end: a name too long to stand
    // centred right of the bar at the title's size takes a smaller size of the same face.
    VbLabel* title = Label1[0];
    title->setText(name);
    const Caption& design = *std::find_if(std::begin(kCaptions), std::end(kCaptions), [](const Caption& c) { return c.index == 0; });
    const QRect r = title->geometry();
    int bar = r.left();
    for (VbLabel* l : Lab_caidan)
        if (l && l->geometry().intersects(r)) bar = std::max(bar, l->geometry().right() + 1);
    const int clear = 2 * std::min(r.center().x() - bar, r.right() - r.center().x());
    title->setFont(fontToFit(designFont(kSongti, design.points, design.bold), r.height(), clear, name));
}

}  // namespace talvenor
