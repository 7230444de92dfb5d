// The sheet's own menu bar, the mouse on the sheet's labels and backgrounds, and the
// window's layout, driven as a user would: real mouse events at places of the window.
#include "app/window/form1_fixture.h"
#include "screenshot.h"

#include "display/menu_bar.h"
#include "platform/twips.h"
#include "platform/vbnum.h"

#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace talvenor {
namespace {

struct Popup {
    QMenu* menu = nullptr;
    QPoint at;
};

class SheetMouseTest : public testing::Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        if (HasFatalFailure()) return;
        // Menus are recorded instead of run; `during` sees the window while one is open.
        shownMenus = form->sheetMouse().popupMenu;
        form->sheetMouse().popupMenu = recorded();
        resizeClient(1200, 800);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->sheetMouse().Timer2_Timer();
    }

    // Sizes the window so that its client area measures w by h pixels.
    void resizeClient(int w, int h)
    {
        form->setWindowState(Qt::WindowNoState);   // a maximised window keeps the screen's size
        form->resize(w, h);
        QCoreApplication::processEvents();
    }

    QPoint inWindow(QWidget* w, QPoint at) const { return w->mapTo(form.get(), at); }
    QPoint centreOf(QWidget* w) const { return inWindow(w, w->rect().center()); }
    // The pointer itself moves there, as the bar asks where it rests once a menu has closed.
    void moveTo(QWidget* w, QPoint at) { QTest::mouseMove(form.get(), inWindow(w, at)); }
    void moveTo(QWidget* w) { QTest::mouseMove(form.get(), centreOf(w)); }
    void click(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods = {}) { clickAt(centreOf(w), b, mods); }
    void clickAt(QPoint inForm, Qt::MouseButton b, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(form->windowHandle(), b, mods, inForm);
        QTest::mouseRelease(form->windowHandle(), b, mods, inForm);
    }
    // A point of the sheet frame's own background, left of the first caption.
    QPoint sheetBackground() const { return inWindow(form->layout().waikuang, QPoint(2, 2)); }

    // Where a menu opened, in twips of the client area.
    QPoint inClientTwips(QPoint global) const
    {
        const QPoint px = form->layout().formBackground->mapFromGlobal(global);
        return {pxToTwips(px.x()), pxToTwips(px.y())};
    }
    QRect shapeGeometry() const { return form->sheetMouse().Shape10()->geometry(); }
    QColor shapeColour() const { return form->sheetMouse().Shape10()->palette().color(QPalette::Window); }
    bool listsOpen() const
    {
        for (VbList* l : form->pickLists().lists())
            if (!l->isHidden()) return true;
        return false;
    }
    void openLists()
    {
        form->pickLists().listmingcheng()->setVisible(true);
        form->pickLists().listri()->setVisible(true);
    }

    std::function<void(QMenu*, const QPoint&)> recorded()
    {
        return [this](QMenu* menu, const QPoint& at) {
            popups.push_back({menu, at});
            if (during) during(menu, at);
        };
    }

    std::vector<Popup> popups;
    std::function<void(QMenu*, const QPoint&)> during;
    std::function<void(QMenu*, const QPoint&)> shownMenus;   // the window's own: the menu shown until it closes
};

TEST_F(SheetMouseTest, CaptionsNameTheSixMenusAcrossTheTopOfTheSheet)
{
    for (std::size_t i = 0; i < 6; ++i) {
        VbLabel* l = form->sheetMouse().Lab_caidan()[i];
        EXPECT_EQ(l->geometry(), twipsRect(120 + 840 * int(i), 60, 855, 195)) << i;
        EXPECT_EQ(l->parentWidget(), form->layout().waikuang);
        // Nothing of the sheet lies over a caption.
        EXPECT_EQ(form->layout().waikuang->childAt(l->geometry().center()), l) << i;
    }
    EXPECT_TRUE(form->sheetMouse().Shape10()->isHidden());
}

