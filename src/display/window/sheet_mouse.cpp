// The mouse on the sheet's labels and backgrounds, and the layout tick: a click on a label
// closes the pick lists as a click on the sheet does; the right button released over a
// label or a background opens the calculation menu at the pointer; moves over the
// backgrounds and the captions take the menu bar's highlight away; Timer2 re-places the
// sheet and its background picture when the client area changes size.
#include "display/window/sheet_mouse.h"

#include "display/window/main_window_layout.h"
#include "platform/twips.h"
#include "platform/vbnum.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_event_hook.h"
#include "record/handler_guard.h"
#include "record/window/pick_lists.h"
#include "record/window/sheet.h"

#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>

namespace talvenor {

namespace {

// The button of a mouse event as the handlers number it: 1 left, 2 right, 4 middle.
int buttonNumber(QEvent* e)
{
    switch (static_cast<QMouseEvent*>(e)->button()) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// A move or release over a container's own background, not over one of its controls
// (which pass on to it what they do not take themselves).
bool overOwnBackground(QWidget* w, QEvent* e)
{
    return w->childAt(static_cast<QMouseEvent*>(e)->position().toPoint()) == nullptr;
}

QPoint globalOf(QEvent* e) { return static_cast<QMouseEvent*>(e)->globalPosition().toPoint(); }

// A reaction to the mouse over a control. A disabled control takes no mouse, as a window
// disabled under a dialog takes none: no highlight comes onto its captions, no menu opens.
void onMouse(QWidget* w, QEvent::Type type, std::function<void(QEvent*)> react)
{
    onEvent(w, type, [w, react = std::move(react)](QEvent* e) {
        if (w->isEnabled())
            react(e);
    });
}

}  // namespace

SheetMouse::SheetMouse(const MainWindowLayout& layout, Sheet& sheet, PickLists& pickLists, Doors doors)
    : popupMenu([](QMenu* menu, const QPoint& at) { menu->exec(at); }), layout_(layout), sheet_(sheet),
      pickLists_(pickLists), doors_(std::move(doors))
{
    buildMenuBar();
    Timer2_ = new QTimer(layout_.clientArea);
    Timer2_->setInterval(100);

    // The menu bar. A window disabled under a dialog shows no highlight on its captions.
    for (int i = 0; i < int(Lab_caidan_.size()); ++i) {
        VbLabel* l = Lab_caidan_[std::size_t(i)];
        onMouse(l, QEvent::MouseButtonPress, [this, i](QEvent*) { Lab_caidan_MouseDown(i); });
        onMouse(l, QEvent::MouseMove, [this, i](QEvent*) { Lab_caidan_MouseMove(i); });
        onMouse(l, QEvent::MouseButtonRelease, [this, i](QEvent* e) { Lab_caidan_MouseUp(i, buttonNumber(e)); });
        onEvent(l, QEvent::EnabledChange, [this, l](QEvent*) {
            if (!l->isEnabled() && menubar::moveOffBar(highlight_))
                showHighlight();
        });
    }

    // The window's and the sheet's backgrounds.
    const auto background = [this](QWidget* w, const QString& name, void (SheetMouse::*mouseMove)()) {
        w->setMouseTracking(true);
        onMouse(w, QEvent::MouseMove, [this, w, mouseMove](QEvent* e) {
            if (overOwnBackground(w, e))
                (this->*mouseMove)();
        });
        onMouse(w, QEvent::MouseButtonRelease, [this, w, name](QEvent* e) {
            if (overOwnBackground(w, e))
                rightButtonMenu(name, buttonNumber(e), globalOf(e));
        });
    };
    background(layout_.formBackground, QStringLiteral("Form1"), &SheetMouse::Form_MouseMove);
    background(layout_.waikuang, QStringLiteral("waikuang"), &SheetMouse::waikuang_MouseMove);

    // The sheet's captions, those of the correction panel included.
    const std::array<VbLabel*, 80>& captions = sheet_.Label1();
    for (int i = 0; i < int(captions.size()); ++i) {
        VbLabel* l = captions[std::size_t(i)];
        if (!l)
            continue;
        l->setMouseTracking(true);
        onMouse(l, QEvent::MouseMove, [this, i](QEvent*) { Label1_MouseMove(i); });
        onMouse(l, QEvent::MouseButtonRelease, [this, i](QEvent* e) {
            rightButtonMenu(QStringLiteral("Label1(%1)").arg(i), buttonNumber(e), globalOf(e));
        });
        QObject::connect(l, &VbLabel::click, l, [this, i] { Label1_Click(i); });
    }

    // Every display label: the click closes the lists, the right button opens 计算. The
    // release comes first, so the lists close once the menu has closed.
    for (const auto& [name, l] : sheet_.overlays()) {
        const QString control = l->objectName();
        onMouse(l, QEvent::MouseButtonRelease,
                [this, control](QEvent* e) { rightButtonMenu(control, buttonNumber(e), globalOf(e)); });
        QObject::connect(l, &VbLabel::click, l, [this] { pickLists_.hideAllQuietly(); });
    }

    QObject::connect(Timer2_, &QTimer::timeout, Timer2_, [this] { Timer2_Timer(); });
}

SheetMouse::~SheetMouse() = default;

void SheetMouse::rightButtonMenu(const QString& control, int button, const QPoint& global)
{
    if (!menubar::opensCalculationMenu(button))
        return;
    runHandler(menubar::rightButtonFailureText(control), [&] {
        QMenu* jisuan = doors_.menu(QStringLiteral("jisuan"));
        if (!popupMenu || !jisuan)
            throw vb::Error(vb::kInvalidCall);
        popupMenu(jisuan, global);
    });
}

void SheetMouse::Label1_Click(int) { pickLists_.hideAllQuietly(); }

void SheetMouse::Timer2_Timer()
{
    // A step that fails is skipped; the tick shows nothing.
    skipFailure([&] {
        const QSize client = layout_.clientArea->viewport()->size();
        const auto at = layoutTick_.tick(float(pxToTwips(client.width())), float(pxToTwips(client.height())));
        if (!at)
            return;
        layout_.waikuang->move(twipsToPx(at->sheetLeft), twipsToPx(at->sheetTop));
        layout_.Picture1->move(twipsToPx(at->pictureLeft), twipsToPx(at->pictureTop));
    });
}

void SheetMouse::start() { Timer2_->start(); }

}  // namespace talvenor
