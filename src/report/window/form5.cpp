// The combined-query window.
#include "report/window/form5.h"

#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "platform/window/set_if_different.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_report_grid.h"
#include "platform/vbnum.h"
#include "record/handler_guard.h"
#include "report/window/form_wek_dayin.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace talvenor {

namespace {

constexpr unsigned kCream = 0xCAEFFF;
constexpr unsigned kRed = 0xFF;
constexpr unsigned kBlue = 0xFF0000;
constexpr unsigned kMagenta = 0xFF00FF;


// The table's container: borderless, with the grid lines drawn on it.
class TableFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const auto line = [&](int x1, int y1, int x2, int y2) {
            p.drawLine(twipsToPx(x1), twipsToPx(y1), twipsToPx(x2), twipsToPx(y2));
        };
        line(0, 120, 13740, 120);
        line(0, 780, 13740, 780);
        for (int y = 1080; y <= 5280; y += 300) line(y == 2280 || y == 2880 ? -60 : 0, y, 13740, y);
        line(3720, 480, 7320, 480);
        line(7260, 480, 12780, 480);
        for (int x : {1320, 2400, 3720, 8280, 12780}) line(x, 120, x, 5280);
        for (int x : {4440, 5160, 5880, 6600, 7380, 8940, 9720, 10440, 11100, 11880}) line(x, 480, x, 5280);
    }
};

// A label at its designed place; a font taller than the designed height gets the room it
// needs around the same middle, so its characters are not cut.
void placeLabel(QLabel* l, int left, int top, int width, int height)
{
    const QRect r = twipsRect(left, top, width, height);
    const int h = std::max(r.height(), l->fontMetrics().height());
    l->setGeometry(r.x(), r.y() - (h - r.height()) / 2, r.width(), h);
}

// A label's back colour: the cream of the window behind it. The label paints no background
// itself, so a font taller than the designed row leaves the table's lines showing.
void setLabelBack(QLabel* l, const QColor& c)
{
    setBackColor(l, c);
    l->setAutoFillBackground(false);
}

// A label of the window: a text wider than the label even in the smallest size it may take
// (see showTextWhole) shows its start and "…", never a start cut through a character.
QLabel* styledLabel(QWidget* parent, const QString& text, unsigned fore, double points, Qt::Alignment align)
{
    auto* l = new VbLabel(text, parent);
    l->setFont(designFont(QStringLiteral("宋体"), points));
    setForeColor(l, bgr(fore));
    setLabelBack(l, bgr(kCream));
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

// The font size of the records' rows.
constexpr double kRowPoints = 10.5;

// A heading, title or page word: its index among the Label1 texts, where it stands, its
// colour, font size and alignment.
struct Heading {
    int index;
    const char* text;
    int left, top, width;
    int height = 195;
    unsigned fore = kBlue;
    double points = 10.5;
    Qt::Alignment align = Qt::AlignLeft;
};

QLabel* makeHeading(QWidget* parent, const Heading& h)
{
    QLabel* l = styledLabel(parent, QString::fromUtf8(h.text), h.fore, h.points, h.align);
    l->setObjectName(QStringLiteral("Label1_%1").arg(h.index));
    placeLabel(l, h.left, h.top, h.width, h.height);
    fitToLabel(l);
    return l;
}

// The window's texts outside the table: the two titles, then the page line 第 n 页  共 m 页
// around the page numbers.
const Heading kWindowTexts[] = {
    {0, "Talvenor", 0, 120, 11775, 375, kRed, 18, Qt::AlignHCenter},
    {17, "综合查询", 60, 600, 11715, 375, kRed, 18, Qt::AlignHCenter},
    {19, "第", 1500, 7020, 195},
    {20, "页  共", 2340, 7020, 735},
    {18, "页", 3720, 7020, 315},
};
// The two groups' headings above the table's columns.
const Heading kGroupHeadings[] = {{4, "生产投入", 5640, 240, 975}, {6, "化验结果", 10260, 240, 1155}};

// The option buttons of the lab filter and the page buttons, left to right.
struct Button {
    const char* text;
    int left, width;
};
const Button kOptions[] = {{"显示全部", 5040, 1095}, {"显示有化验项目", 6660, 1635}};
const Button kPageButtons[] = {{"第一页", 4380, 915}, {"上一页", 5520, 915}, {"下一页", 6720, 915}, {"最后一页", 7860, 915}};

int primaryScreenWidth()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? int(s->size().width() * s->devicePixelRatio()) : 1024;
}

}  // namespace

