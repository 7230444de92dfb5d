#include "app/window/form1.h"

#include "app/window/form1_commands.h"

#include "calculation/options_panel.h"
#include "display/window_layout.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "record/sheet_layout.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace talvenor {

namespace {

const QString kSongti = QStringLiteral("宋体");
// The thin grey frame of the sheet's and the correction panel's boxes.
const QString kBoxFrame = QStringLiteral("QLineEdit { padding: 0px; border: 1px solid #808080; }");

struct Caption { int index; const char* text; int left, top, width; };
// The sheet's fixed texts and where they stand (twips, inside the sheet frame).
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
};
// ": " between the N, P2O5 and K2O boxes of the five content rows.
const int kSeparatorIndex[5][2] = {{24, 25}, {26, 27}, {31, 32}, {52, 53}, {54, 56}};
const int kSeparatorTop[5] = {5880, 6240, 6600, 6960, 7680};

QColor green() { return bgr(0xC0FFC0); }

}  // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent)
{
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
    const QFont boxFont = designFont(kSongti, 10.5);
    // Overlay labels first, so the boxes lie above them when shown.
    for (const SheetBox& b : sheetBoxes()) {
        auto* lab = new VbLabel(QString(), waikuang);
        lab->setObjectName("Lab_" + boxName(b.field, b.index));
        lab->setFont(boxFont);
        placeTwips(lab, b.left, b.top, b.width, b.height);
        overlays_[boxName(b.field, b.index)] = lab;
    }
    for (const SheetBox& b : sheetBoxes()) {
        auto* t = new TextBox(waikuang);
        t->setObjectName(boxName(b.field, b.index));
        t->setFont(boxFont);
        t->setCharLimit(b.chars);
        t->setTextMargins(0, 0, 0, 0);
        t->setFrameStyleSheet(kBoxFrame);
        placeTwips(t, b.left, b.top, b.width, b.height);
        t->setVisible(false);
        t->setEnabled(false);
        boxes_[boxName(b.field, b.index)] = t;
    }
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

    for (int i = 0; i < 10; ++i) {
        Check1[i] = new VbCheck(QString(), waikuang);
        Check1[i]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        if (i == 0) placeTwips(Check1[i], 60, 1620, 195, 315);
        else placeTwips(Check1[i], 60, 1680 + 360 * i, 195, 255);
        Check1[i]->setVisible(false);
    }

    for (const Caption& c : kCaptions) {
        auto* l = new VbLabel(QString::fromUtf8(c.text), waikuang);
        l->setFont(designFont(kSongti, 10.5));
        placeTwips(l, c.left, c.top, c.width, 255);
        Label1[c.index] = l;
    }
    for (int r = 0; r < 5; ++r)
        for (int s = 0; s < 2; ++s) {
            auto* l = new VbLabel(QStringLiteral(": "), waikuang);
            l->setFont(designFont(kSongti, 10.5));
            placeTwips(l, s == 0 ? 3300 : 4080, kSeparatorTop[r], 240, 195);
            Label1[kSeparatorIndex[r][s]] = l;
        }
    Label1[0] = new VbLabel(QString(), waikuang);
    Label1[0]->setFont(designFont(kSongti, 18, true));
    Label1[0]->setAlignment(Qt::AlignCenter);
    placeTwips(Label1[0], 3000, 120, 9600, 480);
    Label1[30]->setCursor(Qt::PointingHandCursor);
    for (int i : {14, 19, 28, 33}) Label1[i]->setToolTip(QStringLiteral("N+P2O5+K2O"));
    Label1[57]->setToolTip(QStringLiteral("N、P2O5、K2O平均升损率"));
    Label1[16]->setToolTip(QStringLiteral("正数表示养分会增加，负数表示养分会减少"));

    const QString lossTip = QString::fromUtf8(kCostAfterLossTip);
    Combo3 = new VbCombo(true, waikuang);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    for (int i = 1; i <= 18; ++i) Combo3->addItem(QString::number(i * 0.5, 'f', 1));
    Combo3->setText(QStringLiteral("4.0"));
    Combo3->setFont(designFont(kSongti, 9));
    Combo3->setToolTip(lossTip);
    Combo3->setEnabled(false);
    placeTwips(Combo3, 5700, 8000, 855, 300);
    if (Lab_shijiage2) Lab_shijiage2->setToolTip(lossTip);

    shenghai = new TextBox(waikuang);
    shenghai->setObjectName(QStringLiteral("shenghai"));
    shenghai->setFont(boxFont);
    shenghai->setEnabled(false);
    {
        QPalette p = shenghai->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, disabledTextOn(p.color(QPalette::Disabled, QPalette::Base)));
        shenghai->setPalette(p);
    }
    placeTwips(shenghai, 2100, 8760, 855, 255);

    // The ten pick lists: light green, red text, above everything, hidden.
    auto makeList = [this](const char* name) {
        auto* l = new VbList(waikuang);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(designFont(kSongti, 10.5));
        setBackColor(l, green());
        setForeColor(l, bgr(0xFF));
        l->setVisible(false);
        return l;
    };
    listdiyiweishu = makeList("listdiyiweishu");
    listqitaweishu = makeList("listqitaweishu");
    listfuhefeimingcheng = makeList("listfuhefeimingcheng");
    listmingcheng = makeList("listmingcheng");
    listchandi = makeList("listchandi");
    listcunfangweizhi = makeList("listcunfangweizhi");
    listzhibiao = makeList("listzhibiao");
    listnian = makeList("listnian");
    listyue = makeList("listyue");
    listri = makeList("listri");
    for (const char* s : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-"}) listdiyiweishu->addItem(s);
    for (const char* s : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "."}) listqitaweishu->addItem(s);
    for (int y = 2018; y <= 2032; ++y) listnian->addItem(QString::number(y));
    for (int m = 1; m <= 12; ++m) listyue->addItem(QString::number(m).rightJustified(2, ' '));
    for (int d = 1; d <= 31; ++d) listri->addItem(QString::number(d).rightJustified(2, ' '));
    for (VbList* l : pickLists()) placeTwips(l, 0, 0, 1200, 2000);
}

