#pragma once
// The check that every text fits where it is drawn: it walks the visible widgets of a
// window and names each text that does not fit its widget.
// - a one-line text (a label, a box, a button, a check box, a list's shown item, a
//   frame's caption) wider than the room the widget gives it;
// - a word-wrapped label whose lines need more height than it has;
// - a widget less high than its font's ascent plus descent, which cuts the tops or the
//   bottoms of the characters;
// - a text that runs out of a widget around it (a parent clips its children), a frame's
//   caption that a widget inside it covers, and two texts that overlap (a box over the
//   label that mirrors its text shows that same text, and is no overlap).
// - a row of a list (a pick list, a combo box's popup) or of a menu that draws outside its
//   rectangle: its glyphs higher than the row, as the face that draws them (a fallback face
//   for the characters its font lacks) reaches them, or a row lying over another;
// - a list showing a part row at its edge, or room for less than two rows;
// - a disabled control drawn in its enabled colours (its text, a button's face), not in the
//   toolkit's disabled ones.
// It measures with the fonts the set-up installs, as the widgets draw. A message box is
// checked as it stands on the screen: ShownMessageBoxes shows each one as the program does
// and hands it to a check before it answers it.
#include "platform/dialogs.h"
#include "platform/window/ui_dialogs.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace talvenor::testing {

// A text that does not fit: the widget (by its names from the window down), the text and
// what is wrong.
struct Misfit {
    QString widget;
    QString text;
    QString why;
};

namespace text_fit {

// The room a line edit keeps free left and right of its text, and the one pixel its
// cursor takes after it (the toolkit's own constants): a text wider than that scrolls,
// and its start is hidden.
inline constexpr int kLineEditMargin = 2;
inline constexpr int kLineEditCursor = 1;

// A widget's own style option, which it fills as it draws (its filling is protected).
template <class Widget, class Option>
void initOption(const Widget* w, Option* o)
{
    struct Access : Widget {
        static void init(const Widget* w, Option* o) { (w->*&Access::initStyleOption)(o); }
    };
    Access::init(w, o);
}

// A widget's name: its object name, or its class and place among its parent's children.
inline QString nameOf(const QWidget* w)
{
    if (!w->objectName().isEmpty()) return w->objectName();
    int place = 0;
    if (const QObject* p = w->parent())
        for (const QObject* o : p->children()) {
            if (o == w) break;
            if (o->metaObject() == w->metaObject()) ++place;
        }
    return QStringLiteral("%1#%2").arg(QString::fromLatin1(w->metaObject()->className())).arg(place);
}

// The names from the window down to the widget, leaving out unnamed containers.
inline QString pathOf(const QWidget* w, const QWidget* window)
{
    QStringList names{nameOf(w)};
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) names.prepend(p->objectName());
    names.prepend(window->objectName().isEmpty() ? nameOf(window) : window->objectName());
    return names.join(QLatin1String(" / "));
}

inline QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0xE000), QLatin1Char('&'));
    return text;
}

// Where a text stands and what is wrong with it, in the widget's coordinates.
struct Placed {
    QString text;
    QRect rect;      // where its text is drawn (empty: nothing to check)
    QStringList why;
};

inline QString px(int n) { return QString::number(n) + QStringLiteral(" px"); }

// A line of `fm` in `height`: its ascent plus descent must fit.
inline void checkLineHeight(const QFontMetrics& fm, int height, QStringList& why)
{
    if (height < fm.ascent() + fm.descent())
        why << QStringLiteral("its font needs %1 high (ascent %2 + descent %3), it has %4")
                   .arg(px(fm.ascent() + fm.descent()))
                   .arg(fm.ascent())
                   .arg(fm.descent())
                   .arg(px(height));
}

inline void checkWidth(int needed, int room, QStringList& why)
{
    if (needed > room) why << QStringLiteral("needs %1 wide, has %2").arg(px(needed), px(room));
}