std::function<int()> Form5::screenWidth;

Form5::Form5(Doors doors) : QWidget(nullptr, Qt::Window), doors_(std::move(doors))
{
    setObjectName(QStringLiteral("Form5"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Talvenor-综合查询"));
    setBackColor(this, bgr(kCream));
    setAutoFillBackground(true);
    build();
    Form_Load();
}

Form5::~Form5() = default;

void Form5::build()
{
    waikuang = new QWidget(this);
    waikuang->setObjectName(QStringLiteral("waikuang"));
    setBackColor(waikuang, bgr(kCream));
    waikuang->setAutoFillBackground(true);
    placeTwips(waikuang, 0, 0, 13980, 9060);
    buildTable();

    // The titles and the page line with its two numbers, the lab filter and the page buttons.
    // Until the first page shows, the heading is the design's and the line reads page 1 of 1.
    for (const Heading& h : kWindowTexts) Label1[h.index] = makeHeading(waikuang, h);
    page_.queryTitle = QString::fromUtf8(
        std::find_if(std::begin(kWindowTexts), std::end(kWindowTexts), [](const Heading& h) { return h.index == 17; })->text);
    page_.page = page_.pageCount = QStringLiteral("1");
    for (int i = 0; i < 2; ++i) {
        yema[std::size_t(i)] = styledLabel(waikuang, i == 0 ? page_.page : page_.pageCount, kRed, 12, Qt::AlignHCenter);
        yema[std::size_t(i)]->setObjectName(QStringLiteral("yema_%1").arg(i));
        placeLabel(yema[std::size_t(i)], i == 0 ? 1740 : 3120, 6960, 555, 255);
    }
    for (int i = 0; i < 2; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(kOptions[i].text), waikuang);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        setBackColor(o, bgr(kCream));
        placeTwips(o, kOptions[i].left, 6960, kOptions[i].width, 255);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
        Option1[std::size_t(i)] = o;
    }
    Option1[0]->setChecked(true);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(kPageButtons[i].text), waikuang);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        placeTwips(b, kPageButtons[i].left, 7380, kPageButtons[i].width, 375);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1[std::size_t(i)] = b;
    }
    Command2 = new QPushButton(QStringLiteral("打 印"), waikuang);
    Command2->setObjectName(QStringLiteral("Command2"));
    placeTwips(Command2, 10320, 7380, 915, 375);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    // The page numbers, buttons and option buttons keep the right button to themselves:
    // over them no menu pops up. Labels, the table and the free area pass it on to the window.
    for (QWidget* w : {static_cast<QWidget*>(yema[0]), static_cast<QWidget*>(yema[1]),
                       static_cast<QWidget*>(Option1[0]), static_cast<QWidget*>(Option1[1]),
                       static_cast<QWidget*>(Command2)})
        w->setAttribute(Qt::WA_NoMousePropagation);
    for (QPushButton* b : Command1) b->setAttribute(Qt::WA_NoMousePropagation);

    buildMenu();
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void Form5::buildTable()
{
    Frame1 = new TableFrame(waikuang);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    setBackColor(Frame1, bgr(kCream));
    Frame1->setAutoFillBackground(true);
    placeTwips(Frame1, 60, 1140, 13815, 5475);

    // Headings and row labels, column by column.
    struct Column {
        std::array<QLabel*, kQueryPageRows>* rows;
        const char* heading;
        int index, headLeft, headTop, headWidth, rowLeft, rowWidth;
    };
    const Column columns[kQueryShownColumnCount] = {
        {&riqi, "配方日期", 3, 240, 360, 975, 60, 1215},
        {&bianhao, "配方编号", 66, 1380, 360, 975, 1380, 975},
        {&mingcheng, "复混肥名称", 1, 2460, 360, 1155, 2460, 1155},
        {&tourun, "N%", 7, 4020, 540, 315, 3840, 555},
        {&tourup2o5, "P2O5%", 10, 4500, 540, 615, 4560, 555},
        {&touruk2o, "K2O%", 9, 5280, 540, 555, 5280, 555},
        {&touruh2o, "H2O%", 8, 6000, 540, 495, 6000, 555},
        {&touruzong, "∑%", 11, 6840, 540, 435, 6720, 555},
        {&touruyoujizhi, "有机质%", 5, 7440, 540, 795, 7560, 555},
        {&huayann, "N%", 16, 8520, 540, 315, 8340, 555},
        {&huayanp2o5, "P2O5%", 13, 9060, 540, 615, 9060, 555},
        {&huayank2o, "K2O%", 14, 9780, 540, 555, 9780, 555},
        {&huayanh2o, "H2O%", 15, 10500, 540, 495, 10500, 555},
        {&huayanzong, "∑%", 12, 11340, 540, 435, 11220, 555},
        {&huayanyoujizhi, "有机质%", 21, 11940, 540, 795, 12000, 555},
        {&shengsunlv, "升损率%", 2, 12900, 360, 855, 12960, 675},
    };
    for (const Column& c : columns) {
        Label1[c.index] = makeHeading(Frame1, {c.index, c.heading, c.headLeft, c.headTop, c.headWidth});
        for (int i = 0; i < kQueryPageRows; ++i) {
            QLabel* l = styledLabel(Frame1, QString(), kMagenta, kRowPoints, Qt::AlignLeft);
            placeLabel(l, c.rowLeft, 840 + 300 * i, c.rowWidth, c.rows == &shengsunlv ? 210 : 195);
            (*c.rows)[std::size_t(i)] = l;
        }
    }
    for (const Heading& h : kGroupHeadings) Label1[h.index] = makeHeading(Frame1, h);
}

