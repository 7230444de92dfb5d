#include "app/window/form1.h"

#include "app/window/form1_commands.h"

#include "calculation/options_panel.h"
#include "display/window_layout.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "record/sheet_layout.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace talvenor {

namespace {

const QString kSongti = QStringLiteral("宋体");
// The thin grey frame of the sheet's and the correction panel's boxes.
const QString kBoxFrame = QStringLiteral("QLineEdit { padding: 0px; border: 1px solid #808080; }");

// Where a control stands inside its parent, in twips.
struct Place { int left, top, width, height; };

// How a label looks: its font's size (0: the parent's font) and boldness, its text and
// background colours (&HBBGGRR; none: the palette's).
struct Look {
    double points = 0;
    bool bold = false;
    std::optional<unsigned> fore = std::nullopt, back = std::nullopt;
};

VbLabel* makeLabel(QWidget* parent, const QString& text, const Place& at, const Look& look = {})
{
    auto* l = new VbLabel(text, parent);
    if (look.points > 0) l->setFont(designFont(kSongti, look.points, look.bold));
    if (look.fore) setForeColor(l, bgr(*look.fore));
    if (look.back) setBackColor(l, bgr(*look.back));
    placeTwips(l, at.left, at.top, at.width, at.height);
    return l;
}

// A fixed text of the sheet or of the lab-result correction panel: its index among the
// captions Label1 (-1: none), where it stands (twips, inside its frame) and its font.
struct Caption {
    int index;
    const char* text;
    int left, top, width;
    int height = 255;
    double points = 10.5;
    bool bold = false;
    bool centred = false;
    std::optional<unsigned> fore = std::nullopt;
};

VbLabel* makeCaption(QWidget* parent, const Caption& c)
{
    VbLabel* l = makeLabel(parent, QString::fromUtf8(c.text), {c.left, c.top, c.width, c.height}, {c.points, c.bold, c.fore});
    if (c.index >= 0) l->setObjectName(QStringLiteral("Label1(%1)").arg(c.index));
    if (c.centred) l->setAlignment(Qt::AlignCenter);
    fitToLabel(l);
    return l;
}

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

// The light green of the pick lists and the name prompt.
constexpr unsigned kGreen = 0xC0FFC0;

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

QStringList keypadItems(const char* last)
{
    QStringList items;
    for (const char* s : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", last}) items << QString::fromLatin1(s);
    return items;
}

QStringList numberItems(int from, int to, int width)
{
    QStringList items;
    for (int i = from; i <= to; ++i) items << QString::number(i).rightJustified(width, ' ');
    return items;
}

// The ten pick lists in the hide-all order, with the items of those whose items never change
// (the others are filled from the database).
struct PickList {
    const char* name;
    QStringList (*items)();
};
const PickList kPickLists[] = {
    {"listdiyiweishu", [] { return keypadItems("-"); }},
    {"listqitaweishu", [] { return keypadItems("."); }},
    {"listfuhefeimingcheng", nullptr},
    {"listmingcheng", nullptr},
    {"listchandi", nullptr},
    {"listcunfangweizhi", nullptr},
    {"listzhibiao", nullptr},
    {"listnian", [] { return numberItems(2018, 2032, 0); }},
    {"listyue", [] { return numberItems(1, 12, 2); }},
    {"listri", [] { return numberItems(1, 31, 2); }},
};

// A pick list: light green, red text, hidden.
VbList* makePickList(QWidget* sheet, const PickList& row)
{
    auto* l = new VbList(sheet);
    l->setObjectName(QString::fromLatin1(row.name));
    l->setFont(designFont(kSongti, 10.5));
    setBackColor(l, bgr(kGreen));
    setForeColor(l, bgr(0xFF));
    l->setVisible(false);
    if (row.items) l->addItems(row.items());
    placeTwips(l, 0, 0, 1200, 2000);
    return l;
}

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

// The undo panel, hidden: undo and redo, both off until there is something to take back,
// and the operation counter in red.
VbFrame* makeUndoPanel(QWidget* sheet, std::array<VbButton*, 2>& buttons, VbLabel*& counter)
{
    auto* frame = new VbFrame(QString(), sheet);
    placeTwips(frame, 14460, 540, 1200, 1100);
    const char* texts[2][2] = {{"↶", "撤消"}, {"↷", "恢复"}};
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new VbButton(QString::fromUtf8(texts[i][0]), frame);
        buttons[i]->setToolTip(QString::fromUtf8(texts[i][1]));
        placeTwips(buttons[i], 60 + 420 * i, 60, 375, 375);
        buttons[i]->setEnabled(false);
    }
    counter = makeLabel(frame, QStringLiteral("操作: 0/0"), {60, 540, 1100, 255}, {.fore = 0xFF});
    frame->setVisible(false);
    return frame;
}

// The size of the result texts.
constexpr double kResultPoints = 9;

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

// The name query entry, hidden: a green panel behind its prompt and the box for the name.
void makeNameEntry(QWidget* sheet, VbLabel*& panel, VbLabel*& prompt, TextBox*& name)
{
    panel = makeLabel(sheet, QString(), {4200, 660, 5235, 555}, {.back = 0x8000});
    panel->setObjectName(QStringLiteral("Label2(1)"));
    prompt = makeLabel(sheet, QStringLiteral("请输入_复混肥名称:"), {4380, 780, 2355, 315},
                       {.points = 12, .fore = 0xFF, .back = kGreen});
    prompt->setObjectName(QStringLiteral("Label3"));
    name = new TextBox(sheet);
    name->setObjectName(QStringLiteral("Text1"));
    name->setFont(designFont(kSongti, 12));
    name->setCharLimit(8);
    setForeColor(name, bgr(0xFF));
    setBackColor(name, bgr(0xF4E6F0));
    placeTwips(name, 6720, 780, 2535, 315);
    for (QWidget* w : std::initializer_list<QWidget*>{panel, prompt, name}) w->setVisible(false);
}

}  // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Talvenor"));
    // The window's free area around the sheet: a click there is Form_Click. The
    // borderless look is given by name, so the panels inside keep their frames. It is the
    // widget of a scrolling client area: it is never smaller than the sheet, and a window
    // smaller than that scrolls.
    clientArea = new QScrollArea(this);
    clientArea->setObjectName(QStringLiteral("Form1_clientArea"));
    clientArea->setFrameShape(QFrame::NoFrame);
    clientArea->setWidgetResizable(true);
    setCentralWidget(clientArea);
    formBackground = new VbFrame(QString());
    formBackground->setObjectName(QStringLiteral("Form1_client"));
    formBackground->setFlat(true);
    formBackground->setStyleSheet(QStringLiteral("QGroupBox#Form1_client { border: none; margin: 0px; }"));
    clientArea->setWidget(formBackground);
    connect(formBackground, &VbFrame::click, this, [this] { Form_Click(); });

    // The framed background picture behind the sheet; the layout tick moves both.
    Picture1 = new QFrame(formBackground);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Picture1->setLineWidth(2);
    placeTwips(Picture1, 60, 60, layout::kPictureWidth, layout::kPictureHeight);

    waikuang = new VbFrame(QString(), formBackground);
    waikuang->setObjectName(QStringLiteral("waikuang"));
    waikuang->setFlat(true);
    waikuang->setStyleSheet(QStringLiteral("QGroupBox#waikuang { border: none; margin: 0px; }"));
    placeTwips(waikuang, 60, 60, 15705, 10080);
    // The sheet with its frame where the wider client area puts it.
    formBackground->setMinimumSize(twipsToPx(60) + waikuang->width(), twipsToPx(60) + waikuang->height());
    // As designed: the client area as wide as the picture and a little higher.
    resize(twipsToPx(layout::kPictureWidth + 60), twipsToPx(layout::kPictureHeight + 60));

    buildSheet();
    buildPanels();
    buildDataControl();
    buildMenus();
    buildMenuBar();
    // A shown pick list lies above every field, label and panel of the sheet.
    for (VbList* l : pickLists()) l->raise();

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    Timer2 = new QTimer(this);
    Timer2->setInterval(100);
    Timer4 = new QTimer(this);
    Timer4->setInterval(100);

    connectHandlers();
    installLiveSheet();
    installCalculation();
    installReport();
    installDatabase();
    installSheetAids();
    installQuery();
    installSheetMouse();
    installRecordEdit();
}

