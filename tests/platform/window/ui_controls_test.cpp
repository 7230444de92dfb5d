// The text boxes hold what the user enters to the character limit and the byte budget,
// whichever way it enters, and never cut what the program writes.
#include "platform/codepage.h"
#include "platform/window/ui_controls.h"
#include "key_combinations.h"
#include "utf8_text.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace talvenor {
namespace {

// A raw-material name box: 8 characters, 8 GBK bytes.
void makeNameBox(TextBox& b)
{
    b.setCharLimit(8);
    b.setByteBudget(8, &gbkByteLength);
}

enum class Entry { Paste, Commit, Typing };

void enter(TextBox& b, Entry how, const QString& what)
{
    switch (how) {
    case Entry::Paste:
        QApplication::clipboard()->setText(what);
        b.paste();
        break;
    case Entry::Commit: {
        QInputMethodEvent commit;
        commit.setCommitString(what);
        QApplication::sendEvent(&b, &commit);
        break;
    }
    case Entry::Typing:
        QTest::keyClicks(&b, what);
        break;
    }
}

TEST(TextBoxEntry, EveryWayInIsHeldToTheBudgetAndKeepsWhatTheBoxHeld)
{
    struct Case {
        const char* what;
        const char* before;   // written by the program
        int caret;            // where the entry goes in; -1 selects all
        Entry how;
        const char* entered;
        const char* after;
    } cases[] = {
        {"paste into an empty box", "", 0, Entry::Paste, "尿素氯化钾", "尿素氯化"},
        {"paste in front of a text", "xyz", 0, Entry::Paste, "尿素氯化", "尿素xyz"},
        {"paste in the middle", "ab", 1, Entry::Paste, "尿素氯化", "a尿素氯b"},
        {"paste over a selection", "xyz", -1, Entry::Paste, "尿素氯化钾", "尿素氯化"},
        {"paste of Latin text", "尿素", 2, Entry::Paste, "abcdefgh", "尿素abcd"},
        {"input-method commit at the end", "山东", 2, Entry::Commit, "临沂县", "山东临沂"},
        {"input-method commit in front", "ab", 0, Entry::Commit, "尿素氯化", "尿素氯ab"},
        {"typing stops at the budget", "尿素氯", 3, Entry::Typing, "abcd", "尿素氯ab"},
        {"a paste that fits is kept whole", "ab", 2, Entry::Paste, "尿素", "ab尿素"},
    };
    for (const Case& c : cases) {
        TextBox b;
        makeNameBox(b);
        b.setText(u8(c.before));
        b.setFocus();
        if (c.caret < 0) b.selectAll();
        else b.setCursorPosition(c.caret);
        enter(b, c.how, u8(c.entered));
        EXPECT_EQ(b.text(), u8(c.after)) << c.what;
        EXPECT_LE(gbkByteLength(b.text()), 8) << c.what;
    }
}

TEST(TextBoxEntry, AfterACutTheNextEntryIsMeasuredFromTheTextShown)
{
    TextBox b;
    makeNameBox(b);
    QStringList changes;
    QObject::connect(&b, &TextBox::change, [&] { changes << b.text(); });
    b.setFocus();
    enter(b, Entry::Paste, u8("尿素氯化钾"));
    EXPECT_EQ(b.text(), u8("尿素氯化"));
    // Every Change saw the text the box shows, never the uncut entry.
    EXPECT_EQ(changes, QStringList{u8("尿素氯化")});
    b.setSelection(2, 2);   // 氯化 selected
    enter(b, Entry::Paste, u8("x"));
    EXPECT_EQ(b.text(), u8("尿素x"));
    b.setCursorPosition(0);
    enter(b, Entry::Paste, u8("钾钾钾"));
    EXPECT_EQ(b.text(), u8("钾尿素x"));
}

TEST(TextBoxEntry, ChangeRunsOnceForEachRealChangeOfTheText)
{
    struct Case {
        const char* what;
        const char* before;
        Entry how;
        const char* entered;
        const char* after;
        int changes;
    } cases[] = {
        {"a paste that fits", "ab", Entry::Paste, "尿素", "ab尿素", 1},
        {"a paste cut to the budget", "ab", Entry::Paste, "尿素氯化", "ab尿素氯", 1},
        {"a paste refused whole", "尿素氯化", Entry::Paste, "钾", "尿素氯化", 0},
        {"a commit refused whole", "尿素氯化", Entry::Commit, "钾", "尿素氯化", 0},
        {"typing past the budget", "尿素氯", Entry::Typing, "abcd", "尿素氯ab", 2},
    };
    for (const Case& c : cases) {
        TextBox b;
        makeNameBox(b);
        b.setText(u8(c.before));
        b.setFocus();
        b.end(false);
        QStringList seen;
        QObject::connect(&b, &TextBox::change, [&] { seen << b.text(); });
        enter(b, c.how, u8(c.entered));
        EXPECT_EQ(b.text(), u8(c.after)) << c.what;
        EXPECT_EQ(seen.size(), c.changes) << c.what;
        for (const QString& s : seen) EXPECT_LE(gbkByteLength(s), 8) << c.what;
    }
}

TEST(TextBoxEntry, AHugePasteNeverPassesTheLimits)
{
    struct Case {
        const char* what;
        int chars;
        int budget;
        QString pasted;
        int keptCharacters;
    } cases[] = {
        {"number box, no budget", 6, 0, QString(10000, u'9'), 6},
        {"name box, Chinese", 8, 8, QString(10000, QChar(0x5C3F)), 4},
        {"name box, Latin", 8, 8, QString(10000, u'a'), 8},
        {"box without a limit", 0, 0, QString(10000, u'7'), 10000},
    };
    for (const Case& c : cases) {
        TextBox b;
        b.setCharLimit(c.chars);
        if (c.budget > 0) b.setByteBudget(c.budget, &gbkByteLength);
        b.setFocus();
        enter(b, Entry::Paste, c.pasted);
        EXPECT_EQ(b.text().size(), c.keptCharacters) << c.what;
    }
}

TEST(TextBoxEntry, WhatTheProgramWritesIsNeverCut)
{
    struct Case {
        int chars;
        int budget;
        const char* written;
    } cases[] = {
        {8, 8, "尿素氯化钾硫酸铵"},     // a stored name over the budget
        {4, 0, "123.5"},                 // a formatted number wider than its box
        {2, 8, "abcdefghij"},            // a limit left from an earlier keystroke
    };
    for (const Case& c : cases) {
        TextBox b;
        b.setCharLimit(c.chars);
        if (c.budget > 0) b.setByteBudget(c.budget, &gbkByteLength);
        b.setText(u8(c.written));
        EXPECT_EQ(b.text(), u8(c.written));
    }
    TextBox longest;
    const QString stored(40000, u'a');   // beyond a line edit's default maximum
    longest.setText(stored);
    EXPECT_EQ(longest.text(), stored);
}

// A price box of the sheet: six characters of the design font, 49 by 17 pixels.
void makePriceBox(TextBox& b)
{
    b.setFont(designFont(QStringLiteral("宋体"), 10.5));
    b.setTextMargins(0, 0, 0, 0);
    b.setCharLimit(6);
    b.resize(49, 17);
    fitToBox(&b, 6);
}

// The characters shown whole: as wide as the box's room for them, less its margins and the
// cursor (the box scrolls to the cursor at the end of a text written, past blanks before it).
bool shownWhole(const TextBox& b)
{
    return QFontMetrics(b.font()).horizontalAdvance(b.displayText().trimmed()) + 1 <= b.textRect().width() - 4;
}

QRect cursorRectOf(const TextBox& b)
{
    struct Access : TextBox {
        static QRect of(const TextBox& b) { return (b.*&Access::cursorRect)(); }
    };
    return Access::of(b);
}

// A number wider than its box (a price the formatting gave a digit more than the box was
// made for) is drawn in a smaller size of the box's font, whole; the box's own font
// returns when a text fits it again, and the text is never changed.
TEST(TextBoxFont, AWideNumberIsDrawnSmallerAndTheDesignFontReturns)
{
    TextBox b;
    makePriceBox(b);
    const QFont design = b.font();
    struct Step {
        const char* text;
        bool designFont;
    } steps[] = {
        {"  46.0", true}, {"12000.0", false}, {"999999.0", false}, {"4999.9", true}, {"", true}, {"12000.0", false},
        {"  4888.0", true},   // right-aligned past the box: the blanks leave it, the digits fit
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        b.setText(QString::fromLatin1(s.text));
        EXPECT_EQ(b.text(), QString::fromLatin1(s.text));
        EXPECT_TRUE(shownWhole(b)) << QFontInfo(b.font()).pixelSize() << " px";
        EXPECT_EQ(b.font().family(), design.family());
        EXPECT_EQ(b.designFont(), design);
        if (s.designFont)
            EXPECT_EQ(b.font(), design);
        else
            EXPECT_LT(QFontInfo(b.font()).pixelSize(), QFontInfo(design).pixelSize());
    }
    // A font set on the box while a wide text shows is its design font from then on.
    QFont larger = design;
    larger.setPixelSize(QFontInfo(design).pixelSize() + 2);
    b.setFont(larger);
    EXPECT_EQ(b.designFont(), larger);
    EXPECT_TRUE(shownWhole(b));
    b.setText(QStringLiteral("1"));
    EXPECT_EQ(b.font(), larger);
}

// While the user types, the text stays readable, never below the narrowest size, and the
// cursor in sight; deleting back to a text that fits brings the design font back.
TEST(TextBoxFont, TypingKeepsTheTextReadableAndTheCursorInSight)
{
    TextBox b;
    makePriceBox(b);
    b.setCharLimit(0);
    const QFont design = b.font();
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    b.setFocus();
    for (QChar c : QStringLiteral("12000.05555555555")) {
        QTest::keyClick(&b, c.toLatin1());
        SCOPED_TRACE(b.text().toStdString());
        EXPECT_GE(QFontInfo(b.font()).pixelSize(), narrowestPixelSize(design));
        b.repaint();   // the box scrolls to its cursor as it draws
        const QRect cursor = cursorRectOf(b), room = b.textRect();
        EXPECT_GE(cursor.center().x(), room.left());
        EXPECT_LE(cursor.center().x(), room.right());
    }
    EXPECT_EQ(QFontInfo(b.font()).pixelSize(), narrowestPixelSize(design));
    while (b.text().size() > 6) QTest::keyClick(&b, Qt::Key_Backspace);
    EXPECT_EQ(b.text(), QStringLiteral("12000."));
    EXPECT_EQ(b.font(), design);
}

TEST(MemoBoxEntry, ThePasteIsHeldToTheBudgetAndTheProgramsTextIsNot)
{
    MemoBox m;
    m.setCharLimit(160);
    m.setByteBudget(160, &gbkByteLength);
    const QString stored(100, QChar(0x5907));   // 100 × 备: 200 bytes, stored before the budget
    m.setText(stored);
    EXPECT_EQ(m.text(), stored);

    m.setText(u8("ab"));
    m.moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QString(10000, QChar(0x5907)));
    m.paste();
    EXPECT_EQ(m.text(), u8("ab") + QString(79, QChar(0x5907)));
    EXPECT_LE(gbkByteLength(m.text()), 160);