TEST_F(SheetMouseTest, TheHighlightFollowsTheMouseOverTheCaptions)
{
    moveTo(form->sheetMouse().Lab_caidan()[1]);
    EXPECT_FALSE(form->sheetMouse().Shape10()->isHidden());
    EXPECT_EQ(shapeGeometry(), twipsRect(910, 30, 855, 250));
    EXPECT_EQ(shapeColour(), bgr(menubar::kHoverColour));

    moveTo(form->sheetMouse().Lab_caidan()[2]);
    EXPECT_EQ(shapeGeometry(), twipsRect(1750, 30, 855, 250));

    // The display labels and the boxes leave it as it is...
    moveTo(form->sheet().Lab_n()[3]);
    EXPECT_FALSE(form->sheetMouse().Shape10()->isHidden());
    // ...the sheet's background, its captions and the window's background take it away.
    moveTo(form->sheetMouse().Lab_caidan()[2]);
    QTest::mouseMove(form->windowHandle(), sheetBackground());
    EXPECT_TRUE(form->sheetMouse().Shape10()->isHidden());
    moveTo(form->sheetMouse().Lab_caidan()[0]);
    moveTo(form->sheet().Label1()[3]);
    EXPECT_TRUE(form->sheetMouse().Shape10()->isHidden());
    moveTo(form->sheetMouse().Lab_caidan()[0]);
    resizeClient(1300, 800);
    QTest::mouseMove(form->windowHandle(), QPoint(1290, 790));
    ASSERT_EQ(
        form->layout().formBackground->childAt(form->layout().formBackground->mapFrom(form.get(), QPoint(1290, 790))),
        nullptr);
    EXPECT_TRUE(form->sheetMouse().Shape10()->isHidden());
}

TEST_F(SheetMouseTest, LeftButtonOpensTheCaptionsMenuBelowItWithThePressedColour)
{
    ASSERT_EQ(form->layout().waikuang->pos(), QPoint(twipsToPx(60), twipsToPx(60)));
    moveTo(form->sheetMouse().Lab_caidan()[3]);
    during = [this](QMenu*, const QPoint&) {
        // The pressed colour shows while the menu is open.
        EXPECT_EQ(shapeColour(), bgr(menubar::kPressedColour));
    };
    click(form->sheetMouse().Lab_caidan()[3], Qt::LeftButton);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].menu, form->menus().jisuan());
    EXPECT_EQ(inClientTwips(popups[0].at), QPoint(2640, 345));
    EXPECT_EQ(shapeGeometry(), twipsRect(2590, 30, 855, 250));

    // Once it has closed the caption stays pressed while the mouse stays on it; the next
    // caption takes the hover colour.
    moveTo(form->sheetMouse().Lab_caidan()[3], QPoint(3, 3));
    EXPECT_EQ(shapeColour(), bgr(menubar::kPressedColour));
    moveTo(form->sheetMouse().Lab_caidan()[4]);
    EXPECT_EQ(shapeColour(), bgr(menubar::kHoverColour));

    // Every caption its own menu.
    for (int i = 0; i < 6; ++i) click(form->sheetMouse().Lab_caidan()[std::size_t(i)], Qt::LeftButton);
    ASSERT_EQ(popups.size(), 7u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(popups[std::size_t(i) + 1].menu, form->sheetMouse().caidanMenu(i)) << i;
        EXPECT_EQ(inClientTwips(popups[std::size_t(i) + 1].at), QPoint(120 + 840 * i, 345)) << i;
    }
}

// How well a caption's text stands out where the window shows it: the largest difference in
// grey between a pixel where its text is drawn and the colour most of that place has.
int textContrast(QWidget* window, VbLabel* caption)
{
    const QImage picture = window->grab().toImage();
    const QRect text = caption->fontMetrics().boundingRect(caption->rect(), int(caption->alignment()) | Qt::TextShowMnemonic,
                                                           caption->text());
    const QRect r = text.translated(caption->mapTo(window, QPoint(0, 0))) & QRect(QPoint(0, 0), picture.size());
    std::map<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++counts[picture.pixel(x, y)];
    const QRgb background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    int contrast = 0;
    for (const auto& [colour, n] : counts) contrast = std::max(contrast, std::abs(qGray(colour) - qGray(background)));
    return contrast;
}

