#pragma once
// The one painter of the report grid: the screen, the print preview, the printer and PDF
// all draw the cells through it, so what the user sees is what is printed.
#include "platform/report_grid.h"

#include <QColor>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace talvenor::report {

struct PaintStyle {
    bool gridLines = false;                      // the screen's pale lines between cells
    QColor gridLineColour = QColor(0xD8, 0xD8, 0xD8);
};

// Paints the cells of the block (and the merged cells reaching into it) with the grid's
// pixels as the painter's units: cell (c, r) lies at (columnLeft(c), rowTop(r)). The
// caller sets the painter's transform and clip.
void paintCells(QPainter& p, const ReportGrid& grid, const Block& block, const PaintStyle& style = {});

// How the report falls onto pages: the paper and printable area in grid pixels, the
// scale (below 1 when a wide report is shrunk to the page's width) and the cells of
// each page, down the rows first, then across.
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

// Paints every page of the report on a printer, a PDF writer or a preview, with the
// grid's paper, orientation and margins. Returns the number of pages (0 when the device
// could not be painted on).
int renderPages(QPagedPaintDevice& device, const ReportGrid& grid);

// Writes the report into a PDF file (the printer's "print to file" does the same through
// renderPages). Returns the reason it failed, empty on success.
QString writePdf(const ReportGrid& grid, const QString& path, const QString& title = QString());

}  // namespace talvenor::report
