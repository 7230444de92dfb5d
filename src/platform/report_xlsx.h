#pragma once
// Spreadsheet export of the report grid: an .xlsx workbook of one sheet with the cells'
// texts (a text that is a number as a number), the scripts (as formulas with their values
// where the spreadsheet works them out alike, else their values), fonts, colours,
// alignment as the report shows it, borders, merges, column widths, row heights, frozen
// panes and page set-up.
#include "platform/report_grid.h"

#include <QString>

#include <optional>

namespace talvenor::report {

// A cell's text that is a number once its padding blanks are left out ("  46.0", "265 ",
// "-3.5", "0015"), with the number format that shows it as the report does: the same
// decimals and leading zeros. Anything else ("15-15-15", "12.", "1e5", "") is a text.
struct NumberCell {
    double value = 0;
    QString format;   // "0", "0.0", "0000" ...
};
std::optional<NumberCell> numberCell(const QString& text);

// Writes the workbook to path; an existing file is replaced only by a whole new one.
// sheetName names the worksheet (characters a sheet name cannot hold become "-").
// Returns the reason it failed, empty on success.
QString exportXlsx(const ReportGrid& grid, const QString& path, const QString& sheetName);

}  // namespace talvenor::report