inline Placed placeLabel(const QLabel* l)
{
    Placed p;
    if (l->text().isEmpty() || !l->pixmap().isNull()) return p;
    p.text = l->text();
    const QFontMetrics fm(l->font());
    QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int indent = l->indent() > 0 ? l->indent() : (l->indent() < 0 && l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
    if (indent > 0) {
        const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        if (a & Qt::AlignLeft) cr.setLeft(cr.left() + indent);
        if (a & Qt::AlignRight) cr.setRight(cr.right() - indent);
        if (a & Qt::AlignTop) cr.setTop(cr.top() + indent);
        if (a & Qt::AlignBottom) cr.setBottom(cr.bottom() - indent);
    }
    const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(p.text));
    const bool selectable = l->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QSize needed;
    if (rich || selectable) {
        // Drawn by a text document without margins.
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        if (rich) doc.setHtml(p.text);
        else doc.setPlainText(p.text);
        if (l->wordWrap()) doc.setTextWidth(cr.width());
        needed = QSize(int(std::ceil(l->wordWrap() ? doc.idealWidth() : doc.size().width())), int(std::ceil(doc.size().height())));
    } else {
        // Drawn as the style draws an item's text: a carriage return is a blank, a line
        // feed starts a line.
        // Lines of a fractional height are drawn one below the other: what they need is
        // measured unrounded and then taken to the nearest pixel.
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextShowMnemonic;
        const QSizeF exact = QFontMetricsF(l->font()).boundingRect(QRectF(0, 0, cr.width(), 1 << 20), flags, p.text).size();
        needed = QSize(int(std::ceil(exact.width() - 0.01)), qRound(exact.height()));
        const int lines = int(p.text.count(QLatin1Char('\n'))) + 1;
        if (!l->wordWrap() && lines == 1) needed.setHeight(fm.ascent() + fm.descent());
    }
    checkWidth(needed.width(), cr.width(), p.why);
    if (needed.height() > cr.height()) {
        const int lineHeight = std::max(1, fm.height());
        if (needed.height() > lineHeight && !rich)
            p.why << QStringLiteral("takes %1 lines (%2), room for %3 (%4)")
                         .arg(needed.height() / lineHeight)
                         .arg(px(needed.height()))
                         .arg(cr.height() / lineHeight)
                         .arg(px(cr.height()));
        else
            checkLineHeight(fm, cr.height(), p.why);
    }
    p.rect = QStyle::alignedRect(l->layoutDirection(), l->alignment(), needed.boundedTo(QSize(1 << 20, 1 << 20)), cr);
    return p;
}

inline Placed placeLineEdit(const QLineEdit* e)
{
    Placed p;
    p.text = e->displayText();
    if (p.text.isEmpty()) return p;
    QStyleOptionFrame o;
    initOption(e, &o);
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).marginsRemoved(e->textMargins());
    const QFontMetrics fm(e->font());
    // The text's natural width, as the box lays it out (trailing blanks do not count).
    QString shown = p.text;
    while (shown.endsWith(QLatin1Char(' '))) shown.chop(1);
    const int width = fm.horizontalAdvance(shown);
    checkWidth(width + kLineEditCursor, r.width() - 2 * kLineEditMargin, p.why);
    checkLineHeight(fm, r.height(), p.why);
    p.rect = QStyle::alignedRect(e->layoutDirection(), e->alignment(), QSize(width, std::min(r.height(), fm.height())),
                                 r.adjusted(kLineEditMargin, 0, -kLineEditMargin, 0));
    return p;
}

inline Placed placeButton(const QAbstractButton* b)
{
    Placed p;
    p.text = withoutMnemonic(b->text());
    if (p.text.isEmpty()) return p;
    const QFontMetrics fm(b->font());
    QStyle* s = b->style();
    if (auto* c = qobject_cast<const QCheckBox*>(b)) {
        QStyleOptionButton o;
        initOption(c, &o);
        p.rect = s->subElementRect(QStyle::SE_CheckBoxContents, &o, b);
    } else if (auto* r = qobject_cast<const QRadioButton*>(b)) {
        QStyleOptionButton o;
        initOption(r, &o);
        p.rect = s->subElementRect(QStyle::SE_RadioButtonContents, &o, b);
    } else if (auto* pb = qobject_cast<const QPushButton*>(b)) {
        QStyleOptionButton o;
        initOption(pb, &o);
        const int margin = s->pixelMetric(QStyle::PM_ButtonMargin, &o, b) / 2 +
                           s->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, b);
        int icon = pb->icon().isNull() ? 0 : pb->iconSize().width() + 4;
        if (pb->menu()) icon += s->pixelMetric(QStyle::PM_MenuButtonIndicator, &o, b);
        const QRect room = b->rect().adjusted(margin + icon, 0, -margin, 0);
        checkLineHeight(fm, b->height() - 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, b), p.why);
        checkWidth(fm.horizontalAdvance(p.text), room.width(), p.why);
        p.rect = QStyle::alignedRect(b->layoutDirection(), Qt::AlignCenter, QSize(fm.horizontalAdvance(p.text), fm.height()), room);
        return p;
    } else if (auto* t = qobject_cast<const QToolButton*>(b)) {
        if (t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull()) return Placed{};
        const int frame = s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        p.rect = b->rect().adjusted(frame, frame, -frame, -frame);
    } else {
        p.rect = b->contentsRect();
    }
    checkWidth(fm.horizontalAdvance(p.text), p.rect.width(), p.why);
    checkLineHeight(fm, p.rect.height(), p.why);
    p.rect = QStyle::alignedRect(b->layoutDirection(), qobject_cast<const QToolButton*>(b) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter,
                                 QSize(fm.horizontalAdvance(p.text), std::min(p.rect.height(), fm.height())), p.rect);
    return p;
}

