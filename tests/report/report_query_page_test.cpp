// The combined query's page report on the grid: its set-up, the titles and the two-row
// heading, the page rows as the window shows them, the page line, the borders, and a run
// that fails on the way and still ends its report.
#include "report/report_query_page.h"

#include "traced_report.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

using report::Block;
using report::kBlue;
using report::Op;

QueryPageCaptions samplePage()
{
    QueryPageCaptions p;
    p.title = QStringLiteral("金丰复合肥厂");
    p.queryTitle = QStringLiteral("综合查询(显示有化验项目）");
    // Sixteen texts in column order; the third holds a comma that the page report drops, and the
    // fifteenth is empty.
    p.rows[0] = {QStringLiteral("2022. 6.16"), QStringLiteral("202206"), QStringLiteral("氯基,复合肥"),
                 QStringLiteral("15.0"), QStringLiteral("15.0"), QStringLiteral("15.0"), QStringLiteral(" 2.0"),
                 QStringLiteral("45.0"), QStringLiteral(" 5.0"), QStringLiteral("15.0"), QStringLiteral("16.0"),
                 QStringLiteral("15.0"), QStringLiteral(" 2.5"), QStringLiteral("46.0"), QStringLiteral(""),
                 QStringLiteral(" 2.2")};
    // From the second row on, only these two columns get four blanks and the rest stay empty, so a
    // blank row prints "    " in some cells and "" in others.
    for (std::size_t i = 1; i < p.rows.size(); ++i) {
        p.rows[i][kColTouruzong] = QStringLiteral("    ");
        p.rows[i][kColHuayanzong] = QStringLiteral("    ");
    }
    p.page = QStringLiteral("2");
    p.pageCount = QStringLiteral("3");
    return p;
}

// Each print starts a fresh trace, and the grid stops recording when it returns. The result is
// nullopt when the layout ran to its end, and a value when a step failed.
class QueryPageReport : public testing::TracedReport {
protected:
    std::optional<int> print(const QueryPageCaptions& p)
    {
        return traced([&] { return layOutQueryPageReport(g, p); });
    }
};

TEST_F(QueryPageReport, SixteenColumnsByTwentyThreeRowsWithItsPageSetUp)
{
    g.op114_newReport(11, 29);   // a formula report stood in the grid before
    // Nullopt: every step of the layout succeeded, even though the grid already held another
    // report.
    EXPECT_EQ(print(samplePage()), std::nullopt);
    EXPECT_EQ(g.columns(), 16);
    EXPECT_EQ(g.rows(), 23);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().op, Op::BeginReport);
    EXPECT_EQ(trace.back().op, Op::EndReport);
    // Indexed by c - 1: column 1 is 90 wide and column 16 is 65.
    const int widths[] = {90, 80, 90, 55, 55, 55, 55, 55, 65, 55, 55, 55, 55, 55, 65, 65};
    for (int c = 1; c <= 16; ++c) EXPECT_EQ(g.columnWidth(c), widths[c - 1]) << c;
    // The two title rows are 40 high and the 21 rows under them are 25.
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(g.rowHeight(r), r <= 2 ? 40 : 25) << r;
    for (int c = 1; c <= 16; ++c)
        for (int r = 1; r <= 23; ++r) {
            // The first title is size 20 and the second is size 15, both bold; every other cell is
            // size 12 and not bold.
            EXPECT_EQ(g.cell(c, r).fontSize, r == 1 ? 20 : r == 2 ? 15 : 12) << c << "," << r;
            EXPECT_EQ(g.cell(c, r).bold, r <= 2) << c << "," << r;
        }
    // Landscape, fitted to the page width, with the margins in the order the array gives them.
    EXPECT_FALSE(g.page().portrait);
    EXPECT_TRUE(g.page().fitToWidth);
    EXPECT_EQ(g.page().margins, (std::array<int, 4>{170, 250, 100, 100}));
}