    // An input-method commit in front of the text is cut, the text kept.
    m.setText(QString(150, u'x'));
    m.moveCursor(QTextCursor::Start);
    QInputMethodEvent commit;
    commit.setCommitString(QString(20, QChar(0x5907)));
    QApplication::sendEvent(&m, &commit);
    EXPECT_EQ(m.text(), QString(5, QChar(0x5907)) + QString(150, u'x'));
}

// A NUL character typed, pasted or committed by an input method never reaches a box's
// text (another program would read a stored text only up to it); the rest of the entry
// goes in, and a NUL the program itself wrote stays where it is.
TEST(TextBoxEntry, ANulEnteredIsDroppedAndTheRestGoesIn)
{
    const QChar nul(0);
    const struct {
        const char* what;
        QString before;   // written by the program, the caret at its end
        bool nameBox;
        Entry how;
        QString entered;
        QString after;
        int changes;
    } cases[] = {
        {"paste into a plain box", "xy", false, Entry::Paste, QString("a") + nul + "b", "xyab", 1},
        {"paste into a name box", "", true, Entry::Paste, u8("尿") + nul + u8("素"), u8("尿素"), 1},
        {"paste of a NUL alone", "xy", false, Entry::Paste, QString(nul), "xy", 0},
        {"input-method commit", u8("山东"), true, Entry::Commit, nul + u8("临沂") + nul, u8("山东临沂"), 1},
        {"typing", "xy", false, Entry::Typing, QString(nul), "xy", 0},
        {"a NUL the program wrote stays", QString("a") + nul + "b", false, Entry::Paste, QString("c") + nul,
         QString("a") + nul + "bc", 1},
    };
    for (const auto& c : cases) {
        TextBox b;
        if (c.nameBox) makeNameBox(b);
        b.setText(c.before);
        b.setFocus();
        b.end(false);
        int changes = 0;
        QObject::connect(&b, &TextBox::change, [&] {
            ++changes;
            EXPECT_EQ(b.text(), c.after) << c.what;   // the Change never sees the NUL
        });
        if (c.how == Entry::Typing) {
            // A key whose text is the NUL (the test keyboard has no such key).
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c.entered);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, c.entered);
            QApplication::sendEvent(&b, &press);
            QApplication::sendEvent(&b, &release);
        } else {
            enter(b, c.how, c.entered);
        }
        EXPECT_EQ(b.text(), c.after) << c.what;
        EXPECT_EQ(changes, c.changes) << c.what;
    }
}