// The menu the window shows itself, chosen from as a user does: once a caption's menu has
// closed its highlight stays only while the pointer still rests on the caption. An item that
// opens an editor disables the window, and a disabled caption is never left on the highlight
// (its grey text vanished on it), nor does the highlight come back while the window is
// disabled, nor does a menu open on it.
TEST_F(SheetMouseTest, AClosedMenuLeavesNoHighlightUnlessThePointerRestsOnItsCaption)
{
    form->sheetMouse().popupMenu = shownMenus;
    enum class Choice { Mouse, Key, Escape };
    struct Case { const char* what; QAction* item; Choice how; bool editor; bool lit; };
    const Case cases[] = {
        {"company-name editor by the mouse", form->menus().gongju1()[1], Choice::Mouse, true, false},
        {"company-name editor by the keyboard, the pointer on the caption", form->menus().gongju1()[1], Choice::Key, true, false},
        {"quick-names editor by the mouse", form->menus().gongju1()[2], Choice::Mouse, true, false},
        {"the lab panel by the mouse", form->menus().shejihanliang(), Choice::Mouse, false, false},
        {"Esc, the pointer on the caption", nullptr, Choice::Escape, false, true},
    };
    VbLabel* tools = form->sheetMouse().Lab_caidan()[4];
    QMenu* toolsMenu = form->sheetMouse().caidanMenu(4);
    ASSERT_EQ(tools->text(), QStringLiteral("工具(&G)"));
    for (const Case& c : cases) {
        // Chosen inside the menu's own event loop, once it shows.
        QObject::connect(toolsMenu, &QMenu::aboutToShow, toolsMenu, [&] {
            QTimer::singleShot(0, toolsMenu, [&] {
                switch (c.how) {
                case Choice::Mouse: {
                    const QPoint at = toolsMenu->actionGeometry(c.item).center();
                    QTest::mouseMove(toolsMenu, at);
                    QTest::mouseClick(toolsMenu, Qt::LeftButton, {}, at);
                    break;
                }
                case Choice::Key:
                    toolsMenu->setActiveAction(c.item);
                    QTest::keyClick(toolsMenu, Qt::Key_Return);
                    break;
                case Choice::Escape: QTest::keyClick(toolsMenu, Qt::Key_Escape); break;
                }
                if (toolsMenu->isVisible()) {
                    ADD_FAILURE() << "the menu stayed open: " << c.what;
                    toolsMenu->close();
                }
            });
        }, Qt::SingleShotConnection);
        moveTo(tools);
        click(tools, Qt::LeftButton);
        ASSERT_FALSE(toolsMenu->isVisible()) << c.what;
        EXPECT_EQ(!form->isEnabled(), c.editor) << c.what;
        EXPECT_EQ(!form->sheetMouse().Shape10()->isHidden(), c.lit) << c.what;
        if (c.lit) {
            EXPECT_EQ(shapeColour(), bgr(menubar::kPressedColour)) << c.what;
        }
        // The caption's text stands out: black on the window or the highlight, or grey on
        // the window while the window is disabled (on the highlight it all but vanished).
        EXPECT_GE(textContrast(form.get(), tools), 40) << c.what;
        if (c.editor) {
            // The pointer over the disabled bar lights nothing; the right button over the
            // sheet opens no menu.
            moveTo(form->sheetMouse().Lab_caidan()[2]);
            moveTo(tools);
            EXPECT_TRUE(form->sheetMouse().Shape10()->isHidden()) << c.what;
            EXPECT_GE(textContrast(form.get(), tools), 40) << c.what;
            form->sheetMouse().popupMenu = recorded();
            click(form->sheet().Lab_n()[2], Qt::RightButton);
            EXPECT_TRUE(popups.empty()) << c.what;
            form->sheetMouse().popupMenu = shownMenus;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != form.get() && w->isVisible()) w->close();
            QCoreApplication::processEvents();
            ASSERT_TRUE(form->isEnabled()) << c.what;
        }
        QTest::mouseMove(form.get(), sheetBackground());
    }
}

TEST_F(SheetMouseTest, OnANarrowWindowTheMenuOpensFromTheSheetAtTheCorner)
{
    resizeClient(1000, 700);
    form->sheetMouse().Timer2_Timer();
    ASSERT_EQ(form->layout().waikuang->pos(), QPoint(0, 0));
    click(form->sheetMouse().Lab_caidan()[3], Qt::LeftButton);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(inClientTwips(popups[0].at), QPoint(2580, 285));
}

TEST_F(SheetMouseTest, OtherButtonsOpenNoMenuButEveryPressClosesThePickLists)
{
    moveTo(form->sheetMouse().Lab_caidan()[2]);
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        openLists();
        click(form->sheetMouse().Lab_caidan()[2], b);
        EXPECT_FALSE(listsOpen()) << b;
        EXPECT_TRUE(popups.empty()) << b;
        EXPECT_EQ(shapeColour(), bgr(menubar::kHoverColour)) << b;
    }
}

