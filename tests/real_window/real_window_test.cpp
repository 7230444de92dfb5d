// The program as a technician meets it, in a real X window under a window manager: every
// click and key is a real X input event (xdotool), menus open from the sheet's own menu
// bar and are chosen with the mouse. Message boxes are answered by the scripted dialogs,
// and any message the step does not expect fails the test.
#include "app/window/form1.h"
#include "database/database_files.h"
#include "database/window/form3.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/launcher.h"
#include "platform/regular_file.h"
#include "platform/window/ui_front_launcher.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "platform/window/ui_dialogs.h"
#include "platform/window/ui_event_hook.h"
#include "record/columns.h"
#include "record/settings_columns.h"
#include "record/window/form2.h"
#include "record/window/form4.h"
#include "report/window/form5.h"
#include "report/window/form_wek_dayin.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include "app/window/long_search_sheet.h"
#include "folder_checksums.h"
#include "scoped_environment.h"
#include "scratch_database.h"
#include "screenshot.h"
#include "app/window/pick_list_fields.h"
#include "text_fit.h"

#include <signal.h>
#include <deque>
#include <memory>

namespace talvenor {
namespace {

constexpr int kDeadlineMs = 30000;

bool waitFor(const std::function<bool()>& condition, int ms = kDeadlineMs)
{
    QElapsedTimer t;
    t.start();
    const bool ok = QTest::qWaitFor(condition, ms);
    if (qEnvironmentVariableIsSet("TALVENOR_TRACE")) fprintf(stderr, "wait %lld ms %d\n", t.elapsed(), ok);
    return ok;
}

// ------------------------------------------------------------------ real input
bool xdo(const QStringList& args)
{
    QElapsedTimer t;
    t.start();
    const bool ok = QProcess::execute(QStringLiteral("xdotool"), args) == 0;
    if (qEnvironmentVariableIsSet("TALVENOR_TRACE")) fprintf(stderr, "xdo %s %lld ms\n", qPrintable(args.join(' ')), t.elapsed());
    return ok;
}

// Moves the pointer and waits until the server has it there (xdotool's own wait hangs
// when the pointer stands there already).
bool moveTo(const QPoint& global)
{
    return xdo({"mousemove", QString::number(global.x()), QString::number(global.y())}) &&
           QTest::qWaitFor([global] { return QCursor::pos() == global; }, 5000);
}

void clickAt(const QPoint& global, int clicks = 1)
{
    ASSERT_TRUE(moveTo(global));
    ASSERT_TRUE(xdo({"click", "--repeat", QString::number(clicks), "--delay", "60", "1"}));
}

void click(QWidget* w, int clicks = 1)
{
    ASSERT_TRUE(waitFor([w] { return w->isVisible() && w->window()->windowHandle() &&
                                     w->window()->windowHandle()->isExposed(); }))
        << w->objectName().toStdString();
    clickAt(w->mapToGlobal(w->rect().center()), clicks);
}

// What a command line tool prints, or nothing when it fails.
QByteArray toolOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(5000) && p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// The window manager's frame around a top-level window: its ancestor that is a child of
// the root window (0 when the server does not know the window).
WId frameOf(WId window)
{
    static const QRegularExpression root(QStringLiteral("Root window id: (0x[0-9a-f]+)"));
    static const QRegularExpression parent(QStringLiteral("Parent window id: (0x[0-9a-f]+)"));
    for (int depth = 0; depth < 8 && window; ++depth) {
        const QString tree = QString::fromLatin1(toolOutput(QStringLiteral("xwininfo"), {"-id", QString::number(window), "-tree"}));
        const QRegularExpressionMatch r = root.match(tree), p = parent.match(tree);
        if (!r.hasMatch() || !p.hasMatch()) return 0;
        if (p.captured(1) == r.captured(1)) return window;
        window = WId(p.captured(1).toULongLong(nullptr, 16));
    }
    return 0;
}

// The window of the root's children under the pointer, as the X server has it.
WId frameUnderPointer()
{
    for (const QByteArray& line : toolOutput(QStringLiteral("xdotool"), {"getmouselocation", "--shell"}).split('\n'))
        if (line.startsWith("WINDOW=")) return WId(line.mid(7).toULongLong());
    return 0;
}

// Clicks `button` of a window the window manager has just brought back. The frame returns
// with an animation and Qt learns the window's new place only after the server has moved
// it, so the pointer is moved again until the X server (the frame under the pointer) and Qt
// (the widget under it) both have it on the button; a click sent before may land beside it.
bool clickReturned(QWidget* button)
{
    QPoint at;
    const bool over = waitFor([&] {
        at = button->mapToGlobal(button->rect().center());
        return moveTo(at) && frameUnderPointer() == frameOf(button->window()->winId()) &&
               QApplication::widgetAt(at) == button;
    });
    return over && xdo({"click", "1"});
}

void typeText(const QString& ascii)
{
    ASSERT_TRUE(xdo({"type", "--delay", "30", ascii}));
}

void pressKey(const char* key)
{
    ASSERT_TRUE(xdo({"key", QString::fromLatin1(key)}));
}

// Chooses items of pop-up menus with the mouse as they come up: each step waits for its
// menu to be on the screen, then clicks its item. It runs from a timer, so it also runs
// while a menu holds the event loop.
class MenuClicker : public QObject {
public:
    MenuClicker()
    {
        timer_.setInterval(30);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    }
    void start(std::deque<std::pair<QMenu*, QAction*>> steps)
    {
        steps_ = std::move(steps);
        timer_.start();
    }
    bool done() const { return steps_.empty(); }

private:
    void tick()
    {
        if (steps_.empty()) {
            timer_.stop();
            return;
        }
        auto [menu, action] = steps_.front();
        if (!menu->isVisible() || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        const QRect r = menu->actionGeometry(action);
        if (r.isEmpty())
            return;
        steps_.pop_front();
        const QPoint at = menu->mapToGlobal(r.center());
        if (moveTo(at)) xdo({"click", "1"});
        else steps_.push_front({menu, action});   // tried again at the next tick
    }
    QTimer timer_;
    std::deque<std::pair<QMenu*, QAction*>> steps_;
};

bool anyMenuShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w) && w->isVisible()) return true;
    return false;
}

// ------------------------------------------------------------------ what the X server saw
// Counts the unmaps and reparentings of one window as the X server reports them to it.
class XWindowWatch : public QAbstractNativeEventFilter {
public:
    explicit XWindowWatch(WId window) : window_(quint32(window)) { qApp->installNativeEventFilter(this); }
    ~XWindowWatch() override { qApp->removeNativeEventFilter(this); }
    int unmaps = 0;
    int reparents = 0;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        // The core protocol's layout: code, pad, sequence, event window, window.
        const auto* bytes = static_cast<const unsigned char*>(message);
        const int code = bytes[0] & 0x7f;
        quint32 window = 0;
        std::memcpy(&window, bytes + 8, 4);
        if (window == window_) {
            if (code == 18) ++unmaps;          // UnmapNotify
            if (code == 21) ++reparents;       // ReparentNotify
        }
        return false;
    }

private:
    quint32 window_;
};

// ------------------------------------------------------------------ the dialogs
// Answers as the scripted dialogs do, and fails the test on a message it does not expect.
class WatchingDialogs : public ScriptedDialogs {
public:
    QStringList expected;   // messages that may appear now
    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override
    {
        bool known = false;
        for (const QString& e : expected) known = known || text.startsWith(e);
        if (!known) ADD_FAILURE() << "unexpected message: " << text.toStdString();
        return ScriptedDialogs::message(text, buttons, icon, title);
    }
};

