#pragma once
// The small set of controls the windows are built from, with the events and properties
// the program's handlers are written against (key-down with virtual-key codes before the
// key acts, Change on every text change, click, limits that hold only the user's entries).
#include "platform/fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <vector>

namespace talvenor {

// Places a widget at a rectangle given in twips of its parent.
void placeTwips(QWidget* w, int left, int top, int width, int height);
// The back colour: the control's place in every state, a button's face while enabled.
void setBackColor(QWidget* w, const QColor& c);
// The text colour of the enabled control (disabled, it has the toolkit's); of a check box or
// an option button, its caption's alone.
void setForeColor(QWidget* w, const QColor& c);
QColor backColor(const QWidget* w);
// The contrast of two colours as the web's accessibility rules measure it (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);
// The grey a disabled control draws its text in on `back`: lighter than enabled text, and
// still at least 4.5:1 against the background, so a locked value stays readable.
QColor disabledTextOn(const QColor& back);
// A label-button: a caption in an outline drawn behind it. Its text and outline colours;
// while the caption is disabled both are grey, so it looks disabled.
void paintLabelButton(QLabel* caption, QFrame* outline, const QColor& text, const QColor& border,
                      const QString& background);

// A box (a line edit, a several-line box, a combo box) that takes no text of a key held
// with Ctrl, Alt or the system key, neither entering it nor picking an item by it: the key
// still reaches the box as a command (Ctrl+C copies), without its letter.
void enterNoCommandKeys(QWidget* box);

// A control's characters whole where the form puts it: the control keeps its rectangle and
// takes its own font, or the same face smaller, so that a line of it fits its height and
// what it shows fits its width.
// - a one-line box: `chars` half-width characters (a Chinese character is two);
// - a label: its caption (on one line, or wrapped when the label wraps);
// - a label's caption in `font`, which it takes at that size or smaller.
class TextBox;
void fitToBox(TextBox* box, int chars);
void fitToLabel(QLabel* label);
void fitToLabel(QLabel* label, const QFont& font);
// A one-line label's text in `design`, or in a smaller size of it when the text is wider than
// the label (fontShowingWhole): a number past its label's width shows its leading digits.
void showTextWhole(QLabel* label, const QFont& design);

// The limits that hold the user's entries in a text box: a character limit and, when set,
// a byte budget measured by `measure`. What the program writes is never held to them.
class EntryLimits {
public:
    int charLimit() const { return charLimit_; }
    void setCharLimit(int n) { charLimit_ = n < 0 ? 0 : n; }   // 0: no limit
    void setByteBudget(int bytes, std::function<int(const QString&)> measure);
    // True when the text keeps to both limits.
    bool fits(const QString& text) const;

private:
    int charLimit_ = 0;
    int byteBudget_ = 0;
    std::function<int(const QString&)> measure_;
};

// A control with a Click: a press on the control and a release there with one of the
// control's click buttons (a release elsewhere, or with another button, ends the press
// without one). The one click gesture of the text boxes, labels and frames.
template <class Base>
class Clickable : public Base {
public:
    using Base::Base;

protected:
    // The buttons that click: the left one, and for labels and frames the right one too.
    void setClickButtons(Qt::MouseButtons buttons) { clickButtons_ = buttons; }
    virtual void clicked() = 0;

    void mousePressEvent(QMouseEvent* e) override
    {
        pressed_ = true;
        Base::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        Base::mouseReleaseEvent(e);
        const bool click = pressed_ && (e->button() & clickButtons_);
        pressed_ = false;
        if (click)
            clicked();
    }

private:
    Qt::MouseButtons clickButtons_ = Qt::LeftButton | Qt::RightButton;
    bool pressed_ = false;
};

// A one-line text box.
// - setText() is a write by the program: it is never cut, so no value changes by being shown.
// - typing, pasting and input-method commits are held to the entry limits; an entry that
//   would pass them is cut at a character boundary.
// - a text wider than the box (a program's write past the box's width) is drawn in a smaller
//   size of the box's font, so none of its characters is hidden (the blanks that right-align
//   a number may be); the font set on the box (its design font) returns as soon as the text
//   fits it again.
class TextBox : public Clickable<QLineEdit>, public EntryLimits {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    // The font set on the box, which it draws in whenever its text fits.
    QFont designFont() const { return designFont_; }

