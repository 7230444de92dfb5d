/*
 * Applies the sheet boxes' leading-blank key rule and holds the table of boxes that run it.
 * leadingBlanks counts the run of spaces at the start of a text, and both isBlankText and
 * leadingBlankRule are built on that count. The rule tests for an all-blank text before it looks
 * at the key, so an all-blank box is emptied even by an editing key. findKeyRuleBox finds a box's
 * table entry by its field name.
 */
#include "record/key_rules.h"

#include "platform/vkeys.h"

#include <algorithm>

namespace talvenor {

// A linear search over a fixed list; any code not in the list counts as a typing key and may drop
// a blank.
bool keyKeepsLeadingBlanks(int keyCode)
{
    static constexpr int kLeftWindows = 91;
    static constexpr int kKeep[] = {kVkBack,  kVkReturn, kVkShift, kVkControl, kVkMenu,   kVkEscape,
                                    kVkPrior, kVkNext,   kVkEnd,   kVkHome,    kVkLeft,   kVkUp,
                                    kVkRight, kVkDown,   kVkInsert, kVkDelete, kLeftWindows};
    return std::find(std::begin(kKeep), std::end(kKeep), keyCode) != std::end(kKeep);
}

namespace {
// Blanks are spaces only: a tab or line feed is text like any other.
int leadingBlanks(const QString& text)
{
    // Counting stops at the first character that is not a space, so "  12" gives 2 and "\t 12"
    // gives 0.
    int p = 0;
    while (p < text.size() && text[p] == u' ')
        ++p;
    return p;
}
}  // namespace

// An empty text gives 0 blanks against a size of 0, so it also counts as blank.
bool isBlankText(const QString& text) { return leadingBlanks(text) == text.size(); }

// Example: text "  12", caret 3, no selection and a typing key give blanks 2, so the result is "
// 12" with caret 2 and blank false. Text "   " gives the empty text, caret 0 and blank true,
// whatever the key.
KeyRuleResult leadingBlankRule(const QString& text, int caret, int selectionLength, int keyCode)
{
    const int blanks = leadingBlanks(text);
    // This test comes before the key test, so Backspace or an arrow key also empties a box of
    // blanks.
    if (blanks == text.size())
        return {QString(), 0, true};
    // A selection, or a caret at the very start, leaves the text alone, so a typed key replaces
    // the selection or inserts at position 0 without losing a blank.
    if (keyKeepsLeadingBlanks(keyCode) || blanks == 0 || selectionLength != 0 || caret <= 0)
        return {text, caret, false};
    // Only the first blank goes, even with the caret among the blanks; the caret stays in
    // front of the same character.
    return {text.mid(1), caret - 1, false};
}

// rows is 10 for the sheet's row arrays, 6 for huayan and 0 for single boxes; byteLimits is set
// only on the free-text name, origin, storage, product and table-maker boxes.
const std::array<KeyRuleBox, kKeyRuleBoxCount> kKeyRuleBoxes = {{
    {"shuliang", 10, false, "shuliang_KeyDown错误,错误号:"},
    {"n", 10, false, "n_KeyDown错误,错误号:"},
    {"p2o5", 10, false, "p2o5_KeyDown错误,错误号:"},
    {"k2o", 10, false, "k2o_KeyDown错误,错误号:"},
    {"youjizhi", 10, false, "youjizhi_KeyDown错误,错误号:"},
    {"h2o", 10, false, "h2o_KeyDown错误,错误号:"},
    {"lvlizi", 10, false, "lvlizi_KeyDown错误,错误号:"},
    {"qitayangfen", 10, false, "qitayangfen_KeyDown错误,错误号:"},
    {"jiage", 10, false, "jiage_KeyDown错误,错误号:"},
    {"huayandanhao", 10, false, "huayandanhao_KeyDown错误,错误号:"},
    {"huayan", 6, false, "huayan_KeyDown错误,错误号:"},
    {"mingcheng", 10, true, "mingcheng_KeyDown错误,错误号:"},
    {"chandi", 10, true, "chandi_KeyDown错误,错误号:"},
    {"cunfangweizhi", 10, true, "cunfangweizhi_KeyDown错误,错误号:"},
    {"fuhefeimingcheng", 0, true, "fuhefeimingcheng_KeyDown错误,错误号:"},
    {"zhibiao", 0, true, "zhibiao_KeyDown错误,错误号:"},
    {"peifangbianhao", 0, false, "peifangbianhao_KeyDown错误,错误号:"},
    {"nian", 0, false, "nian_KeyDown错误,错误号:"},
    {"yue", 0, false, nullptr},
    {"ri", 0, false, "ri_KeyDown错误,错误号:"},
    {"biaon", 0, false, "biaon_KeyDown错误,错误号:"},
    {"biaop2o5", 0, false, "biaop2o5_KeyDown错误,错误号:"},
    {"biaok2o", 0, false, "biaok2o_KeyDown错误,错误号:"},
    {"biaoyoujizhi", 0, false, "biaoyoujizhi_KeyDown错误,错误号:"},
    {"shejin", 0, false, "shejin_KeyDown错误,错误号:"},
    {"shejip2o5", 0, false, "shejip2o5_KeyDown错误,错误号:"},
    {"shejik2o", 0, false, " shejik2o_KeyDown错误,错误号:"},
    {"shejiyoujizhi", 0, false, " shejiyoujizhi_KeyDown错误,错误号:"},
    {"shejishengsunlvn", 0, false, "shejishengsunlvn_KeyDown错误,错误号:"},
    {"shejishengsunlvp2o5", 0, false, "shejishengsunlvp2o5_KeyDown错误,错误号:"},
    {"shejishengsunlvk2o", 0, false, "shejishengsunlvk2o_KeyDown错误,错误号:"},
    {"shejishengsunlvyoujizhi", 0, false, "shejishengsunlvyoujizhi_KeyDown错误,错误号:"},
    {"Frame1_shin", 0, false, "Frame1_shin_KeyDown错误,错误号:"},
    {"Frame1_ship2o5", 0, false, "Frame1_ship2o5_KeyDown错误,错误号:"},
    {"Frame1_shik2o", 0, false, "Frame1_shik2o_KeyDown错误,错误号:"},
    {"Frame1_shiyoujizhi", 0, false, "Frame1_shiyoujizhi_KeyDown错误,错误号:"},
    {"Frame1_huayann", 0, false, "Frame1_huayann_KeyDown错误,错误号:"},
    {"Frame1_huayanp2o5", 0, false, "Frame1_huayanp2o5_KeyDown错误,错误号:"},
    {"Frame1_huayank2o", 0, false, "Frame1_huayank2o_KeyDown错误,错误号:"},
    {"Frame1_huayanyoujizhi", 0, false, "Frame1_huayanyoujizhi_KeyDown错误,错误号:"},
    {"Frame1_baoxianzhi", 0, false, "Frame1_baoxianzhi_KeyDown错误,错误号:"},
    {"Frame1_baoxianzhi_youjizhi", 0, false, "Frame1_baoxianzhi_youjizhi_KeyDown错误,错误号:"},
}};

// Compares exact names and returns the first match; gives nullptr for a field that has no entry.
const KeyRuleBox* findKeyRuleBox(const QString& field)
{
    for (const KeyRuleBox& b : kKeyRuleBoxes)
        if (field == QLatin1String(b.field))
            return &b;
    return nullptr;
}

}  // namespace talvenor
