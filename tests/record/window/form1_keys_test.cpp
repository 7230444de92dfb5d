// The key-down rules on the sheet's boxes: typed keys reach the boxes through the handlers,
// and the free-text boxes recompute their byte limits.
#include "app/window/form1_fixture.h"

#include "platform/vkeys.h"
#include "record/key_rules.h"

#include <QTest>

#include <functional>

using namespace talvenor;

namespace {

class Form1Keys : public talvenor::testing::Form1EditFixture {
protected:
    // The text of a box after one key typed with the caret at `caret`.
    QString typed(TextBox* box, const QString& text, int caret, Qt::Key key)
    {
        box->setText(text);
        box->setCursorPosition(caret);
        QTest::keyClick(box, key);
        return box->text();
    }
};

TEST_F(Form1Keys, NumberBoxKeepsItsWidth)
{
    TextBox* b = form->sheet().n()[0];   // width 6
    struct Case { const char* name; int caret; Qt::Key key; const char* expect; };
    const Case cases[] = {
        {"digit at the end", 6, Qt::Key_3, " 12.53"},
        {"digit after the first blank", 1, Qt::Key_3, "3 12.5"},
        {"digit at the start: the full box refuses it", 0, Qt::Key_3, "  12.5"},
        {"function key", 6, Qt::Key_F5, " 12.5"},
        {"caps lock", 6, Qt::Key_CapsLock, " 12.5"},
        {"backspace", 6, Qt::Key_Backspace, "  12."},
        {"left arrow", 6, Qt::Key_Left, "  12.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typed(b, QStringLiteral("  12.5"), c.caret, c.key), QString::fromUtf8(c.expect));
    }
    EXPECT_EQ(typed(b, QStringLiteral("      "), 6, Qt::Key_Left), QString());
    EXPECT_EQ(typed(b, QStringLiteral("      "), 6, Qt::Key_7), QStringLiteral("7"));
}

TEST_F(Form1Keys, EditingKeysKeepTheBlanksEveryOtherKeyDropsOne)
{
    // Real keys on a full number box, caret at the end: the editing and navigation keys
    // leave its text, every other key that types nothing drops the first blank; on a box
    // of blanks each of them empties it.
    TextBox* b = form->sheet().shuliang()[2];   // width 6
    struct Case { const char* name; Qt::Key key; const char* expect; };
    const Case cases[] = {
        {"home", Qt::Key_Home, "  12.5"},         {"end", Qt::Key_End, "  12.5"},
        {"up", Qt::Key_Up, "  12.5"},             {"down", Qt::Key_Down, "  12.5"},
        {"page up", Qt::Key_PageUp, "  12.5"},    {"page down", Qt::Key_PageDown, "  12.5"},
        {"insert", Qt::Key_Insert, "  12.5"},     {"delete at the end", Qt::Key_Delete, "  12.5"},
        {"escape", Qt::Key_Escape, "  12.5"},     {"enter", Qt::Key_Return, "  12.5"},
        {"shift", Qt::Key_Shift, "  12.5"},       {"ctrl", Qt::Key_Control, "  12.5"},
        {"alt", Qt::Key_Alt, "  12.5"},           {"left windows", Qt::Key_Super_L, "  12.5"},
        {"right windows", Qt::Key_Super_R, " 12.5"}, {"menu key", Qt::Key_Menu, " 12.5"},
        {"F1", Qt::Key_F1, " 12.5"},              {"F12", Qt::Key_F12, " 12.5"},
        {"num lock", Qt::Key_NumLock, " 12.5"},   {"scroll lock", Qt::Key_ScrollLock, " 12.5"},
        {"pause", Qt::Key_Pause, " 12.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typed(b, QStringLiteral("  12.5"), 6, c.key), QString::fromUtf8(c.expect));
        EXPECT_EQ(typed(b, QStringLiteral("      "), 6, c.key), QString());
    }
}

TEST_F(Form1Keys, SelectionIsReplacedNotShifted)
{
    TextBox* b = form->sheet().biaon();   // width 4
    b->setText(QStringLiteral(" 5.0"));
    b->setSelection(1, 3);
    QTest::keyClick(b, Qt::Key_8);
    EXPECT_EQ(b->text(), QStringLiteral(" 8"));
}

TEST_F(Form1Keys, EveryHandlerRunsTheRuleOnItsOwnBox)
{
    // Each named handler, and the box's own key-down, drops one blank of its box only.
    const auto check = [&](const char* field, int index, const std::function<void(int&)>& handler) {
        SCOPED_TRACE(field);
        TextBox* b = form->sheet().box(QString::fromLatin1(field), index);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(findKeyRuleBox(QString::fromLatin1(field)), nullptr);
        TextBox* other = b == form->sheet().n()[0] ? form->sheet().n()[1] : form->sheet().n()[0];
        other->setText(QStringLiteral("  9"));
        for (int viaSignal = 0; viaSignal < 2; ++viaSignal) {
            b->setText(QStringLiteral("  1"));
            b->setCursorPosition(3);
            int key = '4';
            if (viaSignal)
                emit b->keyDown(key, 0);
            else
                handler(key);
            EXPECT_EQ(b->text(), QStringLiteral(" 1"));
        }
        EXPECT_EQ(other->text(), QStringLiteral("  9"));
    };
#define TALVENOR_CHECK_ARRAY(name) check(#name, 1, [&](int& k) { form->sheet().name##_KeyDown(1, k, 0); });
#define TALVENOR_CHECK_SINGLE(name) check(#name, -1, [&](int& k) { form->sheet().name##_KeyDown(k, 0); });
    TALVENOR_KEYDOWN_HANDLERS(TALVENOR_CHECK_ARRAY, TALVENOR_CHECK_SINGLE)
#undef TALVENOR_CHECK_ARRAY
#undef TALVENOR_CHECK_SINGLE

    form->sheet().huayan()[5]->setText(QStringLiteral("   "));
    int key = kVkLeft;
    form->sheet().huayan_KeyDown(5, key, 0);
    EXPECT_EQ(form->sheet().huayan()[5]->text(), QString());
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

// A name box's limit after a key: the typed digit leaves its budget less one for each
// double-byte character, a key an input method is composing one less again.
struct NameLimitCase { const char* text; bool composing; int limit; };
const NameLimitCase kNameLimitCases[] = {{"尿素", false, 6}, {"尿素", true, 5}, {"磷酸铵", false, 5}, {"磷酸铵", true, 4}};

TEST_F(Form1Keys, NameBoxLimitsFollowItsDoubleByteText)
{
    for (const NameLimitCase& c : kNameLimitCases) {
        SCOPED_TRACE(std::string(c.text) + (c.composing ? " composing" : " digit"));
        form->sheet().mingcheng()[3]->setText(QString::fromUtf8(c.text));
        int key = c.composing ? kVkProcessKey : '1';
        form->sheet().mingcheng_KeyDown(3, key, 0);
        EXPECT_EQ(form->sheet().mingcheng()[3]->charLimit(), c.limit);
    }
}

TEST_F(Form1Keys, NameBoxLimitsFollowTheBoxesOwnKeyEvents)
{
    // The same limits through the box itself: a typed digit, and an input method composing.
    TextBox* b = form->sheet().mingcheng()[3];
    for (const NameLimitCase& c : kNameLimitCases) {
        SCOPED_TRACE(std::string(c.text) + (c.composing ? " composing" : " digit"));
        b->setText(QString::fromUtf8(c.text));
        b->setCursorPosition(int(b->text().size()));
        if (c.composing) {
            QInputMethodEvent preedit(QStringLiteral("l"), {});
            QApplication::sendEvent(b, &preedit);
        } else {
            QTest::keyClick(b, Qt::Key_1);
        }
        EXPECT_EQ(b->charLimit(), c.limit);
        QInputMethodEvent end;   // closes any composition before the next case
        QApplication::sendEvent(b, &end);
    }
}

TEST_F(Form1Keys, KeyInANameBoxRecomputesEveryFreeTextBox)
{
    form->sheet().chandi()[7]->setText(QStringLiteral("山东"));
    form->sheet().zhibiao()->setText(QStringLiteral("张工"));
    form->sheet().mingcheng()[3]->setText(QStringLiteral("ab"));
    int key = 'C';
    form->sheet().mingcheng_KeyDown(3, key, 0);
    EXPECT_EQ(form->sheet().chandi()[7]->charLimit(), 4);
    EXPECT_EQ(form->sheet().zhibiao()->charLimit(), 8);
    EXPECT_EQ(form->sheet().mingcheng()[3]->charLimit(), 8);

    // A blank name box is only emptied: the limits stay as they were.
    form->sheet().chandi()[7]->setCharLimit(1);
    form->sheet().mingcheng()[3]->setText(QStringLiteral("  "));
    form->sheet().mingcheng_KeyDown(3, key, 0);
    EXPECT_EQ(form->sheet().mingcheng()[3]->text(), QString());
    EXPECT_EQ(form->sheet().chandi()[7]->charLimit(), 1);
}

TEST_F(Form1Keys, TypedChineseStaysInTheBudget)
{
    TextBox* b = form->sheet().chandi()[0];   // 6 bytes
    b->setText(QStringLiteral("山东"));
    b->setCursorPosition(2);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("临沂"));
    QApplication::sendEvent(b, &commit);
    EXPECT_EQ(b->text(), QStringLiteral("山东临"));
}

}  // namespace
