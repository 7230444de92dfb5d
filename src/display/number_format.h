#pragma once
// The rules of the number formatting pass (Form1.geshihuashuzi_Click):
// the readings that turn a field's text into its canonical text, the table of the
// fields the pass rewrites, in order, and the pass on the sheet's value. The window
// writes the formatted value only when the whole pass succeeded (a failure leaves every
// field as it was).
#include "platform/vbnum.h"
#include "record/sheet_value.h"

#include <QString>

#include <array>
#include <cstddef>

namespace talvenor {

enum class FormatReading {
    Header,       // ordinary spaces removed at both ends (product name, formula number)
    BlankAtZero,  // leading number; 0 gives the empty text, else the number in the format
    Number,       // leading number in the format (no number reads as 0)
    Text,         // the number in the format when the text is wholly one number, else as is
    Date,         // spaces removed at both ends, then leading spaces up to the width
};

struct FormatPassField {
    const char* field;      // sheet field name (e.g. "shuliang", "Frame1_shin")
    int index;              // row index of a control array, -1 for a single box
    FormatReading reading;
    const char* format;     // "#####0", "#######0", "###0.0", "#0.0"; "" for Header and Date
    int width;              // width in characters; 0 for Header
};

inline constexpr std::size_t kFormatPassFieldCount = 156;
// The fields in the order in which the pass rewrites them.
extern const std::array<FormatPassField, kFormatPassFieldCount> kFormatPass;

// The readings; each returns the field's new text. A number beyond the double range in
// the text throws vb::Error(6). A result longer than the width is never cut.
QString formatBlankAtZero(const QString& text, const QString& format, int width);
QString formatNumber(const QString& text, const QString& format, int width);
QString formatText(const QString& text, const QString& format, int width);
QString formatDate(const QString& text, int width);
QString formatHeader(const QString& text);

// The rule of one entry of the table applied to the field's current text.
QString formatField(const FormatPassField& field, const QString& text);

// A failure of the pass at one field: its error number (6 for an overflow), the field's
// entry of kFormatPass and the text the field held.
struct FormatPassError : vb::Error {
    FormatPassError(int number, const FormatPassField& field, const QString& text);
    const FormatPassField* field;
    QString text;
};

// The whole pass on a sheet's value: every field of kFormatPass rewritten by its rule.
// Throws FormatPassError at the first field that fails, so that a caller that writes only
// after it returned never stores a half-formatted sheet.
SheetValue formatSheet(const SheetValue& sheet);

// Where a failed pass stopped, as its message tells it after the number: a line with the
// field's name as the sheet shows it and the text it holds, cut to a readable length
// ("\n单价(元/吨) 第1行:“1e309”").
QString formatPassFailurePlace(const FormatPassError& e);

}  // namespace talvenor