TEST_F(QueryPageReport, TitlesAndTheTwoRowHeading)
{
    print(samplePage());
    // Each title is one block merged across all 16 columns of its own row, centred, in colour 255.
    for (int r : {1, 2}) {
        ASSERT_NE(g.mergeAt(1, r), nullptr);
        EXPECT_EQ(*g.mergeAt(1, r), (Block{1, r, 16, r}));
        EXPECT_EQ(g.cell(1, r).colour, 255u);
        EXPECT_EQ(g.cell(1, r).align, report::AlignCentre);
    }
    EXPECT_EQ(text(1, 1), "金丰复合肥厂");
    EXPECT_EQ(text(1, 2), "综合查询(显示有化验项目）");

    // Single-column headings are merged down rows 3 and 4. The two group headings span six columns
    // of row 3 only, and the second one keeps its leading blank.
    const struct {
        Block block;
        const char* text;
    } headings[] = {{{1, 3, 1, 4}, "配方日期"}, {{2, 3, 2, 4}, "配方编号"},    {{3, 3, 3, 4}, "复混肥名称"},
                    {{4, 3, 9, 3}, "生产投入"}, {{10, 3, 15, 3}, " 化验结果"}, {{16, 3, 16, 4}, "升损率%"}};
    for (const auto& h : headings) {
        ASSERT_NE(g.mergeAt(h.block.left, 3), nullptr) << h.text;
        EXPECT_EQ(*g.mergeAt(h.block.left, 3), h.block) << h.text;
        EXPECT_EQ(text(h.block.left, 3), QString::fromUtf8(h.text));
        EXPECT_EQ(g.cell(h.block.left, 3).align, report::AlignCentre);
    }
    // Row 4 repeats the six names under each group: column 10 gives (10 - 4) % 6 = 0, which is
    // "N%", and column 15 gives 5.
    const QStringList row4 = {"N%", "P2O5%", "K2O%", "H2O%", "∑%", "有机质%"};
    for (int c = 4; c <= 15; ++c) {
        EXPECT_EQ(text(c, 4), row4[(c - 4) % 6]) << c;
        EXPECT_EQ(g.cell(c, 4).align, report::AlignCentre);
    }
}

TEST_F(QueryPageReport, PageRowsAsShownWithoutCommasAndThePageLine)
{
    print(samplePage());
    const QueryRowTexts first = samplePage().rows[0];
    for (int c = 1; c <= 16; ++c) {
        // Only the name column differs from the caption, because its comma is removed.
        const QString expected = c == 3 ? QStringLiteral("氯基复合肥") : first[std::size_t(c - 1)];
        EXPECT_EQ(text(c, 5), expected) << c;
    }
    EXPECT_EQ(text(8, 5), "45.0");
    EXPECT_EQ(text(16, 5), " 2.2");   // leading blanks stay
    // Blank rows print their blank captions with the same look.
    for (int r = 5; r <= 19; ++r)
        for (int c = 1; c <= 16; ++c) {
            EXPECT_EQ(g.cell(c, r).colour, kBlue) << c << "," << r;
            EXPECT_EQ(g.cell(c, r).align, report::AlignCentre) << c << "," << r;
        }
    EXPECT_EQ(text(8, 19), "    ");
    EXPECT_EQ(text(1, 19), "");

    // The page line sits in row 21, columns 10 to 14. The two numbers are centred in colour 255
    // and the fixed words are in colour 0; "第" is right-aligned and the last "页" left-aligned, so
    // the line reads as one piece.
    const struct {
        int column;
        const char* text;
        int align;
        unsigned colour;
    } line[] = {{10, "第", report::AlignRight, 0},    {11, "2", report::AlignCentre, 255},
                {12, "页  共", report::AlignCentre, 0}, {13, "3", report::AlignCentre, 255},
                {14, "页", report::AlignLeft, 0}};
    for (const auto& l : line) {
        EXPECT_EQ(text(l.column, 21), QString::fromUtf8(l.text));
        EXPECT_EQ(g.cell(l.column, 21).align, l.align) << l.column;
        EXPECT_EQ(g.cell(l.column, 21).colour, l.colour) << l.column;
    }
    // Rows 20, 22 and 23 are left empty.
    for (int c = 1; c <= 16; ++c)
        for (int r : {20, 22, 23}) EXPECT_EQ(text(c, r), "") << c << "," << r;
}

