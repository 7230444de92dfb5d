#pragma once
// The key rule of the sheet's input boxes: a box holding only blanks is emptied at any
// key-down, and a key that types (anything but the editing and navigation keys) first
// drops one leading blank, so a right-aligned number that fills its box still takes the
// typed character and keeps its width.
#include <QString>

#include <array>

namespace talvenor {

// True when the text is empty or holds only blanks (spaces; a tab is text).
bool isBlankText(const QString& text);

// The keys that never drop a blank: Backspace, Enter, Shift, Ctrl, Alt, Esc, Page Up/Down,
// End, Home, the arrows, Insert, Delete and the left Windows key.
bool keyKeepsLeadingBlanks(int keyCode);

struct KeyRuleResult {
    QString text;
    int caret = 0;
    bool blank = false;   // the text held only blanks and was emptied: nothing else follows
};

// The rule for a key-down in a box: its text, the caret (characters before it) and the
// selection length before the key acts, and the key's virtual-key code.
KeyRuleResult leadingBlankRule(const QString& text, int caret, int selectionLength, int keyCode);

// The boxes that run the rule, one entry per key-down handler of the main window.
struct KeyRuleBox {
    const char* field;        // sheet field or panel box
    int rows;                 // 0 for a single box, else the array's rows 0..rows-1
    bool byteLimits;          // a free-text box: the byte limits are recomputed after the rule
    const char* failureText;  // message of a failure; nullptr: a failing step is skipped silently
};
inline constexpr std::size_t kKeyRuleBoxCount = 42;
extern const std::array<KeyRuleBox, kKeyRuleBoxCount> kKeyRuleBoxes;
const KeyRuleBox* findKeyRuleBox(const QString& field);

}  // namespace talvenor
