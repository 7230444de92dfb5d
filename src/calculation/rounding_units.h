#pragma once
// The seven rounding units of the calculation items and the rules of the command that
// sets them: the prompt of its input box, the check of the entry and the store.
#include <QString>

#include <array>

namespace talvenor::calc {

using RoundingUnits = std::array<int, 7>;

// The prompt for menu item `index` (0: all units, 1..7: one item), e.g. "请输入第1项(1)取整数:".
QString roundingPrompt(int index, const RoundingUnits& units);
// The input box's text: two carriage returns, then the prompt.
QString roundingInputText(int index, const RoundingUnits& units);

struct UnitEntry {
    enum class Kind { Ignore, Invalid, Accept };
    Kind kind = Kind::Ignore;
    int value = 0;
    QString message;  // for Invalid
};

// Checks what the user typed: an empty entry (or cancel) changes nothing; a number that
// is not a whole number of at least 1 is refused with "取整数应为自然数,请重新输入".
UnitEntry checkRoundingEntry(const QString& entry, bool cancelled = false);

// Stores an accepted unit: index 0 sets all seven, index k sets unit k.
void storeRoundingUnit(int index, int value, RoundingUnits& units);

}  // namespace talvenor::calc
