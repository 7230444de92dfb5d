#pragma once
// The texts and states that the 100 ms refresh keeps on the main window: the title,
// the record counter of the data control, the calculation command, the rounding menu
// and the presets menu. Plain functions of values, so the window only compares and
// writes.
#include <QString>

#include <array>

namespace talvenor {

// The program's version as the title shows it.
struct ProgramVersion {
    int major, minor, revision;
};
inline constexpr ProgramVersion kProgramVersion{2, 5, 0};

// The major version, ".", the minor version and the revision side by side, each a plain
// whole number: version 2.1 revision 5 gives "2.15". The About box shows it too.
QString versionText(const ProgramVersion& version);
// "Talvenor" followed by the version text: version 2.5 revision 0 gives "Talvenor2.50".
QString titleWithVersion(const ProgramVersion& version);

// The record counter "记录: " + position + "/" + count, each number with the sign
// position (a blank for 0 and above), centred in 20 GBK bytes by leading blanks.
// absolutePosition is 0-based, -1 when there is no current record (then 0 is shown).
QString recordCounterText(int absolutePosition, int recordCount);
// What the counter shows after a pass in which the title or the counter failed.
QString recordCounterErrorText();

// The calculation menu item `jisuanpeifang` and the strip's button `Command2`:
// enabled state and captions from the sheet's state and the number of ticked rows.
struct CalculationCommand {
    bool enabled = false;
    QString menuCaption;
    QString buttonCaption;
};
CalculationCommand calculationCommand(bool editState, int tickedRows);

// The rounding units of calculation items 1..7.
using RoundingUnits = std::array<int, 7>;
// Captions of the rounding menu `quzheng(0..7)`; calculationEnabled is the enabled
// state of `jisuanpeifang` as just set.
std::array<QString, 8> roundingCaptions(const RoundingUnits& units, bool calculationEnabled);

// One item of the presets menu: the preset's name, two blanks and its formula; the item
// is shown only when the formula holds something besides blanks.
QString presetCaption(const QString& name, const QString& formula);
bool presetVisible(const QString& formula);

}  // namespace talvenor
