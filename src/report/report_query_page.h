#pragma once
// The combined query's page report: the page the window shows laid out on the report
// grid, 16 columns by 23 rows: the two title lines, the two-row heading, the fifteen page
// rows, the page line and the borders.
#include "platform/report_grid.h"
#include "report/combined_query.h"

#include <QString>

#include <array>
#include <optional>

namespace talvenor {

inline constexpr int kQueryReportColumns = 16;
inline constexpr int kQueryReportRows = 23;

// What the window shows at the moment it prints: its captions, not the query table.
struct QueryPageCaptions {
    QString title;        // the window title (the main window's sheet title)
    QString queryTitle;   // the heading of the display mode
    std::array<QueryRowTexts, kQueryPageRows> rows;
    QString page;         // the current page, counted from 1
    QString pageCount;
};

// Lays the page out on the grid. The report begins with operation 95 and always ends
// with operation 96; the first step that fails ends the layout, and its error number is
// returned (the cells written until then stay).
std::optional<int> layOutQueryPageReport(report::ReportGrid& grid, const QueryPageCaptions& page);

}  // namespace talvenor