TEST(MemoBoxEntry, ANulEnteredIsDroppedAndTheRestGoesIn)
{
    const QChar nul(0);
    MemoBox m;
    m.setText(u8("备注"));
    m.moveCursor(QTextCursor::End);
    QStringList seen;
    QObject::connect(&m, &MemoBox::change, [&] { seen << m.text(); });
    QApplication::clipboard()->setText(QString("a") + nul + "b");
    m.paste();
    QInputMethodEvent commit;
    commit.setCommitString(nul + u8("说明"));
    QApplication::sendEvent(&m, &commit);
    EXPECT_EQ(m.text(), u8("备注ab说明"));
    EXPECT_EQ(seen, QStringList({u8("备注ab"), u8("备注ab说明")}));
}

TEST(MemoBoxEntry, ChangeRunsOnceForEachRealChangeOfTheText)
{
    struct Case {
        const char* what;
        QString before;
        std::function<void(MemoBox&)> act;
        QString after;
        int changes;
    };
    const QString full(158, u'x');
    const Case cases[] = {
        {"typing up to the budget", full, [](MemoBox& m) { QTest::keyClicks(&m, "ab"); }, full + "ab", 2},
        {"a keystroke past the budget", full + "ab", [](MemoBox& m) { QTest::keyClicks(&m, "c"); }, full + "ab", 0},
        {"a paste cut to the budget", full,
         [](MemoBox& m) {
             QApplication::clipboard()->setText(QStringLiteral("12345"));
             m.paste();
         },
         full + "12", 1},
        {"a paste refused whole", full + "ab",
         [](MemoBox& m) {
             QApplication::clipboard()->setText(QStringLiteral("12345"));
             m.paste();
         },
         full + "ab", 0},
        {"the program writes the same text", full, [&full](MemoBox& m) { m.setText(full); }, full, 0},
        {"the program writes another text", full, [](MemoBox& m) { m.setText(QStringLiteral("y")); },
         QStringLiteral("y"), 1},
    };
    for (const Case& c : cases) {
        MemoBox m;
        m.setCharLimit(160);
        m.setByteBudget(160, &gbkByteLength);
        m.setText(c.before);
        m.moveCursor(QTextCursor::End);
        m.setFocus();
        QStringList seen;
        QObject::connect(&m, &MemoBox::change, [&] { seen << m.text(); });
        c.act(m);
        EXPECT_EQ(m.text(), c.after) << c.what;
        EXPECT_EQ(seen.size(), c.changes) << c.what;
        for (const QString& s : seen) EXPECT_LE(gbkByteLength(s), 160) << c.what;
    }
}

