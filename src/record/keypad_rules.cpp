/*
 * Maps keypad fields to numeric codes and back, and places and fills the keypad's lists.
 * kKeypadTargets is the only source for both keypadFieldOfCode and keypadCodeOf, which invert each
 * other over it. keypadListPosition turns a field's position into the first list's position, and
 * the two pick functions hold the resulting text to the entry's maxLength through fitWrittenText.
 * The failure-text builders derive the message text of a field's Click and Change handlers from
 * its entry.
 */
#include "record/keypad_rules.h"

namespace talvenor {

namespace {
using P = KeypadPlacement;
}

const std::array<KeypadTarget, kKeypadTargetCount> kKeypadTargets = {{
    {"shuliang", 0, 10, -1, P::Below, 6},
    {"n", 100, 10, -1, P::Below, 6},
    {"p2o5", 200, 10, -1, P::Below, 6},
    {"k2o", 300, 10, -1, P::Below, 6},
    {"youjizhi", 5300, 10, -1, P::Below, 6},
    {"huayandanhao", 400, 10, -1, P::Below, 8},
    {"h2o", 500, 10, -1, P::Below, 6},
    {"lvlizi", 510, 10, -1, P::Below, 6},
    {"qitayangfen", 520, 10, -1, P::Below, 6},
    {"jiage", 600, 10, -1, P::Below, 6},
    {"huayan", 1400, 6, 4, P::Below, 4},   // huayan(4) is the derived lab total
    {"peifangbianhao", 1001, 0, -1, P::Below, 8},
    {"biaon", 2002, 0, -1, P::Above, 4},
    {"biaop2o5", 2003, 0, -1, P::Above, 4},
    {"biaok2o", 2004, 0, -1, P::Above, 4},
    {"biaoyoujizhi", 7004, 0, -1, P::Above, 4},
    {"shejin", 1002, 0, -1, P::Above, 4},
    {"shejip2o5", 1003, 0, -1, P::Above, 4},
    {"shejik2o", 1004, 0, -1, P::Above, 4},
    {"shejiyoujizhi", 6004, 0, -1, P::Above, 4},
    {"shejishengsunlvn", 1005, 0, -1, P::Above, 4},
    {"shejishengsunlvp2o5", 1006, 0, -1, P::Above, 4},
    {"shejishengsunlvk2o", 1007, 0, -1, P::Above, 4},
    {"shejishengsunlvyoujizhi", 6007, 0, -1, P::Above, 4},
    {"Frame1_baoxianzhi", 3001, 0, -1, P::Panel, 6},
    {"Frame1_baoxianzhi_youjizhi", 8001, 0, -1, P::Panel, 6},
    {"Frame1_shin", 3002, 0, -1, P::Panel, 4},
    {"Frame1_ship2o5", 3003, 0, -1, P::Panel, 4},
    {"Frame1_shik2o", 3004, 0, -1, P::Panel, 4},
    {"Frame1_shiyoujizhi", 8004, 0, -1, P::Panel, 4},
    {"Frame1_huayann", 4002, 0, -1, P::Panel, 4},
    {"Frame1_huayanp2o5", 4003, 0, -1, P::Panel, 4},
    {"Frame1_huayank2o", 4004, 0, -1, P::Panel, 4},
    {"Frame1_huayanyoujizhi", 9004, 0, -1, P::Panel, 4},
    {"Combo1", kCombo1KeypadCode, 0, -1, P::Strip, 0},
}};

// A single field matches only its base code, and an array matches any row in range except skipRow.
// For example, code 1403 gives huayan row 3, 1404 gives nothing, and 10001 gives Combo1 with index
// -1.
std::optional<KeypadField> keypadFieldOfCode(int code)
{
    for (const KeypadTarget& t : kKeypadTargets) {
        if (t.rows == 0) {
            if (code == t.base)
                return KeypadField{&t, -1};
            continue;
        }
        const int row = code - t.base;
        if (row >= 0 && row < t.rows && row != t.skipRow)
            return KeypadField{&t, row};
    }
    return std::nullopt;
}

// A single field wants no index, so ("biaon", 2) gives -1. An array wants a row in range that is
// not its skipRow, so ("huayan", 4) gives -1 and ("n", 2) gives 102.
int keypadCodeOf(const QString& field, int index)
{
    for (const KeypadTarget& t : kKeypadTargets) {
        if (field != QLatin1String(t.field))
            continue;
        if (t.rows == 0)
            return index < 0 ? t.base : -1;
        return index >= 0 && index < t.rows && index != t.skipRow ? t.base + index : -1;
    }
    return -1;
}

// Example: for Below, a field at top 1000 and left 2000 puts the list at (1300, 1840). For Above
// with a list 900 high, the same field puts it at (80, 1840). Panel adds the panel's own offsets
// and Strip ignores the field.
TwipsPoint keypadListPosition(KeypadPlacement placement, int fieldTop, int fieldLeft, int containerTop,
                              int containerLeft, int listHeight)
{
    switch (placement) {
    case P::Below: return {fieldTop + 300, fieldLeft - 160};
    case P::Above: return {fieldTop - 20 - listHeight, fieldLeft - 160};   // its bottom 20 twips above the field
    case P::Panel: return {fieldTop + containerTop - listHeight - 50, fieldLeft + containerLeft - 200};
    case P::Strip: return {containerTop + 650, containerLeft + 5300};
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

// A first pick replaces the whole text and is cut to the field's width.
QString keypadFirstPick(const QString& picked, int maxLength)
{
    return fitWrittenText(picked, maxLength);
}

// Example: current "12", pick "345" and width 4 give "1234". With current "1234", the text stays
// "1234" and the pick is lost.
QString keypadFurtherPick(const QString& current, const QString& picked, int maxLength)
{
    // A field already at its width (or past it: a wide number is shown whole) takes no more
    // characters, and the characters it holds are never cut by a pick.
    if (maxLength > 0 && current.size() >= maxLength)
        return current;
    return fitWrittenText(current + picked, maxLength);
}

// The two shejishengsunlv loss-rate fields for k2o and youjizhi share one message. The Combo1
// strip entry reports as Command4. Every other message is built from the field's name, with the
// Index form for arrays.
QString keypadClickFailureText(const KeypadTarget& t)
{
    const QString field = QString::fromLatin1(t.field);
    if (field == QLatin1String("shejishengsunlvk2o") || field == QLatin1String("shejishengsunlvyoujizhi"))
        return QStringLiteral("shejishengsunlv_Click()错误,错误号:");
    if (t.placement == P::Strip)
        return QStringLiteral("Command4_Click()错误,错误号:");
    return field + (t.rows ? QStringLiteral("_Click(Index As Integer)") : QStringLiteral("_Click()")) +
           QStringLiteral("错误,错误号:");
}

// Always built from the field's name, with the Index form for an array entry.
QString keypadChangeFailureText(const KeypadTarget& t)
{
    return QString::fromLatin1(t.field) +
           (t.rows ? QStringLiteral("_Change(Index As Integer)") : QStringLiteral("_Change()")) +
           QStringLiteral("错误,错误号:");
}

}  // namespace talvenor
