/*
 * Turns plain values into the texts the refresh writes. It builds the title from the version and
 * the record counter centred by its GBK byte length. It also gives the calculation command's state
 * and captions from the edit state and ticked rows, the rounding captions and the preset items.
 * None of them reads the window, so the caller compares each result with what a control shows
 * before writing.
 */
#include "display/refresh_rules.h"

#include "platform/codepage.h"
#include "platform/vbnum.h"

namespace talvenor {

namespace {

// A whole number with the sign position: a blank before numbers of 0 and above.
QString withSignPosition(int v)
{
    // 5 gives " 5" and -1 gives "-1".
    return v >= 0 ? QLatin1Char(' ') + QString::number(v) : QString::number(v);
}

}  // namespace

QString versionText(const ProgramVersion& version)
{
    return QStringLiteral("%1.%2%3").arg(version.major).arg(version.minor).arg(version.revision);
}

QString titleWithVersion(const ProgramVersion& version)
{
    return QStringLiteral("Talvenor") + versionText(version);
}

QString recordCounterText(int absolutePosition, int recordCount)
{
    // No current record (-1) shows 0, and the first record (0) shows 1.
    const int position = absolutePosition < 0 ? 0 : absolutePosition + 1;
    const QString s = QStringLiteral("记录: ") + withSignPosition(position) + QLatin1Char('/')
                      + withSignPosition(recordCount);
    const int bytes = gbkByteLength(s);
    // Centred in 20 bytes: Int(10 - bytes / 2) blanks, none when that is not positive.
    const int blanks = 10 - (bytes + 1) / 2;
    return blanks > 0 ? QString(blanks, QLatin1Char(' ')) + s : s;
}

QString recordCounterErrorText()
{
    return QStringLiteral("         错误");
}

CalculationCommand calculationCommand(bool editState, int tickedRows)
{
    const QString plain = QStringLiteral("计算配方(&C)");
    if (!editState)
        return {false, plain, plain};
    // Eight or more ticked rows disable the command with the plain captions, as browse state does.
    if (tickedRows >= 8)
        return {false, plain, plain};
    if (tickedRows <= 0)
        return {true, plain, plain};
    const QString n = QString::number(tickedRows);
    // Three ticked rows give "计算配方(共3项)(&C)" on the menu and "计算(共3项)(&C)" on the button.
    return {true, QStringLiteral("计算配方(共%1项)(&C)").arg(n), QStringLiteral("计算(共%1项)(&C)").arg(n)};
}

std::array<QString, 8> roundingCaptions(const RoundingUnits& units, bool calculationEnabled)
{
    static constexpr char kAccessKeys[] = "YESIWLH";
    const QString suffix = calculationEnabled ? QStringLiteral(")取整计算(&") : QStringLiteral(")取整(&");
    std::array<QString, 8> captions;

    // Item 0 names the unit only when all seven units are equal.
    bool allEqual = true;
    for (int k = 1; k < 7; ++k)
        allEqual = allEqual && units[std::size_t(k)] == units[0];
    if (allEqual)
        captions[0] = QStringLiteral("全部(") + QString::number(units[0]) + suffix + QStringLiteral("A)");
    else
        captions[0] = calculationEnabled ? QStringLiteral("全部取整计算(&A)") : QStringLiteral("全部取整(&A)");

    for (int k = 1; k <= 7; ++k)
        captions[std::size_t(k)] = QStringLiteral("第%1项(").arg(k) + QString::number(units[std::size_t(k - 1)])
                                   + suffix + QLatin1Char(kAccessKeys[k - 1]) + QLatin1Char(')');
    return captions;
}

QString presetCaption(const QString& name, const QString& formula)
{
    return name + QStringLiteral("  ") + formula;
}

bool presetVisible(const QString& formula)
{
    // A formula of nothing but blanks hides its item just as an empty one does.
    return !vb::trimSpaces(formula).isEmpty();
}

}  // namespace talvenor