// ------------------------------------------------------------------ the program
class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qgetenv("DISPLAY").isEmpty())
            GTEST_SKIP() << "needs the X session of run_under_x.sh";
        ASSERT_TRUE(dir.isValid());
        copyTree(QStringLiteral(TALVENOR_BIN_DIR) + "/数据库", dir.path() + "/数据库");
        for (const QString& f : QDir(QStringLiteral(TALVENOR_BIN_DIR)).entryList({"*.lng", "*.txt"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(QStringLiteral(TALVENOR_BIN_DIR) + "/" + f, dir.path() + "/" + f));
        previousDialogs = currentDialogs();
        setDialogs(dialogs);
        setLauncher(std::make_shared<RecordingLauncher>());
    }
    void TearDown() override
    {
        form.reset();
        QCoreApplication::processEvents();
        setDialogs(previousDialogs);
    }

    static void copyTree(const QString& from, const QString& to)
    {
        QDir().mkpath(to);
        for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (fi.isDir()) copyTree(fi.absoluteFilePath(), to + "/" + fi.fileName());
            else QFile::copy(fi.absoluteFilePath(), to + "/" + fi.fileName());
        }
    }

    // The program's start as main() does it: the load, the start-up dialog, the window.
    void start()
    {
        form = std::make_unique<Form1>();
        form->state().programDir = dir.path();
        form->lifecycle().run();
        ASSERT_TRUE(waitFor([this] {
            return form->isVisible() && form->isEnabled() && form->windowHandle() &&
                   form->windowHandle()->isExposed() && form->state().qidongbiaozhi == StartFlag::Idle;
        })) << "the main window did not come up";
        // The window manager has placed it (maximised) before the first click.
        ASSERT_TRUE(waitFor([this] { return form->isMaximized(); }));
        QTest::qWait(200);
    }

    bool editing() const { return !form->databaseMenus().Data1()->isEnabled(); }

    // A menu of the sheet's bar (by its caption's index), then the items along `path`.
    void choose(int caption, std::vector<QAction*> path)
    {
        std::deque<std::pair<QMenu*, QAction*>> steps;
        QMenu* menu = form->sheetMouse().caidanMenu(caption);
        for (QAction* a : path) {
            steps.emplace_back(menu, a);
            menu = a->menu();
        }
        clicker.start(std::move(steps));
        click(form->sheetMouse().Lab_caidan()[std::size_t(caption)]);
        ASSERT_TRUE(waitFor([this] { return clicker.done() && !anyMenuShown(); }))
            << "could not choose " << path.back()->text().toStdString();
    }

    // Types into a box of the sheet after a click into it.
    void typeInto(QWidget* box, const QString& text)
    {
        click(box);
        ASSERT_TRUE(waitFor([box] { return box->hasFocus(); })) << box->objectName().toStdString();
        pressKey("ctrl+a");
        typeText(text);
        ASSERT_TRUE(waitFor([box, text] {
            const auto* t = qobject_cast<QLineEdit*>(box);
            return t && t->text().trimmed() == text;
        })) << box->objectName().toStdString() << " reads " << qobject_cast<QLineEdit*>(box)->text().toStdString();
    }

    // A raw material by a click into its name box and a click on its quick name.
    void pickMaterial(int row, const QString& name)
    {
        click(form->sheet().mingcheng()[std::size_t(row)]);
        VbList* list = form->pickLists().listmingcheng();
        ASSERT_TRUE(waitFor([list] { return list->isVisible(); })) << "row " << row;
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        list->scrollToItem(found.front());
        QCoreApplication::processEvents();
        const QRect r = list->visualItemRect(found.front());
        clickAt(list->viewport()->mapToGlobal(r.center()));
        ASSERT_TRUE(waitFor([this, row, name] {
            return form->sheet().mingcheng()[std::size_t(row)]->text().trimmed() == name;
        })) << "row "
            << row << " reads " << form->sheet().mingcheng()[std::size_t(row)]->text().toStdString();
        // The next click is a click of its own, not the second of a double-click.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
    }

    QString setting(const char* column) { return form->settings().form2()->setting(QString::fromUtf8(column)); }

    QTemporaryDir dir;
    std::shared_ptr<WatchingDialogs> dialogs = std::make_shared<WatchingDialogs>();
    std::shared_ptr<Dialogs> previousDialogs;
    std::unique_ptr<Form1> form;
    MenuClicker clicker;
};

// Add, type a 15-15-15 of four materials, calculate, save, exit by the menu, start again,
// find the record, print the formula report to PDF.
TEST_F(RealWindowTest, TheTechniciansJob)
{
    ASSERT_NO_FATAL_FAILURE(start());
    dialogs->expected = {QStringLiteral("确实要_添加_吗?")};
    ASSERT_NO_FATAL_FAILURE(choose(0, {form->menus().wek_tianjia()}));
    ASSERT_TRUE(waitFor([this] { return editing(); }));
    const QString number = form->sheet().peifangbianhao()->text().trimmed();

    ASSERT_NO_FATAL_FAILURE(typeInto(form->sheet().biaon(), "15"));
    ASSERT_NO_FATAL_FAILURE(typeInto(form->sheet().biaop2o5(), "15"));
    ASSERT_NO_FATAL_FAILURE(typeInto(form->sheet().biaok2o(), "15"));
    const char* materials[4] = {"尿素", "磷酸一铵", "氯化钾", "填充料"};
    for (int row = 0; row < 4; ++row) ASSERT_NO_FATAL_FAILURE(pickMaterial(row, QString::fromUtf8(materials[row])));
    ASSERT_NO_FATAL_FAILURE(typeInto(form->sheet().n()[0], "46"));
    ASSERT_NO_FATAL_FAILURE(typeInto(form->sheet().n()[1], "11"));
    ASSERT_NO_FATAL_FAILURE(typeInto(form->sheet().p2o5()[1], "52"));
    ASSERT_NO_FATAL_FAILURE(typeInto(form->sheet().k2o()[2], "60"));
    // The design contents from the standard ones, by a double-click on their caption.
    dialogs->expected = {QStringLiteral("确实自动输入下面的设计养分含量吗？")};
    ASSERT_NO_FATAL_FAILURE(click(form->sheet().Label1()[30], 2));
    ASSERT_TRUE(waitFor([this] { return !form->sheet().shejin()->text().trimmed().isEmpty(); }));
    for (int row = 0; row < 4; ++row) {
        ASSERT_NO_FATAL_FAILURE(click(form->sheet().Check1()[std::size_t(row)]));
        ASSERT_TRUE(waitFor([this, row] { return form->sheet().Check1()[std::size_t(row)]->value() == 1; }));
    }
    // The calculation by the linear programme (用新版), from the strip's button.
    if (form->calculation().Check5()->value() != 1) {
        ASSERT_NO_FATAL_FAILURE(click(form->calculation().Check5()));
        ASSERT_TRUE(waitFor([this] { return form->calculation().Check5()->value() == 1; }));
    }
    ASSERT_TRUE(waitFor([this] { return form->calculation().Command2()->isEnabled(); }));
    ASSERT_NO_FATAL_FAILURE(click(form->calculation().Command2()));
    ASSERT_TRUE(waitFor(
        [this] {
            return !form->calculation().calculationBusy() && !form->sheet().shuliang()[0]->text().trimmed().isEmpty();
        },
        120000));
    // The product contents follow the amounts by the refresh.
    EXPECT_TRUE(waitFor([this] { return !form->sheet().chengpinn()->text().trimmed().isEmpty(); }));
    double total = 0;
    for (int row = 0; row < 4; ++row) total += form->sheet().shuliang()[std::size_t(row)]->text().toDouble();
    EXPECT_NEAR(total, 1000.0, 10.0);
    EXPECT_TRUE(testing::keepPicture(form->grab().toImage(), QStringLiteral("real_window_calculated")));
    std::array<QString, 4> amounts;
    for (int row = 0; row < 4; ++row) amounts[std::size_t(row)] = form->sheet().shuliang()[std::size_t(row)]->text();

    dialogs->expected = {QStringLiteral("确实要_保存_吗?")};
    ASSERT_NO_FATAL_FAILURE(choose(0, {form->menus().baocun()}));
    ASSERT_TRUE(waitFor([this] { return !editing(); }));

    dialogs->expected = {QStringLiteral("确实要_退出_吗?")};
    ASSERT_NO_FATAL_FAILURE(choose(0, {form->menus().tuichu()}));
    ASSERT_TRUE(waitFor([this] { return !form->isVisible(); }));
    form.reset();
    QCoreApplication::processEvents();

    dialogs->expected = {};
    ASSERT_NO_FATAL_FAILURE(start());
    dialogs->expected = {};
    dialogs->inputs.push_back(number);
    ASSERT_NO_FATAL_FAILURE(choose(2, {form->menus().chakanbianhao()}));
    ASSERT_TRUE(waitFor([this, number] { return form->sheet().peifangbianhao()->text().trimmed() == number; }));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(form->sheet().shuliang()[std::size_t(row)]->text(), amounts[std::size_t(row)]) << row;
    EXPECT_EQ(form->sheet().mingcheng()[0]->text().trimmed(), QString::fromUtf8(materials[0]));

    // The formula report, printed to PDF from the report window's toolbar.
    ASSERT_NO_FATAL_FAILURE(choose(0, {form->menus().dayin()}));
    ASSERT_TRUE(
        waitFor([this] { return form->reports().reportWindow() && form->reports().reportWindow()->isVisible(); }));
    auto* report = qobject_cast<wek_dayin*>(form->reports().reportWindow());
    ASSERT_NE(report, nullptr);
    // It opens where the main window's menu captions stay in sight.
    ASSERT_TRUE(waitFor([report] { return report->windowHandle() && report->windowHandle()->isExposed() &&
                                          frameOf(report->winId()) != report->winId(); }));
    for (const VbLabel* l : form->sheetMouse().Lab_caidan())
        EXPECT_FALSE(report->frameGeometry().intersects(QRect(l->mapToGlobal(QPoint()), l->size())))
            << l->text().toStdString() << " under the report window at " << report->frameGeometry().x() << ","
            << report->frameGeometry().y();
    QAction* print = nullptr;
    for (QAction* a : report->Toolbar1->actions())
        if (a->text() == QStringLiteral("打印")) print = a;
    ASSERT_NE(print, nullptr);
    const QString pdf = dir.path() + "/formula.pdf";
    PrintChoice toPdf;
    toPdf.pdfFile = pdf;
    dialogs->prints.push_back(toPdf);
    ASSERT_NO_FATAL_FAILURE(click(report->Toolbar1->widgetForAction(print)));
    ASSERT_TRUE(waitFor([pdf] { return QFileInfo(pdf).size() > 0; }));
    QTest::qWait(300);
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {"-png", "-r", "40", "-f", "1", "-l", "1", pdf, dir.path() + "/page"});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QStringList pages = QDir(dir.path()).entryList({"page*.png"});
    ASSERT_FALSE(pages.isEmpty());
    const QImage page(dir.path() + "/" + pages.front());
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 500) << "the printed page is blank";
    report->close();
    EXPECT_EQ(dialogs->count(ScriptedDialogs::Asked::Print), 1);
}