void Form1::buildPanels()
{
    const QFont boxFont = designFont(kSongti, 10.5);
    auto caption = [](QWidget* parent, const QString& text, int l, int t, int w) {
        auto* lab = new VbLabel(text, parent);
        lab->setFont(designFont(kSongti, 10.5));
        placeTwips(lab, l, t, w, 255);
        return lab;
    };
    auto panelBox = [&boxFont, this](QWidget* parent, const char* name, int l, int t, int w, int chars) {
        auto* b = new TextBox(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(boxFont);
        b->setCharLimit(chars);
        b->setFrameStyleSheet(kBoxFrame);
        placeTwips(b, l, t, w, 255);
        boxes_[QString::fromLatin1(name)] = b;
        return b;
    };

    // Remarks panel (laid over the lab-correction panel at start-up).
    Frame2 = new VbFrame(QStringLiteral("备注内容"), waikuang);
    placeTwips(Frame2, 8940, 2100, 4635, 2535);
    beizhu_Text = new MemoBox(Frame2);
    beizhu_Text->setObjectName(QStringLiteral("beizhu_Text"));
    beizhu_Text->setFont(boxFont);
    placeTwips(beizhu_Text, 60, 180, 4500, 2295);
    beizhu_Text->setEnabled(false);

    // Lab-result correction panel.
    // Its caption names the four columns above their boxes.
    Frame1 = new VbFrame(QStringLiteral("配方化验校正  N ：P2O5 ：K2O ：有机质"), waikuang);
    placeTwips(Frame1, 10500, 5820, 4635, 2535);
    Frame1->setVisible(false);
    const int colLeft[4] = {2220, 2820, 3420, 4020};
    const char* rowCaption[6] = {"1.标准含量(%):", "2.增加含量(%):", "3.实际投入(%):",
                                 "4.化验结果(%):", "5.设计养分(%):", "6.设计升损(%):"};
    const int rowCaptionIndex[6] = {34, 35, 36, 37, 38, 39};
    for (int r = 0; r < 6; ++r) Label1[rowCaptionIndex[r]] = caption(Frame1, QString::fromUtf8(rowCaption[r]), 60, 300 + 300 * r, 2100);
    Frame1_biaon = panelBox(Frame1, "Frame1_biaon", colLeft[0], 300, 555, 4);
    Frame1_biaop2o5 = panelBox(Frame1, "Frame1_biaop2o5", colLeft[1], 300, 555, 4);
    Frame1_biaok2o = panelBox(Frame1, "Frame1_biaok2o", colLeft[2], 300, 555, 4);
    Frame1_biaoyoujizhi = panelBox(Frame1, "Frame1_biaoyoujizhi", colLeft[3], 300, 555, 4);
    for (TextBox* b : {Frame1_biaon, Frame1_biaop2o5, Frame1_biaok2o, Frame1_biaoyoujizhi}) b->setEnabled(false);
    Frame1_baoxianzhi = panelBox(Frame1, "Frame1_baoxianzhi", colLeft[0], 600, 735, 6);
    Frame1_baoxianzhi->setText(QStringLiteral("   0.2"));
    Frame1_baoxianzhi_youjizhi = panelBox(Frame1, "Frame1_baoxianzhi_youjizhi", colLeft[3], 600, 555, 6);
    Frame1_baoxianzhi_youjizhi->setText(QStringLiteral(" 0.1"));
    Frame1_shin = panelBox(Frame1, "Frame1_shin", colLeft[0], 900, 555, 4);
    Frame1_ship2o5 = panelBox(Frame1, "Frame1_ship2o5", colLeft[1], 900, 555, 4);
    Frame1_shik2o = panelBox(Frame1, "Frame1_shik2o", colLeft[2], 900, 555, 4);
    Frame1_shiyoujizhi = panelBox(Frame1, "Frame1_shiyoujizhi", colLeft[3], 900, 555, 4);
    Frame1_huayann = panelBox(Frame1, "Frame1_huayann", colLeft[0], 1200, 555, 4);
    Frame1_huayanp2o5 = panelBox(Frame1, "Frame1_huayanp2o5", colLeft[1], 1200, 555, 4);
    Frame1_huayank2o = panelBox(Frame1, "Frame1_huayank2o", colLeft[2], 1200, 555, 4);
    Frame1_huayanyoujizhi = panelBox(Frame1, "Frame1_huayanyoujizhi", colLeft[3], 1200, 555, 4);
    Frame1_shejin = panelBox(Frame1, "Frame1_shejin", colLeft[0], 1500, 555, 4);
    Frame1_shejip2o5 = panelBox(Frame1, "Frame1_shejip2o5", colLeft[1], 1500, 555, 4);
    Frame1_shejik2o = panelBox(Frame1, "Frame1_shejik2o", colLeft[2], 1500, 555, 4);
    Frame1_shejiyoujizhi = panelBox(Frame1, "Frame1_shejiyoujizhi", colLeft[3], 1500, 555, 4);
    Frame1_shejishengsunlvn = panelBox(Frame1, "Frame1_shejishengsunlvn", colLeft[0], 1800, 555, 4);
    Frame1_shejishengsunlvp2o5 = panelBox(Frame1, "Frame1_shejishengsunlvp2o5", colLeft[1], 1800, 555, 4);
    Frame1_shejishengsunlvk2o = panelBox(Frame1, "Frame1_shejishengsunlvk2o", colLeft[2], 1800, 555, 4);
    Frame1_shejishengsunlvyoujizhi = panelBox(Frame1, "Frame1_shejishengsunlvyoujizhi", colLeft[3], 1800, 555, 4);
    for (TextBox* b : {Frame1_shejin, Frame1_shejip2o5, Frame1_shejik2o, Frame1_shejiyoujizhi, Frame1_shejishengsunlvn,
                       Frame1_shejishengsunlvp2o5, Frame1_shejishengsunlvk2o, Frame1_shejishengsunlvyoujizhi})
        b->setEnabled(false);
    // Label-buttons, each framed by an outline drawn behind it: orange text in a blue frame
    // (the highlight of the lab-correction code turns them red and magenta).
    const char* buttons[4] = {"计算", "使用含量", "使用升损", "关闭"};
    for (int i = 0; i < 4; ++i) {
        Shape1[i] = new QFrame(Frame1);
        Shape1[i]->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        Shape1[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeTwips(Shape1[i], 480 + 1020 * i, 2100, 915, 315);
        Frame1_Command1[i] = caption(Frame1, QString::fromUtf8(buttons[i]), 480 + 1020 * i, 2130, 915);
        Frame1_Command1[i]->setAlignment(Qt::AlignCenter);
        Frame1_Command1[i]->setCursor(Qt::PointingHandCursor);
        Frame1_Command1[i]->setMouseTracking(true);
    }
    Frame1_Command1[1]->setEnabled(false);
    Frame1_Command1[2]->setEnabled(false);

    // Undo panel.
    Frame3 = new VbFrame(QString(), waikuang);
    placeTwips(Frame3, 14460, 540, 1200, 1100);
    Command1[0] = new VbButton(QStringLiteral("↶"), Frame3);
    Command1[1] = new VbButton(QStringLiteral("↷"), Frame3);
    Command1[0]->setToolTip(QStringLiteral("撤消"));
    Command1[1]->setToolTip(QStringLiteral("恢复"));
    placeTwips(Command1[0], 60, 60, 375, 375);
    placeTwips(Command1[1], 480, 60, 375, 375);
    Command1[0]->setEnabled(false);
    Command1[1]->setEnabled(false);
    Label4 = new VbLabel(QStringLiteral("操作: 0/0"), Frame3);
    setForeColor(Label4, bgr(0xFF));
    placeTwips(Label4, 60, 540, 1100, 255);
    Frame3->setVisible(false);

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

    // Result labels and lines.
    int left = 3480;
    for (int i = 0; i < 8; ++i) {
        Label6[i] = new VbLabel(i == 0 ? QStringLiteral("结果") : QString(), waikuang);
        Label6[i]->setFont(designFont(kSongti, 9));
        setForeColor(Label6[i], i == 0 ? QColor(0, 100, 0) : bgr(0x8000));
        placeTwips(Label6[i], left, 8400, 900, 180);
        left += 1000;
        Label6[i]->setVisible(false);
    }
    for (int i = 0; i < 3; ++i) {
        wucha[i] = new VbLabel(QStringLiteral("误差:"), waikuang);
        wucha[i]->setFont(designFont(kSongti, 9));
        wucha[i]->setWordWrap(true);
        wucha[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setForeColor(wucha[i], i == 2 ? bgr(0xC0) : bgr(0xFF0000));
        placeTwips(wucha[i], 240 + 4500 * i, 9525, 4290, 495);
    }

    // Progress panel of a calculation.
    Command3 = new VbButton(QString(), waikuang);
    placeTwips(Command3, 4800, 3600, 6000, 1500);
    Command3->setVisible(false);
    Picture1_jisuan = new QFrame(Command3);
    setBackColor(Picture1_jisuan, bgr(0xFFFFC0));
    placeTwips(Picture1_jisuan, 60, 60, 5880, 1380);
    Label1_jisuan[0] = new VbLabel(QString(), Picture1_jisuan);
    Label1_jisuan[1] = new VbLabel(QString(), Picture1_jisuan);
    placeTwips(Label1_jisuan[0], 120, 120, 5600, 300);
    placeTwips(Label1_jisuan[1], 120, 480, 5600, 300);
    Command1_jisuan = new VbButton(QStringLiteral("停止计算"), Picture1_jisuan);
    placeTwips(Command1_jisuan, 2200, 900, 1400, 375);

    // Name query entry: a green panel behind its prompt and the box for the name.
    Label2[1] = new VbLabel(QString(), waikuang);
    Label2[1]->setObjectName(QStringLiteral("Label2(1)"));
    setBackColor(Label2[1], bgr(0x8000));
    Label2[1]->setAutoFillBackground(true);
    placeTwips(Label2[1], 4200, 660, 5235, 555);
    Label3 = new VbLabel(QStringLiteral("请输入_复混肥名称:"), waikuang);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(designFont(kSongti, 12));
    setForeColor(Label3, bgr(0xFF));
    setBackColor(Label3, green());
    Label3->setAutoFillBackground(true);
    placeTwips(Label3, 4380, 780, 2355, 315);
    Text1 = new TextBox(waikuang);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(designFont(kSongti, 12));
    Text1->setCharLimit(8);
    setForeColor(Text1, bgr(0xFF));
    setBackColor(Text1, bgr(0xF4E6F0));
    placeTwips(Text1, 6720, 780, 2535, 315);
    for (QWidget* w : std::initializer_list<QWidget*>{Label2[1], Label3, Text1}) w->setVisible(false);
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