inline Placed placeComboBox(const QComboBox* c)
{
    Placed p;
    if (c->isEditable()) return p;   // its line edit is checked as a box
    p.text = c->currentText();
    if (p.text.isEmpty()) return p;
    QStyleOptionComboBox o;
    initOption(c, &o);
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
    const QFontMetrics fm(c->font());
    checkWidth(fm.horizontalAdvance(p.text), field.width(), p.why);
    checkLineHeight(fm, field.height(), p.why);
    p.rect = QStyle::alignedRect(c->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                                 QSize(fm.horizontalAdvance(p.text), std::min(field.height(), fm.height())), field);
    return p;
}

// A frame's caption, where the style draws it.
inline Placed placeGroupBox(const QGroupBox* g)
{
    Placed p;
    p.text = withoutMnemonic(g->title());
    if (p.text.isEmpty()) return p;
    QStyleOptionGroupBox o;
    initOption(g, &o);
    p.rect = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
    const QFontMetrics fm(g->font());
    checkWidth(fm.horizontalAdvance(p.text), p.rect.width(), p.why);
    checkLineHeight(fm, p.rect.height(), p.why);
    if (!g->rect().contains(p.rect)) p.why << QStringLiteral("stands out of its frame");
    // The frame's own children lie above its caption.
    for (const QObject* o2 : g->children()) {
        const auto* child = qobject_cast<const QWidget*>(o2);
        if (child && !child->isWindow() && child->isVisible() && child->geometry().intersects(p.rect))
            p.why << QStringLiteral("covered by %1").arg(nameOf(child));
    }
    return p;
}

// ------------------------------------------------------------------ rows of lists and menus
// A row of a list or a menu: its name, its text, its rectangle, and how it draws itself
// alone (not selected) in a given rectangle, in the coordinates of its widget.
struct Row {
    QString name;
    QString text;
    QRect rect;
    std::function<void(QPainter&, const QRect&)> draw;
};

// How far a row's glyphs reach above and below its rectangle, in pixels. A list or a menu
// draws its rows' texts centred in their height; a list clips each row to its rectangle,
// so a row lower than its glyphs shows them cut rather than running over the next. The
// row is drawn in a rectangle higher by the same amount above and below, which leaves its
// text where it was and clips nothing: its glyphs as the faces that draw them place them
// (a fallback face for the characters its font lacks reaches further than the font's
// line says).
struct Overflow {
    int above = 0, below = 0;
    int inkHeight = 0;   // the lines of pixels its glyphs colour, top to bottom
};

inline Overflow overflowOf(const Row& row)
{
    const int margin = std::max(32, row.rect.height());
    const QRect room = row.rect.adjusted(0, -margin, 0, margin);
    QImage picture(room.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.translate(-room.topLeft());
        row.draw(p, room);
    }
    // A line of pixels holds a glyph's ink where it is not of one colour: a row's
    // background (a popup's fills its rows) stretches with its rectangle, the glyphs do not.
    int top = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        if (std::any_of(line, line + picture.width(), [first = line[0]](QRgb c) { return c != first; })) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    Overflow o;
    if (top < 0) return o;
    o.inkHeight = bottom - top + 1;
    o.above = std::max(0, margin - top);
    o.below = std::max(0, bottom - (margin + row.rect.height() - 1));
    return o;
}

// Each row drawn inside its rectangle, and no row over another.
inline void checkRows(const std::vector<Row>& rows, const QString& name, std::vector<Misfit>& out)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        QStringList why;
        const Overflow o = overflowOf(row);
        if (o.above > 0 || o.below > 0)
            why << QStringLiteral("its glyphs are %1 high and the row %2: %3 of them above it and %4 below it are cut")
                       .arg(px(o.inkHeight), px(row.rect.height()), px(o.above), px(o.below));
        for (std::size_t j = 0; j < i; ++j)
            if (rows[j].rect.intersects(row.rect))
                why << QStringLiteral("covers %1 (\"%2\")").arg(rows[j].name, rows[j].text);
        if (!why.isEmpty()) out.push_back({name + QLatin1Char(' ') + row.name, row.text, why.join(QLatin1String("; "))});
    }
}

