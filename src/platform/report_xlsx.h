#pragma once
// Spreadsheet export of the report grid: an .xlsx workbook of one sheet with the cells'
// texts (a script's value as a number), fonts, colours, alignment, borders, merges,
// column widths, row heights, frozen panes and page set-up.
#include "platform/report_grid.h"

#include <QString>

namespace talvenor::report {

// Writes the workbook to path; an existing file is replaced only by a whole new one.
// sheetName names the worksheet (characters a sheet name cannot hold become "-").
// Returns the reason it failed, empty on success.
QString exportXlsx(const ReportGrid& grid, const QString& path, const QString& sheetName);

}  // namespace talvenor::report