// Add, save, add, cancel, 25 times: the window is the same X window throughout, keeps its
// place and its maximised state, and is never unmapped.
TEST_F(RealWindowTest, TheWindowStaysThroughTheRecordCycle)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const WId id = form->winId();
    const QRect frame = form->frameGeometry();
    XWindowWatch watch(id);
    dialogs->expected = {QStringLiteral("确实要_添加_吗?"), QStringLiteral("确实要_保存_吗?"),
                         QStringLiteral("确实要_取消_吗?")};
    for (int i = 0; i < 25; ++i) {
        ASSERT_NO_FATAL_FAILURE(choose(0, {form->menus().wek_tianjia()}));
        ASSERT_TRUE(waitFor([this] { return editing(); })) << i;
        ASSERT_NO_FATAL_FAILURE(choose(0, {form->menus().baocun()}));
        ASSERT_TRUE(waitFor([this] { return !editing(); })) << i;
        ASSERT_NO_FATAL_FAILURE(choose(0, {form->menus().wek_tianjia()}));
        ASSERT_TRUE(waitFor([this] { return editing(); })) << i;
        ASSERT_NO_FATAL_FAILURE(choose(0, {form->menus().quxiao()}));
        ASSERT_TRUE(waitFor([this] { return !editing(); })) << i;
        ASSERT_EQ(form->winId(), id) << i;
        ASSERT_TRUE(form->isMaximized()) << i;
        ASSERT_EQ(form->frameGeometry(), frame) << i;
    }
    QTest::qWait(200);
    EXPECT_EQ(watch.unmaps, 0);
    EXPECT_EQ(watch.reparents, 0);
}

// On the first formula (15-15-15), 工具 > 进入配方化验校正 and the panel's 关闭 clicked,
// then 编辑 > 复制 and 文件 > 取消记录, then 编辑 > 复制到 > another database and 取消记录:
// each cancel lands on the formula it began on, whose boxes show what it stores.
TEST_F(RealWindowTest, CancelAfterTheLabPanelReturnsToTheFormulaItBeganOn)
{
    const QString second = QStringLiteral("01-配方表(2026年12月02日)");
    ASSERT_TRUE(QFile::copy(fixedDatabasePath(dir.path(), kTemplateDatabase),
                            dir.path() + "/数据库/" + second));
    ASSERT_NO_FATAL_FAILURE(start());
    const auto captionOf = [this](QMenu* menu) {
        for (int i = 0; i < int(form->sheetMouse().Lab_caidan().size()); ++i)
            if (form->sheetMouse().caidanMenu(i) == menu) return i;
        return -1;
    };
    const int file = captionOf(form->menus().wenjian());
    const int edit = captionOf(form->menus().bianjijilu());
    const int tools = captionOf(form->menus().gongju());
    ASSERT_GE(std::min({file, edit, tools}), 0);
    DataControl* data = form->databaseMenus().Data1();
    for (QToolButton* b : data->findChildren<QToolButton*>()) {
        if (b->text() == QLatin1String("|<")) {
            ASSERT_NO_FATAL_FAILURE(click(b));
        }
    }
    ASSERT_TRUE(waitFor([data] { return data->recordset() && data->recordset()->absolutePosition() == 0; }));
    ASSERT_EQ(form->sheet().fuhefeimingcheng()->text(), "15-15-15");
    const QString shipped = data->databaseName();
    const QString organic = data->recordset()->text(QStringLiteral("标准有机质"));
    const auto expectOnTheFirstFormula = [&](const char* after) {
        ASSERT_TRUE(waitFor([this] { return !editing(); })) << after;
        EXPECT_TRUE(waitFor([data] { return data->caption().contains(QStringLiteral(" 1/ 3")); }))
            << after << ": " << data->caption().toStdString();
        EXPECT_EQ(data->recordset()->absolutePosition(), 0) << after;
        EXPECT_EQ(data->databaseName(), shipped) << after;
        EXPECT_EQ(form->sheet().fuhefeimingcheng()->text(), "15-15-15") << after;
        EXPECT_EQ(form->sheet().biaoyoujizhi()->text(), organic) << after;
    };
    const auto useLabPanel = [&] {
        ASSERT_NO_FATAL_FAILURE(choose(tools, {form->menus().shejihanliang()}));
        VbLabel* close = form->labPanel().Frame1_Command1()[3];
        ASSERT_TRUE(waitFor([close] { return close->isVisible(); }));
        ASSERT_NO_FATAL_FAILURE(click(close));
        ASSERT_TRUE(waitFor([this] { return !form->labPanel().Frame1()->isVisible(); }));
        EXPECT_EQ(form->sheet().biaoyoujizhi()->text(), organic);
    };

    ASSERT_NO_FATAL_FAILURE(useLabPanel());
    dialogs->expected = {QStringLiteral("确实要_复制_吗?"), QStringLiteral("确实要_取消_吗?")};
    ASSERT_NO_FATAL_FAILURE(choose(edit, {form->menus().bianji()[1]}));
    ASSERT_TRUE(waitFor([this] { return editing(); }));
    ASSERT_NO_FATAL_FAILURE(choose(file, {form->menus().quxiao()}));
    expectOnTheFirstFormula("复制");

    ASSERT_NO_FATAL_FAILURE(useLabPanel());
    QAction* target = nullptr;
    for (QAction* a : form->databaseMenus().fuzhidao1())
        if (a->data().toString() == second) target = a;
    ASSERT_NE(target, nullptr);
    dialogs->expected = {QStringLiteral("  确实要使用并将当前记录复制到:"), QStringLiteral("确实要_取消_吗?")};
    ASSERT_NO_FATAL_FAILURE(choose(edit, {form->menus().fuzhidao()->menuAction(), target}));
    ASSERT_TRUE(waitFor([this] { return editing(); }));
    ASSERT_NO_FATAL_FAILURE(choose(file, {form->menus().quxiao()}));
    expectOnTheFirstFormula("复制到");
    EXPECT_TRUE(testing::keepPicture(form->grab().toImage(), QStringLiteral("real_window_cancel_after_lab_panel")));
}