Form1::~Form1() = default;

QString Form1::programDir() const
{
    return programDir_.isEmpty() ? QCoreApplication::applicationDirPath() : programDir_;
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

std::array<VbList*, 10> Form1::pickLists() const
{
    return {listdiyiweishu, listqitaweishu, listfuhefeimingcheng, listmingcheng, listchandi,
            listcunfangweizhi, listzhibiao, listnian, listyue, listri};
}

void Form1::buildSheet()
{
    makeSheetBoxes(waikuang, boxes_, overlays_);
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
        Check1[i] = new VbCheck(QString(), waikuang);
        Check1[i]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        if (i == 0) placeTwips(Check1[i], 60, 1620, 195, 315);
        else placeTwips(Check1[i], 60, 1680 + 360 * i, 195, 255);
        Check1[i]->setVisible(false);
    }

    for (const Caption& c : kCaptions) Label1[c.index] = makeCaption(waikuang, c);
    Label1[30]->setCursor(Qt::PointingHandCursor);
    for (int i : {14, 19, 28, 33}) Label1[i]->setToolTip(QStringLiteral("N+P2O5+K2O"));
    Label1[57]->setToolTip(QStringLiteral("N、P2O5、K2O平均升损率"));
    Label1[16]->setToolTip(QStringLiteral("正数表示养分会增加，负数表示养分会减少"));

    Combo3 = makeLossRatio(waikuang);
    if (Lab_shijiage2) Lab_shijiage2->setToolTip(QString::fromUtf8(kCostAfterLossTip));
    shenghai = makeReviewerBox(waikuang);

    VbList** lists[] = {&listdiyiweishu,    &listqitaweishu, &listfuhefeimingcheng, &listmingcheng, &listchandi,
                        &listcunfangweizhi, &listzhibiao,    &listnian,             &listyue,       &listri};
    for (std::size_t i = 0; i < std::size(lists); ++i) *lists[i] = makePickList(waikuang, kPickLists[i]);
}