// A list view's rows (a list box, a combo box's popup), every one of them, whether scrolled
// into sight or not: each as wide as the viewport allows and drawn whole by its delegate.
inline void checkListRows(const QListView* list, const QString& name, std::vector<Misfit>& out)
{
    const QAbstractItemModel* model = list->model();
    if (!model) return;
    struct Access : QListView {
        static void init(const QListView* v, QStyleOptionViewItem* o) { (v->*&Access::initViewItemOption)(o); }
    };
    QStyleOptionViewItem base;
    Access::init(list, &base);
    base.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    const int room = list->viewport()->width();
    std::vector<Row> rows;
    for (int i = 0; i < model->rowCount(list->rootIndex()); ++i) {
        if (list->isRowHidden(i)) continue;
        const QModelIndex index = model->index(i, list->modelColumn(), list->rootIndex());
        const QString text = index.data(Qt::DisplayRole).toString();
        // The font the row draws in: its own (a combo box gives its items its font), or the list's.
        const QVariant own = index.data(Qt::FontRole);
        const QFontMetrics fm(own.isValid() ? qvariant_cast<QFont>(own).resolve(base.font) : base.font);
        QStyleOptionViewItem o = base;
        o.rect = list->visualRect(index);
        if (o.rect.isEmpty()) continue;
        QStringList why;
        checkWidth(fm.horizontalAdvance(text) + 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list), room, why);
        checkLineHeight(fm, o.rect.height(), why);
        if (!why.isEmpty()) out.push_back({name + QStringLiteral(" item %1").arg(i), text, why.join(QLatin1String("; "))});
        QAbstractItemDelegate* delegate = list->itemDelegateForIndex(index);
        rows.push_back({QStringLiteral("item %1").arg(i), text, o.rect, [delegate, o, index](QPainter& p, const QRect& r) {
                            QStyleOptionViewItem at = o;
                            at.rect = r;
                            delegate->paint(&p, at, index);
                        }});
    }
    checkRows(rows, name, out);
}

// A list shows whole rows, at least two: a row its edge cuts shows half a name, and a list
// with room for less than two rows hides the rest behind a scroll bar too small to use.
inline void checkWholeRows(const QListView* list, const QString& name, std::vector<Misfit>& out)
{
    const QAbstractItemModel* model = list->model();
    if (!model) return;
    const QRect room = list->viewport()->rect();
    std::vector<int> heights;   // of the first two rows
    for (int i = 0; i < model->rowCount(list->rootIndex()); ++i) {
        if (list->isRowHidden(i)) continue;
        const QModelIndex index = model->index(i, list->modelColumn(), list->rootIndex());
        const QRect r = list->visualRect(index);
        if (r.isEmpty()) continue;
        if (heights.size() < 2) heights.push_back(r.height());
        const int top = std::max(r.top(), room.top()), bottom = std::min(r.bottom(), room.bottom());
        if (bottom >= top && bottom - top + 1 < r.height())
            out.push_back({name + QStringLiteral(" item %1").arg(i), index.data(Qt::DisplayRole).toString(),
                           QStringLiteral("a part row: %1 of its %2 show").arg(px(bottom - top + 1), px(r.height()))});
    }
    if (heights.empty()) return;
    const int two = heights.front() + heights.back();   // a list of one row: twice its height
    if (room.height() < two)
        out.push_back({name, QString::number(model->rowCount(list->rootIndex())) + QStringLiteral(" rows"),
                       QStringLiteral("room for less than two rows: %1 high, two rows need %2").arg(px(room.height()), px(two))});
}