// Only an input-method event that composes or commits text is the key the method took;
// the empty ones it sends as focus comes and goes are no key at all.
template <typename Box>
QList<int> inputMethodKeys(const QList<QInputMethodEvent*>& events)
{
    Box box;
    QList<int> codes;
    QObject::connect(&box, &Box::keyDown, [&](int& code, int) { codes << code; });
    for (QInputMethodEvent* e : events) {
        QApplication::sendEvent(&box, e);
        delete e;
    }
    return codes;
}

TEST(InputMethodKeys, OnlyComposingOrCommittingIsAKey)
{
    const auto events = [] {
        auto* preedit = new QInputMethodEvent(QStringLiteral("ni"), {});
        auto* commit = new QInputMethodEvent;
        commit->setCommitString(QStringLiteral("你"));
        return QList<QInputMethodEvent*>{new QInputMethodEvent, preedit, commit, new QInputMethodEvent};
    };
    EXPECT_EQ(inputMethodKeys<TextBox>(events()), QList<int>({229, 229}));
    EXPECT_EQ(inputMethodKeys<MemoBox>(events()), QList<int>({229, 229}));
}

// A list box shows whole rows, at least two: the height it is given snaps down to whole
// rows (while hidden too, so its height is known before it opens), and snaps again when
// its items change the rows' height or a height is given through the widget's own calls.
TEST(ListBoxRows, TheHeightSnapsDownToWholeRowsAndAtLeastTwo)
{
    QWidget window;   // a list box lies in a window, as the sheet's do
    window.resize(200, 400);
    VbList& l = *new VbList(&window);
    l.setFont(designFont(QStringLiteral("宋体"), 10.5));
    for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "."}) l.addItem(QString::fromLatin1(digit));
    const int row = l.sizeHintForRow(0);
    const int chrome = l.height() - l.contentsRect().height();
    ASSERT_GT(row, 0);
    struct Case {
        int asked;
        int rows;
    } cases[] = {
        {chrome + 3 * row, 3}, {chrome + 3 * row - 1, 2}, {chrome + 8 * row + row - 1, 8}, {chrome + row, 2}, {5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        l.setRowsGeometry(QRect(0, 0, 45, c.asked));
        EXPECT_EQ(l.height(), chrome + c.rows * row);
        EXPECT_EQ(l.wholeRowsHeight(c.asked), chrome + c.rows * row);
    }
    l.setRowsGeometry(QRect(0, 0, 45, 156));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(l.viewport()->height() % row, 0);

    // A name whose glyphs reach beyond the digits' line makes every row higher.
    l.addItem(QStringLiteral("磷酸二铵"));
    const int higher = l.sizeHintForRow(0);
    EXPECT_GT(higher, row);
    EXPECT_EQ(l.height(), chrome + higher * std::max(2, (156 - chrome) / higher));
    EXPECT_EQ(l.viewport()->height() % higher, 0);

    // A height given as to any widget snaps as well.
    l.resize(45, chrome + 3 * higher + 5);
    EXPECT_EQ(l.height(), chrome + 3 * higher);
}

