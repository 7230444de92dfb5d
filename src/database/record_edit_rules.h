#pragma once
// The rules of the record edit cycle: the identity of the record an edit began on, the
// number and date of a new record, and what a copy carries over.
#include "platform/recordset.h"
#include "record/sheet_value.h"

#include <QDate>
#include <QString>
#include <QStringList>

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

// The one notice of a database file found replaced under the running program (another file
// renamed over it): that the file now at its name is used, the file, and what is shown now
// or what becomes of the edit in progress.
QString fileReplacedText(const FileReplacement& replacement);

// What a save tells when the record being modified is gone from the file now at the
// database's name `file` (the notice of the replacement said so): nothing is saved, and a
// cancel shows the new file's record.
QString editedRecordGoneText(const QString& file);

// What a save that was refused tells: "保存_出现错误!请检查...", the file and the reason
// (`e`), and that what was typed was not saved and is still on the sheet.
QString saveRefusedText(const DbError& e, const QString& file);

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
// Why a new record cannot be numbered by `operation` ("添加", "保存", ...): the next number
// is wider than the number field.
QString numberTooWideText(const QString& operation);
// What a save tells when the number the new record was given had been taken by another
// program's record meanwhile, and the record was stored with the next free one.
QString renumberedText(const QString& given, const QString& stored);

// What the window tells when it shows a record holding, in the columns `columns`, texts
// longer than the `limit` characters it reads of them: that only their start is shown,
// and that a save keeps them whole unless they are edited.
QString cutTextsShownText(const QStringList& columns, int limit);
// The question of a save that would replace such texts with edited starts of them: Yes
// replaces them, No keeps the stored texts (the rest is saved), Cancel saves nothing.
QString replaceCutTextsQuestion(const QStringList& columns, int limit);

// What a copy tells when the record it copies holds such texts: the new record carries
// only the start of them, and the record copied keeps its texts.
QString copiedInPartText(const QStringList& columns, int limit);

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