void Form5::buildMenu()
{
    // The right-button menu, one row per command: the submenu it stands in (none: the
    // menu itself), its caption, the window's member that keeps it, its handler and index,
    // and whether it is one of a group of checkable items (the first of each group checked).
    // A row without caption is a separator.
    caidan = new QMenu(QStringLiteral("菜单(&C)"), this);
    xianshi = new QMenu(QStringLiteral("显示(&X)"), caidan);
    paixu = new QMenu(QStringLiteral("排序(&P)"), caidan);
    struct Command {
        QMenu* menu;
        const char* caption;
        QAction** keep;
        void (Form5::*run)(int);
        void (Form5::*runPlain)();
        int index;
        bool checkable;
    };
    // Every item is enabled whenever the menu opens: a move past either end of the
    // records is answered by its message, not by a greyed item.
    const Command commands[] = {
        {caidan, "第一页(&Y)", &yidong[0], &Form5::yidong_Click, nullptr, 0, true},
        {caidan, "上一页(&C)", &yidong[1], &Form5::yidong_Click, nullptr, 1, true},
        {caidan, "下一页(&S)", &yidong[2], &Form5::yidong_Click, nullptr, 2, true},
        {caidan, "最后一页(&Z)", &yidong[3], &Form5::yidong_Click, nullptr, 3, true},
        {caidan, nullptr, nullptr, nullptr, nullptr, 0, false},
        {xianshi, "显示全部(&Q)", &xianshi1[0], &Form5::xianshi1_Click, nullptr, 0, true},
        {xianshi, "显示有化验项目(&H)", &xianshi1[1], &Form5::xianshi1_Click, nullptr, 1, true},
        {paixu, "按配方日期(&R)", &paixu1[0], &Form5::paixu1_Click, nullptr, 0, true},
        {paixu, "按配方编号(&B)", &paixu1[1], &Form5::paixu1_Click, nullptr, 1, true},
        {paixu, "按复混肥名称(&M)", &paixu1[2], &Form5::paixu1_Click, nullptr, 2, true},
        {caidan, nullptr, nullptr, nullptr, nullptr, 0, false},
        {caidan, "打印(&D)", &dayin, nullptr, &Form5::dayin_Click, 0, false},
        {caidan, nullptr, nullptr, nullptr, nullptr, 0, false},
        {caidan, "关闭(&T)", &tuichu, nullptr, &Form5::tuichu_Click, 0, false},
    };
    for (const Command& c : commands) {
        // A submenu stands in the menu where its first row comes.
        if (c.menu != caidan && !caidan->actions().contains(c.menu->menuAction()))
            caidan->addMenu(c.menu);
        if (!c.caption) {
            c.menu->addSeparator();
            continue;
        }
        QAction* a = c.menu->addAction(QString::fromUtf8(c.caption));
        a->setCheckable(c.checkable);
        a->setChecked(c.checkable && c.index == 0);
        *c.keep = a;
        if (c.run)
            connect(a, &QAction::triggered, this, [this, run = c.run, i = c.index] { (this->*run)(i); });
        else
            connect(a, &QAction::triggered, this, [this, run = c.runPlain] { (this->*run)(); });
    }
}

