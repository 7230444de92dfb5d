#include "platform/window/ui_controls.h"

#include "platform/fonts.h"
#include "platform/twips.h"
#include "platform/window/ui_event_hook.h"
#include "platform/vkeys.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvenor {

void placeTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsRect(left, top, width, height));
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor disabledTextOn(const QColor& back)
{
    // The lightest of the greys from a mid grey down that still reads at 4.6:1; on a dark
    // background, the lightest from white that does.
    const bool darkBack = contrastRatio(back, Qt::black) < contrastRatio(back, Qt::white);
    for (int v = darkBack ? 0xC0 : 0x80; v >= 0 && v <= 0xFF; v += darkBack ? 8 : -8) {
        const QColor grey(v, v, v);
        if (contrastRatio(grey, back) >= 4.6) return grey;
    }
    return darkBack ? QColor(Qt::white) : QColor(Qt::black);
}

void paintLabelButton(QLabel* caption, QFrame* outline, const QColor& text, const QColor& border,
                      const QString& background)
{
    static const QColor grey(0x90, 0x90, 0x90);
    QPalette p = caption->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) p.setColor(g, QPalette::WindowText, text);
    p.setColor(QPalette::Disabled, QPalette::WindowText, grey);
    caption->setPalette(p);
    outline->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; background: %2; }"
                                          " QFrame:disabled { border-color: %3; }")
                               .arg(border.name(), background, grey.name()));
    // The outline is disabled with its caption.
    if (!outline->property("followsCaption").toBool()) {
        outline->setProperty("followsCaption", true);
        onEvent(caption, QEvent::EnabledChange, [caption, outline](QEvent*) { outline->setEnabled(caption->isEnabled()); });
    }
    outline->setEnabled(caption->isEnabled());
}

namespace {
// The colour groups of an enabled control. A colour the program gives a control's text or
// a button's face holds in these alone: a disabled control is drawn in the toolkit's
// disabled colours, whatever its colour, so that it looks as unusable as it is.
constexpr QPalette::ColorGroup kEnabledGroups[] = {QPalette::Active, QPalette::Inactive};

void setBackPalette(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    // The background of the control's place stays as it is when disabled (a box keeps its
    // colour and greys its text); a button's face is its enabled look.
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    for (QPalette::ColorGroup g : kEnabledGroups) p.setColor(g, QPalette::Button, c);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledTextOn(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
}  // namespace

void setBackColor(QWidget* w, const QColor& c)
{
    setBackPalette(w, c);
    // A list or a several-line box paints through its viewport, which a style sheet
    // anywhere above it gives a palette of its own that no longer follows the box's.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) setBackPalette(area->viewport(), c);
    if (auto* t = qobject_cast<TextBox*>(w)) t->showBackColor(c);
}

void setForeColor(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    // A check box's or an option button's colour is its caption's: the style draws the tick
    // in the text colour, which stays the one every other option's tick has.
    for (QPalette::ColorGroup g : kEnabledGroups) {
        if (!qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w))
            p.setColor(g, QPalette::Text, c);
        p.setColor(g, QPalette::WindowText, c);
        p.setColor(g, QPalette::ButtonText, c);
    }
    w->setPalette(p);
}

namespace {
// Hands a key held with Ctrl, Alt or the system key to its box without the letter it
// carries; the box's own handling (a command's shortcut, the key-down rules) sees the rest
// of the key as before, and an unused key goes on to the widgets around it.
class CommandKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        // Only a key that carries a letter it must not enter.
        if (!typesText(Qt::NoModifier, key->text()) || typesText(key->modifiers(), key->text())) return false;
        QKeyEvent bare(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), QString(), key->isAutoRepeat(), key->count());
        // Straight to the box: the bare key is the same key, not one more to pass around.
        watched->event(&bare);
        key->setAccepted(bare.isAccepted());
        return true;
    }
};
}  // namespace

void enterNoCommandKeys(QWidget* box)
{
    if (!box || box->property("entersNoCommandKeys").toBool()) return;
    box->setProperty("entersNoCommandKeys", true);
    box->installEventFilter(new CommandKeyFilter(box));
}

