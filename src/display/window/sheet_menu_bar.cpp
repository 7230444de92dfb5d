// The menu bar the sheet draws itself: six captions across the top of the sheet frame that
// open the window's six menus, the highlight behind the caption under the mouse, and the
// moves over the backgrounds and the sheet's captions that take the highlight away.
#include "display/window/sheet_mouse.h"

#include "display/window/main_window_layout.h"
#include "platform/twips.h"
#include "platform/window/ui_controls.h"
#include "record/window/pick_lists.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace talvenor {

namespace {

// A caption of the bar: its text with the access key underlined, on a see-through
// background so the highlight behind it shows. It keeps the mouse moves over it to itself.
class MenuCaption : public VbLabel {
public:
    using VbLabel::VbLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), int(alignment()) | Qt::TextShowMnemonic, text());
    }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
};

}  // namespace

void SheetMouse::showHighlight()
{
    const menubar::Highlight& h = highlight_;
    placeTwips(Shape10_, h.rect.left, h.rect.top, h.rect.width, h.rect.height);
    setBackColor(Shape10_, bgr(h.fill));
    Shape10_->setVisible(h.visible);
}

void SheetMouse::buildMenuBar()
{
    QWidget* sheetFrame = layout_.waikuang;
    // The highlight lies behind the captions and never takes the mouse: over it, outside
    // a caption, the mouse is over the sheet frame.
    Shape10_ = new QFrame(sheetFrame);
    Shape10_->setObjectName(QStringLiteral("Shape10"));
    Shape10_->setAutoFillBackground(true);
    Shape10_->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape10_->raise();
    showHighlight();
    for (std::size_t i = 0; i < menubar::kMenuLabels; ++i) {
        auto* l = new MenuCaption(QString::fromUtf8(menubar::kMenuLabelTable[i].caption), sheetFrame);
        l->setObjectName(QStringLiteral("Lab_caidan(%1)").arg(i));
        l->setFont(designFont(QStringLiteral("宋体"), 9));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setMouseTracking(true);
        const menubar::TwipsRect r = menubar::labelRect(i);
        placeTwips(l, r.left, r.top, r.width, r.height);
        l->raise();
        Lab_caidan_[i] = l;
    }
}

QMenu* SheetMouse::caidanMenu(int index) const
{
    if (index < 0 || index >= int(menubar::kMenuLabels))
        return nullptr;
    return doors_.menu(QString::fromLatin1(menubar::kMenuLabelTable[std::size_t(index)].menu));
}

void SheetMouse::Lab_caidan_MouseDown(int) { pickLists_.hideAllQuietly(); }

void SheetMouse::Lab_caidan_MouseMove(int index)
{
    if (menubar::moveOverLabel(highlight_, menubar::labelRect(std::size_t(index))))
        showHighlight();
}

void SheetMouse::Lab_caidan_MouseUp(int index, int button)
{
    const menubar::TwipsRect label = menubar::labelRect(std::size_t(index));
    if (!menubar::releaseOverLabel(highlight_, label, button))
        return;
    showHighlight();
    QMenu* menu = caidanMenu(index);
    if (!menu || !popupMenu)
        return;
    // Below the caption, from where the sheet frame stands now, in the client area.
    const menubar::TwipsXY at =
        menubar::popupPoint(label, {pxToTwips(layout_.waikuang->x()), pxToTwips(layout_.waikuang->y())});
    popupMenu(menu, layout_.formBackground->mapToGlobal(QPoint(twipsToPx(at.x), twipsToPx(at.y))));
    // The menu has closed (a chosen item's command has run). The pressed caption stays lit
    // only while the pointer still rests on it: elsewhere no move may come to take the
    // highlight away (the pointer is over a box, or a dialog the command opened has
    // disabled the window). Where the pointer is comes from the screen: the caption's own
    // enter and leave miss the moves made while the menu held the mouse.
    const VbLabel* caption = Lab_caidan_[std::size_t(index)];
    if (!caption->rect().contains(caption->mapFromGlobal(QCursor::pos())) && menubar::moveOffBar(highlight_))
        showHighlight();
}

void SheetMouse::Form_MouseMove()
{
    if (menubar::moveOffBar(highlight_))
        showHighlight();
}

void SheetMouse::Label1_MouseMove(int) { Form_MouseMove(); }
void SheetMouse::waikuang_MouseMove() { Form_MouseMove(); }

}  // namespace talvenor