std::array<QLabel*, kQueryShownColumnCount> Form5::rowLabels(int r) const
{
    const std::size_t i = std::size_t(r);
    return {riqi[i],      bianhao[i],   mingcheng[i],  tourun[i],     tourup2o5[i],     touruk2o[i],
            touruh2o[i],  touruzong[i], touruyoujizhi[i], huayann[i], huayanp2o5[i],    huayank2o[i],
            huayanh2o[i], huayanzong[i], huayanyoujizhi[i], shengsunlv[i]};
}

void Form5::Form_Load()
{
    runHandler(QStringLiteral("Form_Load错误,错误号:"), [&] {
        for (int r = 0; r < kQueryPageRows; ++r)
            for (QLabel* l : rowLabels(r)) setLabelBack(l, backColor(waikuang));
        caidan->hide();
        databaseName = doors_.databaseName;
        page_.title = doors_.companyName;
        Label1[0]->setText(page_.title);
        const int w = screenWidth ? screenWidth() : primaryScreenWidth();
        if (w > 800) {
            setWindowState(Qt::WindowNoState);
            move(twipsToPx(1300), twipsToPx(400));
            resize(twipsToPx(14055), twipsToPx(9000));
        } else {
            setWindowState(Qt::WindowNoState);
            resize(twipsToPx(14055), twipsToPx(9000));
            setWindowState(Qt::WindowMaximized);
        }
        Timer1->start();
    });
}

void Form5::Timer1_Timer()
{
    // A failing step is skipped: there is nothing here that can fail but the screen query.
    const int w = screenWidth ? screenWidth() : primaryScreenWidth();
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    if (w <= 800 || normal)
        waikuang->move(0, 0);
}

void Form5::chengjie_Form1()
{
    runHandler(QStringLiteral("Sub chengjie_Form1()错误,错误号:"), [&] { paixu1_Click(order_); });
}

void Form5::paixu1_Click(int index)
{
    if (index < 0 || index >= int(paixu1.size()))
        return;
    order_ = index;
    for (QAction* a : paixu1) a->setChecked(false);
    paixu1[std::size_t(index)]->setChecked(true);
    bool read = false;
    runHandler(QStringLiteral("排序_出现错误!错误号:"), databaseName, [&] {
        const auto db = Database::open(databaseName, Database::Mode::ReadOnly);
        result_ = queryKeys(*db, index);
        resultOrder_ = index;
        read = true;
    });
    if (read)
        xianshi1_Click(shown_);
}

