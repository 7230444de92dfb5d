#pragma once
// The one painter of the report grid: the screen, the print preview, the printer and PDF
// all draw the cells through it, so what the user sees is what is printed.
#include "platform/report_grid.h"

#include <QColor>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace talvenor::report {

struct PaintStyle {
    bool gridLines = false;                      // the screen's pale lines between cells
    QColor gridLineColour = QColor(0xD8, 0xD8, 0xD8);
};

// How a cell's text is drawn: over its cell (its merged block), or for a wrapping text
// over the empty, unruled rows below it too, in its font or a smaller one, line by line. A wrapping
// text of a cell one column wide (a table's value) keeps its own lines in a slightly smaller
// size where they fit so, and is broken into more lines only where that size would be much
// smaller.
struct TextFit {
    Block area;
    double points = 0;          // font size
    QStringList lines;
    int align = 0;              // a centred text too wide for its cell is drawn from its left
    bool topAligned = false;    // a wrapped text of several lines starts at the top
};
TextFit fitText(const ReportGrid& grid, int column, int row);

// The width a cell's text takes on one line (its widest line) in the cell's font, with the
// cell's padding: the least width of its block that shows it whole; 0 for no text.
int wholeTextWidth(const ReportGrid& grid, int column, int row);

// Lays a report out so that every text shows whole, on the screen and on paper: with Grow,
// a column takes the width of its longest text (a text of a block one column wide), up to
// the page's printable width; a text that is wider still, or that spans several columns, or
// any text wider than its block when the report's designed widths Stay, wraps (Cell::wrap),
// so that fitText gives it a smaller size, on its own lines or broken into more.
enum class ColumnWidths { Grow, Stay };
void keepTextsWhole(ReportGrid& grid, ColumnWidths widths = ColumnWidths::Grow);

// Paints the cells of the block (and the merged cells reaching into it) with the grid's
// pixels as the painter's units: cell (c, r) lies at (columnLeft(c), rowTop(r)). The
// caller sets the painter's transform and clip.
void paintCells(QPainter& p, const ReportGrid& grid, const Block& block, const PaintStyle& style = {});

// How the report falls onto pages: the paper and printable area in grid pixels, the
// scale (below 1 when a wide report is shrunk to the page's width) and the cells of
// each page, down the rows first, then across. The pages hold what the report's rows and
// columns need up to its last text or border; a page that would show nothing is left out,
// and the report's last line stays on the page of the line before it.
struct PageLayout {
    double paperWidth = 0, paperHeight = 0;   // grid pixels (1/96 inch)
    QRectF printable;                         // grid pixels on the paper
    double scale = 1;
    std::vector<Block> pages;
};
PageLayout layoutPages(const ReportGrid& grid);

// The paper as the printing system names it, and back (nothing for a paper not offered).
QPageSize::PageSizeId pageSizeId(Paper p);
std::optional<Paper> paperOf(QPageSize::PageSizeId id);

// The page set-up as the printing system holds it: the paper, the orientation and the
// margins in millimetres, in full-page mode (the painter places the cells within the
// margins itself, so a printer's own least margins never move them). And back: the
// layout's paper, orientation and margins (to a tenth of a millimetre) in `current`, whose
// other parts stay; a paper the report does not offer leaves its paper.
QPageLayout pageLayoutOf(const PageSetup& page);
PageSetup pageSetupOf(const QPageLayout& layout, const PageSetup& current);

// Paints every page of the report on a printer, a PDF writer or a preview, with the
// grid's paper, orientation and margins, which become the device's page layout (a preview
// whose user changed its layout gives the change to the grid first). Returns the number of
// pages (0 when the device could not be painted on).
int renderPages(QPagedPaintDevice& device, const ReportGrid& grid);
// The same for the pages of `sequence`, in its order, counted from 1 as layoutPages gives
// them (a number repeats for a copy); a number past the last page is skipped.
int renderPages(QPagedPaintDevice& device, const ReportGrid& grid, const std::vector<int>& sequence);

// The report's title, as a PDF names it: its first text, read row by row (the title row
// of both reports), or "Talvenor" for a report without text.
QString reportTitle(const ReportGrid& grid);

// Writes the report into a PDF file titled title, or the report's own title (the
// printer's "print to file" does the same through renderPages), whose text reads as
// printed. Returns the reason it failed, empty on success.
QString writePdf(const ReportGrid& grid, const QString& path, const QString& title = QString());

}  // namespace talvenor::report