QColor backColor(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
        qobject_cast<const QListWidget*>(w))
        return w->palette().color(QPalette::Base);
    return w->palette().color(QPalette::Window);
}

namespace {

// The code a key-down reports for a key press: its virtual-key code, 0xFF for a key without
// one that still types text (it counts as a key for the rules), 0 for none.
int keyDownCode(const QKeyEvent* e)
{
    const int code = virtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier);
    if (code == 0 && !e->text().isEmpty()) return 0xFF;
    return code;
}

// An input-method event that composes or commits text stands for the key the input method
// took (code 229); an empty one, as the method sends when focus comes or goes, is no key.
bool composesText(const QInputMethodEvent* e)
{
    return !e->preeditString().isEmpty() || !e->commitString().isEmpty() || e->replacementLength() != 0;
}

// What an edit inserted into `before`, made fit for the box: a NUL character it carries is
// dropped (a stored text would end there for other programs), and the rest is cut so that
// the result fits the limits. Deletions and edits that do not grow the text are kept as
// they are, and so is a NUL the program wrote.
QString cutInsertion(const QString& before, const QString& after, const EntryLimits& limits)
{
    const bool carriesNul = after.contains(QChar(0));
    if (!carriesNul && (limits.fits(after) || after.size() <= before.size())) return after;
    int p = 0;
    while (p < before.size() && p < after.size() && before[p] == after[p]) ++p;
    int s = 0;
    while (s < before.size() - p && s < after.size() - p &&
           before[before.size() - 1 - s] == after[after.size() - 1 - s])
        ++s;
    if (p > 0 && after[p - 1].isHighSurrogate()) --p;  // never split a character
    const QString head = after.left(p);
    const QString tail = after.right(s);
    const QString inserted = QString(after.mid(p, after.size() - p - s)).remove(QChar(0));
    if (limits.fits(head + inserted + tail) || head.size() + inserted.size() + tail.size() <= before.size())
        return head + inserted + tail;
    QString kept;
    for (int i = 0; i < inserted.size();) {
        int n = (inserted[i].isHighSurrogate() && i + 1 < inserted.size()) ? 2 : 1;
        QString next = kept + inserted.mid(i, n);
        if (!limits.fits(head + next + tail)) break;
        kept = next;
        i += n;
    }
    return head + kept + tail;
}

}  // namespace

// ---------------------------------------------------------------- fitting

namespace {
// What a one-line box keeps free beside its text: the toolkit's margin of 2 pixels left
// and right, and the pixel of the caret after the text (a text any wider scrolls, and its
// start is hidden).
constexpr int kBoxTextSlack = 2 * 2 + 1;

// The label's font at its size or smaller, at which the caption fits its contents.
QFont labelFit(const QLabel* label, const QFont& font)
{
    const QRect r = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    if (label->text().isEmpty()) return font;
    return largestFitting(font, [&](const QFont& f) {
        const QFontMetrics m(f);
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QSize need = m.boundingRect(QRect(0, 0, r.width(), 1 << 20), flags, label->text()).size();
        return need.width() <= r.width() && need.height() <= r.height() && m.ascent() + m.descent() <= r.height();
    });
}
}  // namespace

namespace {
// Where a one-line label draws its text: its contents less its margin on either side.
QRect oneLineTextRoom(const QLabel* label)
{
    return label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
}
}  // namespace

void fitToBox(TextBox* box, int chars)
{
    const QRect r = box->textRect();
    box->setFont(fontToFit(box->designFont(), r.height(), r.width() - kBoxTextSlack, QString(chars, QLatin1Char('0'))));
}

void showTextWhole(QLabel* label, const QFont& design)
{
    const QRect r = oneLineTextRoom(label);
    const QFont shown = fontShowingWhole(design, r.width(), label->text());
    if (shown != label->font()) label->setFont(shown);
}

void fitToLabel(QLabel* label) { label->setFont(labelFit(label, label->font())); }