void Form5::xianshi1_Click(int index)
{
    if (index != kShowAll && index != kShowWithLab)
        return;
    runHandler(QStringLiteral("xianshi1_Click错误,错误号:"), databaseName, [&] {
        shown_ = index;
        xianshi1[0]->setChecked(index == kShowAll);
        xianshi1[1]->setChecked(index == kShowWithLab);
        Option1[std::size_t(index)]->setChecked(true);
        page_.queryTitle = queryHeading(index);
        Label1[17]->setText(page_.queryTitle);
        // The table holds the keys of the records shown; each page reads its own fifteen.
        std::vector<std::int64_t> keys;
        if (index == kShowAll) {
            keys = result_;
        } else if (resultOrder_) {
            const auto db = Database::open(databaseName, Database::Mode::ReadOnly);
            keys = labQueryKeys(*db, *resultOrder_);
        }
        const QString file = databaseName;
        chaxunshuju.load(std::move(keys), [file](const std::vector<std::int64_t>& page) {
            const auto db = Database::open(file, Database::Mode::ReadOnly);
            return readQueryRecords(*db, page);
        });
        xianshibaobiao();
    });
}

void Form5::xianshibaobiao()
{
    runHandler(QStringLiteral("Sub xianshibaobiao()错误,错误号:"), databaseName, [&] {
        const int first = chaxunshuju.dangqianye() * kQueryPageRows;
        for (int r = 0; r < kQueryPageRows; ++r) {
            const QueryRowTexts& texts = page_.rows[std::size_t(r)] = chaxunshuju.rowTexts(first + r);
            const auto labels = rowLabels(r);
            for (std::size_t c = 0; c < labels.size(); ++c) {
                setIfDifferent(labels[c], texts[c]);
                // A long name or number takes a smaller size of the row's face in its column.
                showTextWhole(labels[c], designFont(QStringLiteral("宋体"), kRowPoints));
            }
        }
        page_.page = QString::number(chaxunshuju.dangqianye() + 1);
        page_.pageCount = QString::number(chaxunshuju.pageCount());
        yema[0]->setText(page_.page);
        yema[1]->setText(page_.pageCount);
    });
}

void Form5::yidong_Click(int index)
{
    if (index < 0 || index >= int(yidong.size()))
        return;
    runHandler(QStringLiteral("yidong_Click(Index As Integer)错误,错误号:"), [&] {
        for (QAction* a : yidong) a->setChecked(false);
        yidong[std::size_t(index)]->setChecked(true);
        if (const std::optional<QString> refused = chaxunshuju.move(index)) {
            msgBox(*refused);
            return;
        }
        xianshibaobiao();
    });
}

void Form5::dayin_Click()
{
    runHandler(QStringLiteral("打印_出现错误!错误号:"), [&] {
        // A window that cannot be made is reported there.
        wek_dayin* w = doors_.showReportWindow ? doors_.showReportWindow() : nullptr;
        if (!w)
            return;
        if (const std::optional<int> failed = layOutQueryPageReport(w->ReportX1->grid(), page_))
            msgBox(QStringLiteral("打印_出现错误!错误号:") + QString::number(*failed));
    });
}

void Form5::tuichu_Click()
{
    runHandler(QStringLiteral("tuichu_Click()错误,错误号:"), [&] { close(); });
}

void Form5::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    Timer1->stop();
    runHandler(QStringLiteral("Form_Unload错误,错误号:"), [&] {
        if (doors_.closed)
            doors_.closed();
    });
}

void Form5::closeEvent(QCloseEvent* e)
{
    Form_Unload();   // never refused
    e->accept();
}

void Form5::disarmDoors()
{
    doors_.showReportWindow = nullptr;
    doors_.closed = nullptr;
}

void Form5::popUpMenu(const QPoint& globalPos)
{
    caidan->popup(globalPos);
}

void Form5::mouseReleaseEvent(QMouseEvent* e)
{
    // The labels, the table and the free area leave the button to the window: a release
    // of the right button anywhere there pops up the menu at the pointer.
    if (e->button() == Qt::RightButton) {
        popUpMenu(e->globalPosition().toPoint());
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

}  // namespace talvenor
