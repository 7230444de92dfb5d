/*
 * Serves the command that sets the seven rounding units. roundingPrompt and roundingInputText
 * build the input box's text, checkRoundingEntry sorts what was typed into ignore, refuse or
 * accept, and storeRoundingUnit writes an accepted value into the unit array.
 */
#include "calculation/rounding_units.h"

#include "platform/vbnum.h"

#include <cmath>
#include <limits>

namespace talvenor::calc {

QString roundingPrompt(int index, const RoundingUnits& units)
{
    if (index == 0) {
        QString prompt = QStringLiteral("请输入全部");
        bool equal = true;
        // When units 1..4 equal unit 0, the prompt shows that shared value: all units 1 give
        // "请输入全部(1)取整数:". Otherwise no number appears.
        for (int k = 1; k < 5; ++k)
            equal = equal && units[k] == units[0];
        if (equal)
            prompt += QLatin1Char('(') + QString::number(units[0]) + QLatin1Char(')');
        return prompt + QStringLiteral("取整数:");
    }
    // Items are counted from 1, so item k shows unit k - 1.
    return QStringLiteral("请输入第") + QString::number(index) + QStringLiteral("项(") +
           QString::number(units[index - 1]) + QStringLiteral(")取整数:");
}

QString roundingInputText(int index, const RoundingUnits& units)
{
    return QStringLiteral("\r\r") + roundingPrompt(index, units);
}

UnitEntry checkRoundingEntry(const QString& entry, bool cancelled)
{
    UnitEntry e;
    if (cancelled || entry.isEmpty())
        return e;
    double v = 0;
    try {
        v = vb::Val(entry);
    } catch (const vb::Error&) {
        v = -1;  // beyond every range: no natural number
    }
    // A unit beyond the range of a whole number is refused like any other non-natural entry.
    if (v <= 0 || v != std::floor(v) || v > std::numeric_limits<int>::max()) {
        e.kind = UnitEntry::Kind::Invalid;
        e.message = QStringLiteral("取整数应为自然数,请重新输入");
        return e;
    }
    e.kind = UnitEntry::Kind::Accept;
    e.value = static_cast<int>(v);
    return e;
}

void storeRoundingUnit(int index, int value, RoundingUnits& units)
{
    // An index outside 0..7 changes nothing.
    if (index == 0)
        units.fill(value);
    else if (index >= 1 && index <= 7)
        units[index - 1] = value;
}

}  // namespace talvenor::calc
