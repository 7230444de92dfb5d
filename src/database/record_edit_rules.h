#pragma once
// The rules of the record edit cycle: the identity of the record an edit began on, the
// number and date of a new record, and what a copy carries over.
#include "record/sheet_value.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace talvenor {

// The message of a record or database operation that failed: its name, "_出现错误!请检查..."
// and what went wrong, on lines of its own.
QString operationFailureText(const QString& operation, const QString& details);

// What went wrong (lines of their own) with its error number at the end: "…(错误号:3027)".
QString withErrorNumber(const QString& details, int number);

// The message of a copy to another database that was not made: the copy's failure lead,
// that the current record was not copied into the database `target`, then what went wrong
// (lines of their own: the file, the reason).
QString copyNotMadeText(const QString& target, const QString& details);

// The ten texts that identify a record (product name, number, the totals of amount, N,
// P2O5, K2O and organic matter, year, month, day), exactly as the sheet holds them.
using RecordIdentity = std::array<QString, 10>;
RecordIdentity recordIdentity(const SheetValue& v);
// The columns of table 配方 that hold those ten texts, in the same order.
const std::array<QString, 10>& recordIdentityColumns();

// Today's date as a new record holds it: the four-digit year, the month and the day each
// right-aligned to two characters (2024-3-5 gives "2024", " 3", " 5").
struct RecordDate {
    QString nian, yue, ri;
};
RecordDate recordDate(const QDate& today);

// The number of a new record: the decimal digits of the largest number + 1, without
// spaces; nothing when they would not fit the number field (its character limit), since
// a cut number would name another formula.
std::optional<QString> nextFormulaNumber(double bianhaomax);
int formulaNumberWidth();
// The refusal of the operation (its name, as operationText gives it) whose new record's
// number would not fit the number field.
QString numberTooWideText(const QString& operation);

// A copy of the formula `source` as a new record: every field of `source` (the product
// name, the rows, the totals, the standard and design contents, the design loss rates, the
// remarks, the actual contents and cost, the table maker, ...) but the lab results, which
// start empty, and the fields `fresh` (the new record's sheet) keeps of its own: the row
// ticks, the derived contents, the loss ratio and the cost after loss, the reviewer and
// the lab-result correction panel.
SheetValue copiedFormula(const SheetValue& source, SheetValue fresh);

// The new record's number and date written into a sheet.
void stampNewRecord(SheetValue& v, const QString& number, const RecordDate& date);

}  // namespace talvenor