TEST_F(SheetMouseTest, RightButtonOverTheSheetOpensTheCalculationMenuAtThePointer)
{
    form->labPanel().shejihanliang_Click();   // the correction panel and its captions
    ASSERT_TRUE(form->labPanel().Frame1()->isVisible());
    struct Place { const char* what; QWidget* w; };
    const Place places[] = {
        {"display label", form->sheet().Lab_n()[3]},
        {"totals row", form->sheet().Lab_shuliang()[10]},
        {"text label", form->sheet().Lab_mingcheng()[0]},
        {"water", form->sheet().Lab_h2o()[5]},
        {"sheet title", form->sheet().Label1()[0]},
        {"column caption", form->sheet().Label1()[5]},
        {"caption in the panel", form->sheet().Label1()[34]},
    };
    for (const Place& p : places) {
        popups.clear();
        click(p.w, Qt::RightButton);
        ASSERT_EQ(popups.size(), 1u) << p.what;
        EXPECT_EQ(popups[0].menu, form->menus().jisuan()) << p.what;
        EXPECT_EQ(popups[0].at, form->mapToGlobal(centreOf(p.w))) << p.what;
    }
    // Both backgrounds.
    resizeClient(1300, 800);
    for (QPoint at : {sheetBackground(), QPoint(1290, 790)}) {
        popups.clear();
        clickAt(at, Qt::RightButton);
        ASSERT_EQ(popups.size(), 1u) << at.x();
        EXPECT_EQ(popups[0].menu, form->menus().jisuan());
        EXPECT_EQ(popups[0].at, form->mapToGlobal(at));
    }
    // With Shift, Ctrl or Alt all the same; never with the left or middle button.
    popups.clear();
    click(form->sheet().Lab_k2o()[1], Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    click(form->sheet().Lab_k2o()[1], Qt::RightButton, Qt::AltModifier);
    EXPECT_EQ(popups.size(), 2u);
    popups.clear();
    click(form->sheet().Lab_k2o()[1], Qt::LeftButton);
    click(form->sheet().Lab_k2o()[1], Qt::MiddleButton);
    clickAt(sheetBackground(), Qt::LeftButton);
    EXPECT_TRUE(popups.empty());
}

TEST_F(SheetMouseTest, TheListsCloseOnceTheMenuHasClosed)
{
    bool openDuringMenu = false;
    during = [&](QMenu*, const QPoint&) { openDuringMenu = listsOpen(); };
    openLists();
    click(form->sheet().Lab_p2o5()[2], Qt::RightButton);
    EXPECT_TRUE(openDuringMenu);
    EXPECT_FALSE(listsOpen());

    // A left click on any label closes them, and so does one on the strip's captions.
    for (QWidget* w : std::initializer_list<QWidget*>{form->sheet().Lab_shejip2o5(), form->sheet().Label1()[18],
                                                      form->sheet().Lab_shijiage2()}) {
        openLists();
        click(w, Qt::LeftButton);
        EXPECT_FALSE(listsOpen()) << w->objectName().toStdString();
    }
    for (int i = 0; i < 2; ++i) {
        openLists();
        form->calculation().Label5_Click(i);
        EXPECT_FALSE(listsOpen()) << i;
    }
    // A click with no list open changes nothing visible.
    click(form->sheet().Lab_n()[0], Qt::LeftButton);
    EXPECT_FALSE(listsOpen());
    EXPECT_TRUE(dialogs->asked.empty());
}

TEST_F(SheetMouseTest, AMenuThatCannotBeShownIsReportedWithTheHandlersText)
{
    form->sheetMouse().popupMenu = [](QMenu*, const QPoint&) { throw vb::Error(vb::kInvalidCall); };
    resizeClient(1300, 800);
    struct Case { QPoint at; const char* text; };
    const Case cases[] = {
        {centreOf(form->sheet().Lab_n()[0]), "Label1_MouseUp错误,错误号:5"},
        {centreOf(form->sheet().Lab_h2o()[2]), "h2o_MouseUp错误,错误号:5"},
        {centreOf(form->sheet().Lab_lvlizi()[10]), "lvlizi_MouseUp错误,错误号:5"},
        {centreOf(form->sheet().Lab_qitayangfen()[0]), "qitayangfen_MouseUp错误,错误号:5"},
        {centreOf(form->sheet().Label1()[7]), "Label1_MouseUp错误,错误号:5"},
        {sheetBackground(), "Form_MouseUp错误,错误号:5"},
        {QPoint(1290, 790), "Form_MouseUp错误,错误号:5"},
    };
    for (const Case& c : cases) {
        dialogs->asked.clear();
        clickAt(c.at, Qt::RightButton);
        EXPECT_EQ(dialogs->messages(), QStringList{QString::fromUtf8(c.text)}) << c.text;
    }
}

TEST_F(SheetMouseTest, TheLayoutTickPlacesTheSheetByTheClientWidth)
{
    const QPoint wide(twipsToPx(60), twipsToPx(60));
    const QPoint narrow(0, 0);
    struct Case { int width, height; QPoint sheet; };
    const Case cases[] = {
        {1060, 700, wide},     // exactly the picture's width
        {1059, 700, narrow},   // one pixel less
        {1059, 690, narrow},   // the height alone
        {1400, 690, wide},
    };
    for (const Case& c : cases) {
        resizeClient(c.width, c.height);
        ASSERT_EQ(form->layout().clientArea->viewport()->width(), c.width);
        form->sheetMouse().Timer2_Timer();
        EXPECT_EQ(form->layout().waikuang->pos(), c.sheet) << c.width;
        EXPECT_EQ(form->layout().Picture1->pos(), c.sheet - QPoint(2, 2)) << c.width;
    }
    // A client area that stays the same is not touched: what moved the sheet in between
    // stays where it is.
    form->layout().waikuang->move(5, 5);
    form->sheetMouse().Timer2_Timer();
    EXPECT_EQ(form->layout().waikuang->pos(), QPoint(5, 5));
}

TEST_F(SheetMouseTest, TheTimerKeepsTheLayoutAfterAResize)
{
    resizeClient(900, 600);
    QTRY_COMPARE(form->layout().waikuang->pos(), QPoint(0, 0));
    resizeClient(1300, 800);
    QTRY_COMPARE(form->layout().waikuang->pos(), QPoint(twipsToPx(60), twipsToPx(60)));
}

TEST_F(SheetMouseTest, OnAScreenSmallerThanTheSheetEveryControlCanBeScrolledTo)
{
    form->sheet().nengfoubianji(true);   // every box and panel of the edit
    resizeClient(640, 480);
    form->sheetMouse().Timer2_Timer();
    QScrollArea* area = form->layout().clientArea;
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    std::vector<QWidget*> controls;
    for (QWidget* w : form->layout().waikuang->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) controls.push_back(w);
    ASSERT_GT(controls.size(), 100u);
    const QRect view = area->viewport()->rect();
    for (QWidget* w : controls) {
        // Scrolled to, a control shows its start, and one that fits the client area is
        // wholly in view.
        const QRect inSheet(w->mapTo(form->layout().formBackground, QPoint(0, 0)), w->size());
        const auto inView = [&] { return QRect(w->mapTo(area->viewport(), QPoint(0, 0)), w->size()); };
        area->ensureVisible(inSheet.left(), inSheet.top(), 10, 10);
        EXPECT_TRUE(view.contains(inView().topLeft())) << w->objectName().toStdString();
        if (w->width() <= view.width() && w->height() <= view.height()) {
            area->ensureVisible(inSheet.center().x(), inSheet.center().y(), w->width() / 2 + 1, w->height() / 2 + 1);
            EXPECT_TRUE(view.contains(inView())) << w->objectName().toStdString();
        }
    }
}

// Pictures compared with their references: the bar closed and with a caption's menu open, and the
// right-button menu over the sheet. A menu is a window of its own, so it is drawn onto the
// window's picture where it opened.
class SheetMouseScreenshots : public SheetMouseTest {
protected:
    void saveWithMenu(const QString& name)
    {
        during = [this, name](QMenu* menu, const QPoint& at) {
            menu->popup(at);
            QCoreApplication::processEvents();
            QImage picture = form->grab().toImage();
            {
                QPainter p(&picture);
                p.drawPixmap(form->mapFromGlobal(at), menu->grab());
            }
            menu->hide();
            EXPECT_TRUE(testing::matchesPicture(picture, name));
        };
    }
};

TEST_F(SheetMouseScreenshots, MenuBarAndRightButtonMenu)
{
    resizeClient(twipsToPx(15900 + 60), twipsToPx(10140 + 60));
    // The fixture's record is dated today: a fixed date keeps the picture the same every day.
    form->sheet().nian()->setText(QStringLiteral("2024"));
    form->sheet().yue()->setText(QStringLiteral("05"));
    form->sheet().ri()->setText(QStringLiteral("18"));
    form->liveSheet().Timer1_Timer();
    form->liveSheet().Timer4_Timer();
    moveTo(form->sheetMouse().Lab_caidan()[1]);
    EXPECT_TRUE(testing::matchesPicture(form.get(), QStringLiteral("menu_bar")));
    saveWithMenu(QStringLiteral("menu_bar_open"));
    moveTo(form->sheetMouse().Lab_caidan()[3]);
    click(form->sheetMouse().Lab_caidan()[3], Qt::LeftButton);
    saveWithMenu(QStringLiteral("right_button_menu"));
    moveTo(form->sheet().Lab_n()[2]);
    click(form->sheet().Lab_n()[2], Qt::RightButton);
    EXPECT_EQ(popups.size(), 2u);
}

}  // namespace
}  // namespace talvenor
