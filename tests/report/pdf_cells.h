#pragma once
// A report printed to PDF read back as a reader's tool places its words (pdftotext -bbox):
// every word must lie inside the cell it starts in, across and down (down to the empty rows
// a wrapping text takes), and on the page, and the words of a cell must make its whole text. A text cut by its cell still stands whole in the PDF's text
// layer, so only the words' boxes show what the paper shows.
#include "platform/report_painter.h"
#include "program_output.h"

#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <vector>

namespace talvenor::testing {

struct PdfWord {
    QString text;
    QRectF box;   // points, from the page's top left
};

// The words of the PDF's first page and the page's size in points.
inline std::vector<PdfWord> pdfFirstPageWords(const QString& pdf, QSizeF* page = nullptr)
{
    const QString html =
        QString::fromUtf8(programOutput(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", pdf, "-"}));
    static const QRegularExpression pageTag(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)</word>"));
    if (page) {
        const QRegularExpressionMatch m = pageTag.match(html);
        *page = m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    }
    std::vector<PdfWord> words;
    for (auto it = wordTag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        QString text = m.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&#39;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.push_back({text,
                         QRectF(QPointF(x0, y0), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// What the first page of a report's PDF shows wrongly: each word that leaves the cell it
// starts in (its merged block) or the page, and each cell whose words do not make its whole
// text. Empty when every text of the page is whole.
inline QStringList textsNotWholeOnPaper(const report::ReportGrid& g, const QString& pdf)
{
    QSizeF paper;
    const std::vector<PdfWord> words = pdfFirstPageWords(pdf, &paper);
    const report::PageLayout l = report::layoutPages(g);
    QStringList faults;
    if (l.pages.empty() || paper.isEmpty()) return {QStringLiteral("no page")};
    const report::Block page = l.pages.front();
    constexpr double kPoint = 72.0 / 96.0;
    // Grid pixels on the page in points, as the painter places the page's first cell.
    const auto x = [&](int c) {
        return (l.printable.left() + (g.columnLeft(c) - g.columnLeft(page.left)) * l.scale) * kPoint;
    };
    const auto y = [&](int r) { return (l.printable.top() + (g.rowTop(r) - g.rowTop(page.top)) * l.scale) * kPoint; };
    const auto cellBlock = [&](int c, int r) {
        const report::Block* m = g.mergeAt(c, r);
        return m ? *m : report::Block{c, r, c, r};
    };
    // A wrapping text may take the empty rows below its cell: they are its cell's on paper.
    std::map<std::pair<int, int>, report::Block> grownOver;   // cell → the block whose text covers it
    std::map<std::pair<int, int>, int> lastRow;               // first cell → the last row its text takes
    for (int r = page.top; r <= page.bottom; ++r)
        for (int c = page.left; c <= page.right; ++c) {
            const report::Block b = cellBlock(c, r);
            if (b.left != c || b.top != r) continue;
            const report::Block area = report::fitText(g, c, r).area;
            lastRow[{c, r}] = area.bottom;
            for (int below = b.bottom + 1; below <= area.bottom; ++below)
                for (int across = area.left; across <= area.right; ++across) grownOver[{across, below}] = b;
        }
    const auto blockOf = [&](int c, int r) {
        const auto it = grownOver.find({c, r});
        return it != grownOver.end() ? it->second : cellBlock(c, r);
    };
    const auto name = [](const report::Block& b) { return QStringLiteral("(%1,%2)").arg(b.left).arg(b.top); };
    constexpr double kSlack = 0.5;   // points: a glyph's box may touch its cell's line
    std::map<std::pair<int, int>, QString> shown;   // first cell → the words that start in it
    for (const PdfWord& w : words) {
        if (w.box.left() < -kSlack || w.box.top() < -kSlack || w.box.right() > paper.width() + kSlack ||
            w.box.bottom() > paper.height() + kSlack)
            faults << QStringLiteral("\"%1\" leaves the page").arg(w.text);
        int c = page.left, r = page.top;
        while (c < page.right && x(c + 1) <= w.box.left() + kSlack) ++c;
        while (r < page.bottom && y(r + 1) <= w.box.center().y()) ++r;
        const report::Block b = blockOf(c, r);
        if (w.box.left() < x(b.left) - kSlack || w.box.right() > x(b.right + 1) + kSlack)
            faults << QStringLiteral("\"%1\" leaves cell %2: %3 to %4 in %5 to %6")
                          .arg(w.text, name(b))
                          .arg(w.box.left())
                          .arg(w.box.right())
                          .arg(x(b.left))
                          .arg(x(b.right + 1));
        const int bottom = std::max(b.bottom, lastRow[{b.left, b.top}]);
        if (w.box.top() < y(b.top) - kSlack || w.box.bottom() > y(bottom + 1) + kSlack)
            faults << QStringLiteral("\"%1\" leaves cell %2: %3 to %4 down in %5 to %6")
                          .arg(w.text, name(b))
                          .arg(w.box.top())
                          .arg(w.box.bottom())
                          .arg(y(b.top))
                          .arg(y(bottom + 1));
        shown[{b.left, b.top}] += w.text;
    }
    const auto bare = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (int r = page.top; r <= page.bottom; ++r)
        for (int c = page.left; c <= page.right; ++c) {
            const report::Block b = cellBlock(c, r);
            if (b.left != c || b.top != r || grownOver.count({c, r})) continue;
            const QString wanted = bare(g.displayText(c, r)), got = bare(shown[{c, r}]);
            if (wanted != got) faults << QStringLiteral("cell %1 shows \"%2\" for \"%3\"").arg(name(b), got, wanted);
        }
    return faults;
}

// The same of the report printed to a PDF of its own; the reason when it cannot be written.
inline QStringList textsNotWholeWhenPrinted(const report::ReportGrid& g)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    if (const QString failed = report::writePdf(g, pdf); !failed.isEmpty()) return {failed};
    return textsNotWholeOnPaper(g, pdf);
}

}  // namespace talvenor::testing
