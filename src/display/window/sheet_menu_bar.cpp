// The menu bar the sheet draws itself: six captions across the top of the sheet frame that
// open the window's six menus, the highlight behind the caption under the mouse, and the
// moves over the backgrounds and the sheet's captions that take the highlight away.
#include "display/window/form1_sheet_mouse.h"

#include "platform/twips.h"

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

Form1::SheetMouseState& sheetMouseOf(Form1& form)
{
    if (!form.mouse_)
        form.mouse_ = std::make_shared<Form1::SheetMouseState>();
    return *form.mouse_;
}

void showHighlight(Form1& form)
{
    const menubar::Highlight& h = sheetMouseOf(form).highlight;
    placeTwips(form.controls().Shape10, h.rect.left, h.rect.top, h.rect.width, h.rect.height);
    setBackColor(form.controls().Shape10, bgr(h.fill));
    form.controls().Shape10->setVisible(h.visible);
}

void Form1::buildMenuBar()
{
    sheetMouseOf(*this);
    // The highlight lies behind the captions and never takes the mouse: over it, outside
    // a caption, the mouse is over the sheet frame.
    Shape10 = new QFrame(waikuang);
    Shape10->setObjectName(QStringLiteral("Shape10"));
    Shape10->setAutoFillBackground(true);
    Shape10->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape10->raise();
    showHighlight(*this);
    for (std::size_t i = 0; i < menubar::kMenuLabels; ++i) {
        auto* l = new MenuCaption(QString::fromUtf8(menubar::kMenuLabelTable[i].caption), waikuang);
        l->setObjectName(QStringLiteral("Lab_caidan(%1)").arg(i));
        l->setFont(designFont(QStringLiteral("宋体"), 9));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setMouseTracking(true);
        const menubar::TwipsRect r = menubar::labelRect(i);
        placeTwips(l, r.left, r.top, r.width, r.height);
        l->raise();
        Lab_caidan[i] = l;
    }
}

QMenu* Form1::caidanMenu(int index) const
{
    if (index < 0 || index >= int(menubar::kMenuLabels))
        return nullptr;
    return findChild<QMenu*>(QString::fromLatin1(menubar::kMenuLabelTable[std::size_t(index)].menu),
                             Qt::FindDirectChildrenOnly);
}

void Form1::Lab_caidan_MouseDown(int) { hidePickListsQuietly(); }

void Form1::Lab_caidan_MouseMove(int index)
{
    if (menubar::moveOverLabel(sheetMouseOf(*this).highlight, menubar::labelRect(std::size_t(index))))
        showHighlight(*this);
}

void Form1::Lab_caidan_MouseUp(int index, int button)
{
    SheetMouseState& m = sheetMouseOf(*this);
    const menubar::TwipsRect label = menubar::labelRect(std::size_t(index));
    if (!menubar::releaseOverLabel(m.highlight, label, button))
        return;
    showHighlight(*this);
    QMenu* menu = caidanMenu(index);
    const auto& popup = popupMenuInUse();
    if (!menu || !popup)
        return;
    // Below the caption, from where the sheet frame stands now, in the client area.
    const menubar::TwipsXY at = menubar::popupPoint(label, {pxToTwips(waikuang->x()), pxToTwips(waikuang->y())});
    popup(menu, formBackground->mapToGlobal(QPoint(twipsToPx(at.x), twipsToPx(at.y))));
}

void Form1::Form_MouseMove()
{
    if (menubar::moveOffBar(sheetMouseOf(*this).highlight))
        showHighlight(*this);
}

void Form1::Label1_MouseMove(int) { Form_MouseMove(); }
void Form1::waikuang_MouseMove() { Form_MouseMove(); }

}  // namespace talvenor
