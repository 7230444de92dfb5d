#pragma once
// The eight text and date pick lists of the sheet: which field each serves, its size, where
// it opens, and the text a choice leaves in the field.
#include <QString>

#include <array>

namespace talvenor {

// A place inside the sheet frame, in twips.
struct TwipsPoint {
    int top = 0;
    int left = 0;
    bool operator==(const TwipsPoint&) const = default;
};

struct PickListRule {
    const char* list;         // "listmingcheng"
    const char* field;        // the field it serves, "mingcheng"
    bool rows;                // the field is the row array 0..9; the row clicked last is remembered
    int width, height;        // twips
    int topOffset;            // the list's Top is the field's Top plus this
    bool resetsBaseLimits;    // a choice puts the free-text boxes back to their base limits
    const char* clickText;    // failure messages of the field's click, change and loss of
    const char* changeText;   // focus, and of the choice in the list
    const char* lostFocusText;
    const char* choiceText;
};
inline constexpr std::size_t kPickListCount = 8;
extern const std::array<PickListRule, kPickListCount> kPickLists;
const PickListRule* pickListOfField(const QString& field);
const PickListRule* pickListNamed(const QString& list);

// Where a list `listHeight` high (its whole rows) opens for a field at (fieldTop, fieldLeft):
// under the upper text fields, its top where the rule puts it; above the table maker and the
// date fields at the foot of the sheet, its bottom where the rule's height puts it, so the
// list never covers the field it serves.
TwipsPoint pickListPosition(const PickListRule& rule, int fieldTop, int fieldLeft, int listHeight);

// The text cut to the box's character width (0: none), never splitting a character: what a
// keypad step leaves in a box, and what a message quotes of a box's text.
QString fitWrittenText(const QString& text, int charWidth);

}  // namespace talvenor
