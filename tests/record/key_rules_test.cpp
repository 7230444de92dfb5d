// The leading-blank rule of the input boxes.
#include "record/key_rules.h"

#include "platform/vkeys.h"

#include <Qt>

#include <gtest/gtest.h>

using namespace talvenor;

namespace {

// One row of the leading-blank table: the box's text, the caret position, the selection length and
// the key code go into leadingBlankRule, and the text, caret and blank flag it should give back
// come out.
struct KeyCase {
    const char* name;
    const char* text;
    int caret;
    // Selection length; in these cases any non-zero length leaves the text and caret as they were.
    int selection;
    int key;
    const char* expectText;
    int expectCaret;
    // Expected blank flag; in these cases it is true only when the text is empty or all spaces,
    // and then the expected text is empty with the caret at 0.
    bool blank;
};

constexpr int kDigit3 = '3';
constexpr int kF1 = 112;
// Caps lock's code, the same 20 the Qt mapping test expects for Qt::Key_CapsLock.
constexpr int kCapsLock = 20;
constexpr int kIme = 229;

// Worked case: "  12.5" with the caret at 6 and a digit loses one leading space, giving " 12.5",
// and the caret moves back one to 5. With the caret at 1 it goes to 0, and with the caret at 2 it
// goes to 1, because only one space goes per key. A caret at 0, a selection, or an editing key
// such as backspace 8, delete 46, the arrows, home, end, enter or left Windows 91 keeps the text.
// F1, caps lock, 229 and right Windows 92 each drop a space.
const KeyCase kCases[] = {
    {"digit at the end drops the first blank", "  12.5", 6, 0, kDigit3, " 12.5", 5, false},
    {"caret at the start keeps the text", "  12.5", 0, 0, kDigit3, "  12.5", 0, false},
    {"a selection keeps the text", "  12.5", 3, 2, kDigit3, "  12.5", 3, false},
    {"backspace", "  12.5", 6, 0, 8, "  12.5", 6, false},
    {"delete", "  12.5", 6, 0, 46, "  12.5", 6, false},
    {"left arrow", "  12.5", 6, 0, 37, "  12.5", 6, false},
    {"home", "  12.5", 6, 0, 36, "  12.5", 6, false},
    {"end", "  12.5", 6, 0, 35, "  12.5", 6, false},
    {"enter", "  12.5", 6, 0, 13, "  12.5", 6, false},
    {"left windows key", "  12.5", 6, 0, 91, "  12.5", 6, false},
    {"function key drops a blank", "  12.5", 6, 0, kF1, " 12.5", 5, false},
    {"caps lock drops a blank", "  12.5", 6, 0, kCapsLock, " 12.5", 5, false},
    {"input method drops a blank", "  12.5", 6, 0, kIme, " 12.5", 5, false},
    {"right windows key drops a blank", "  12.5", 6, 0, 92, " 12.5", 5, false},
    {"caret after the first blank", "  12.5", 1, 0, kDigit3, " 12.5", 0, false},
    {"caret among the blanks: still only the first", "  12.5", 2, 0, kDigit3, " 12.5", 1, false},
    {"six blanks and a digit", "      ", 3, 0, kDigit3, "", 0, true},
    {"six blanks and an arrow", "      ", 6, 0, 37, "", 0, true},
    {"empty text", "", 0, 0, kDigit3, "", 0, true},
    {"no leading blank", "12.5", 4, 0, kDigit3, "12.5", 4, false},
    {"a leading tab is text", "\t12", 3, 0, kDigit3, "\t12", 3, false},
};

}  // namespace

TEST(KeyRules, LeadingBlankRule)
{
    for (const KeyCase& c : kCases) {
        // Tags every failure in the loop with the case's name, so one broken row among many can be
        // found.
        SCOPED_TRACE(c.name);
        const KeyRuleResult r = leadingBlankRule(QString::fromUtf8(c.text), c.caret, c.selection, c.key);
        EXPECT_EQ(r.text, QString::fromUtf8(c.expectText));
        EXPECT_EQ(r.caret, c.expectCaret);
        EXPECT_EQ(r.blank, c.blank);
    }
}