void Form1::buildPanels()
{
    Frame2 = makeRemarksPanel(waikuang, beizhu_Text);

    // Lab-result correction panel. Its caption names the four columns above their boxes.
    Frame1 = new VbFrame(QStringLiteral("配方化验校正  N ：P2O5 ：K2O ：有机质"), waikuang);
    placeTwips(Frame1, 10500, 5820, 4635, 2535);
    Frame1->setVisible(false);
    for (const Caption& c : kLabPanelCaptions) Label1[c.index] = makeCaption(Frame1, c);
    for (const PanelBox& b : kLabPanelBoxes) boxes_[QString::fromLatin1(b.name)] = makePanelBox(Frame1, b);
#define TALVENOR_BIND_PANEL(name) name = box(#name);
    TALVENOR_PANEL_BOXES(TALVENOR_BIND_PANEL)
#undef TALVENOR_BIND_PANEL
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

    Frame3 = makeUndoPanel(waikuang, Command1, Label4);

    // Calculation strip: its controls and lists. Where they stand, their colours and their
    // initial options are the calculation's own, given by installCalculation.
    Frame4 = new VbFrame(QString(), waikuang);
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

    makeResultLines(waikuang, Label6, wucha);
    Command3 = makeProgressPanel(waikuang, Picture1_jisuan, Label1_jisuan, Command1_jisuan);
    makeNameEntry(waikuang, Label2[1], Label3, Text1);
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

void Form1::showResultLines(const std::array<QString, 3>& lines)
{
    // A line breaks where its text does and, when it is longer than the label is wide,
    // between its words; the counts of a long search make it so, and the price at its end
    // must still be seen.
    for (std::size_t j = 0; j < lines.size(); ++j) {
        wucha[j]->setText(lines[j]);
        fitToLabel(wucha[j], designFont(kSongti, kResultPoints));
    }
}

void Form1::buildMenus()
{
    // The six menus stand in no standard menu bar: the sheet's own bar opens them
    // (buildMenuBar), and 计算 also opens from the right button. Every command is made and
    // connected by its row of the table.
    std::map<QString, QMenu*> menus;
    const std::vector<Form1Command>& table = form1Commands();
    commandActions.assign(table.size(), nullptr);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Form1Command& c = table[i];
        QMenu* parent = c.parent.isEmpty() ? nullptr : menus.at(c.parent);
        switch (c.kind) {
        case Form1Command::Kind::Menu:
        case Form1Command::Kind::Submenu: {
            QMenu* m = parent ? parent->addMenu(c.caption) : new QMenu(c.caption, this);
            m->setObjectName(c.name);
            menus[c.name] = m;
            c.keepMenu(*this, m);
            if (parent) {
                commandActions[i] = m->menuAction();
                if (c.keep) c.keep(*this, m->menuAction());
            }
            if (c.run) connect(m, &QMenu::aboutToShow, this, [this, &c] { c.run(*this); });
            if (c.choose) connect(m, &QMenu::triggered, this, [this, &c](QAction* a) { c.choose(*this, a); });
            break;
        }
        case Form1Command::Kind::Separator:
            commandActions[i] = parent->addSeparator();
            if (c.keep) c.keep(*this, commandActions[i]);
            break;
        case Form1Command::Kind::Item: {
            QAction* a = parent->addAction(c.caption);
            a->setObjectName(c.name);
            a->setCheckable(c.checkable);
            a->setChecked(c.checked);
            a->setVisible(c.visible);
            commandActions[i] = a;
            if (c.keep) c.keep(*this, a);
            if (c.run) connect(a, &QAction::triggered, this, [this, &c] { c.run(*this); });
            break;
        }
        }
    }
}

void Form1::connectHandlers()
{
    for (int i = 0; i < 10; ++i) connect(Check1[i], &VbCheck::click, this, [this, i] { Check1_Click(i); });
    connect(beizhu_Text, &MemoBox::keyDown, this, [this](int& k, int s) { beizhu_Text_KeyDown(k, s); });
    connect(waikuang, &VbFrame::click, this, [this] { waikuang_Click(); });
    connect(Frame1, &VbFrame::click, this, [this] { Frame1_Click(); });
    connect(Check2, &VbCheck::click, this, [this] { Check2_Click(); });
    connect(Check3, &VbCheck::click, this, [this] { Check3_Click(); });
    connect(Combo1, &VbCombo::click, this, [this] { Combo1_Click(); });
    // Combo2 (the precision) is a list without typing: it has no Change, so choosing a
    // precision leaves an open pick list alone.
    connect(Frame4, &VbFrame::click, this, [this] { Frame4_Click(); });
}

}  // namespace talvenor
