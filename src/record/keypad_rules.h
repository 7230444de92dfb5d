#pragma once
// The on-screen keypad: the code of every field it can write into, where its first list
// opens for each, and what a pick makes of the field's text.
#include "record/picklist_rules.h"

#include <QString>

#include <array>
#include <optional>

namespace talvenor {

enum class KeypadPlacement {
    Below,   // under a field of the sheet
    Above,   // above a field of the contents block
    Panel,   // above a field of the lab-result correction panel (the list's own height counts)
    Strip,   // under the batch total of the calculation strip
};

// A keypad field, or a row array of them: the code of row i is base + i.
struct KeypadTarget {
    const char* field;        // sheet field, panel box or "Combo1"
    int base;                 // code (of row 0 for an array)
    int rows;                 // 0 for a single field
    int skipRow;              // a row of the array that is no keypad field (-1: none)
    KeypadPlacement placement;
    int maxLength;            // characters the field holds; 0 for no bound
};
inline constexpr std::size_t kKeypadTargetCount = 35;
extern const std::array<KeypadTarget, kKeypadTargetCount> kKeypadTargets;
inline constexpr int kCombo1KeypadCode = 10001;

// The field of a code: the entry and the row (-1 for a single field); nothing for a code
// that names no field.
struct KeypadField {
    const KeypadTarget* target = nullptr;
    int index = -1;
};
std::optional<KeypadField> keypadFieldOfCode(int code);
// The code of a field ("youjizhi", 3 → 5303); -1 when the field is no keypad field.
int keypadCodeOf(const QString& field, int index = -1);

// Where the first list opens (Top, Left in twips of the sheet frame). fieldTop/fieldLeft
// are the field's place in its own container; container is the correction panel for Panel
// and the calculation strip for Strip (its Top and Left), unused otherwise.
TwipsPoint keypadListPosition(KeypadPlacement placement, int fieldTop, int fieldLeft, int containerTop,
                              int containerLeft, int listHeight);

// The text after a pick from the first list (it replaces the whole text) and after a pick
// from the further list (appended); held to the field's width, so a pick into a full field
// changes nothing, also when the field holds a wider text than its width.
QString keypadFirstPick(const QString& picked, int maxLength);
QString keypadFurtherPick(const QString& current, const QString& picked, int maxLength);

// Failure messages of a field's Click and Change handlers.
QString keypadClickFailureText(const KeypadTarget& target);
QString keypadChangeFailureText(const KeypadTarget& target);

}  // namespace talvenor