// 工具 > 修改密码(&M) in the real window: set, change and remove the password, typed into
// the dialog.
TEST_F(RealWindowTest, ThePasswordIsSetChangedAndRemovedFromTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(start());
    Form3* d = form->passwords().form3();
    const auto enter = [&](const char* text) {
        ASSERT_TRUE(waitFor([d] { return d->isVisible() && d->windowHandle() && d->windowHandle()->isExposed(); }));
        const QString before = d->Label1->text();
        ASSERT_NO_FATAL_FAILURE(click(d->Text1));
        ASSERT_TRUE(waitFor([d] { return d->Text1->hasFocus(); }));
        if (*text) typeText(QString::fromLatin1(text));
        ASSERT_TRUE(waitFor([d, text] { return d->Text1->text() == QString::fromLatin1(text); }));
        pressKey("Return");
        ASSERT_TRUE(waitFor([d, before] { return !d->isVisible() || d->Label1->text() != before || d->Text1->text().isEmpty(); }));
    };
    dialogs->expected = {QStringLiteral("密码修改成功!"), QStringLiteral("取消密码成功!")};
    ASSERT_NO_FATAL_FAILURE(choose(4, {form->menus().gongju1()[0]}));
    ASSERT_NO_FATAL_FAILURE(enter("abc"));
    ASSERT_NO_FATAL_FAILURE(enter("abc"));
    ASSERT_TRUE(waitFor([d] { return !d->isVisible(); }));
    EXPECT_EQ(setting("启动密码"), QStringLiteral("abc"));
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("密码修改成功!"));

    ASSERT_TRUE(waitFor([this] { return form->isEnabled(); }));
    ASSERT_NO_FATAL_FAILURE(choose(4, {form->menus().gongju1()[0]}));
    ASSERT_NO_FATAL_FAILURE(enter("abc"));
    ASSERT_NO_FATAL_FAILURE(enter("xyz"));
    ASSERT_NO_FATAL_FAILURE(enter("xyz"));
    ASSERT_TRUE(waitFor([d] { return !d->isVisible(); }));
    EXPECT_EQ(setting("启动密码"), QStringLiteral("xyz"));

    ASSERT_TRUE(waitFor([this] { return form->isEnabled(); }));
    ASSERT_NO_FATAL_FAILURE(choose(4, {form->menus().gongju1()[0]}));
    ASSERT_NO_FATAL_FAILURE(enter("xyz"));
    ASSERT_NO_FATAL_FAILURE(enter(""));
    ASSERT_NO_FATAL_FAILURE(enter(""));
    ASSERT_TRUE(waitFor([d] { return !d->isVisible(); }));
    EXPECT_EQ(setting("启动密码"), QString());
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("取消密码成功!"));
}

// ------------------------------------------------------------------ every text whole

// What the screen shows of a widget: the X server's pixels, not a drawing of the widget.
QImage onScreen(QWidget* w)
{
    QScreen* screen = w->screen();
    const QPoint at = w->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
    return screen->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of `picture` inside `rect` whose colour is within `slack` (the sum of the three
// channels' differences) of `colour`.
int pixelsNear(const QImage& picture, const QRect& rect, const QColor& colour, int slack = 200)
{
    int n = 0;
    const QRect r = rect.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < slack)
                ++n;
        }
    return n;
}

// Where a word-wrapped label draws the characters from `from` to its text's end, laid out
// as the label lays out its text.
QRect placeOfTheEnd(const QLabel* label, qsizetype from)
{
    QString text = label->text();
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const QRect cr = label->contentsRect();
    qreal y = 0;
    QRect found;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(cr.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        const qsizetype start = line.textStart(), end = start + line.textLength();
        if (from >= end) continue;
        const int x1 = int(line.cursorToX(int(std::max(from, start)))), x2 = int(std::ceil(line.naturalTextWidth()));
        found = found.united(QRect(cr.left() + x1, cr.top() + int(line.y()), x2 - x1, int(std::ceil(line.height()))));
    }
    layout.endLayout();
    return found;
}

// The ink of `colour` on `back` in a picture: each pixel counts by how far it has gone
// from the background towards the colour, so a smoothed edge counts in part, wherever it
// falls on the pixels.
double inkOf(const QImage& picture, const QColor& colour, const QColor& back)
{
    const auto channels = [](const QColor& c) { return std::array<double, 3>{c.redF(), c.greenF(), c.blueF()}; };
    const auto t = channels(colour), b = channels(back);
    double span = 0;
    for (std::size_t k = 0; k < 3; ++k) span += (t[k] - b[k]) * (t[k] - b[k]);
    double ink = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const auto p = channels(picture.pixelColor(x, y));
            double along = 0;
            for (std::size_t k = 0; k < 3; ++k) along += (p[k] - b[k]) * (t[k] - b[k]);
            ink += std::clamp(along / span, 0.0, 1.0);
        }
    return ink;
}

// A long grid search (seven items, exact mode, precision 5, a free total) started with the
// strip's button: the three result lines on the screen each end with the price, whole,
// and every text of the window fits; the sheet's title is red.
TEST_F(RealWindowTest, TheResultLinesOfALongSearchShowThePriceAndTheTitleIsRed)
{
    ASSERT_NO_FATAL_FAILURE(start());
    dialogs->expected = {QStringLiteral("确实要_修改_吗?")};
    ASSERT_NO_FATAL_FAILURE(choose(1, {form->menus().bianji()[3]}));
    ASSERT_TRUE(waitFor([this] { return editing(); }));
    // The rows' numbers put in place (typing them is the first test's work).
    const Sheet& sheet = form->sheet();
    const CalculationStrip& strip = form->calculation();
    testing::fillLongSearchSheet(sheet);
    for (std::size_t i = 0; i < testing::kLongSearchRows; ++i) {
        if (sheet.Check1()[i]->value() != 1) {
            ASSERT_NO_FATAL_FAILURE(click(sheet.Check1()[i]));
        }
        ASSERT_TRUE(waitFor([&sheet, i] { return sheet.Check1()[i]->value() == 1; })) << i;
    }
    if (strip.Check2()->value() != 1) {
        ASSERT_NO_FATAL_FAILURE(click(strip.Check2()));
    }
    if (strip.Check3()->value() != 0) {
        ASSERT_NO_FATAL_FAILURE(click(strip.Check3()));
    }
    ASSERT_TRUE(waitFor([&strip] { return strip.Check2()->value() == 1 && strip.Check3()->value() == 0; }));
    ASSERT_NO_FATAL_FAILURE(click(strip.Combo2()));
    ASSERT_TRUE(waitFor([&strip] { return strip.Combo2()->view()->isVisible(); }));
    pressKey("End");
    pressKey("Return");
    ASSERT_TRUE(waitFor([&strip] {
        return strip.Combo2()->currentText() == QStringLiteral("5") && !strip.Combo2()->view()->isVisible();
    }));
    ASSERT_TRUE(waitFor([&strip] { return strip.Command2()->isEnabled(); }));
    ASSERT_NO_FATAL_FAILURE(click(strip.Command2()));
    ASSERT_TRUE(waitFor(
        [this, &strip] {
            return !strip.calculationBusy() && strip.wucha()[2]->text().contains(QStringLiteral("价格:"));
        },
        120000));
    QTest::qWait(500);

    EXPECT_TRUE(testing::everyTextFits(form.get(), QStringLiteral("the main window after the search")));
    for (std::size_t j = 0; j < 3; ++j) {
        const VbLabel* line = strip.wucha()[j];
        const QString text = line->text();
        const qsizetype price = text.lastIndexOf(QStringLiteral("价格:")) + 3;
        ASSERT_GT(price, 2) << text.toStdString();
        ASSERT_LT(price, text.size()) << "no number after 价格: " << text.toStdString();
        const QImage picture = onScreen(strip.wucha()[j]);
        EXPECT_TRUE(testing::keepPicture(picture, QStringLiteral("real_window_result_line_%1").arg(j)));
        const QRect where = placeOfTheEnd(line, price);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(line->contentsRect().contains(where)) << "the price stands out of its label";
        EXPECT_GT(pixelsNear(picture, where, line->palette().color(QPalette::WindowText)), 20) << "no price on the screen";
    }

    // The title's characters, where the label centres them, are red.
    const QImage title = onScreen(sheet.Label1()[0]);
    EXPECT_TRUE(testing::keepPicture(title, QStringLiteral("real_window_title")));
    const QRect characters =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                            QFontMetrics(sheet.Label1()[0]->font()).size(0, sheet.Label1()[0]->text()), title.rect());
    EXPECT_GT(pixelsNear(title, characters, QColor(255, 0, 0), 100), 200) << "the title is not red";
    EXPECT_EQ(pixelsNear(title, characters, QColor(0, 0, 0), 150), 0) << "the title has black in it";
}