// A name longer than a cell holds (the query reads up to 32768 characters of one) prints its
// start ending in "…", and the rows after it are printed.
TEST_F(QueryPageReport, ANameLongerThanACellHoldsPrintsItsStartEndingInAnEllipsis)
{
    QueryPageCaptions p = samplePage();
    // One character over kMaxTextLength: the printed text keeps kMaxTextLength - 1 characters and
    // adds "…", so it ends at exactly the limit.
    p.rows[0][kColMingcheng] = QString(report::kMaxTextLength + 1, u'氯');
    p.rows[1][kColMingcheng] = QStringLiteral("硫基复合肥");
    // A long name in a row does not fail the run, unlike the over-long title in the last test.
    EXPECT_EQ(print(p), std::nullopt);
    EXPECT_EQ(text(3, 5), QString(report::kMaxTextLength - 1, u'氯') + u'…');
    EXPECT_EQ(text(3, 6), "硫基复合肥");
}

TEST_F(QueryPageReport, BordersFrameRowsThreeToNineteen)
{
    print(samplePage());
    using report::BorderLine;
    // BorderLine{1, 0} is a thin line and {2, 0} a thick one; the default has no line.
    const BorderLine none{}, thin{1, 0}, thick{2, 0};
    const auto edges = [&](int c, int r) { return g.cell(c, r).edges; };   // left, top, right, bottom
    // Inner cells are thin on all four sides. Row 3 adds a thick top and row 19 a thick bottom, so
    // the table is closed by heavy lines above and below.
    EXPECT_EQ(edges(5, 10), (std::array<BorderLine, 4>{thin, thin, thin, thin}));
    EXPECT_EQ(edges(5, 3), (std::array<BorderLine, 4>{thin, thick, thin, thin}));
    EXPECT_EQ(edges(5, 19), (std::array<BorderLine, 4>{thin, thin, thin, thick}));
    EXPECT_EQ(edges(1, 10)[1], thin);
    EXPECT_EQ(edges(1, 10)[3], thin);
    EXPECT_EQ(edges(16, 3)[1], thick);
    EXPECT_EQ(edges(16, 19)[3], thick);
    // Title rows and the rows below the table carry no borders.
    for (int c = 1; c <= 16; ++c)
        for (int r : {1, 2, 20, 21, 22, 23}) EXPECT_EQ(edges(c, r), (std::array<BorderLine, 4>{none, none, none, none})) << c << "," << r;
}

TEST_F(QueryPageReport, AFailingStepEndsTheRunButTheReportIsStillEnded)
{
    // A title too long for its cell: the run stops there, says why, and ends its report,
    // so the grid shows what was written and takes the user's edits again.
    QueryPageCaptions p = samplePage();
    // The same one-too-many length that a row name survives makes the title step fail.
    p.title = QString(report::kMaxTextLength + 1, u'x');
    int ends = 0;
    // Counts the grid's change notifications. Ending the report gives exactly one, and the edit at
    // the end must give a second.
    g.setChangeListener([&] { ++ends; });
    const std::optional<int> failed = print(p);
    ASSERT_TRUE(failed.has_value());
    EXPECT_NE(*failed, 0);
    // Nothing after the failing title is written: neither the second title nor the first page row.
    EXPECT_EQ(text(1, 2), "");
    EXPECT_EQ(text(1, 5), "");
    EXPECT_EQ(trace.back().op, Op::EndReport);
    EXPECT_EQ(ends, 1);
    g.op87_text(1, 5, QStringLiteral("edited"));
    EXPECT_EQ(ends, 2);
}

}  // namespace
}  // namespace talvenor
