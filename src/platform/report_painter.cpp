#include "platform/report_painter.h"

#include "platform/report_pdf.h"
#include "platform/system_error.h"
#include "platform/twips.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace talvenor::report {

namespace {

constexpr double kPixelsPerMm = 96.0 / 25.4;
constexpr double kTextPadding = 3;

QRectF blockRect(const ReportGrid& g, const Block& b)
{
    const double x = g.columnLeft(b.left), y = g.rowTop(b.top);
    return QRectF(x, y, g.columnLeft(b.right + 1) - x, g.rowTop(b.bottom + 1) - y);
}

Qt::Alignment horizontal(int align)
{
    switch (align) {
    case AlignCentre: return Qt::AlignHCenter;
    case AlignRight: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

double penWidth(int weight) { return weight <= 1 ? 1.0 : weight == 2 ? 2.0 : 3.0; }

// Splits lines 1..count, of the given extents, into runs that fit within room each. A run
// never ends where noBreakAfter forbids it (inside a merged cell), unless a block alone is
// wider than the room; a line wider than the room has a run of its own.
std::vector<std::pair<int, int>> runs(int count, double room, double scale, const std::function<int(int)>& extent,
                                      const std::vector<bool>& noBreakAfter)
{
    std::vector<std::pair<int, int>> out;
    int i = 1;
    while (i <= count) {
        const int first = i;
        double used = 0;
        int lastFree = 0;   // the last line of the run after which a break is allowed
        while (i <= count && (i == first || (used + extent(i)) * scale <= room + 0.01)) {
            used += extent(i);
            if (!noBreakAfter[std::size_t(i)]) lastFree = i;
            ++i;
        }
        int last = i - 1;
        if (last < count && noBreakAfter[std::size_t(last)] && lastFree >= first) last = lastFree;
        out.emplace_back(first, last);
        i = last + 1;
    }
    return out;
}

// ---------------------------------------------------------------------- fitting a text

constexpr double kMinPoints = 4;
constexpr int kMaxGrowRows = 10;   // empty rows below a wrapping text that it may use

// Fonts are measured at the grid's 96 dpi whatever the device, so that the screen, the
// preview and the paper break a text into the same lines.
const QPaintDevice* measuringDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780);   // 96 dpi
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return &image;
}

QFont cellFont(double points, bool bold)
{
    QFont f(QString::fromUtf8(kDefaultFontFamily));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString withLineFeeds(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

// The lines a text takes within width: a line break in the text always starts a new line,
// a line too long breaks between words, or anywhere where a word is too long itself.
// Breaking stops at `most` lines (0: none): a huge text then costs no more than the lines
// that can be shown of it.
QStringList breakLines(const QString& text, const QFont& font, double width, qsizetype most = 0)
{
    QStringList out;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const auto full = [&] { return most > 0 && out.size() >= most; };
    for (qsizetype start = 0; start <= text.size() && !full();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QString paragraph = text.mid(start, end - start);
        start = end + 1;
        if (paragraph.isEmpty()) {
            out << QString();
            continue;
        }
        // Of a long paragraph, only the start that the lines still wanted can hold: a line
        // holds no more characters than half its width in pixels, as a glyph of the
        // smallest size is hardly ever narrower than two; when narrower ones leave lines
        // unfilled, the rest of the paragraph goes on in the next round.
        qsizetype taken = paragraph.size();
        if (most > 0)
            taken = std::min(taken, qsizetype((most - out.size()) * (int(width) / 2 + 2)));
        const QString chunk = paragraph.left(taken);
        QTextLayout layout(chunk, font, measuringDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid() && !full(); line = layout.createLine()) {
            line.setLineWidth(width);
            out << chunk.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (taken < paragraph.size() && !full()) {
            // Every character of the chunk fitted on fewer lines: go on after it.
            start -= paragraph.size() + 1 - taken;
        }
    }
    return out;
}

double widest(const QStringList& lines, const QFont& font)
{
    const QFontMetricsF m(font, measuringDevice());
    double w = 0;
    for (const QString& l : lines) w = std::max(w, m.horizontalAdvance(l));
    return w;
}

// A row that a wrapping text above it may take: its cells from left to right hold nothing,
// belong to no merged cell, and no rule parts them from the row above (a text stays inside
// the ruled box of a table).
bool freeRow(const ReportGrid& g, int left, int right, int row)
{
    for (int c = left; c <= right; ++c) {
        if (g.mergeAt(c, row) || !g.displayText(c, row).isEmpty()) return false;
        if (g.cell(c, row).edges[EdgeTop - 1].weight > 0) return false;
        if (row > 1 && g.cell(c, row - 1).edges[EdgeBottom - 1].weight > 0) return false;
    }
    return true;
}

// A value of a table keeps its own lines when they fit its cell in a size down to this share
// of the cell's; in a smaller size still it is broken into more lines.
constexpr double kLeastUnbrokenShare = 0.75;

// The largest size, in half points down to kLeastUnbrokenShare of the cell's, at which the
// text's own lines fit within room and height; 0 when none does.
double unbrokenSize(const QStringList& lines, const Cell& cell, double room, double height)
{
    for (double points = cell.fontSize; points >= cell.fontSize * kLeastUnbrokenShare && points >= kMinPoints;
         points -= 0.5) {
        const QFont font = cellFont(points, cell.bold);
        // One pixel spare, as a printer's hinting may draw a glyph a hair wider.
        if (lines.size() * QFontMetricsF(font, measuringDevice()).height() <= height &&
            widest(lines, font) <= room - 1)
            return points;
    }
    return 0;
}

}  // namespace

TextFit fitText(const ReportGrid& g, int column, int row)
{
    TextFit fit;
    const Block* m = g.mergeAt(column, row);
    const Block block = m ? *m : Block{column, row, column, row};
    fit.area = block;
    const Cell& cell = g.cell(block.left, block.top);
    const QString text = withLineFeeds(g.displayText(block.left, block.top));
    fit.points = cell.fontSize;
    fit.align = cell.align;
    if (text.isEmpty()) return fit;
    const double room = g.columnLeft(block.right + 1) - g.columnLeft(block.left) - 2 * kTextPadding;
    const auto height = [&](const Block& b) { return g.rowTop(b.bottom + 1) - g.rowTop(b.top) - 2.0; };

    if (!cell.wrap) {
        fit.lines = text.split(u'\n');
    } else {
        QFont font = cellFont(fit.points, cell.bold);
        // The largest room the text may take: its block and the empty rows below.
        Block largest = block;
        while (largest.bottom < g.rows() && largest.bottom - block.bottom < kMaxGrowRows &&
               freeRow(g, block.left, block.right, largest.bottom + 1))
            ++largest.bottom;
        // A cell one column wide holds one value of a table (a name, a number, a heading):
        // a slightly smaller size reads better than the value broken in two.
        if (const double unbroken = block.width() == 1 ? unbrokenSize(text.split(u'\n'), cell, room, height(largest)) : 0) {
            fit.points = unbroken;
            fit.lines = text.split(u'\n');
            const double pitch = QFontMetricsF(cellFont(unbroken, cell.bold), measuringDevice()).height();
            while (fit.lines.size() * pitch > height(fit.area)) ++fit.area.bottom;
            fit.topAligned = fit.lines.size() > 1;
            return fit;
        }
        // More lines than the smallest size shows in the largest room are never wanted:
        // breaking stops there.
        const qsizetype most =
            qsizetype(height(largest) / QFontMetricsF(cellFont(kMinPoints, cell.bold), measuringDevice()).height()) + 2;
        fit.lines = breakLines(text, font, room, most);
        const auto need = [&] { return fit.lines.size() * QFontMetricsF(font, measuringDevice()).height(); };
        // First the empty rows below, then a smaller font.
        while (need() > height(fit.area) && fit.area.bottom < g.rows() &&
               fit.area.bottom - block.bottom < kMaxGrowRows && freeRow(g, block.left, block.right, fit.area.bottom + 1))
            ++fit.area.bottom;
        if (need() <= height(block)) fit.area = block;
        while (need() > height(fit.area) && fit.points > kMinPoints) {
            fit.points = std::max(kMinPoints, fit.points - 0.5);
            font.setPointSizeF(fit.points);
            fit.lines = breakLines(text, font, room, most);
        }
        // Too long even at the smallest size: the lines its area holds, the last ending in
        // "…", and nothing drawn over the cells below.
        const QFontMetricsF m(font, measuringDevice());
        const qsizetype held = std::max<qsizetype>(1, qsizetype(height(fit.area) / m.height()));
        if (fit.lines.size() > held) {
            fit.lines = fit.lines.mid(0, held);
            QString last = fit.lines.last();
            while (!last.isEmpty() && m.horizontalAdvance(last + QStringLiteral("…")) > room) {
                last.chop(last.size() >= 2 && last.back().isLowSurrogate() ? 2 : 1);
            }
            fit.lines.last() = last + QStringLiteral("…");
        }
        fit.topAligned = fit.lines.size() > 1;
    }
    // A centred text that cannot fit starts at the cell's left edge, so its start shows.
    if (fit.align == AlignCentre && widest(fit.lines, cellFont(fit.points, cell.bold)) > room + 0.01)
        fit.align = AlignLeft;
    return fit;
}

int wholeTextWidth(const ReportGrid& g, int column, int row)
{
    const QString text = withLineFeeds(g.displayText(column, row));
    if (text.isEmpty()) return 0;
    const Cell& cell = g.cell(column, row);
    // One pixel over the measure, as a printer's hinting may draw a glyph a hair wider.
    return int(std::ceil(widest(text.split(u'\n'), cellFont(cell.fontSize, cell.bold)) + 2 * kTextPadding)) + 1;
}

void keepTextsWhole(ReportGrid& g, ColumnWidths widths)
{
    const int most = std::min(kMaxExtent, int(layoutPages(g).printable.width()));
    // The cells that show a text, each by its block's first cell.
    std::vector<std::pair<Block, int>> texts;   // block, the width its text takes
    for (int r = 1; r <= g.rows(); ++r)
        for (int c = 1; c <= g.columns(); ++c) {
            const Block* m = g.mergeAt(c, r);
            if (m && (m->left != c || m->top != r)) continue;
            if (const int need = wholeTextWidth(g, c, r)) texts.push_back({m ? *m : Block{c, r, c, r}, need});
        }
    for (const auto& [b, need] : texts)
        if (widths == ColumnWidths::Grow && b.width() == 1 && need > g.columnWidth(b.left))
            g.op46_columnWidth(b.left, std::max(g.columnWidth(b.left), std::min(need, most)));
    for (const auto& [b, need] : texts)
        if (need > g.columnLeft(b.right + 1) - g.columnLeft(b.left)) g.setWrap(b.left, b.top, true);
}

namespace {

void drawText(QPainter& p, const ReportGrid& g, const Cell& cell, const TextFit& fit, double fontScale)
{
    QFont font = cellFont(fit.points * fontScale, cell.bold);
    p.setFont(font);
    p.setPen(bgr(cell.colour));
    const QRectF rect = blockRect(g, fit.area).adjusted(kTextPadding, 0, -kTextPadding, 0);
    // A wrapping text's lines were fitted at 96 dpi; a device whose hinting makes them a
    // hair wider must not cut their last character.
    const int h = int(horizontal(fit.align)) | (cell.wrap ? int(Qt::TextDontClip) : 0);
    if (!fit.topAligned) {
        p.drawText(rect, h | Qt::AlignVCenter, fit.lines.join(u'\n'));
        return;
    }
    const double pitch = QFontMetricsF(cellFont(fit.points, cell.bold), measuringDevice()).height();
    double y = rect.top() + 1;
    for (const QString& line : fit.lines) {
        p.drawText(QRectF(rect.left(), y, rect.width(), pitch), h | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += pitch;
    }
}

}  // namespace

void paintCells(QPainter& p, const ReportGrid& g, const Block& wanted, const PaintStyle& style)
{
    if (g.columns() == 0 || g.rows() == 0) return;
    const Block b{std::max(wanted.left, 1), std::max(wanted.top, 1), std::min(wanted.right, g.columns()),
                  std::min(wanted.bottom, g.rows())};
    if (b.left > b.right || b.top > b.bottom) return;

    // Fonts are sized in points of the grid's 96-dpi pixels, whatever the device's
    // resolution: the painter's transform carries them to the device like the cells.
    const int dpi = p.device() ? p.device()->logicalDpiY() : 96;
    const double fontScale = 96.0 / (dpi > 0 ? dpi : 96);
    p.save();


    // Texts: a merged cell is drawn once, from its first cell, over its whole block; a
    // wrapping text may reach down into empty rows, so its cell may lie above the block.
    struct Shown {
        const Cell* cell;
        TextFit fit;
    };
    std::vector<Shown> texts;
    for (int r = std::max(1, b.top - kMaxGrowRows); r <= b.bottom; ++r)
        for (int c = b.left; c <= b.right; ++c) {
            const Block* m = g.mergeAt(c, r);
            if (m) {
                if (c != std::max(m->left, b.left) || r != std::max(m->top, std::max(b.top - kMaxGrowRows, 1))) continue;
            }
            const Block area = m ? *m : Block{c, r, c, r};
            if (!area.intersects(b) && !g.cell(area.left, area.top).wrap) continue;
            if (g.displayText(area.left, area.top).isEmpty()) continue;
            TextFit fit = fitText(g, area.left, area.top);
            if (fit.area.intersects(b)) texts.push_back({&g.cell(area.left, area.top), std::move(fit)});
        }

    if (style.gridLines) {
        // The screen's lines between cells, except across the rows a text has grown into.
        const auto grownOver = [&](int c, int r) {
            for (const Shown& t : texts)
                if (t.fit.area.bottom > r && t.fit.area.top <= r && c >= t.fit.area.left && c <= t.fit.area.right)
                    return true;
            return false;
        };
        QPen pen(style.gridLineColour);
        pen.setCosmetic(true);
        p.setPen(pen);
        for (int r = b.top; r <= b.bottom; ++r)
            for (int c = b.left; c <= b.right; ++c) {
                const Block* m = g.mergeAt(c, r);
                const double x1 = g.columnLeft(c + 1), y1 = g.rowTop(r + 1);
                if (!m || c == m->right) p.drawLine(QPointF(x1, g.rowTop(r)), QPointF(x1, y1));
                if ((!m || r == m->bottom) && !grownOver(c, r)) p.drawLine(QPointF(g.columnLeft(c), y1), QPointF(x1, y1));
            }
    }

    for (const Shown& t : texts) drawText(p, g, *t.cell, t.fit, fontScale);

    // Borders: every side a cell has, except the sides inside a merged block.
    for (int r = b.top; r <= b.bottom; ++r)
        for (int c = b.left; c <= b.right; ++c) {
            const Cell& cell = g.cell(c, r);
            bool any = false;
            for (const BorderLine& e : cell.edges) any = any || e.weight > 0;
            if (!any) continue;
            const Block* m = g.mergeAt(c, r);
            const double x0 = g.columnLeft(c), x1 = g.columnLeft(c + 1), y0 = g.rowTop(r), y1 = g.rowTop(r + 1);
            const bool outer[4] = {!m || c == m->left, !m || r == m->top, !m || c == m->right, !m || r == m->bottom};
            const QLineF sides[4] = {QLineF(x0, y0, x0, y1), QLineF(x0, y0, x1, y0), QLineF(x1, y0, x1, y1),
                                     QLineF(x0, y1, x1, y1)};
            for (std::size_t s = 0; s < 4; ++s) {
                const BorderLine& e = cell.edges[s];
                if (e.weight <= 0 || !outer[s]) continue;
                QPen pen(bgr(e.colour));
                pen.setWidthF(penWidth(e.weight));
                pen.setCapStyle(Qt::SquareCap);
                p.setPen(pen);
                p.drawLine(sides[s]);
            }
        }
    p.restore();
}

QPageSize::PageSizeId pageSizeId(Paper p)
{
    switch (p) {
    case Paper::A3: return QPageSize::A3;
    case Paper::A5: return QPageSize::A5;
    case Paper::B5: return QPageSize::JisB5;
    case Paper::Letter: return QPageSize::Letter;
    case Paper::Legal: return QPageSize::Legal;
    case Paper::A4: break;
    }
    return QPageSize::A4;
}

std::optional<Paper> paperOf(QPageSize::PageSizeId id)
{
    for (const PaperInfo& i : kPapers)
        if (pageSizeId(i.paper) == id) return i.paper;
    return std::nullopt;
}

QPageLayout pageLayoutOf(const PageSetup& page)
{
    const auto& m = page.margins;
    QPageLayout layout(QPageSize(pageSizeId(page.paper)), page.portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(m[0] / 10.0, m[1] / 10.0, m[2] / 10.0, m[3] / 10.0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

PageSetup pageSetupOf(const QPageLayout& layout, const PageSetup& current)
{
    PageSetup page = current;
    page.portrait = layout.orientation() == QPageLayout::Portrait;
    if (const auto paper = paperOf(layout.pageSize().id())) page.paper = *paper;
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    const auto tenths = [](double mm) { return std::clamp(int(std::lround(mm * 10)), 0, kMaxMargin); };
    page.margins = {tenths(m.left()), tenths(m.top()), tenths(m.right()), tenths(m.bottom())};
    return page;
}

namespace {

// What of the report reaches the paper, cell by cell: the cells a text other than blanks
// is drawn over (its merged block, or the rows a wrapping text grows into) and the cells
// with a border.
class Ink {
public:
    explicit Ink(const ReportGrid& g) : columns_(g.columns()), cells_(std::size_t(g.columns()) * std::size_t(g.rows()), false)
    {
        for (int r = 1; r <= g.rows(); ++r)
            for (int c = 1; c <= g.columns(); ++c) {
                const Cell& cell = g.cell(c, r);
                if (std::any_of(cell.edges.begin(), cell.edges.end(), [](const BorderLine& e) { return e.weight > 0; }))
                    mark({c, r, c, r});
                const Block* m = g.mergeAt(c, r);
                if (m && (m->left != c || m->top != r)) continue;
                if (g.displayText(c, r).trimmed().isEmpty()) continue;   // blanks show nothing
                if (cell.wrap)
                    mark(fitText(g, c, r).area);
                else
                    mark(m ? *m : Block{c, r, c, r});
            }
    }
    bool at(int c, int r) const { return cells_[index(c, r)]; }
    bool any(const Block& b) const
    {
        for (int r = b.top; r <= b.bottom; ++r)
            for (int c = b.left; c <= b.right; ++c)
                if (at(c, r)) return true;
        return false;
    }

private:
    std::size_t index(int c, int r) const { return std::size_t(r - 1) * std::size_t(columns_) + std::size_t(c - 1); }
    void mark(const Block& b)
    {
        for (int r = b.top; r <= b.bottom; ++r)
            for (int c = b.left; c <= b.right; ++c) cells_[index(c, r)] = true;
    }
    int columns_;
    std::vector<bool> cells_;
};

}  // namespace

PageLayout layoutPages(const ReportGrid& g)
{
    PageLayout l;
    const PageSetup& page = g.page();
    const PaperInfo& paper = paperInfo(page.paper);
    const double w = (page.portrait ? paper.widthMm : paper.heightMm) * kPixelsPerMm;
    const double h = (page.portrait ? paper.heightMm : paper.widthMm) * kPixelsPerMm;
    l.paperWidth = w;
    l.paperHeight = h;
    const auto mm = [](int tenths) { return tenths / 10.0 * kPixelsPerMm; };
    QRectF printable(mm(page.margins[0]), mm(page.margins[1]), w - mm(page.margins[0]) - mm(page.margins[2]),
                     h - mm(page.margins[1]) - mm(page.margins[3]));
    // Margins that leave no room are not honoured: the whole paper is used instead.
    if (printable.width() < w / 4 || printable.height() < h / 4) printable = QRectF(0, 0, w, h);
    l.printable = printable;
    if (g.columns() == 0 || g.rows() == 0) return l;

    // The report reaches as far as its ink: empty rows and columns after the last text or
    // border are not printed, so they never make a page of their own.
    const Ink ink(g);
    int lastRow = 0, lastColumn = 0;
    for (int r = 1; r <= g.rows(); ++r)
        for (int c = 1; c <= g.columns(); ++c)
            if (ink.at(c, r)) {
                lastRow = r;
                lastColumn = std::max(lastColumn, c);
            }
    if (lastRow == 0) {
        // Nothing to print: one empty page, as asked.
        l.pages.push_back({1, 1, 1, 1});
        return l;
    }
    // Fitted to the page's width, the columns that print fill it; empty ones after them do
    // not make the report smaller.
    const double used = g.columnLeft(lastColumn + 1) - g.columnLeft(1);
    if (page.fitToWidth && used > printable.width()) l.scale = printable.width() / used;

    // A page break never falls inside a merged cell, nor inside the rows a wrapping text
    // takes below its cell.
    std::vector<bool> joinedColumns(std::size_t(g.columns()) + 2, false), joinedRows(std::size_t(g.rows()) + 2, false);
    const auto keepTogether = [&](const Block& b) {
        for (int c = b.left; c < b.right; ++c) joinedColumns[std::size_t(c)] = true;
        for (int r = b.top; r < b.bottom; ++r) joinedRows[std::size_t(r)] = true;
    };
    for (const Block& m : g.merges()) keepTogether(m);
    for (int r = 1; r <= g.rows(); ++r)
        for (int c = 1; c <= g.columns(); ++c) {
            const Cell& cell = g.cell(c, r);
            if (!cell.wrap || (cell.text.isEmpty() && cell.script.isEmpty())) continue;
            const Block* m = g.mergeAt(c, r);
            if (m && (m->left != c || m->top != r)) continue;
            keepTogether(fitText(g, c, r).area);
        }
    // The report's last line closes the line before it (the date under the signatures):
    // it never stands on a page alone, parted from that line by a break in the empty rows
    // between them.
    int lineTop = lastRow;
    while (lineTop > 1 && joinedRows[std::size_t(lineTop - 1)]) --lineTop;
    int before = lineTop - 1;
    const auto rowInked = [&](int r) {
        for (int c = 1; c <= lastColumn; ++c)
            if (ink.at(c, r)) return true;
        return false;
    };
    while (before >= 1 && !rowInked(before)) --before;
    if (before >= 1)
        for (int r = before; r < lineTop; ++r) joinedRows[std::size_t(r)] = true;

    const auto across =
        runs(lastColumn, printable.width(), l.scale, [&](int c) { return g.columnWidth(c); }, joinedColumns);
    const auto down = runs(lastRow, printable.height(), l.scale, [&](int r) { return g.rowHeight(r); }, joinedRows);
    // A page without a text or a border is not printed.
    for (const auto& [left, right] : across)
        for (const auto& [top, bottom] : down)
            if (const Block b{left, top, right, bottom}; ink.any(b)) l.pages.push_back(b);
    return l;
}

int renderPages(QPagedPaintDevice& device, const ReportGrid& g)
{
    std::vector<int> every(layoutPages(g).pages.size());
    std::iota(every.begin(), every.end(), 1);
    return renderPages(device, g, every);
}

int renderPages(QPagedPaintDevice& device, const ReportGrid& g, const std::vector<int>& sequence)
{
    device.setPageLayout(pageLayoutOf(g.page()));
    const PageLayout layout = layoutPages(g);
    QPainter p;
    if (!p.begin(&device)) return 0;
    const double k = p.device()->logicalDpiX() / 96.0;
    int painted = 0;
    for (const int number : sequence) {
        if (number < 1 || number > int(layout.pages.size())) continue;
        const Block& b = layout.pages[std::size_t(number - 1)];
        if (painted > 0 && !device.newPage()) break;
        p.save();
        p.scale(k, k);
        p.translate(layout.printable.topLeft());
        p.scale(layout.scale, layout.scale);
        const QRectF area = blockRect(g, b);
        p.translate(-area.topLeft());
        p.setClipRect(area.adjusted(-2, -2, 2, 2));
        paintCells(p, g, b);
        p.restore();
        ++painted;
    }
    p.end();
    return std::max(painted, 1);
}

QString writePdf(const ReportGrid& grid, const QString& path, const QString& title)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter w(&pdf);
        w.setCreator(QStringLiteral("Talvenor"));
        w.setTitle(title.isEmpty() ? reportTitle(grid) : title);
        if (renderPages(w, grid) == 0) return QStringLiteral("无法生成PDF");
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return systemErrorTextOf(f.errorString(), QStringLiteral("不能建立文件"));
    const QByteArray bytes = withIdeographTextLayer(pdf.data());
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return systemErrorTextOf(f.errorString(), QStringLiteral("不能写完文件(磁盘可能已满)"));
    }
    if (!f.commit()) return systemErrorTextOf(f.errorString(), QStringLiteral("不能写完文件(磁盘可能已满)"));
    return QString();
}

QString reportTitle(const ReportGrid& g)
{
    for (int r = 1; r <= g.rows(); ++r)
        for (int c = 1; c <= g.columns(); ++c) {
            const QString t = g.displayText(c, r).simplified();
            if (!t.isEmpty()) return t;
        }
    return QStringLiteral("Talvenor");
}

}  // namespace talvenor::report