// The quick-names editor from the tools menu shows its names whole: 过磷酸钙 on the
// screen has all the ink of the same characters drawn where nothing cuts them.
TEST_F(RealWindowTest, TheQuickNamesEditorShowsItsNamesWhole)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(choose(4, {form->menus().gongju1()[2]}));
    Form2* editor = form->settings().form2();
    ASSERT_TRUE(waitFor([editor] { return editor->isVisible() && editor->windowHandle() && editor->windowHandle()->isExposed(); }));
    QTest::qWait(300);
    EXPECT_TRUE(testing::everyTextFits(editor, QStringLiteral("the quick-names editor")));
    EXPECT_TRUE(testing::keepPicture(onScreen(editor), QStringLiteral("real_window_quick_names_editor")));
    TextBox* box = nullptr;
    for (TextBox* b : editor->group(kMaterialNames))
        if (b->text() == QStringLiteral("过磷酸钙")) box = b;
    ASSERT_NE(box, nullptr) << "no 过磷酸钙 among the raw materials";
    const QPalette::ColorGroup group = box->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor text = box->palette().color(group, QPalette::Text), back = box->palette().color(group, QPalette::Base);
    const QImage shown = onScreen(box);
    EXPECT_TRUE(testing::keepPicture(shown, QStringLiteral("real_window_quick_name")));

    QImage whole(box->width() * 2, box->height() * 3, QImage::Format_RGB32);
    whole.fill(back);
    {
        QPainter p(&whole);
        p.setFont(box->font());
        p.setPen(text);
        // A line whose top stands on a whole pixel, as the box lays its line out.
        p.drawText(QRect(4, box->height(), whole.width() - 8, box->height()), Qt::AlignLeft | Qt::AlignTop, box->text());
    }
    const double uncut = inkOf(whole, text, back), onTheScreen = inkOf(shown, text, back);
    ASSERT_GT(uncut, 50);
    EXPECT_GT(onTheScreen, 0.97 * uncut) << "the characters are cut: " << onTheScreen << " of " << uncut;
}

// 工具 > 修改企业名称(&Q): the window manager minimises the fixed dialog (and the main
// window with it, as openbox does); both come straight back, the main window maximised.
TEST_F(RealWindowTest, AFixedDialogMinimisedByTheWindowManagerComesBack)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(choose(4, {form->menus().gongju1()[1]}));
    QPointer<form4> editor = form->settings().companyNameEditor();
    ASSERT_NE(editor, nullptr);
    const auto shown = [](QWidget* w) { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); };
    // Shown and framed by the window manager.
    ASSERT_TRUE(waitFor([&] { return shown(editor) && frameOf(editor->winId()) != editor->winId(); }));
    XWindowWatch watch(editor->winId());
    ASSERT_TRUE(xdo({"windowminimize", QString::number(editor->winId())}));
    ASSERT_TRUE(waitFor([&] { return watch.unmaps > 0; })) << "the window manager did not minimise the dialog";
    EXPECT_TRUE(waitFor([&] { return shown(editor) && !editor->isMinimized() && shown(form.get()) && !form->isMinimized(); }));
    EXPECT_TRUE(waitFor([&] { return form->isMaximized(); }));
    // It is the active window again, and closes from its button.
    EXPECT_TRUE(waitFor([&] { return editor->isActiveWindow(); }));
    auto presses = std::make_shared<int>(0);   // what reached the button, should the click be lost
    onEvent(editor->cmdCancel, QEvent::MouseButtonPress, [presses](QEvent*) { ++*presses; });
    ASSERT_TRUE(clickReturned(editor->cmdCancel)) << "the pointer never stood on the dialog's button";
    EXPECT_TRUE(waitFor([&] { return !editor || !editor->isVisible(); })) << *presses << " presses reached the button";
    EXPECT_TRUE(waitFor([&] { return form->isEnabled(); }));
}

// The window the window manager has active, and its windows from the bottom to the top.
WId activeWindow()
{
    static const QRegularExpression id(QStringLiteral("window id # (0x[0-9a-f]+)"));
    const QRegularExpressionMatch m = id.match(QString::fromLatin1(toolOutput(QStringLiteral("xprop"), {"-root", "_NET_ACTIVE_WINDOW"})));
    return m.hasMatch() ? WId(m.captured(1).toULongLong(nullptr, 16)) : 0;
}

