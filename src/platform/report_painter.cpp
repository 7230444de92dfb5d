#include "platform/report_painter.h"

#include "platform/system_error.h"

#include "platform/twips.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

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

// Splits lines 1..count, of the given extents, into runs that fit within room each
// (a line wider than the room has a run of its own).
std::vector<std::pair<int, int>> runs(int count, double room, double scale, const std::function<int(int)>& extent)
{
    std::vector<std::pair<int, int>> out;
    int i = 1;
    while (i <= count) {
        const int first = i;
        double used = 0;
        while (i <= count && (i == first || (used + extent(i)) * scale <= room + 0.01)) {
            used += extent(i);
            ++i;
        }
        out.emplace_back(first, i - 1);
    }
    return out;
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

    if (style.gridLines) {
        QPen pen(style.gridLineColour);
        pen.setCosmetic(true);
        p.setPen(pen);
        for (int r = b.top; r <= b.bottom; ++r)
            for (int c = b.left; c <= b.right; ++c) {
                const Block* m = g.mergeAt(c, r);
                const double x1 = g.columnLeft(c + 1), y1 = g.rowTop(r + 1);
                if (!m || c == m->right) p.drawLine(QPointF(x1, g.rowTop(r)), QPointF(x1, y1));
                if (!m || r == m->bottom) p.drawLine(QPointF(g.columnLeft(c), y1), QPointF(x1, y1));
            }
    }

    // Texts: a merged cell is drawn once, from its first cell, over its whole block.
    QFont font(QString::fromUtf8(kDefaultFontFamily));
    for (int r = b.top; r <= b.bottom; ++r)
        for (int c = b.left; c <= b.right; ++c) {
            const Block* m = g.mergeAt(c, r);
            Block area{c, r, c, r};
            if (m) {
                if (c != std::max(m->left, b.left) || r != std::max(m->top, b.top)) continue;
                area = *m;
            }
            const QString text = g.displayText(area.left, area.top);
            if (text.isEmpty()) continue;
            const Cell& cell = g.cell(area.left, area.top);
            font.setPointSizeF(cell.fontSize * fontScale);
            font.setBold(cell.bold);
            p.setFont(font);
            p.setPen(bgr(cell.colour));
            const QRectF rect = blockRect(g, area).adjusted(kTextPadding, 0, -kTextPadding, 0);
            QString shown = text;
            shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
            p.drawText(rect, int(horizontal(cell.align) | Qt::AlignVCenter), shown);
        }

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
    if (page.fitToWidth && g.totalWidth() > printable.width()) l.scale = printable.width() / g.totalWidth();
    const auto across = runs(g.columns(), printable.width(), l.scale, [&](int c) { return g.columnWidth(c); });
    const auto down = runs(g.rows(), printable.height(), l.scale, [&](int r) { return g.rowHeight(r); });
    for (const auto& [left, right] : across)
        for (const auto& [top, bottom] : down) l.pages.push_back({left, top, right, bottom});
    return l;
}

int renderPages(QPagedPaintDevice& device, const ReportGrid& g)
{
    const PageSetup& page = g.page();
    device.setPageLayout(QPageLayout(QPageSize(pageSizeId(page.paper)),
                                     page.portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    const PageLayout layout = layoutPages(g);
    QPainter p;
    if (!p.begin(&device)) return 0;
    const double k = p.device()->logicalDpiX() / 96.0;
    int painted = 0;
    for (const Block& b : layout.pages) {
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
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return systemErrorTextOf(f.errorString(), QStringLiteral("不能建立文件"));
    {
        QPdfWriter w(&f);
        w.setCreator(QStringLiteral("Talvenor"));
        if (!title.isEmpty()) w.setTitle(title);
        if (renderPages(w, grid) == 0) {
            f.cancelWriting();
            return QStringLiteral("无法生成PDF");
        }
    }
    if (!f.commit()) return systemErrorTextOf(f.errorString(), QStringLiteral("不能写完文件(磁盘可能已满)"));
    return QString();
}

}  // namespace talvenor::report
