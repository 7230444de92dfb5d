// The sheet's part while its code lives in the main window: the main window makes the
// sheet's controls, and the part's functions forward to the main window's.
#include "app/window/form1.h"

#include "record/row_order.h"
#include "record/sheet_layout.h"
#include "record/window/sheet_binder.h"
#include "record/window/form1_sheet_input.h"
#include "record/window/sheet_controls.h"

namespace talvenor {

namespace {

// The sheet's fixed texts, then the ": " between the N, P2O5 and K2O boxes of the five
// content rows and last the title, which shows the company name.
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
    {0, "", 3000, 120, 9600, 480, 18, true, true},
};

// Every box of the sheet's layout with its overlay label. The labels come first, so the
// boxes lie above them when shown.
void makeSheetBoxes(QWidget* sheet, std::map<QString, TextBox*>& boxes, std::map<QString, VbLabel*>& overlays)
{
    const QFont boxFont = designFont(kSongti, 10.5);
    for (const SheetBox& b : sheetBoxes()) {
        auto* lab = new VbLabel(QString(), sheet);
        lab->setObjectName("Lab_" + boxName(b.field, b.index));
        lab->setFont(boxFont);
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

// The remarks panel with its box (laid over the lab-correction panel at start-up).
VbFrame* makeRemarksPanel(QWidget* sheet, MemoBox*& text)
{
    auto* frame = new VbFrame(QStringLiteral("备注内容"), sheet);
    placeTwips(frame, 8940, 2100, 4635, 2535);
    text = new MemoBox(frame);
    text->setObjectName(QStringLiteral("beizhu_Text"));
    text->setFont(designFont(kSongti, 10.5));
    placeTwips(text, 60, 180, 4500, 2295);
    text->setEnabled(false);
    return frame;
}

}  // namespace

void Form1::makeSheet()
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

    binder_ = std::make_shared<SheetBinder>(*this);
    sheet_ = std::make_unique<Sheet>(layout_.waikuang, state_, busyDoors(), Sheet::Doors{});
    sheet_->legacy_ = this;
}

void Form1::aliasSheet() {}

#define TALVENOR_SHEET_SINGLE(name)                                                    \
    TextBox* Sheet::name() const { return legacy_->controls().name; }                  \
    VbLabel* Sheet::Lab_##name() const { return legacy_->controls().Lab_##name; }
TALVENOR_SINGLE_BOXES(TALVENOR_SHEET_SINGLE)
#undef TALVENOR_SHEET_SINGLE
#define TALVENOR_SHEET_ROW(name, rows)                                                                         \
    const std::array<TextBox*, rows>& Sheet::name() const { return legacy_->controls().name; }                 \
    const std::array<VbLabel*, rows>& Sheet::Lab_##name() const { return legacy_->controls().Lab_##name; }
#define TALVENOR_SHEET_ROW10(name) TALVENOR_SHEET_ROW(name, 10)
#define TALVENOR_SHEET_ROW11(name) TALVENOR_SHEET_ROW(name, 11)
TALVENOR_ROW_ARRAYS_10(TALVENOR_SHEET_ROW10)
TALVENOR_ROW_ARRAYS_11(TALVENOR_SHEET_ROW11)
TALVENOR_SHEET_ROW(huayan, 6)
#undef TALVENOR_SHEET_ROW10
#undef TALVENOR_SHEET_ROW11
#undef TALVENOR_SHEET_ROW
const std::array<VbCheck*, 10>& Sheet::Check1() const { return legacy_->controls().Check1; }
TextBox* Sheet::shenghai() const { return legacy_->controls().shenghai; }
VbCombo* Sheet::Combo3() const { return legacy_->controls().Combo3; }
const std::array<VbLabel*, 80>& Sheet::Label1() const { return legacy_->controls().Label1; }
VbFrame* Sheet::Frame2() const { return legacy_->controls().Frame2; }
MemoBox* Sheet::beizhu_Text() const { return legacy_->controls().beizhu_Text; }

const SheetBinder& Sheet::binder() const { return legacy_->sheetBinder(); }
TextBox* Sheet::box(const QString& field, int index) const { return legacy_->box(field, index); }
VbLabel* Sheet::overlay(const QString& field, int index) const { return legacy_->overlay(field, index); }
const std::map<QString, VbLabel*>& Sheet::overlays() const { return legacy_->overlays_; }

void Sheet::adoptPanel(const std::vector<TextBox*>& boxes, const std::array<VbLabel*, 6>& captions)
{
    for (TextBox* b : boxes)
        legacy_->boxes_[b->objectName()] = b;
    for (std::size_t i = 0; i < captions.size(); ++i)
        legacy_->controls().Label1[34 + i] = captions[i];
}

void Sheet::nengfoubianji(bool k) { legacy_->nengfoubianji(k); }
void Sheet::Check1_Click(int index) { legacy_->Check1_Click(index); }
void Sheet::beizhu_Click() { legacy_->beizhu_Click(); }
void Sheet::beizhu_Text_KeyDown(int& keyCode, int shift) { legacy_->beizhu_Text_KeyDown(keyCode, shift); }

void Sheet::openRemarks()
{
    if (state_.openPanel != OpenPanel::Remarks)
        state_.toggleRemarks();
    legacy_->showStateCaptions();
    legacy_->controls().Frame2->setVisible(true);
    legacy_->controls().Frame1->setVisible(false);
}

void Sheet::showOpenPanel() { legacy_->controls().Frame2->setVisible(state_.openPanel == OpenPanel::Remarks); }
void Sheet::moveRemarksTo(QPoint at) { legacy_->controls().Frame2->move(at); }
void Sheet::setCompanyName(const QString& name) { legacy_->setCompanyName(name); }

void Sheet::zifuchangdukongzhi(int anjianma) { legacy_->zifuchangdukongzhi(anjianma); }
void Sheet::hanzixiangzuidachangdu() { legacy_->hanzixiangzuidachangdu(); }
void Sheet::installByteBudgets() { legacy_->installByteBudgets(); }
#define TALVENOR_SHEET_KEYDOWN_ARRAY(name) \
    void Sheet::name##_KeyDown(int index, int& keyCode, int shift) { legacy_->name##_KeyDown(index, keyCode, shift); }
#define TALVENOR_SHEET_KEYDOWN_SINGLE(name) \
    void Sheet::name##_KeyDown(int& keyCode, int shift) { legacy_->name##_KeyDown(keyCode, shift); }
TALVENOR_KEYDOWN_HANDLERS(TALVENOR_SHEET_KEYDOWN_ARRAY, TALVENOR_SHEET_KEYDOWN_SINGLE)
#undef TALVENOR_SHEET_KEYDOWN_ARRAY
#undef TALVENOR_SHEET_KEYDOWN_SINGLE
void Sheet::sheetKeyDown(const QString& field, int index, int& keyCode) { legacy_->sheetKeyDown(field, index, keyCode); }

void Sheet::connectKeyRules()
{
    if (keyRulesConnected_)
        return;
    keyRulesConnected_ = true;
    talvenor::connectKeyRules(*legacy_);
}

void Sheet::chongzhi1_Click(const RowOrderItem& item)
{
    for (std::size_t i = 0; i < kRowOrderItems.size(); ++i)
        if (&kRowOrderItems[i] == &item || qstrcmp(kRowOrderItems[i].caption, item.caption) == 0)
            return legacy_->chongzhi1_Click(int(i));
}

}  // namespace talvenor
