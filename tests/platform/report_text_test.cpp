// How the painter fits a cell's text: a wrapping text breaks into lines, grows into the
// empty, unruled rows below its cell and then takes a smaller font, so that every character is
// drawn; a centred text too wide for its cell starts at the cell's left edge.
#include "platform/report_painter.h"

#include <QImage>
#include <QPainter>

#include <tuple>

#include <gtest/gtest.h>

namespace talvenor::report {
namespace {

// Ten columns of 60 pixels (the width of the formula report's remarks), rows 30 high;
// the text in the merged cell of columns 1 to 10 of row 2, one empty row below it and a
// signature in the row after that.
ReportGrid remarksGrid(const QString& text, int size = 14)
{
    ReportGrid g;
    g.op114_newReport(10, 6);
    for (int c = 1; c <= 10; ++c) g.op46_columnWidth(c, 60);
    for (int r = 1; r <= 6; ++r) g.op47_rowHeight(r, 30);
    g.op24_merge(1, 2, 10, 2);
    g.op32_fontSize(1, 2, size);
    g.op87_text(1, 2, text);
    g.setWrap(1, 2, true);
    g.op87_text(8, 4, QStringLiteral("制 表:"));
    return g;
}

QString repeated(const char* piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i) s += QString::fromUtf8(piece);
    return s;
}

TEST(ReportText, AWrappingTextKeepsEveryCharacterInItsLines)
{
    struct Case {
        const char* what;
        QString text;
        int lines;         // at least
        int grownRows;     // rows taken below the cell
        bool smaller;      // in a smaller font
        bool top;
    };
    const QString eighty = repeated("配方备注文字", 13) + QStringLiteral("最后两字");   // 82 characters
    const Case cases[] = {
        {"short", QStringLiteral("短备注"), 1, 0, false, false},
        {"two cell widths", repeated("氯", 40), 2, 1, false, true},
        {"eighty characters", eighty.left(80), 2, 1, false, true},
        {"a line break", QStringLiteral("第一行\r\n第二行"), 2, 1, false, true},
        {"two long lines", repeated("甲", 39) + "\r\n" + repeated("乙", 39), 2, 1, true, true},
        {"latin without blanks", repeated("O0", 60), 2, 1, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ReportGrid g = remarksGrid(k.text);
        const TextFit fit = fitText(g, 1, 2);
        EXPECT_GE(fit.lines.size(), k.lines);
        QString back = fit.lines.join(QString());
        QString wanted = k.text;
        wanted.remove(u'\r').remove(u'\n');
        EXPECT_EQ(back, wanted);
        EXPECT_EQ(fit.area, (Block{1, 2, 10, 2 + k.grownRows}));
        EXPECT_EQ(fit.points < 14, k.smaller) << fit.points;
        EXPECT_EQ(fit.topAligned, k.top);
    }
}

TEST(ReportText, AWrappingTextUsesOnlyEmptyRowsBelowAndShrinksInstead)
{
    const QString text = repeated("氯", 40);
    ReportGrid g = remarksGrid(text);
    g.op87_text(7, 3, QStringLiteral("签名"));   // the row below is taken
    const TextFit fit = fitText(g, 1, 2);
    EXPECT_EQ(fit.area, (Block{1, 2, 10, 2}));
    EXPECT_LT(fit.points, 14);
    EXPECT_EQ(fit.lines.join(QString()), text);

    // A merged cell below counts as taken too; an unmarked cell neither wraps nor grows.
    ReportGrid merged = remarksGrid(text);
    merged.op24_merge(3, 3, 4, 3);
    EXPECT_EQ(fitText(merged, 1, 2).area, (Block{1, 2, 10, 2}));
    // A rule between the rows parts them: the text stays inside its ruled box.
    for (const auto& [column, row, edge] : {std::tuple{5, 2, EdgeBottom}, std::tuple{10, 3, EdgeTop}}) {
        ReportGrid ruled = remarksGrid(text);
        ruled.op61_border(column, row, edge, 1, 0);
        const TextFit inside = fitText(ruled, 1, 2);
        EXPECT_EQ(inside.area, (Block{1, 2, 10, 2})) << column << "," << row;
        EXPECT_EQ(inside.lines.join(QString()), text);
    }
    ReportGrid plain = remarksGrid(text);
    plain.setWrap(1, 2, false);
    EXPECT_EQ(fitText(plain, 1, 2).lines, QStringList{text});
    EXPECT_EQ(fitText(plain, 1, 2).points, 14);
}

// A value of a table (a cell one column wide) a little wider than its column keeps its one
// line in a slightly smaller size; one far wider is broken into lines; a text across
// several columns (a remark) is broken into lines in its own size first.
TEST(ReportText, ATableValueTakesASmallerSizeBeforeItIsBroken)
{
    const struct {
        const char* what;
        int width, height;   // the cell's column and row
        int columns;         // the text's block
        QString text;
        int lines;
        bool smaller;
    } cases[] = {
        {"a heading a hair wider", 68, 40, 1, QStringLiteral("化验单号"), 1, true},
        {"a lab number a little wider", 68, 30, 1, QStringLiteral("HY-202212"), 1, true},
        {"a heading that fits", 70, 40, 1, QStringLiteral("存放"), 1, false},
        {"a name twice as wide", 67, 30, 1, QStringLiteral("磷酸二氢钾(农用)"), 2, true},
        {"the same text across two columns", 40, 40, 2, QStringLiteral("化验单号啊"), 2, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ReportGrid g;
        g.op114_newReport(3, 3);
        for (int c = 1; c <= 3; ++c) g.op46_columnWidth(c, k.width);
        for (int r = 1; r <= 3; ++r) g.op47_rowHeight(r, k.height);
        if (k.columns > 1) g.op24_merge(1, 1, k.columns, 1);
        g.op32_fontSize(1, 1, 12);
        g.op87_text(1, 1, k.text);
        g.op87_text(1, 2, QStringLiteral("下"));   // no row to grow into
        keepTextsWhole(g, ColumnWidths::Stay);
        EXPECT_EQ(g.columnWidth(1), k.width);
        const TextFit fit = fitText(g, 1, 1);
        EXPECT_EQ(fit.lines.size(), k.lines) << fit.lines.join(u'|').toStdString();
        EXPECT_EQ(fit.lines.join(QString()), k.text);
        EXPECT_EQ(fit.points < 12, k.smaller) << fit.points;
        EXPECT_GE(fit.points, 6);
        EXPECT_EQ(fit.area, (Block{1, 1, k.columns, 1}));
    }
}

// A text that no size fits into its cell and the empty row below (a remark of thousands of
// characters) shows the lines that room holds, the last ending in "…", and draws nothing
// over the signature below.
TEST(ReportText, ATextTooLongForAnySizeShowsWhatItsRoomHoldsEndingInAnEllipsis)
{
    for (const QString& text : {repeated("配方备注文字", 800), repeated("O0", 3000), repeated("甲\r\n", 200)}) {
        SCOPED_TRACE(text.left(6).toStdString());
        const ReportGrid g = remarksGrid(text);
        const TextFit fit = fitText(g, 1, 2);
        EXPECT_EQ(fit.area, (Block{1, 2, 10, 3}));
        ASSERT_FALSE(fit.lines.isEmpty());
        EXPECT_EQ(fit.points, 4);
        // Measured as the painter measures, at the grid's 96 dpi.
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        QFont at(QString::fromUtf8(kDefaultFontFamily));
        at.setPointSizeF(fit.points);
        EXPECT_LE(fit.lines.size() * QFontMetricsF(at, &image).height(), g.rowTop(4) - g.rowTop(2) - 2.0);
        EXPECT_TRUE(fit.lines.last().endsWith(QStringLiteral("…")));
        QString shown = fit.lines.join(QString());
        shown.chop(1);
        QString whole = text;
        whole.remove(u'\r').remove(u'\n');
        EXPECT_TRUE(whole.startsWith(shown));
    }
}

TEST(ReportText, ACentredTextTooWideStartsAtTheLeftEdge)
{
    ReportGrid g;
    g.op114_newReport(2, 1);
    g.op46_columnWidth(1, 80);
    g.op32_fontSize(1, 1, 12);
    g.op39_alignment(1, 1, AlignCentre);
    g.op87_text(1, 1, QStringLiteral("165-3 氯化钾"));
    EXPECT_EQ(fitText(g, 1, 1).align, AlignLeft);
    g.op87_text(1, 1, QStringLiteral("氯化钾"));
    EXPECT_EQ(fitText(g, 1, 1).align, AlignCentre);

    // On the picture the wide text begins right at the cell's left edge.
    g.op87_text(1, 1, QStringLiteral("165-3 氯化钾"));
    QImage img(160, 24, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        paintCells(p, g, {1, 1, 2, 1});
    }
    int firstInk = -1;
    for (int x = 0; x < 80 && firstInk < 0; ++x)
        for (int y = 0; y < 24; ++y)
            if (qGray(img.pixel(x, y)) < 128) {
                firstInk = x;
                break;
            }
    EXPECT_GE(firstInk, 2);
    EXPECT_LE(firstInk, 8);
}

}  // namespace
}  // namespace talvenor::report