// A menu's rows (its items and the captions of its submenus), drawn as the menu draws them.
inline void checkMenuRows(const QMenu* menu, const QString& name, std::vector<Misfit>& out)
{
    struct Access : QMenu {
        static void init(const QMenu* m, QStyleOptionMenuItem* o, const QAction* a) { (m->*&Access::initStyleOption)(o, a); }
    };
    std::vector<Row> rows;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        QStyleOptionMenuItem o;
        Access::init(menu, &o, a);
        o.rect = menu->actionGeometry(a);
        if (o.rect.isEmpty()) continue;
        o.state &= ~QStyle::State_Selected;
        rows.push_back({QStringLiteral("item \"%1\"").arg(withoutMnemonic(a->text())), withoutMnemonic(a->text()), o.rect,
                        [menu, o](QPainter& p, const QRect& r) {
                            // Its text alone: a check mark's frame grows with the row.
                            QStyleOptionMenuItem at = o;
                            at.rect = r;
                            at.checkType = QStyleOptionMenuItem::NotCheckable;
                            at.icon = QIcon();
                            menu->style()->drawControl(QStyle::CE_MenuItem, &at, &p, menu);
                        }});
    }
    checkRows(rows, name, out);
}

// A widget whose children are laid out in a scrolling area: text beyond it is scrolled
// to, not cut.
inline bool scrolledContents(const QWidget* w)
{
    const QWidget* p = w->parentWidget();
    return p && p->parentWidget() && qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) &&
           static_cast<const QAbstractScrollArea*>(p->parentWidget())->viewport() == p;
}

// The surface a widget is drawn on: `window`, or a window of its own inside it (a balloon,
// a box), which the desktop lays over the window wherever it puts it. A text is cut or
// covered only by what is drawn on its own surface.
inline const QWidget* surfaceOf(const QWidget* w, const QWidget* window)
{
    while (w != window && !w->isWindow() && w->parentWidget()) w = w->parentWidget();
    return w;
}

// The part of a text rectangle that a widget around it cuts off, named.
inline QString clippedBy(const QWidget* w, QRect rect, const QWidget* window)
{
    for (const QWidget* p = w; p != window && p->parentWidget() && !scrolledContents(p); p = p->parentWidget()) {
        rect.translate(p->pos());
        const QWidget* parent = p->parentWidget();
        if (!parent->rect().contains(rect)) return nameOf(parent);
    }
    return QString();
}

// Whether one of two widgets lies under a panel of the other's that paints its background:
// the lower text is then hidden, as under a pick list or the progress panel, not mixed
// with the upper one.
inline bool oneHidesTheOther(const QWidget* a, const QWidget* b)
{
    // The children of the widget both lie in, each side's own branch.
    const auto branch = [](const QWidget* w, const QWidget* common) {
        std::vector<const QWidget*> chain;
        for (const QWidget* p = w; p && p != common; p = p->parentWidget()) chain.push_back(p);
        return chain;
    };
    const QWidget* common = a->parentWidget();
    while (common && !common->isAncestorOf(b)) common = common->parentWidget();
    if (!common) return false;
    const std::vector<const QWidget*> ca = branch(a, common), cb = branch(b, common);
    // The branch whose top is later among the common parent's children is drawn above.
    const QObjectList& order = common->children();
    const bool bAbove = order.indexOf(cb.back()) > order.indexOf(ca.back());
    for (const QWidget* w : bAbove ? cb : ca)
        if (w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent) || qobject_cast<const QAbstractButton*>(w))
            return true;
    return false;
}

// A disabled control drawn in the colours of its enabled state: a colour role it paints
// with (its text, a button's or a combo box's face and arrow) holds the same colour in the
// disabled group as in the active one, where the toolkit's disabled colour differs. The
// place around a control (a label's or a box's background) may keep its colour.
inline QStringList disabledInEnabledColours(const QWidget* w)
{
    if (w->isEnabled()) return {};
    std::vector<QPalette::ColorRole> roles;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w))
        roles = {QPalette::Text};
    else if (qobject_cast<const QComboBox*>(w))
        roles = {QPalette::Text, QPalette::ButtonText, QPalette::Button};
    else if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w))
        roles = {QPalette::ButtonText, QPalette::Button};
    else if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QGroupBox*>(w))
        roles = {QPalette::WindowText};
    const QPalette own = w->palette(), toolkit = QApplication::palette(w);
    QStringList why;
    for (QPalette::ColorRole role : roles) {
        const QColor shown = own.color(QPalette::Disabled, role);
        if (shown == own.color(QPalette::Active, role) && shown != toolkit.color(QPalette::Disabled, role))
            why << QStringLiteral("disabled, drawn in its enabled colour %1 (%2) where a disabled control shows %3")
                       .arg(shown.name(), QString::fromLatin1(QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(role)),
                            toolkit.color(QPalette::Disabled, role).name());
    }
    return why;
}

inline Placed place(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w)) return placeLabel(l);
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return placeLineEdit(e);
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return placeButton(b);
    if (auto* c = qobject_cast<const QComboBox*>(w)) return placeComboBox(c);
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return placeGroupBox(g);
    return Placed{};
}

}  // namespace text_fit