// findKeyRuleBox gives each field's settings: byteLimits, rows and failureText. Fields with no
// entry give a null pointer.
TEST(KeyRules, BoxesOfTheHandlers)
{
    // The free-text kinds recompute the byte limits; the number boxes do not.
    for (const char* f : {"mingcheng", "chandi", "cunfangweizhi", "fuhefeimingcheng", "zhibiao"})
        EXPECT_TRUE(findKeyRuleBox(QString::fromLatin1(f))->byteLimits) << f;
    for (const char* f : {"shuliang", "huayan", "peifangbianhao", "nian", "Frame1_baoxianzhi"})
        EXPECT_FALSE(findKeyRuleBox(QString::fromLatin1(f))->byteLimits) << f;
    // huayan is the only box here whose row count is checked: 6.
    EXPECT_EQ(findKeyRuleBox(QStringLiteral("huayan"))->rows, 6);
    // yue skips a failing step without a message; two messages begin with a blank.
    EXPECT_EQ(findKeyRuleBox(QStringLiteral("yue"))->failureText, nullptr);
    EXPECT_EQ(QString::fromUtf8(findKeyRuleBox(QStringLiteral("shejik2o"))->failureText),
              QStringLiteral(" shejik2o_KeyDown错误,错误号:"));
    // beizhu_Text has no entry, so the pointer is compared and never dereferenced.
    EXPECT_EQ(findKeyRuleBox(QStringLiteral("beizhu_Text")), nullptr);
}

TEST(KeyRules, BlankText)
{
    // A null QString counts as blank, just like a string of spaces.
    EXPECT_TRUE(isBlankText(QString()));
    EXPECT_TRUE(isBlankText(QStringLiteral("   ")));
    EXPECT_FALSE(isBlankText(QStringLiteral(" a ")));
    // A tab is not a blank, which matches the table case where "\t12" is kept as it stands.
    EXPECT_FALSE(isBlankText(QStringLiteral("\t")));
}

// virtualKeyFromQt turns a Qt key plus a keypad flag into a Windows code. The same Qt key can give
// different codes: Key_3 is '3', or 99 on the keypad. Key_Period is 190, or 110 on the keypad.
// Key_Meta and Key_Super_L both give 91 and keep the blanks, but Key_Super_R gives 92 and does
// not.
TEST(KeyRules, KeysArriveWithTheirWindowsCodes)
{
    // The rule tells the editing keys from the typing keys by these codes alone.
    struct Case { const char* name; int qtKey; bool keypad; int code; bool keeps; };
    const Case cases[] = {
        {"backspace", Qt::Key_Backspace, false, 8, true},   {"enter", Qt::Key_Return, false, 13, true},
        {"keypad enter", Qt::Key_Enter, true, 13, true},    {"shift", Qt::Key_Shift, false, 16, true},
        {"ctrl", Qt::Key_Control, false, 17, true},         {"alt", Qt::Key_Alt, false, 18, true},
        {"alt gr", Qt::Key_AltGr, false, 18, true},         {"esc", Qt::Key_Escape, false, 27, true},
        {"page up", Qt::Key_PageUp, false, 33, true},       {"page down", Qt::Key_PageDown, false, 34, true},
        {"end", Qt::Key_End, false, 35, true},              {"home", Qt::Key_Home, false, 36, true},
        {"keypad home", Qt::Key_Home, true, 36, true},      {"left", Qt::Key_Left, false, 37, true},
        {"up", Qt::Key_Up, false, 38, true},                {"right", Qt::Key_Right, false, 39, true},
        {"down", Qt::Key_Down, false, 40, true},            {"insert", Qt::Key_Insert, false, 45, true},
        {"delete", Qt::Key_Delete, false, 46, true},        {"left windows (meta)", Qt::Key_Meta, false, 91, true},
        {"left windows (super)", Qt::Key_Super_L, false, 91, true},
        {"right windows", Qt::Key_Super_R, false, 92, false}, {"menu key", Qt::Key_Menu, false, 93, false},
        {"caps lock", Qt::Key_CapsLock, false, 20, false},  {"F1", Qt::Key_F1, false, 112, false},
        {"F12", Qt::Key_F12, false, 123, false},            {"digit", Qt::Key_3, false, '3', false},
        {"keypad digit", Qt::Key_3, true, 99, false},       {"letter", Qt::Key_A, false, 'A', false},
        {"space", Qt::Key_Space, false, 32, false},         {"point", Qt::Key_Period, false, 190, false},
        {"keypad point", Qt::Key_Period, true, 110, false}, {"keypad minus", Qt::Key_Minus, true, 109, false},
        {"num lock", Qt::Key_NumLock, false, 144, false},   {"keypad 5 without num lock", Qt::Key_Clear, true, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int code = virtualKeyFromQt(c.qtKey, c.keypad);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(keyKeepsLeadingBlanks(code), c.keeps);
    }
    // The composing key code also counts as a typing key, so it drops a blank.
    EXPECT_FALSE(keyKeepsLeadingBlanks(kVkProcessKey));
}