void fitToLabel(QLabel* label, const QFont& font) { label->setFont(labelFit(label, font)); }

// ---------------------------------------------------------------- EntryLimits

void EntryLimits::setByteBudget(int bytes, std::function<int(const QString&)> measure)
{
    byteBudget_ = bytes;
    measure_ = std::move(measure);
}

bool EntryLimits::fits(const QString& t) const
{
    if (charLimit_ > 0 && t.size() > charLimit_) return false;
    if (byteBudget_ > 0 && measure_ && measure_(t) > byteBudget_) return false;
    return true;
}

// ---------------------------------------------------------------- TextBox

TextBox::TextBox(QWidget* parent) : Clickable<QLineEdit>(parent)
{
    setClickButtons(Qt::LeftButton);
    // The limits of ours hold the user's entries; the box's own limit never cuts a text
    // the program writes (a stored value longer than QLineEdit's default 32767 included).
    QLineEdit::setMaxLength(std::numeric_limits<int>::max());
    setFrame(true);
    // The box's own signals come in the order textEdited, then textChanged: while an edit
    // is checked, current_ still holds the text before it. When the check cuts the edit,
    // the cut text is written (one Change); the edit's own late textChanged then finds
    // the text already reported and runs none. An entry refused whole leaves the text as
    // it was, which is no change at all.
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) {
        const QString now = text();
        if (now == current_) return;
        current_ = now;
        emit change();
    });
    connect(this, &QLineEdit::textEdited, this, &TextBox::onEdited);
    designFont_ = font();
    connect(this, &QLineEdit::textChanged, this, &TextBox::fitFontToText);
    enterNoCommandKeys(this);
}

void TextBox::fitFontToText()
{
    // The blanks that right-align a number may leave the box (it scrolls to its cursor, at
    // the end of a text the program writes); its characters may not.
    const QString text = displayText();
    qsizetype blanks = 0;
    while (blanks < text.size() && text[blanks] == QLatin1Char(' ')) ++blanks;
    const QFont shown = fontShowingWhole(designFont_, textRect().width() - kBoxTextSlack, text.mid(blanks));
    if (shown == font()) return;
    fittingFont_ = true;
    setFont(shown);
    fittingFont_ = false;
}

void TextBox::changeEvent(QEvent* e)
{
    Clickable<QLineEdit>::changeEvent(e);
    if (e->type() == QEvent::FontChange && !fittingFont_) {
        designFont_ = font();
        fitFontToText();
    } else if (e->type() == QEvent::StyleChange) {
        fitFontToText();
    }
}

void TextBox::resizeEvent(QResizeEvent* e)
{
    Clickable<QLineEdit>::resizeEvent(e);
    fitFontToText();
}

namespace {
// A box that keeps its disabled behaviour draws its text readable on its background.
QString disabledTextRule(const QColor& back)
{
    return QStringLiteral(" QLineEdit:disabled { color: %1; }").arg(disabledTextOn(back).name());
}
}  // namespace

void TextBox::setFrameStyleSheet(const QString& sheet)
{
    frameSheet_ = sheet;
    const QColor back = sheetBack_;
    sheetBack_ = QColor();
    if (back.isValid()) showBackColor(back);
    else setStyleSheet(frameSheet_ + disabledTextRule(palette().color(QPalette::Active, QPalette::Base)));
}

QRect TextBox::textRect() const
{
    ensurePolished();
    QStyleOptionFrame o;
    initStyleOption(&o);
    return style()->subElementRect(QStyle::SE_LineEditContents, &o, this).marginsRemoved(textMargins());
}

void TextBox::showBackColor(const QColor& c)
{
    if (frameSheet_.isEmpty() || c == sheetBack_) return;
    sheetBack_ = c;
    setStyleSheet(frameSheet_ + QStringLiteral(" QLineEdit { background-color: %1; }").arg(c.name()) +
                  disabledTextRule(c));
}