// Every text in `window` (itself and its visible widgets) that does not fit.
inline std::vector<Misfit> misfits(QWidget* window)
{
    std::vector<Misfit> out;
    struct Drawn {
        const QWidget* widget;
        const QWidget* surface;
        QString text;
        QRect rect;   // on its surface
    };
    std::vector<Drawn> drawn;
    window->ensurePolished();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    if (auto* menu = qobject_cast<QMenu*>(window))
        text_fit::checkMenuRows(menu, window->objectName().isEmpty() ? text_fit::nameOf(window) : window->objectName(), out);
    for (QWidget* w : widgets) {
        if (w != window && (w->isWindow() || !w->isVisibleTo(window))) continue;
        if (w->width() <= 0 || w->height() <= 0) continue;
        w->ensurePolished();
        const QString name = text_fit::pathOf(w, window);
        if (auto* list = qobject_cast<QListView*>(w)) {
            text_fit::checkListRows(list, name, out);
            text_fit::checkWholeRows(list, name, out);
            continue;
        }
        text_fit::Placed p = text_fit::place(w);
        const QStringList look = text_fit::disabledInEnabledColours(w);
        if (!look.isEmpty()) out.push_back({name, p.text, look.join(QLatin1String("; "))});
        if (p.text.trimmed().isEmpty()) continue;   // blanks show nothing to cut
        if (p.rect.isValid()) {
            const QWidget* surface = text_fit::surfaceOf(w, window);
            const QString by = text_fit::clippedBy(w, p.rect, surface);
            if (!by.isEmpty()) p.why << QStringLiteral("cut off by %1").arg(by);
            // Where it shows on its surface, for the texts around it there.
            const QRect here(w->mapTo(surface, p.rect.topLeft()), p.rect.size());
            for (const Drawn& d : drawn) {
                if (d.surface == surface && d.text != p.text && !d.widget->isAncestorOf(w) &&
                    !w->isAncestorOf(d.widget) && here.intersects(d.rect) && !text_fit::oneHidesTheOther(d.widget, w))
                    p.why << QStringLiteral("overlaps %1 (\"%2\")").arg(text_fit::pathOf(d.widget, window), d.text);
            }
            drawn.push_back({w, surface, p.text, here});
        }
        if (!p.why.isEmpty()) out.push_back({name, p.text, p.why.join(QLatin1String("; "))});
    }
    return out;
}

// The check: success when every text of `window` fits; a failure lists each text that
// does not, with the state it was seen in, the widget and what is wrong.
inline ::testing::AssertionResult everyTextFits(QWidget* window, const QString& state)
{
    const std::vector<Misfit> found = misfits(window);
    if (found.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << found.size() << " text(s) do not fit in " << state.toStdString() << ":";
    for (const Misfit& m : found) {
        QString text = m.text;
        text.replace(QLatin1String("\r"), QLatin1String("\\r")).replace(QLatin1String("\n"), QLatin1String("\\n"));
        failure << "\n  " << m.widget.toStdString() << ": \"" << text.toStdString() << "\" " << m.why.toStdString();
    }
    return failure;
}

// Dialogs that show every message box as the program shows it, the real box, and hand
// it, on the screen, to `look` before they answer it as the script says (the answers,
// the questions asked and the other dialogs are ScriptedDialogs').
class ShownMessageBoxes : public ScriptedDialogs {
public:
    std::function<void(QMessageBox& box, const QString& text)> look;

    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override
    {
        const MsgResult answer = ScriptedDialogs::message(text, buttons, icon, title);
        QMessageBox::StandardButton press = QMessageBox::Ok;
        switch (answer) {
        case MsgResult::Ok: press = QMessageBox::Ok; break;
        case MsgResult::Cancel: press = QMessageBox::Cancel; break;
        case MsgResult::Yes: press = QMessageBox::Yes; break;
        case MsgResult::No: press = QMessageBox::No; break;
        }
        // The box runs its own event loop: a timer there finds it once it is shown.
        QTimer poll;
        bool seen = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (seen || !box || !box->isVisible()) return;
            seen = true;
            if (look) look(*box, text);
            if (QAbstractButton* b = box->button(press)) b->click();
            else box->reject();
        });
        poll.start(0);
        QtDialogs().message(text, buttons, icon, title);
        if (!seen) ADD_FAILURE() << "the message box was not seen: " << text.toStdString();
        return answer;
    }
};

}  // namespace talvenor::testing