    // The box's frame look as a style sheet of its own. A box with a style sheet paints
    // its background from the sheet and not from its palette, so the back colour given
    // through setBackColor is written into the sheet as well.
    void setFrameStyleSheet(const QString& sheet);
    // The rectangle the box draws its text in (inside its frame and text margins).
    QRect textRect() const;

signals:
    void keyDown(int& keyCode, int shift);
    void change();
    void click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void clicked() override { emit click(); }
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend void setBackColor(QWidget* w, const QColor& c);
    void onEdited(const QString& text);
    void showBackColor(const QColor& c);
    // The design font, or a smaller size of it when the text shown is wider than the box.
    void fitFontToText();

    QFont designFont_;
    bool fittingFont_ = false;   // the font change is the box's own

    QString frameSheet_;
    QColor sheetBack_;   // the back colour written into the sheet, invalid while none
    QString current_;   // the text as the last Change left it
};

// A several-line text box (the remarks), its entries held like a TextBox's.
class MemoBox : public QPlainTextEdit, public EntryLimits {
    Q_OBJECT
public:
    explicit MemoBox(QWidget* parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString& s);
signals:
    void keyDown(int& keyCode, int shift);
    void change();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    void onChanged();
    QString lastText_;
    bool programWrite_ = false;
    bool cutting_ = false;
};

// A label with a click (by the left or the right button).
class VbLabel : public Clickable<QLabel> {
    Q_OBJECT
public:
    explicit VbLabel(const QString& text = QString(), QWidget* parent = nullptr);
    // What the label draws: its text, or, for a one-line text wider than the label in its
    // font, the start that fits followed by "…", so that a cut text shows there is more.
    // The text itself is kept whole.
    QString shownText() const;
signals:
    void click();

protected:
    void clicked() override { emit click(); }
    void paintEvent(QPaintEvent* e) override;
};

// A check box whose Click runs on every change of its value, by the user or by code.
class VbCheck : public QCheckBox {
    Q_OBJECT
public:
    explicit VbCheck(const QString& text = QString(), QWidget* parent = nullptr);
    int value() const { return isChecked() ? 1 : 0; }
    void setValue(int v) { setChecked(v != 0); }
signals:
    void click();
};

// A single-selection list box. Its rows are as high as the glyphs of its items reach (all
// rows as high as the highest), so that no row cuts its characters or covers the next. It
// shows whole rows only, at least two: the height it is given snaps down to a whole number
// of rows (up to two rows when it is lower), and snaps again when its items or its font
// change, so no row is ever cut at its lower edge.
class VbList : public QListWidget {
    Q_OBJECT
public:
    explicit VbList(QWidget* parent = nullptr);
    ~VbList() override;
    int listIndex() const { return currentRow(); }
    QString itemText(int i) const { return i >= 0 && i < count() ? item(i)->text() : QString(); }
    // Places the list at `asked`, its height snapped to whole rows at once (also while hidden,
    // so the height is known before the list opens).
    void setRowsGeometry(const QRect& asked);
    // The height of whole rows the list takes for a height of `asked` pixels.
    int wholeRowsHeight(int asked) const;
signals:
    void click();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void snapToRows();
    int askedHeight_ = -1;   // the height given, before snapping (-1: none given yet)
    bool snapping_ = false;
    std::vector<QMetaObject::Connection> rowWatch_;   // the model's row changes, to snapToRows
};

// A combo box whose text can be typed (or a drop-down list when not editable).
class VbCombo : public QComboBox {
    Q_OBJECT
public:
    explicit VbCombo(bool editable = true, QWidget* parent = nullptr);
    QString text() const { return currentText(); }
    void setText(const QString& s);
signals:
    void change();
    void click();

protected:
    // The typing box inside shows the combo's font (under a style sheet a child does not
    // take its parent's font by itself).
    void changeEvent(QEvent* e) override;
};

// A frame (container) with an optional caption and a click (left or right button) on its
// background.
class VbFrame : public Clickable<QGroupBox> {
    Q_OBJECT
public:
    explicit VbFrame(const QString& caption = QString(), QWidget* parent = nullptr);
signals:
    void click();

protected:
    void clicked() override { emit click(); }
};

class VbButton : public QPushButton {
    Q_OBJECT
public:
    explicit VbButton(const QString& caption = QString(), QWidget* parent = nullptr);
};

}  // namespace talvenor