void TextBox::onEdited(const QString& t)
{
    const QString cut = cutInsertion(current_, t, *this);
    if (cut != t) {
        const int caret = cut.size() - (t.size() - cursorPosition());
        setText(cut);
        setCursorPosition(std::max(0, std::min<int>(caret, cut.size())));
    }
}

void TextBox::keyPressEvent(QKeyEvent* e)
{
    int code = keyDownCode(e);
    if (code != 0) emit keyDown(code, shiftStateFromQt(e->modifiers()));
    // A typed character that would pass the limit is refused, as typing stops there.
    if (typesText(e->modifiers(), e->text())) {
        QString t = text();
        int pos = cursorPosition();
        if (hasSelectedText()) {
            pos = selectionStart();
            t.remove(pos, selectedText().size());
        }
        t.insert(pos, e->text());
        if (!fits(t) && t.size() > text().size()) return;
    }
    QLineEdit::keyPressEvent(e);
}

void TextBox::inputMethodEvent(QInputMethodEvent* e)
{
    int code = kVkProcessKey;
    if (composesText(e)) emit keyDown(code, 0);
    QLineEdit::inputMethodEvent(e);
}

// ---------------------------------------------------------------- MemoBox

MemoBox::MemoBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, &MemoBox::onChanged);
    enterNoCommandKeys(this);
}

void MemoBox::setText(const QString& s)
{
    programWrite_ = true;
    setPlainText(s);
    programWrite_ = false;
    lastText_ = toPlainText();
}

void MemoBox::onChanged()
{
    // The cut's own rewrite below: the change is reported once, with the cut text.
    if (cutting_) return;
    QString now = toPlainText();
    if (!programWrite_) {
        const QString cut = cutInsertion(lastText_, now, *this);
        if (cut != now) {
            const int caret = textCursor().position() - (now.size() - cut.size());
            cutting_ = true;
            setPlainText(cut);
            cutting_ = false;
            QTextCursor c = textCursor();
            c.setPosition(std::max(0, std::min<int>(caret, cut.size())));
            setTextCursor(c);
            now = cut;
        }
    }
    // An entry refused whole, or the same text written again, changes nothing.
    if (now == lastText_) return;
    lastText_ = now;
    emit change();
}

void MemoBox::keyPressEvent(QKeyEvent* e)
{
    int code = keyDownCode(e);
    if (code != 0) emit keyDown(code, shiftStateFromQt(e->modifiers()));
    QPlainTextEdit::keyPressEvent(e);
}

void MemoBox::inputMethodEvent(QInputMethodEvent* e)
{
    int code = kVkProcessKey;
    if (composesText(e)) emit keyDown(code, 0);
    QPlainTextEdit::inputMethodEvent(e);
}

// ---------------------------------------------------------------- VbLabel

VbLabel::VbLabel(const QString& text, QWidget* parent) : Clickable<QLabel>(text, parent) {}

QString VbLabel::shownText() const
{
    const QString whole = text();
    if (whole.isEmpty() || wordWrap() || textFormat() == Qt::RichText || whole.contains(QLatin1Char('\n')))
        return whole;
    const int room = oneLineTextRoom(this).width();
    const QFontMetrics fm(font());
    if (fm.horizontalAdvance(whole) <= room)
        return whole;
    // The toolkit's elision may leave the "…" a pixel past the room it was given.
    QString shown = fm.elidedText(whole, Qt::ElideRight, room);
    for (int less = 1; fm.horizontalAdvance(shown) > room && less < room; ++less)
        shown = fm.elidedText(whole, Qt::ElideRight, room - less);
    return shown;
}

void VbLabel::paintEvent(QPaintEvent* e)
{
    const QString shown = shownText();
    if (shown == text()) {
        Clickable<QLabel>::paintEvent(e);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, oneLineTextRoom(this), int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shown, foregroundRole());
}

// ---------------------------------------------------------------- others

VbCheck::VbCheck(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    connect(this, &QCheckBox::toggled, this, [this](bool) { emit click(); });
}

