// The leading-blank rule of the input boxes.
#include "record/key_rules.h"

#include <gtest/gtest.h>

using namespace talvenor;

namespace {

struct KeyCase {
    const char* name;
    const char* text;
    int caret;
    int selection;
    int key;
    const char* expectText;
    int expectCaret;
    bool blank;
};

constexpr int kDigit3 = '3';
constexpr int kF1 = 112;
constexpr int kCapsLock = 20;
constexpr int kIme = 229;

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
        SCOPED_TRACE(c.name);
        const KeyRuleResult r = leadingBlankRule(QString::fromUtf8(c.text), c.caret, c.selection, c.key);
        EXPECT_EQ(r.text, QString::fromUtf8(c.expectText));
        EXPECT_EQ(r.caret, c.expectCaret);
        EXPECT_EQ(r.blank, c.blank);
    }
}

TEST(KeyRules, BoxesOfTheHandlers)
{
    // The free-text kinds recompute the byte limits; the number boxes do not.
    for (const char* f : {"mingcheng", "chandi", "cunfangweizhi", "fuhefeimingcheng", "zhibiao"})
        EXPECT_TRUE(findKeyRuleBox(QString::fromLatin1(f))->byteLimits) << f;
    for (const char* f : {"shuliang", "huayan", "peifangbianhao", "nian", "Frame1_baoxianzhi"})
        EXPECT_FALSE(findKeyRuleBox(QString::fromLatin1(f))->byteLimits) << f;
    EXPECT_EQ(findKeyRuleBox(QStringLiteral("huayan"))->rows, 6);
    // yue skips a failing step without a message; two messages begin with a blank.
    EXPECT_EQ(findKeyRuleBox(QStringLiteral("yue"))->failureText, nullptr);
    EXPECT_EQ(QString::fromUtf8(findKeyRuleBox(QStringLiteral("shejik2o"))->failureText),
              QStringLiteral(" shejik2o_KeyDown错误,错误号:"));
    EXPECT_EQ(findKeyRuleBox(QStringLiteral("beizhu_Text")), nullptr);
}

TEST(KeyRules, BlankText)
{
    EXPECT_TRUE(isBlankText(QString()));
    EXPECT_TRUE(isBlankText(QStringLiteral("   ")));
    EXPECT_FALSE(isBlankText(QStringLiteral(" a ")));
    EXPECT_FALSE(isBlankText(QStringLiteral("\t")));
}