// A label that shows a box's text: a number past the label's width in a smaller size of the
// design font, whole; the design font when it fits.
TEST(LabelFont, AWideNumberIsShownWhole)
{
    QLabel l;
    const QFont design = designFont(QStringLiteral("宋体"), 10.5);
    l.resize(49, 17);
    for (const char* text : {"  46.0", "999999.0", "1234567.8", "1"}) {
        SCOPED_TRACE(text);
        l.setText(QString::fromLatin1(text));
        showTextWhole(&l, design);
        EXPECT_LE(QFontMetrics(l.font()).horizontalAdvance(l.text()), l.contentsRect().width());
        EXPECT_EQ(l.font() == design, QFontMetrics(design).horizontalAdvance(l.text()) <= l.contentsRect().width());
    }
}

// A one-line text wider than its label, also in the smallest size a box's text narrows to,
// is drawn as the start that fits followed by "…"; the label keeps the whole text. A text
// that fits is drawn as it is.
TEST(LabelFont, ATextTooWideEvenSmallerShowsItsStartAndThatThereIsMore)
{
    VbLabel l;
    const QFont design = designFont(QStringLiteral("宋体"), 10.5);
    const struct {
        const char* text;
        bool cut;
        int width = 56;
    } cases[] = {
        {"山东", false},
        {"999999.0", false},
        {"山东省临沂市兰山区化肥厂原料库", true},
        {"12345678901234.5", true},
        {"PF-2022-12-31-0001", true, 65},   // the toolkit's elision leaves it a pixel too wide
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        l.resize(c.width, 17);
        l.setText(text);
        showTextWhole(&l, design);
        EXPECT_EQ(l.text(), text);
        const QString shown = l.shownText();
        EXPECT_LE(QFontMetrics(l.font()).horizontalAdvance(shown), l.contentsRect().width());
        if (c.cut) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(text.startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_GT(shown.size(), 2) << shown.toStdString();
        } else {
            EXPECT_EQ(shown, text);
        }
        // What is drawn is what shownText says: the same picture as a label given that text.
        QLabel same(shown);
        same.setFont(l.font());
        same.resize(l.size());
        EXPECT_EQ(l.grab().toImage(), same.grab().toImage());
    }
}

