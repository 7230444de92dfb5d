#include "report/report_query_page.h"

#include "platform/report_painter.h"
#include "platform/vbnum.h"

#include <exception>

namespace talvenor {

using report::ReportGrid;

namespace {

constexpr int kWidths[kQueryReportColumns] = {90, 80, 90, 55, 55, 55, 55, 55, 65, 55, 55, 55, 55, 55, 65, 65};
const char* const kContentHeadings[6] = {"N%", "P2O5%", "K2O%", "H2O%", "∑%", "有机质%"};

// The page's shape: landscape, fitted to the width, its column widths and row heights, the
// titles' fonts large and bold and every other row's smaller.
void layOutSizes(ReportGrid& g)
{
    g.op146_setPortrait(false);
    g.op67_setColumnCount(kQueryReportColumns);
    g.op68_setRowCount(kQueryReportRows);
    g.op154_setFitToWidth(true);
    for (int c = 1; c <= kQueryReportColumns; ++c) g.op46_columnWidth(c, kWidths[c - 1]);
    g.op47_rowHeight(1, 40);
    g.op47_rowHeight(2, 40);
    const int rows = g.op68_rowCount(), columns = g.op67_columnCount();
    for (int r = 3; r <= rows; ++r) g.op47_rowHeight(r, 25);
    for (int c = 1; c <= columns; ++c) {
        g.op32_fontSize(c, 1, 20);
        g.op34_bold(c, 1, 0, true);
        g.op32_fontSize(c, 2, 15);
        g.op34_bold(c, 2, 0, true);
        for (int r = 3; r <= rows; ++r) g.op32_fontSize(c, r, 12);
    }
}

// The two title lines in red across the page, then the column headings of rows 3 and 4.
void layOutHeadings(ReportGrid& g, const QueryPageCaptions& p)
{
    const auto titleLine = [&](int row, const QString& text) {
        g.op33_textColour(1, row, report::kRed);
        g.op39_alignment(1, row, report::AlignCentre);
        g.op24_merge(1, row, g.op67_columnCount(), row);
        g.op87_text(1, row, text);
    };
    titleLine(1, p.title);
    titleLine(2, p.queryTitle);

    const struct {
        int left, top, right, bottom;
        const char* text;
    } headings[] = {{1, 3, 1, 4, "配方日期"}, {2, 3, 2, 4, "配方编号"},    {3, 3, 3, 4, "复混肥名称"},
                    {4, 3, 9, 3, "生产投入"}, {10, 3, 15, 3, " 化验结果"}, {16, 3, 16, 4, "升损率%"}};
    for (const auto& h : headings) {
        g.op24_merge(h.left, h.top, h.right, h.bottom);
        g.op39_alignment(h.left, h.top, report::AlignCentre);
        g.op87_text(h.left, h.top, QString::fromUtf8(h.text));
    }
    for (int c = 4; c <= 15; ++c) {
        g.op39_alignment(c, 4, report::AlignCentre);
        g.op87_text(c, 4, QString::fromUtf8(kContentHeadings[(c - 4) % 6]));
    }
}

// The page's records from row 5, in blue and without thousands separators.
void layOutRecords(ReportGrid& g, const QueryPageCaptions& p)
{
    for (int i = 0; i < kQueryPageRows; ++i) {
        const QueryRowTexts& row = p.rows[std::size_t(i)];
        for (int c = 1; c <= kQueryReportColumns; ++c) {
            QString text = row[std::size_t(c - 1)];
            text.remove(u',');
            g.op33_textColour(c, 5 + i, report::kBlue);
            g.op39_alignment(c, 5 + i, report::AlignCentre);
            g.op87_text(c, 5 + i, report::heldText(text));
        }
    }
}

// "第 n 页  共 m 页" across columns 10 to 14 of row 21, the numbers in red.
void layOutPageLine(ReportGrid& g, const QueryPageCaptions& p)
{
    const QString first = QStringLiteral("第"), between = QStringLiteral("页  共"), last = QStringLiteral("页");
    const struct {
        int column;
        report::Align align;
        const QString& text;
        bool red;
    } cells[] = {{10, report::AlignRight, first, false},
                 {11, report::AlignCentre, p.page, true},
                 {12, report::AlignCentre, between, false},
                 {13, report::AlignCentre, p.pageCount, true},
                 {14, report::AlignLeft, last, false}};
    for (const auto& cell : cells) {
        g.op39_alignment(cell.column, 21, cell.align);
        if (cell.red)
            g.op33_textColour(cell.column, 21, report::kRed);
        g.op87_text(cell.column, 21, cell.text);
    }
}

// The records' block ruled: the cells of columns 2 to 15 boxed, those of the first and last
// column ruled above and below only, the block's top and bottom rules heavier.
void layOutBorders(ReportGrid& g)
{
    for (int c = 1; c <= kQueryReportColumns; ++c) {
        for (int r = 3; r <= 19; ++r) {
            if (c >= 2 && c <= 15) {
                g.op61_border(c, r, report::EdgeBox, 1, 0);
            } else {
                g.op61_border(c, r, report::EdgeTop, 1, 0);
                g.op61_border(c, r, report::EdgeBottom, 1, 0);
            }
        }
        g.op61_border(c, 3, report::EdgeTop, 2, 0);
        g.op61_border(c, 19, report::EdgeBottom, 2, 0);
    }
}

void layOut(ReportGrid& g, const QueryPageCaptions& p)
{
    layOutSizes(g);
    layOutHeadings(g, p);
    layOutRecords(g, p);
    layOutPageLine(g, p);
    layOutBorders(g);
    g.op149_setMarginTop(250);
    g.op150_setMarginRight(100);
    g.op148_setMarginLeft(170);
    g.op151_setMarginBottom(100);
    // The page shows every text whole, a long name as the window shows it.
    report::keepTextsWhole(g);
}

}  // namespace

std::optional<int> layOutQueryPageReport(ReportGrid& grid, const QueryPageCaptions& page)
{
    grid.op95_beginReport();
    std::optional<int> failure;
    try {
        layOut(grid, page);
    } catch (const report::GridError& e) {
        failure = e.number;
    } catch (const std::exception&) {
        failure = vb::kInvalidCall;
    }
    // Ended also after a failure, so the grid shows what was written and takes edits again.
    grid.op96_endReport();
    return failure;
}

}  // namespace talvenor
