// The mouse on the sheet's labels and backgrounds, and the layout tick: a click on a label
// closes the pick lists as a click on the sheet does; the right button released over a
// label or a background opens the calculation menu at the pointer; moves over the
// backgrounds and the captions take the menu bar's highlight away; Timer2 re-places the
// sheet and its background picture when the client area changes size.
#include "display/window/form1_sheet_mouse.h"

#include "platform/twips.h"
#include "platform/window/ui_event_hook.h"
#include "platform/vbnum.h"
#include "record/handler_guard.h"

#include <QMouseEvent>

namespace talvenor {

SheetMouse::SheetMouse(const MainWindowLayout& layout, Sheet& sheet, PickLists& pickLists, Doors doors)
    : layout_(layout), sheet_(sheet), pickLists_(pickLists), doors_(std::move(doors))
{
}

SheetMouse::~SheetMouse() = default;

namespace {

// The button of a mouse event as the handlers number it: 1 left, 2 right, 4 middle.
int buttonNumber(const QMouseEvent* e)
{
    switch (e->button()) {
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

}  // namespace

void Form1::installSheetMouse()
{
    SheetMouseState& m = sheetMouseOf(*this);
    if (m.connected)
        return;
    m.connected = true;

    if (!popupMenu)
        popupMenu = [](QMenu* menu, const QPoint& at) { menu->exec(at); };

    // The menu bar.
    for (int i = 0; i < int(Lab_caidan.size()); ++i) {
        VbLabel* l = Lab_caidan[std::size_t(i)];
        onEvent(l, QEvent::MouseButtonPress, [this, i](QEvent*) { Lab_caidan_MouseDown(i); });
        onEvent(l, QEvent::MouseMove, [this, i](QEvent*) { Lab_caidan_MouseMove(i); });
        onEvent(l, QEvent::MouseButtonRelease,
                [this, i](QEvent* e) { Lab_caidan_MouseUp(i, buttonNumber(static_cast<QMouseEvent*>(e))); });
    }

    // The window's and the sheet's backgrounds.
    const auto background = [this](QWidget* w, const QString& name, void (Form1::*mouseMove)()) {
        w->setMouseTracking(true);
        onEvent(w, QEvent::MouseMove, [this, w, mouseMove](QEvent* e) {
            if (overOwnBackground(w, e))
                (this->*mouseMove)();
        });
        onEvent(w, QEvent::MouseButtonRelease, [this, w, name](QEvent* e) {
            if (overOwnBackground(w, e))
                rightButtonMenu(name, buttonNumber(static_cast<QMouseEvent*>(e)), globalOf(e));
        });
    };
    background(formBackground, QStringLiteral("Form1"), &Form1::Form_MouseMove);
    background(waikuang, QStringLiteral("waikuang"), &Form1::waikuang_MouseMove);

    // The sheet's captions, those of the correction panel included.
    const std::array<VbLabel*, 80>& captions = sheet_->Label1();
    for (int i = 0; i < int(captions.size()); ++i) {
        VbLabel* l = captions[std::size_t(i)];
        if (!l)
            continue;
        l->setMouseTracking(true);
        onEvent(l, QEvent::MouseMove, [this, i](QEvent*) { Label1_MouseMove(i); });
        onEvent(l, QEvent::MouseButtonRelease, [this, i](QEvent* e) {
            rightButtonMenu(QStringLiteral("Label1(%1)").arg(i), buttonNumber(static_cast<QMouseEvent*>(e)), globalOf(e));
        });
        connect(l, &VbLabel::click, this, [this, i] { Label1_Click(i); });
    }

    // Every display label: the click closes the lists, the right button opens 计算. The
    // release comes first, so the lists close once the menu has closed.
    for (const auto& [name, l] : sheet_->overlays()) {
        const QString control = l->objectName();
        onEvent(l, QEvent::MouseButtonRelease, [this, control](QEvent* e) {
            rightButtonMenu(control, buttonNumber(static_cast<QMouseEvent*>(e)), globalOf(e));
        });
        connect(l, &VbLabel::click, this, [this] { hidePickListsQuietly(); });
    }

    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
}

const std::function<void(QMenu*, const QPoint&)>& Form1::popupMenuInUse() const
{
    // The part's when one was put there, else the window's own.
    return sheetMouse_->popupMenu ? sheetMouse_->popupMenu : popupMenu;
}

void Form1::rightButtonMenu(const QString& control, int button, const QPoint& global)
{
    if (!menubar::opensCalculationMenu(button))
        return;
    runHandler(menubar::rightButtonFailureText(control), [&] {
        const auto& popup = popupMenuInUse();
        if (!popup || !jisuan)
            throw vb::Error(vb::kInvalidCall);
        popup(jisuan, global);
    });
}

void Form1::Label1_Click(int) { hidePickListsQuietly(); }

void Form1::Timer2_Timer()
{
    // A step that fails is skipped; the tick shows nothing.
    skipFailure([&] {
        const QSize client = clientArea->viewport()->size();
        const auto at = sheetMouseOf(*this).layout.tick(float(pxToTwips(client.width())), float(pxToTwips(client.height())));
        if (!at)
            return;
        waikuang->move(twipsToPx(at->sheetLeft), twipsToPx(at->sheetTop));
        Picture1->move(twipsToPx(at->pictureLeft), twipsToPx(at->pictureTop));
    });
}

}  // namespace talvenor
