#pragma once
// The formula report: the sheet laid out on the report grid, 11 columns by 29 rows, with
// the title, the product line, the formula table, the content summary, the price, lab,
// remarks, signature and date rows and the borders of both table blocks.
#include "platform/report_grid.h"
#include "record/sheet_value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace talvenor {

inline constexpr int kFormulaReportColumns = 11;
inline constexpr int kFormulaReportRows = 29;

// Lays the sheet (as its boxes show it, numbers formatted) out on the grid, with the
// sheet's title and with or without prices. The report begins with operation 95 and
// always ends with operation 96, also when a step fails; a step that fails is skipped
// and the report goes on with the next cell.
void layOutFormulaReport(report::ReportGrid& grid, const SheetValue& sheet, const QString& title, bool withPrices);

// The product's grade from its standard contents: "15-15-15", with "-" and the organic
// matter appended when that is not 0 ("15-15-15-20").
QString gradeText(const SheetValue& sheet);
// A total as the summary prints it: trimmed, then blanks in front to make five characters
// (one blank in front of a six-character total).
QString summaryTotalText(const QString& box);
// The lab results line, or nothing when N, P2O5, K2O and organic matter are all 0.
std::optional<QString> labLine(const SheetValue& sheet);

}  // namespace talvenor