std::vector<WId> stacking()
{
    std::vector<WId> order;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    const QString list = QString::fromLatin1(toolOutput(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"}));
    for (const QRegularExpressionMatch& m : id.globalMatch(list)) order.push_back(WId(m.captured().toULongLong(nullptr, 16)));
    return order;
}

// A visible window of process `pid` titled exactly `title`, 0 when there is none. Only the
// process id makes it certain: another program on the display may show the same title.
WId windowOf(qint64 pid, const QString& title)
{
    if (pid <= 0) return 0;
    const QList<QByteArray> found =
        toolOutput(QStringLiteral("xdotool"), {"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name",
                                               "^" + QRegularExpression::escape(title) + "$"})
            .split('\n');
    return found.isEmpty() ? 0 : WId(found.front().toULongLong());
}

// A program on the PATH that the program under test starts in place of a real one: it
// starts the test program as a window titled `title` and keeps its process id, its output
// and, once it has ended, its exit status in files named after `key` in `folder`.
class StandIn {
public:
    StandIn(const QString& folder, const QString& key, const QString& title)
        : base_(folder + "/" + key), title_(title)
    {
    }
    // Writes the stand-in as `name` into `folder`.
    void install(const QString& folder, const QString& name) const
    {
        QFile script(folder + "/" + name);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "exec >>'%3.out' 2>&1\n"
                                    "'%1' --stand-in-window '%2' &\n"
                                    "echo $! >'%3.pid.new' && mv '%3.pid.new' '%3.pid'\n"
                                    "wait $!\n"
                                    "echo $? >'%3.status'\n")
                         .arg(QCoreApplication::applicationFilePath(), title_, base_)
                         .toUtf8());
        script.close();
        ASSERT_TRUE(QFile::setPermissions(script.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Its process id once it has started, else 0.
    qint64 pid() const { return read(".pid").toLongLong(); }
    WId window() const { return windowOf(pid(), title_); }
    bool ended() const { return QFileInfo::exists(base_ + ".status"); }
    // Ends it while it runs (once it has ended, its process id may be another's).
    void end() const
    {
        if (pid() > 0 && !ended()) ::kill(pid_t(pid()), SIGTERM);
    }
    // What became of it, for a verdict.
    std::string story() const
    {
        if (pid() == 0) return "it was never started";
        QString told = ended() ? QStringLiteral("it ended with status %1").arg(read(".status").trimmed())
                               : QStringLiteral("it runs (process %1) without a visible window").arg(pid());
        const QStringList lines = read(".out").split('\n', Qt::SkipEmptyParts);
        told += QStringLiteral("; its last lines:\n") + lines.mid(std::max<qsizetype>(0, lines.size() - 20)).join('\n');
        return told.toStdString();
    }

private:
    QString read(const char* suffix) const
    {
        QFile f(base_ + suffix);
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
    QString base_;
    QString title_;
};

// 帮助 > 打开计算器(&J) and > 功能介绍和购买办法(&G): the calculator, and the viewer the
// desktop's opener starts for the feature text, come to the front over the maximised main
// window, though their windows ask not to take the focus when they map. Stand-ins on the
// PATH play the calculators and the opener.
TEST_F(RealWindowTest, AProgramStartedFromTheHelpMenuComesToTheFront)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const StandIn calculator(bin.path(), QStringLiteral("calculator"), QStringLiteral("stand-in calculator"));
    const StandIn viewer(bin.path(), QStringLiteral("viewer"), QStringLiteral("stand-in viewer"));
    for (const char* name : {"gnome-calculator", "galculator", "kcalc", "xcalc"})
        ASSERT_NO_FATAL_FAILURE(calculator.install(bin.path(), QString::fromLatin1(name)));
    ASSERT_NO_FATAL_FAILURE(viewer.install(bin.path(), QStringLiteral("xdg-open")));
    // Whatever the outcome, no stand-in outlives the test.
    const std::shared_ptr<void> endStandIns(nullptr, [&](void*) {
        calculator.end();
        viewer.end();
    });
    // The stand-ins' folder first on the PATH while the test runs.
    const testing::ScopedEnvironment standInsFirst("PATH", QFile::encodeName(bin.path()) + ":" + qgetenv("PATH"));
    setLauncher(std::make_shared<FrontLauncher>());
    ASSERT_NO_FATAL_FAILURE(start());

    const struct {
        int item;
        const StandIn& standIn;
        const char* name;
    } cases[] = {{10, calculator, "the calculator"}, {1, viewer, "the viewer"}};
    for (const auto& c : cases) {
        dialogs->expected = {};
        ASSERT_NO_FATAL_FAILURE(choose(5, {form->menus().bangzhu1()[std::size_t(c.item)]})) << c.name;
        WId started = 0;
        ASSERT_TRUE(waitFor([&] { return (started = c.standIn.window()) != 0 || c.standIn.ended(); }) && started)
            << c.name << " shows no window: " << c.standIn.story();
        EXPECT_TRUE(waitFor([&] { return started && activeWindow() == started && stacking().back() == started; }))
            << c.name << " is not in front";
        c.standIn.end();
        EXPECT_TRUE(waitFor([&] { return c.standIn.ended() && c.standIn.window() == 0; })) << c.name << " did not end";
    }
}

// The window manager's state of a window (_NET_WM_STATE), e.g. "_NET_WM_STATE_HIDDEN".
QString windowManagerState(WId window)
{
    return QString::fromLatin1(toolOutput(QStringLiteral("xprop"), {"-id", QString::number(window), "_NET_WM_STATE"}));
}

// 打印(P), 含价格打印(D) and the combined query's 打 印 each show the report window restored,
// on top and active, when it was minimised or lay behind the main window: as the window
// manager has it, not only as the program believes.
TEST_F(RealWindowTest, EveryReportComesToTheFront)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(choose(4, {form->menus().zonghechaxun()}));
    auto* query = qobject_cast<Form5*>(form->combinedQuery().queryWindow());
    ASSERT_NE(query, nullptr);
    ASSERT_TRUE(waitFor([query] { return query->isVisible() && query->windowHandle()->isExposed(); }));
    const struct {
        const char* what;
        std::function<void()> print;
    } reports[] = {
        {"打印(P)", [&] { ASSERT_NO_FATAL_FAILURE(choose(0, {form->menus().dayin()})); }},
        {"含价格打印(D)", [&] { ASSERT_NO_FATAL_FAILURE(choose(0, {form->menus().hanbeizhudayin()})); }},
        {"打 印",
         [&] {
             ASSERT_TRUE(xdo({"windowactivate", "--sync", QString::number(query->winId())}));
             ASSERT_TRUE(waitFor([&] { return activeWindow() == query->winId(); }));
             ASSERT_NO_FATAL_FAILURE(click(query->Command2));
         }},
    };
    const auto report = [this] { return qobject_cast<wek_dayin*>(form->reports().reportWindow()); };
    const auto inFront = [&] {
        wek_dayin* w = report();
        return w && w->isVisible() && !windowManagerState(w->winId()).contains("_NET_WM_STATE_HIDDEN") &&
               activeWindow() == w->winId() && !stacking().empty() && stacking().back() == w->winId();
    };
    const struct {
        const char* what;
        std::function<void(wek_dayin&)> away;
    } states[] = {
        {"minimised",
         [](wek_dayin& w) {
             ASSERT_TRUE(xdo({"windowminimize", "--sync", QString::number(w.winId())}));
             ASSERT_TRUE(waitFor([&] { return windowManagerState(w.winId()).contains("_NET_WM_STATE_HIDDEN"); }));
         }},
        {"behind the main window",
         [this](wek_dayin& w) {
             ASSERT_TRUE(xdo({"windowactivate", "--sync", QString::number(form->winId())}));
             ASSERT_TRUE(waitFor([&] { return activeWindow() == form->winId() && stacking().back() != w.winId(); }));
         }},
    };
    for (const auto& r : reports)
        for (const auto& state : states) {
            SCOPED_TRACE(std::string(r.what) + ", " + state.what);
            dialogs->expected = {};
            ASSERT_NO_FATAL_FAILURE(r.print());
            ASSERT_TRUE(waitFor(inFront)) << "the report window did not come to the front the first time";
            ASSERT_NO_FATAL_FAILURE(state.away(*report()));
            ASSERT_NO_FATAL_FAILURE(r.print());
            EXPECT_TRUE(waitFor(inFront)) << "state " << windowManagerState(report()->winId()).toStdString()
                                          << ", active " << activeWindow() << ", report " << report()->winId();
        }
}

// ------------------------------------------------------------------ message boxes and pick lists

// Whether the X server has the window mapped and viewable.
bool viewable(WId window)
{
    return toolOutput(QStringLiteral("xwininfo"), {"-id", QString::number(window)}).contains("IsViewable");
}

// 帮助 > 关于...(&C), 编辑 > 修改(&E) and 帮助 > 打开计算器(&J) on a machine without a
// calculator show their message boxes, the program's own: the window manager minimises
// each (and, as openbox does, the main window with it); both come straight back, mapped
// and viewable, the main window maximised, and the box takes the click on its button.
TEST_F(RealWindowTest, AMessageBoxMinimisedByTheWindowManagerComesBackWithTheMainWindow)
{
    setDialogs(std::make_shared<QtDialogs>());
    ASSERT_NO_FATAL_FAILURE(start());
    const struct {
        int caption;
        QAction* item;
        const char* text;
        QMessageBox::StandardButton answer;
    } cases[] = {
        {5, form->menus().bangzhu1()[8], "版本号", QMessageBox::Ok},
        {1, form->menus().bianji()[3], "确实要_修改_吗?", QMessageBox::No},
        {5, form->menus().bangzhu1()[10], "没有找到计算器程序", QMessageBox::Ok},   // the test's launcher finds none
    };
    const auto shown = [](QWidget* w) { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The box runs its own event loop: a timer there finds it once the window manager
        // has framed it, and does the rest while it stands.
        bool seen = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (seen || !box || !shown(box) || frameOf(box->winId()) == box->winId()) return;
            seen = true;
            poll.stop();
            EXPECT_TRUE(box->text().contains(QString::fromUtf8(c.text))) << box->text().toStdString();
            EXPECT_FALSE(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            XWindowWatch watch(box->winId());
            EXPECT_TRUE(xdo({"windowminimize", QString::number(box->winId())}));
            EXPECT_TRUE(waitFor([&] { return watch.unmaps > 0; })) << "the window manager did not minimise the box";
            EXPECT_TRUE(waitFor([&] {
                return shown(box) && !box->isMinimized() && shown(form.get()) && !form->isMinimized() &&
                       viewable(box->winId()) && viewable(form->winId());
            })) << "the box or the main window did not come back";
            EXPECT_TRUE(waitFor([&] { return form->isMaximized(); }));
            EXPECT_TRUE(waitFor([&] { return box->isActiveWindow(); }));
            QAbstractButton* button = box->button(c.answer);
            EXPECT_NE(button, nullptr);
            auto presses = std::make_shared<int>(0);   // what reached the button, should the click be lost
            if (button) {
                onEvent(button, QEvent::MouseButtonPress, [presses](QEvent*) { ++*presses; });
                EXPECT_TRUE(clickReturned(button)) << "the pointer never stood on the box's button";
            }
            if (!waitFor([&] { return !box->isVisible(); })) {
                ADD_FAILURE() << "the box did not take the click on its button (" << *presses << " presses reached it)";
                box->done(c.answer);
            }
        });
        poll.start();
        ASSERT_NO_FATAL_FAILURE(choose(c.caption, {c.item}));
        ASSERT_TRUE(waitFor([&] { return seen && !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(waitFor([&] { return shown(form.get()) && form->isMaximized() && form->isEnabled(); }));
        EXPECT_FALSE(editing());   // 修改 answered 否
    }
}

// 编辑 > 修改(&E), then a click into a raw material's name and into a storage place: each
// pick list shows its names whole on the screen, 磷酸一铵 and 一号仓库 with all the ink of
// the same characters drawn where nothing cuts them, and the fit check finds every row
// whole.
TEST_F(RealWindowTest, ThePickListsShowTheirNamesWhole)
{
    ASSERT_NO_FATAL_FAILURE(start());
    dialogs->expected = {QStringLiteral("确实要_修改_吗?")};
    ASSERT_NO_FATAL_FAILURE(choose(1, {form->menus().bianji()[3]}));
    ASSERT_TRUE(waitFor([this] { return editing(); }));
    const struct {
        QWidget* box;
        VbList* list;
        const char* name;
    } cases[] = {
        {form->sheet().mingcheng()[4], form->pickLists().listmingcheng(), "磷酸一铵"},
        {form->sheet().cunfangweizhi()[4], form->pickLists().listcunfangweizhi(), "一号仓库"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(click(c.box));
        VbList* list = c.list;
        ASSERT_TRUE(waitFor([list] { return list->isVisible(); }));
        const QList<QListWidgetItem*> found = list->findItems(QString::fromUtf8(c.name), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        list->scrollToItem(found.front());
        // The pointer away from the list, which would light the row under it.
        ASSERT_TRUE(moveTo(form->mapToGlobal(QPoint(form->width() - 20, form->height() - 20))));
        QTest::qWait(200);
        EXPECT_TRUE(testing::everyTextFits(form.get(), QStringLiteral("the main window with %1 open").arg(list->objectName())));
        EXPECT_TRUE(testing::keepPicture(onScreen(list), QStringLiteral("real_window_%1").arg(list->objectName())));

        const QRect row = list->visualItemRect(found.front());
        const QColor text = list->palette().color(QPalette::Text), back = list->palette().color(QPalette::Base);
        const QImage shownRow = onScreen(list->viewport()).copy(row);
        QImage whole(row.width() * 2, row.height() * 3, QImage::Format_RGB32);
        whole.fill(back);
        {
            QPainter p(&whole);
            p.setFont(list->font());
            p.setPen(text);
            p.drawText(QRect(4, row.height(), whole.width() - 8, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromUtf8(c.name));
        }
        // A row cut by a pixel above and below loses only the faint edges of the strokes:
        // nearly all of the ink must be there.
        const double uncut = inkOf(whole, text, back), onTheScreen = inkOf(shownRow, text, back);
        ASSERT_GT(uncut, 50);
        EXPECT_GT(onTheScreen, 0.995 * uncut) << "the characters are cut: " << onTheScreen << " of " << uncut;
        list->hide();
    }
}

// Every pick list and the keypad, opened by a click at its field, show whole rows, at least
// two, on the screen; a price of 12000 typed and formatted shows every digit.
TEST_F(RealWindowTest, EveryPickListShowsWholeRowsAndAWidePriceEveryDigit)
{
    ASSERT_NO_FATAL_FAILURE(start());
    dialogs->expected = {QStringLiteral("确实要_修改_吗?")};
    ASSERT_NO_FATAL_FAILURE(choose(1, {form->menus().bianji()[3]}));
    ASSERT_TRUE(waitFor([this] { return editing(); }));
    const Sheet& sheet = form->sheet();
    const PickLists& lists = form->pickLists();
    const auto opened = testing::everyPickListAtAField(sheet, lists);
    for (const auto& [box, list] : opened) {
        SCOPED_TRACE(list->objectName().toStdString());
        ASSERT_NO_FATAL_FAILURE(click(box));
        VbList* shown = list;
        ASSERT_TRUE(waitFor([shown] { return shown->isVisible(); }));
        ASSERT_TRUE(moveTo(form->mapToGlobal(QPoint(form->width() - 20, form->height() - 20))));
        QTest::qWait(200);
        EXPECT_TRUE(testing::everyTextFits(form.get(), QStringLiteral("the main window with %1 open").arg(list->objectName())));
        EXPECT_TRUE(testing::keepPicture(onScreen(form.get()), QStringLiteral("real_window_open_%1").arg(list->objectName())));
        list->hide();
    }

    ASSERT_NO_FATAL_FAILURE(typeInto(sheet.jiage()[0], QStringLiteral("12000")));
    ASSERT_NO_FATAL_FAILURE(choose(3, {form->menus().geshihuashuzi()}));
    ASSERT_TRUE(waitFor([&sheet] { return sheet.jiage()[0]->text().trimmed() == QStringLiteral("12000.0"); }))
        << sheet.jiage()[0]->text().toStdString();
    QTest::qWait(200);
    EXPECT_TRUE(testing::everyTextFits(form.get(), QStringLiteral("the main window with a price of 12000.0")));
    EXPECT_TRUE(testing::keepPicture(onScreen(form.get()), QStringLiteral("real_window_price_12000")));
}

// ------------------------------------------------------------------ without a usable database

struct DatabaseFaultCase {
    DatabaseFault fault;
    const char* name;
};

const DatabaseFaultCase kDatabaseFaults[] = {
    {DatabaseFault::Empty, "empty"},     {DatabaseFault::Missing, "missing"}, {DatabaseFault::Directory, "directory"},
    {DatabaseFault::Garbage, "garbage"}, {DatabaseFault::Locked, "locked"},
};

void PrintTo(const DatabaseFaultCase& c, std::ostream* os) { *os << c.name; }

// The formula records of a database file that hold `where` (an SQL condition on the row,
// its values in `params`).
int formulaCount(const QString& path, const QString& where = QStringLiteral("1"), std::vector<FieldValue> params = {})
{
    int count = -1;
    Database::open(path, Database::Mode::ReadOnly)
        ->forEachRow(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(QString::fromUtf8(kFormulaTable), where),
                     params, [&](const std::vector<FieldValue>& row) { count = row[0].value_or("-1").toInt(); });
    return count;
}

// A fresh program folder whose settings name the only formula database in it, made
// unusable by one fault before the program starts.
class RealWindowNoDatabaseTest : public RealWindowTest, public ::testing::WithParamInterface<DatabaseFaultCase> {
protected:
    void SetUp() override
    {
        RealWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QStringList databases = listDatabaseFiles(databaseFolder(dir.path()));
        ASSERT_EQ(databases.size(), 1) << databases.join('|').toStdString();
        current = formulaDatabasePath(dir.path(), databases.front());
        for (const char* fixed : {kTemplateDatabase, kInitialDatabase}) {
            const QString path = fixedDatabasePath(dir.path(), fixed);
            fixedBefore.push_back({path, fileChecksum(path), formulaCount(path)});
        }
        ASSERT_NO_FATAL_FAILURE(makeFault(GetParam().fault));
        currentBefore = fileChecksum(current);
    }
    void TearDown() override
    {
        RealWindowTest::TearDown();
        if (lock) {
            lock->kill();
            lock->waitForFinished(10000);
        }
    }

    void makeFault(DatabaseFault fault)
    {
        ASSERT_NO_FATAL_FAILURE(makeDatabaseFault(current, fault));
        if (fault != DatabaseFault::Locked)
            return;
        // Another program holds the file in an exclusive transaction for as long as the
        // test runs.
        lock = std::make_unique<QProcess>();
        lock->start(QStringLiteral("python3"),
                    {"-c",
                     "import sqlite3,sys,time\n"
                     "c=sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                     "c.execute('BEGIN EXCLUSIVE')\n"
                     "print('locked', flush=True)\n"
                     "time.sleep(3600)\n",
                     current});
        QByteArray said;
        ASSERT_TRUE(waitFor([this, &said] {
            said += lock->readAllStandardOutput();
            return lock->state() == QProcess::NotRunning || said.contains("locked");
        })) << "the other program did not take the lock";
        ASSERT_EQ(lock->state(), QProcess::Running) << lock->readAllStandardError().toStdString();
    }

    // The template and the initial database hold the records and the bytes they held.
    void expectFixedDatabasesUnchanged()
    {
        for (const FixedDatabase& d : fixedBefore) {
            EXPECT_EQ(fileChecksum(d.path), d.checksum) << d.path.toStdString();
            EXPECT_EQ(formulaCount(d.path), d.rows) << d.path.toStdString();
        }
    }

    // The faulty file is as the fault left it: the program made nothing in its place.
    void expectFaultUnchanged()
    {
        switch (GetParam().fault) {
        case DatabaseFault::Missing:
            EXPECT_FALSE(QFileInfo::exists(current));
            break;
        case DatabaseFault::Directory:
            EXPECT_TRUE(QFileInfo(current).isDir());
            break;
        default:
            EXPECT_EQ(fileChecksum(current), currentBefore);
            break;
        }
    }

    // One command from the sheet's menu bar, refused with the message that names the file.
    void expectRefused(int caption, std::vector<QAction*> path, const QString& operation)
    {
        const QString refusal = QStringLiteral("没有可用的配方数据库,不能%1!").arg(operation);
        dialogs->expected = {refusal};
        const qsizetype before = dialogs->messages().size();
        ASSERT_NO_FATAL_FAILURE(choose(caption, std::move(path)));
        ASSERT_TRUE(waitFor([&] { return dialogs->messages().size() > before; })) << "no refusal";
        const QString m = dialogs->lastMessage();
        EXPECT_EQ(dialogs->messages().size(), before + 1) << dialogs->messages().join('|').toStdString();
        EXPECT_TRUE(m.startsWith(refusal)) << m.toStdString();
        EXPECT_TRUE(m.contains(QDir::toNativeSeparators(current))) << m.toStdString();
        EXPECT_FALSE(editing());
    }

    static QString counterError() { return QStringLiteral("         错误"); }

    struct FixedDatabase {
        QString path;
        QByteArray checksum;
        int rows = 0;
    };
    QString current;   // the database file the settings name
    QByteArray currentBefore;
    std::vector<FixedDatabase> fixedBefore;
    std::unique_ptr<QProcess> lock;
};

// The start-up tells the fault once and the window stands with "错误" in the counter; Add
// from either menu is refused naming the file, and nothing reaches the template; a new
// database from 工具 > 选择数据库 takes the record the technician adds and saves.
TEST_P(RealWindowNoDatabaseTest, AddIsRefusedUntilANewDatabaseTakesTheRecord)
{
    dialogs->expected = {QStringLiteral("paixu_Click_出现错误!")};
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(dialogs->messages().size(), 1) << dialogs->messages().join('|').toStdString();
    EXPECT_TRUE(dialogs->lastMessage().contains(QDir::toNativeSeparators(current)))
        << dialogs->lastMessage().toStdString();
    ASSERT_TRUE(waitFor([this] { return form->databaseMenus().Data1()->caption() == counterError(); }))
        << "the counter reads " << form->databaseMenus().Data1()->caption().toStdString();
    EXPECT_EQ(form->databaseMenus().Data1()->recordset(), nullptr);

    ASSERT_NO_FATAL_FAILURE(expectRefused(0, {form->menus().wek_tianjia()}, QStringLiteral("添加")));
    ASSERT_NO_FATAL_FAILURE(expectRefused(1, {form->menus().bianji()[0]}, QStringLiteral("添加")));
    EXPECT_EQ(form->databaseMenus().Data1()->caption(), counterError());
    expectFixedDatabasesUnchanged();

    dialogs->expected = {QStringLiteral("确实_新建数据库_吗?")};
    const int inputsBefore = dialogs->count(ScriptedDialogs::Asked::Input);
    ASSERT_NO_FATAL_FAILURE(choose(4, {form->menus().shujuku(), form->databaseMenus().shujuku1()[0]}));
    ASSERT_TRUE(waitFor([this] { return form->databaseMenus().Data1()->recordset() != nullptr && form->isEnabled(); }))
        << dialogs->messages().join('|').toStdString();
    EXPECT_EQ(dialogs->count(ScriptedDialogs::Asked::Input), inputsBefore);
    const QString made = setting(kSettingsDatabaseName);
    const QString madePath = formulaDatabasePath(dir.path(), made);
    ASSERT_FALSE(made.isEmpty());
    EXPECT_NE(madePath, current);
    EXPECT_EQ(form->databaseMenus().Data1()->databaseName(), madePath);
    ASSERT_TRUE(waitFor([this] { return form->databaseMenus().Data1()->caption() != counterError(); }));
    // A copy of the template: its records and no more.
    const int rows = fixedBefore.front().rows;
    EXPECT_EQ(formulaCount(madePath), rows);

    dialogs->expected = {QStringLiteral("确实要_添加_吗?")};
    ASSERT_NO_FATAL_FAILURE(choose(0, {form->menus().wek_tianjia()}));
    ASSERT_TRUE(waitFor([this] { return editing(); }));
    const QString product = QStringLiteral("15-15-15");
    ASSERT_NO_FATAL_FAILURE(typeInto(form->sheet().fuhefeimingcheng(), product));
    dialogs->expected = {QStringLiteral("确实要_保存_吗?")};
    ASSERT_NO_FATAL_FAILURE(choose(0, {form->menus().baocun()}));
    ASSERT_TRUE(waitFor([this] { return !editing(); })) << dialogs->messages().join('|').toStdString();

    EXPECT_EQ(formulaCount(madePath), rows + 1);
    EXPECT_EQ(formulaCount(madePath, QStringLiteral("复合肥名称 = ?1"), {product}), 1);
    expectFixedDatabasesUnchanged();
    expectFaultUnchanged();
}

INSTANTIATE_TEST_SUITE_P(EveryFault, RealWindowNoDatabaseTest, ::testing::ValuesIn(kDatabaseFaults),
                         [](const ::testing::TestParamInfo<DatabaseFaultCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace talvenor