namespace {

// Rows as high as the glyphs of the list's items reach, one height for every row: a row
// as high as the font's line cuts the tops and bottoms of the Chinese characters, which a
// fallback face draws beyond that line.
class WholeGlyphRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QAbstractItemModel* model = index.model();
        for (int row = 0; model && row < model->rowCount(index.parent()); ++row)
            size.setHeight(std::max(size.height(),
                                    heightOf(option.font, model->index(row, index.column(), index.parent()).data().toString())));
        return size;
    }

private:
    int heightOf(const QFont& font, const QString& text) const
    {
        const QString key = font.key() + QLatin1Char('\n') + text;
        auto it = heights_.constFind(key);
        if (it == heights_.cend())
            it = heights_.insert(key, wholeRowHeight(font, text));
        return *it;
    }
    mutable QHash<QString, int> heights_;
};

}  // namespace

VbList::VbList(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new WholeGlyphRows(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Scrolled a row at a time, the rows shown stay whole.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { emit click(); });
    // Rows come, go and change their glyphs: their height, and with it the list's, follows.
    QAbstractItemModel* m = model();
    rowWatch_ = {
        connect(m, &QAbstractItemModel::rowsInserted, this, &VbList::snapToRows),
        connect(m, &QAbstractItemModel::rowsRemoved, this, &VbList::snapToRows),
        connect(m, &QAbstractItemModel::modelReset, this, &VbList::snapToRows),
        connect(m, &QAbstractItemModel::layoutChanged, this, &VbList::snapToRows),
        connect(m, &QAbstractItemModel::dataChanged, this, &VbList::snapToRows),
    };
}

// The model outlives this part of the list: the base class's destructor deletes it, and it
// resets on its way, when the list is a VbList no more.
VbList::~VbList()
{
    for (const QMetaObject::Connection& c : rowWatch_)
        disconnect(c);
}

int VbList::wholeRowsHeight(int asked) const
{
    const int row = count() > 0 ? sizeHintForRow(0) : 0;
    if (row <= 0) return asked;   // no rows to cut
    const int chrome = height() - contentsRect().height();
    return chrome + row * std::max(2, (asked - chrome) / row);
}

void VbList::setRowsGeometry(const QRect& asked)
{
    askedHeight_ = asked.height();
    snapping_ = true;
    setGeometry(QRect(asked.topLeft(), QSize(asked.width(), wholeRowsHeight(askedHeight_))));
    snapping_ = false;
}

void VbList::snapToRows()
{
    if (askedHeight_ < 0) askedHeight_ = height();
    const int h = wholeRowsHeight(askedHeight_);
    if (h == height()) return;
    snapping_ = true;
    resize(width(), h);
    snapping_ = false;
}

void VbList::resizeEvent(QResizeEvent* e)
{
    QListWidget::resizeEvent(e);
    // A height given through the widget's own calls is a height asked for, snapped here (the
    // event may be the viewport's: the list's own height is what counts).
    if (!snapping_ && height() != wholeRowsHeight(askedHeight_)) {
        askedHeight_ = height();
        snapToRows();
    }
}

void VbList::changeEvent(QEvent* e)
{
    QListWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) snapToRows();
}

VbCombo::VbCombo(bool editable, QWidget* parent) : QComboBox(parent)
{
    setEditable(editable);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString&) { emit change(); });
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) { emit click(); });
    // Typing reaches the text (or picks an item of a list) through the combo box, and the
    // text straight when its box has the focus.
    enterNoCommandKeys(this);
    enterNoCommandKeys(lineEdit());
}

void VbCombo::changeEvent(QEvent* e)
{
    QComboBox::changeEvent(e);
    if (e->type() == QEvent::FontChange && lineEdit()) lineEdit()->setFont(font());
}

void VbCombo::setText(const QString& s)
{
    int i = findText(s);
    if (i >= 0) setCurrentIndex(i);
    if (isEditable()) setEditText(s);
    else if (i < 0) setCurrentIndex(-1);
}

VbFrame::VbFrame(const QString& caption, QWidget* parent) : Clickable<QGroupBox>(caption, parent) {}

VbButton::VbButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

}  // namespace talvenor