// A click is a press and a release on the control: the left button for a text box, either
// the left or the right one for a label and a frame.
template <typename Control>
QList<Qt::MouseButton> clickingButtons()
{
    Control control;
    control.resize(100, 40);
    QList<Qt::MouseButton> clicked;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        bool click = false;
        const auto connection = QObject::connect(&control, &Control::click, [&] { click = true; });
        QTest::mouseClick(&control, b, Qt::NoModifier, QPoint(10, 10));
        QObject::disconnect(connection);
        if (click) clicked << b;
    }
    return clicked;
}

TEST(ControlClicks, EachControlClicksWithItsButtons)
{
    EXPECT_EQ(clickingButtons<TextBox>(), QList<Qt::MouseButton>({Qt::LeftButton}));
    EXPECT_EQ(clickingButtons<VbLabel>(), QList<Qt::MouseButton>({Qt::LeftButton, Qt::RightButton}));
    EXPECT_EQ(clickingButtons<VbFrame>(), QList<Qt::MouseButton>({Qt::LeftButton, Qt::RightButton}));
}

}  // namespace
}  // namespace talvenor

namespace talvenor {
namespace {

// A key held with Alt, Ctrl or the system key is a command: no box enters its letter. Plain
// typing, Shift for capitals and the keypad do. The key carries its letter as the keyboard
// of an X server gives it.
TEST(KeyCombinations, NoBoxEntersTheLetterOfAKeyCombination)
{
    const struct {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> make;
        std::function<QString(QWidget&)> text;
    } boxes[] = {
        {"a text box", [] { return std::make_unique<TextBox>(); },
         [](QWidget& w) { return static_cast<TextBox&>(w).text(); }},
        {"the remarks", [] { return std::make_unique<MemoBox>(); },
         [](QWidget& w) { return static_cast<MemoBox&>(w).text(); }},
        {"a combo box's text", [] { return std::make_unique<VbCombo>(true); },
         [](QWidget& w) { return static_cast<VbCombo&>(w).text(); }},
    };
    for (const auto& b : boxes)
        for (const auto& k : testing::kKeyCombinations) {
            SCOPED_TRACE(std::string(b.what) + ", " + k.what);
            const std::unique_ptr<QWidget> box = b.make();
            box->show();
            QKeyEvent down(QEvent::KeyPress, k.key, k.mods, QString::fromLatin1(k.text));
            QApplication::sendEvent(box->focusProxy() ? box->focusProxy() : box.get(), &down);
            EXPECT_EQ(b.text(*box), k.types ? QString::fromLatin1(k.text) : QString());
        }
}

// A drop-down list (the precision) picks an item by its typed first character; a key
// combination picks none.
TEST(KeyCombinations, NoDropDownListPicksAnItemByAKeyCombination)
{
    const struct {
        const char* what;
        Qt::KeyboardModifiers mods;
        const char* picked;
    } keys[] = {
        {"Alt+3", Qt::AltModifier, "1"},
        {"Ctrl+3", Qt::ControlModifier, "1"},
        {"the system key and 3", Qt::MetaModifier, "1"},
        {"3", Qt::NoModifier, "3"},
    };
    for (const auto& k : keys) {
        VbCombo list(false);
        list.addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        list.show();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_3, k.mods, QStringLiteral("3"));
        QApplication::sendEvent(&list, &down);
        EXPECT_EQ(list.text(), QString::fromLatin1(k.picked)) << k.what;
    }
}

// The letter is kept out, the command is not: Ctrl+A still selects the whole text.
TEST(KeyCombinations, AShortcutOfTheBoxStillWorks)
{
    TextBox box;
    box.setText(QStringLiteral("abc"));
    box.show();
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QApplication::sendEvent(&box, &selectAll);
    EXPECT_EQ(box.selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(box.text(), QStringLiteral("abc"));
}

}  // namespace
}  // namespace talvenor
