// Where the pick lists and the keypad open, the keypad's field codes, and what a pick or
// a choice leaves in a field.
#include "record/keypad_rules.h"
#include "record/picklist_rules.h"

#include <gtest/gtest.h>

#include <set>

using namespace talvenor;

TEST(PickListRules, Positions)
{
    // The list's height is what its whole rows make of the rule's: a list under its field
    // keeps its top, a list above it keeps its bottom.
    struct Case { const char* field; int top, left, height; TwipsPoint expect; };
    const Case cases[] = {
        {"fuhefeimingcheng", 960, 1800, 1500, {1260, 1800}},
        {"fuhefeimingcheng", 960, 1800, 1410, {1260, 1800}},
        {"mingcheng", 1680 + 360 * 7, 360, 1410, {4500, 360}},
        {"zhibiao", 8760, 10560, 450, {8300, 10560}},   // ends 10 twips above the field
        {"zhibiao", 8760, 10560, 570, {8180, 10560}},   // two rows, higher than the rule's: still above it
        {"nian", 9180, 9120, 1500, {7680, 9120}},       // ends at the field's top edge
        {"nian", 9180, 9120, 1410, {7770, 9120}},
        {"ri", 9180, 11160, 1500, {7680, 11160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.field << " " << c.height);
        const PickListRule* r = pickListOfField(QString::fromLatin1(c.field));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(pickListPosition(*r, c.top, c.left, c.height), c.expect);
    }
    EXPECT_EQ(pickListOfField(QStringLiteral("shuliang")), nullptr);
    // Only the choices of these four lists put the free-text limits back to their bases.
    std::set<std::string> resetting;
    for (const PickListRule& r : kPickLists)
        if (r.resetsBaseLimits) resetting.insert(r.list);
    EXPECT_EQ(resetting, (std::set<std::string>{"listfuhefeimingcheng", "listchandi", "listcunfangweizhi", "listzhibiao"}));
}

TEST(PickListRules, WrittenTextKeepsToTheFieldsWidth)
{
    struct Case { const char* name; const char* text; int width; const char* expect; };
    const Case cases[] = {
        {"a text that fits is whole", "磷酸一铵", 8, "磷酸一铵"},
        {"up to the width", "123456789", 8, "12345678"},
        {"an item with its leading blank", " 5", 2, " 5"},
        {"a character outside the basic plane is never split", "1234567😀", 8, "1234567"},
        {"no bound", "1234567890123", 0, "1234567890123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitWrittenText(QString::fromUtf8(c.text), c.width), QString::fromUtf8(c.expect));
    }
}

TEST(KeypadRules, CodesNameOneFieldEach)
{
    struct Case { const char* field; int index; int code; };
    const Case cases[] = {
        {"shuliang", 3, 3},        {"n", 0, 100},          {"p2o5", 9, 209},      {"k2o", 2, 302},
        {"youjizhi", 3, 5303},     {"huayandanhao", 1, 401}, {"h2o", 9, 509},     {"lvlizi", 0, 510},
        {"qitayangfen", 4, 524},   {"jiage", 7, 607},      {"huayan", 5, 1405},   {"huayan", 3, 1403},
        {"peifangbianhao", -1, 1001}, {"biaoyoujizhi", -1, 7004}, {"shejiyoujizhi", -1, 6004},
        {"shejishengsunlvyoujizhi", -1, 6007}, {"Frame1_baoxianzhi", -1, 3001},
        {"Frame1_baoxianzhi_youjizhi", -1, 8001}, {"Frame1_huayanyoujizhi", -1, 9004}, {"Combo1", -1, 10001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(keypadCodeOf(QString::fromLatin1(c.field), c.index), c.code);
        const auto back = keypadFieldOfCode(c.code);
        ASSERT_TRUE(back.has_value());
        EXPECT_STREQ(back->target->field, c.field);
        EXPECT_EQ(back->index, c.index);
    }
    // No code for the derived lab total, the totals row, or an unknown field.
    EXPECT_EQ(keypadCodeOf(QStringLiteral("huayan"), 4), -1);
    EXPECT_EQ(keypadCodeOf(QStringLiteral("shuliang"), 10), -1);
    EXPECT_EQ(keypadCodeOf(QStringLiteral("mingcheng"), 0), -1);
    EXPECT_FALSE(keypadFieldOfCode(1404).has_value());
    EXPECT_FALSE(keypadFieldOfCode(10).has_value());

    // Every code of every field is distinct.
    std::set<int> codes;
    int fields = 0;
    for (const KeypadTarget& t : kKeypadTargets)
        for (int i = t.rows ? 0 : -1; i < (t.rows ? t.rows : 0); ++i) {
            if (t.rows && i == t.skipRow) continue;
            codes.insert(keypadCodeOf(QString::fromLatin1(t.field), i));
            ++fields;
        }
    EXPECT_EQ(int(codes.size()), fields);
}

TEST(KeypadRules, Placement)
{
    struct Case { const char* name; KeypadPlacement p; int top, left, cTop, cLeft, height; TwipsPoint expect; };
    const Case cases[] = {
        {"below a row field", KeypadPlacement::Below, 1680 + 360 * 3, 6060, 0, 0, 2340, {3060, 5900}},
        {"above the design N", KeypadPlacement::Above, 6240, 2760, 0, 0, 2340, {3880, 2600}},
        {"above, a lower list ends as near the field", KeypadPlacement::Above, 6240, 2760, 0, 0, 2280, {3940, 2600}},
        {"panel margin", KeypadPlacement::Panel, 600, 2220, 5820, 10500, 2340, {4030, 12520}},
        {"panel reads the list's height", KeypadPlacement::Panel, 600, 2220, 5820, 10500, 2000, {4370, 12520}},
        {"strip", KeypadPlacement::Strip, 0, 0, 660, 3480, 2340, {1310, 8780}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keypadListPosition(c.p, c.top, c.left, c.cTop, c.cLeft, c.height), c.expect);
    }
}

TEST(KeypadRules, Picks)
{
    // "  12.0", picks 5 0 . 5: the first pick drops the old text with its blanks.
    QString t = keypadFirstPick(QStringLiteral("5"), 6);
    for (const char* p : {"0", ".", "5"}) t = keypadFurtherPick(t, QString::fromLatin1(p), 6);
    EXPECT_EQ(t, QStringLiteral("50.5"));
    // A full field takes nothing more.
    EXPECT_EQ(keypadFurtherPick(QStringLiteral("15.5"), QStringLiteral("5"), 4), QStringLiteral("15.5"));
    // Nothing is checked: a lone minus, two points.
    EXPECT_EQ(keypadFirstPick(QStringLiteral("-"), 4), QStringLiteral("-"));
    EXPECT_EQ(keypadFurtherPick(QStringLiteral("1."), QStringLiteral("."), 4), QStringLiteral("1.."));
    // The batch total has no bound.
    EXPECT_EQ(keypadFurtherPick(QStringLiteral("50000"), QStringLiteral("0"), 0), QStringLiteral("500000"));
}

TEST(KeypadRules, FurtherPickNeverCutsWhatTheFieldHolds)
{
    struct Case { const char* name; const char* current; const char* picked; int width; const char* expect; };
    const Case cases[] = {
        {"room for one more", "15.", "5", 4, "15.5"},
        {"at its width", "15.5", "5", 4, "15.5"},
        {"a wide number shown whole", "123.5", "5", 4, "123.5"},
        {"a wide price", "1234567", "8", 6, "1234567"},
        {"empty field", "", "7", 6, "7"},
        {"no bound", "1234567", "8", 0, "12345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keypadFurtherPick(QString::fromLatin1(c.current), QString::fromLatin1(c.picked), c.width),
                  QString::fromLatin1(c.expect));
    }
}

TEST(KeypadRules, FailureTexts)
{
    const auto text = [](const char* field) {
        return keypadClickFailureText(*keypadFieldOfCode(keypadCodeOf(QString::fromLatin1(field), 0))->target);
    };
    EXPECT_EQ(text("shuliang"), QStringLiteral("shuliang_Click(Index As Integer)错误,错误号:"));
    EXPECT_EQ(keypadClickFailureText(*keypadFieldOfCode(1001)->target), QStringLiteral("peifangbianhao_Click()错误,错误号:"));
    EXPECT_EQ(keypadClickFailureText(*keypadFieldOfCode(1007)->target), QStringLiteral("shejishengsunlv_Click()错误,错误号:"));
    EXPECT_EQ(keypadChangeFailureText(*keypadFieldOfCode(3002)->target), QStringLiteral("Frame1_shin_Change()错误,错误号:"));
}
