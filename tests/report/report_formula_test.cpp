// The formula report laid out on the grid: its set-up, the formula table with and without
// prices, the content summary, the lower rows, the borders and the run's beginning and end.
#include "report/report_formula.h"

#include "platform/report_xlsx.h"
#include "sample_sheet.h"
#include "traced_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace talvenor {
namespace {

using report::Block;
using report::kBlue;
using report::Op;
using testing::sampleFormula;

// The title every print passes in; the title row and the workbook's A1 are checked against it.
const QString kTitle = testing::kSampleTitle;

// Lays the formula report onto the grid `g` of TracedReport, so that each test reads back its
// texts, merges and formats through `g` and `text`, and its call order through `trace`.
class FormulaReport : public testing::TracedReport {
protected:
    // Each call lays the whole report out again on the same grid, inside `traced` so that `trace`
    // holds the calls it made; `withPrices` picks price mode.
    void print(const SheetValue& s, bool withPrices)
    {
        traced([&] { layOutFormulaReport(g, s, kTitle, withPrices); });
    }
    // Null when the cell belongs to no merge; callers then treat it as a block of that one cell.
    const Block* merged(int c, int r) const { return g.mergeAt(c, r); }
};

// A second print on a grid the user has grown must still come out 11 by 29, so the layout sizes
// the grid itself and does not build on what it finds there.
TEST_F(FormulaReport, IsElevenColumnsByTwentyNineRowsAlsoOnASecondPrint)
{
    print(sampleFormula(), false);
    EXPECT_EQ(g.op67_columnCount(), 11);
    EXPECT_EQ(g.op68_rowCount(), 29);
    // Three rows appended here stand for the user's edits; without a reset the second print would
    // leave 32 rows.
    g.op21_appendRow(3);   // the user edits the report in between
    print(sampleFormula(), true);
    EXPECT_EQ(g.op67_columnCount(), 11);
    EXPECT_EQ(g.op68_rowCount(), 29);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().op, Op::BeginReport);
    EXPECT_EQ(trace.back().op, Op::EndReport);
}

TEST_F(FormulaReport, PageSetUpWidthsHeightsFontsAndMargins)
{
    print(sampleFormula(), false);
    // Widths of columns 1 to 11 in order; the grid's columns are numbered from 1.
    const int widths[] = {80, 67, 55, 55, 55, 55, 62, 55, 67, 68, 70};
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(g.columnWidth(c), widths[c - 1]) << c;
    EXPECT_EQ(g.rowHeight(1), 85);
    EXPECT_EQ(g.rowHeight(2), 40);
    EXPECT_EQ(g.rowHeight(3), 40);
    for (int r = 4; r <= 29; ++r) EXPECT_EQ(g.rowHeight(r), 30) << r;
    for (int c = 1; c <= 11; ++c)
        for (int r = 1; r <= 29; ++r) {
            // Row 1 is 22; row 2 is 14 except column 5, the grade, at 12; rows 24, 26 and 28
            // (remarks, signatures, date) are 14; all others are 12. For example, (5,2) gives 12
            // and (1,24) gives 14.
            const int size = r == 1 ? 22 : r == 2 ? (c == 5 ? 12 : 14) : (r == 24 || r == 26 || r == 28) ? 14 : 12;
            EXPECT_EQ(g.cell(c, r).fontSize, size) << c << "," << r;
            EXPECT_EQ(g.cell(c, r).bold, r <= 2) << c << "," << r;
        }
    EXPECT_TRUE(g.page().portrait);
    EXPECT_TRUE(g.page().fitToWidth);
    EXPECT_EQ(g.page().margins, (std::array<int, 4>{170, 200, 100, 100}));
}

TEST_F(FormulaReport, TitleAndProductLine)
{
    print(sampleFormula(), false);
    // The title spans all eleven columns of row 1.
    EXPECT_EQ(*merged(1, 1), (Block{1, 1, 11, 1}));
    EXPECT_EQ(text(1, 1), kTitle);
    EXPECT_EQ(g.cell(1, 1).colour, 255u);
    EXPECT_EQ(g.cell(1, 1).align, report::AlignCentre);
    EXPECT_EQ(g.cell(1, 1).fontSize, 22);
    EXPECT_TRUE(g.cell(1, 1).bold);
    const struct {
        int c;
        Block span;
        const char* text;
    } cells[] = {
        {1, {1, 2, 2, 2}, "复混肥名称:"}, {3, {3, 2, 4, 2}, "氯基复合肥"}, {5, {5, 2, 7, 2}, "15-15-15"},
        {8, {8, 2, 9, 2}, "配方编号:"},   {10, {10, 2, 11, 2}, "202206"},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(*merged(c.c, 2), c.span) << c.c;
        EXPECT_EQ(text(c.c, 2), QString::fromUtf8(c.text)) << c.c;
        EXPECT_EQ(g.cell(c.c, 2).colour, 0u) << c.c;
    }
    EXPECT_EQ(g.cell(1, 2).align, report::AlignRight);
    EXPECT_EQ(g.cell(5, 2).align, report::AlignCentre);
    EXPECT_EQ(g.cell(3, 2).align, report::AlignLeft);
}

// Each case checks gradeText and the cell it fills at (5,2) with the same texts.
TEST_F(FormulaReport, GradeFromTheStandardContents)
{
    const struct {
        const char *n, *p, *k, *organic, *grade;
    } cases[] = {
        {"15.0", "15.0", "15.0", " 0.0", "15-15-15"},  {"15.0", "15.0", "15.0", "20.0", "15-15-15-20"},
        {"12.5", " 8.0", " 6.0", " 0.0", "12.5-8-6"},  {" 0.0", " 0.0", " 0.0", " 0.0", "0-0-0"},
        {"", "", "", "", "0-0-0"},                     {"10.0", "10.0", "10.0", "-2.0", "10-10-10--2"},
    };
    for (const auto& c : cases) {
        SheetValue s = sampleFormula();
        s.biaon = QString::fromUtf8(c.n);
        s.biaop2o5 = QString::fromUtf8(c.p);
        s.biaok2o = QString::fromUtf8(c.k);
        s.biaoyoujizhi = QString::fromUtf8(c.organic);
        EXPECT_EQ(gradeText(s), QString::fromUtf8(c.grade)) << c.grade;
        print(s, false);
        EXPECT_EQ(text(5, 2), QString::fromUtf8(c.grade)) << c.grade;
    }
}

TEST_F(FormulaReport, HeadingsAndRawMaterialRows)
{
    SheetValue s = sampleFormula();
    // Index 4 lands in row 8, as raw material i goes to row 4 + i; the comma and the outer blanks
    // should disappear from the printed text.
    s.mingcheng[4] = QStringLiteral(" 硫酸铵,颗粒 ");
    s.cunfangweizhi[4] = QStringLiteral("3号,库");
    // The quantity loses its leading blanks and gains one trailing blank ("500 "), the same shape
    // as row 4's "245 ".
    s.shuliang[4] = QStringLiteral("   500");
    print(s, false);
    const char* headings[] = {"原料名称", "产 地", "数 量", "N%", "P2O5%", "K2O%", "有机质%", "H2O%", "单  价", "化验单号", "存放位置"};
    for (int c = 1; c <= 11; ++c) {
        EXPECT_EQ(text(c, 3), QString::fromUtf8(headings[c - 1]));
        EXPECT_EQ(g.cell(c, 3).align, report::AlignCentre);
        EXPECT_EQ(g.cell(c, 3).colour, 0u);
    }
    const QString row4[] = {"尿素", "山东", "245 ", "46.0", "", "", "", "0.5", "", "20220601", "1号库"};
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(text(c, 4), row4[c - 1]) << c;
    EXPECT_EQ(text(1, 8), "硫酸铵颗粒");
    EXPECT_EQ(text(11, 8), "3号库");
    EXPECT_EQ(text(3, 8), "500 ");
    // Empty rows are written too: blue, aligned, a quantity of one blank.
    for (int r = 4; r <= 14; ++r)
        for (int c = 1; c <= 11; ++c) {
            EXPECT_EQ(g.cell(c, r).colour, kBlue) << c << "," << r;
            EXPECT_EQ(g.cell(c, r).align, c == 3 ? report::AlignRight : report::AlignCentre) << c << "," << r;
        }
    // An empty quantity still prints as one blank, while other empty cells stay empty.
    EXPECT_EQ(text(3, 13), " ");
    EXPECT_EQ(text(1, 13), "");
    const QString totals[] = {"合  计", "", "1000 ", "150.2", "150.0", "150.0", "0.0", "23.7", "", "", ""};
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(text(c, 14), totals[c - 1]) << c;
}

TEST_F(FormulaReport, PricesOnlyInPriceMode)
{
    SheetValue s = sampleFormula();
    // Only the first two prices are changed; the other rows keep the sample's prices.
    s.jiage[0] = QStringLiteral("  85.0");
    s.jiage[1] = QStringLiteral(" 950.0");
    print(s, true);
    EXPECT_EQ(text(9, 4), "  85.0");
    EXPECT_EQ(text(9, 5), " 950.0");
    // In price mode, row 10's price prints as six blanks rather than nothing.
    EXPECT_EQ(text(9, 10), "      ");
    EXPECT_EQ(text(9, 14), "2508.5");
    EXPECT_EQ(text(3, 22), "2508.5");
    // The expected 2613.0 agrees with 2508.5 divided by 0.96, the 4.0% loss named in the label at
    // (6,22), rounded to one place.
    EXPECT_EQ(text(11, 22), "2613.0");

    // Without prices the heading, column width, merge, colour and alignment of the price cells
    // stay the same; only their texts are blank.
    print(s, false);
    EXPECT_EQ(text(9, 3), "单  价");
    EXPECT_EQ(g.columnWidth(9), 67);
    for (int r = 4; r <= 14; ++r) EXPECT_EQ(text(9, r), "") << r;
    EXPECT_EQ(text(3, 22), "");
    EXPECT_EQ(text(11, 22), "");
    EXPECT_EQ(*merged(3, 22), (Block{3, 22, 5, 22}));
    EXPECT_EQ(g.cell(3, 22).colour, kBlue);
    EXPECT_EQ(g.cell(11, 22).align, report::AlignCentre);
}

TEST_F(FormulaReport, ContentSummaryRows)
{
    SheetValue s = sampleFormula();
    s.biaon = QStringLiteral(" 8.0");
    s.biaok2o = QStringLiteral(" 8.0");
    print(s, true);
    // Copied before anything else changes `s`, so the unpriced print later uses the same contents
    // as the priced one.
    SheetValue plain = s;
    EXPECT_EQ(*merged(1, 15), (Block{1, 15, 11, 15}));
    EXPECT_EQ(text(1, 15), "");
    // The expected rows 15 to 21, with the merge each cell heads; a cell that is not merged counts
    // as a block of itself.
    const struct {
        int c, r;
        Block span;
        const char* text;
        bool blue;
    } cells[] = {
        {1, 16, {1, 16, 2, 16}, "1.标准含量比(%):", false},
        {3, 16, {3, 16, 5, 16}, " 8.0:15.0: 8.0", true},
        {6, 16, {6, 16, 7, 16}, "总养分含量(%):", false},
        {8, 16, {8, 16, 8, 16}, " 45.0", true},
        {9, 16, {9, 16, 10, 16}, " 标准有机质(%):", false},
        {11, 16, {11, 16, 11, 16}, "  0.0", true},
        {1, 17, {1, 17, 2, 17}, "2.设计含量比(%):", false},
        {3, 17, {3, 17, 5, 17}, "15.5:15.3:15.2", true},
        {3, 18, {3, 18, 5, 18}, "-1.0:-0.5: 0.0", true},
        {6, 18, {6, 18, 7, 18}, "平均升损率(%):", false},
        {8, 18, {8, 18, 8, 18}, " -0.5", true},
        {9, 18, {9, 18, 10, 18}, " 有机质升损(%):", false},
        {1, 19, {1, 19, 2, 19}, "4.实际含量比(%):", false},
        {6, 19, {6, 19, 7, 20}, "总养分含量(%):", false},
        {8, 19, {8, 19, 8, 20}, " 45.0", true},
        {9, 19, {9, 19, 10, 20}, " 实际有机质(%):", false},
        {11, 19, {11, 19, 11, 20}, "  0.0", true},
        {1, 20, {1, 20, 2, 20}, "5.实际水分为(%):", false},
        {3, 20, {3, 20, 5, 20}, " 2.4", true},
        {1, 21, {1, 21, 2, 21}, "6.产品理论含量(%):", false},
        {3, 21, {3, 21, 5, 21}, "14.9:14.9:15.0", true},
        {9, 21, {9, 21, 10, 21}, " 成品有机质(%):", false},
        {8, 21, {8, 21, 8, 21}, " 44.8", true},
    };
    for (const auto& c : cells) {
        const Block* m = merged(c.c, c.r);
        EXPECT_EQ((m ? *m : Block{c.c, c.r, c.c, c.r}), c.span) << c.text;
        EXPECT_EQ(text(c.c, c.r), QString::fromUtf8(c.text)) << c.c << "," << c.r;
        EXPECT_EQ(g.cell(c.c, c.r).colour, c.blue ? kBlue : 0u) << c.text;
    }
    EXPECT_EQ(g.cell(3, 16).align, report::AlignCentre);
    EXPECT_EQ(g.cell(3, 20).align, report::AlignCentre);
    EXPECT_EQ(g.cell(8, 16).align, report::AlignLeft);
    EXPECT_EQ(*merged(1, 22), (Block{1, 22, 2, 22}));

    // The same rows without prices.
    std::vector<QString> withPrices;
    // Captures rows 15 to 21 from the priced print, cell by cell, to show that the content summary
    // does not depend on price mode.
    for (int r = 15; r <= 21; ++r)
        for (int c = 1; c <= 11; ++c) withPrices.push_back(text(c, r));
    print(plain, false);
    std::size_t i = 0;
    for (int r = 15; r <= 21; ++r)
        for (int c = 1; c <= 11; ++c) EXPECT_EQ(text(c, r), withPrices[i++]) << c << "," << r;
}

TEST(FormulaReportTexts, TotalsAreRightAlignedToFive)
{
    const struct {
        const char *box, *cell;
    } cases[] = {
        {"  45.0", " 45.0"}, {" 100.0", "100.0"}, {"", "     "}, {"1000.0", " 1000.0"},
        {"  -3.5", " -3.5"}, {" -12.5", "-12.5"}, {"   0.0", "  0.0"},
    };
    // The box text is trimmed and padded on the left to five characters: "  45.0" gives " 45.0",
    // and "" gives five blanks. The six-character "1000.0" comes back with one blank in front of
    // it.
    for (const auto& c : cases) EXPECT_EQ(summaryTotalText(QString::fromUtf8(c.box)), QString::fromUtf8(c.cell)) << c.box;
}

TEST_F(FormulaReport, LabLineOnlyWithALabResult)
{
    SheetValue s = sampleFormula();
    // The six lab values fill N, P2O5, K2O, H2O, total and organic matter, in that order, as the
    // line's labels show.
    s.huayan = {"15.2", " 8.0", "12.1", " 2.5", "35.3", "10.0"};
    print(s, false);
    EXPECT_EQ(text(3, 23), " N:15.2 P2O5: 8.0 K2O:12.1 H2O: 2.5 总养分:35.3 有机质:10.0");
    EXPECT_EQ(*merged(3, 23), (Block{3, 23, 11, 23}));
    EXPECT_EQ(g.cell(3, 23).colour, kBlue);
    EXPECT_EQ(text(1, 23), "8.化验结果(%):");

    const struct {
        std::array<const char*, 6> lab;
        bool shown;
    } cases[] = {
        {{"", "", "", "", "", ""}, false},
        {{"    ", " 0.0", "0", "", "", "    "}, false},
        {{"", "", "", " 5.0", "45.0", ""}, false},   // moisture and total alone do not count
        {{"", "", "", "", "", " 0.1"}, true},
        {{"", "", " 0.5", "", "", ""}, true},
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < 6; ++i) s.huayan[i] = QString::fromUtf8(c.lab[i]);
        print(s, false);
        // A lab result that is not shown leaves (3,23) as a single blank. The line appears only
        // when N, P2O5, K2O or organic matter is not zero. Blanks, " 0.0" and "0" count as zero,
        // and moisture or total alone is not enough.
        EXPECT_EQ(text(3, 23) != " ", c.shown) << text(3, 23).toStdString();
        EXPECT_EQ(labLine(s).has_value(), c.shown);
    }
}

TEST_F(FormulaReport, RemarksSignaturesAndDate)
{
    SheetValue s = sampleFormula();
    // The remark's CR LF is kept in the cell as stored; the cell wraps it rather than splitting it
    // across rows.
    s.beizhu_Text = QStringLiteral("第一行\r\n第二行");
    s.shenghai = QStringLiteral("李四");
    print(s, false);
    const struct {
        int c, r;
        Block span;
        const char* text;
        bool blue;
        int align;
    } cells[] = {
        {1, 22, {1, 22, 2, 22}, "7.成品价格(元/吨):", false, 0},
        {6, 22, {6, 22, 10, 22}, "原料按 4.0% 损耗后成本(元/吨):", false, 0},
        {1, 24, {1, 24, 1, 24}, "备  注:", false, 2},
        {2, 24, {2, 24, 11, 24}, "第一行\r\n第二行", true, 0},
        {1, 26, {1, 26, 2, 26}, "审 核:", false, 2},
        {3, 26, {3, 26, 4, 26}, "", false, 0},
        {8, 26, {8, 26, 9, 26}, "制 表:", false, 2},
        {10, 26, {10, 26, 11, 26}, "张工", true, 0},
        {8, 28, {8, 28, 11, 28}, "2022 年 6 月16 日", true, 1},
    };
    for (const auto& c : cells) {
        const Block* m = merged(c.c, c.r);
        EXPECT_EQ((m ? *m : Block{c.c, c.r, c.c, c.r}), c.span) << c.text;
        EXPECT_EQ(text(c.c, c.r), QString::fromUtf8(c.text));
        EXPECT_EQ(g.cell(c.c, c.r).colour, c.blue ? kBlue : 0u) << c.text;
        EXPECT_EQ(g.cell(c.c, c.r).align, c.align) << c.text;
    }
    // Row 24 keeps its height of 30 even though the remark has two lines.
    EXPECT_EQ(g.rowHeight(24), 30);
    // Rows 25, 27 and 29 are spacers and stay empty.
    for (int r : {25, 27, 29})
        for (int c = 1; c <= 11; ++c) EXPECT_EQ(text(c, r), "") << c << "," << r;
}

// A text longer than a cell holds (a remark or a name another tool stored) prints its start
// ending in "…", wrapped as any remark, and never leaves its cell empty; one that fits is
// printed whole.
TEST_F(FormulaReport, ATextLongerThanACellHoldsPrintsItsStartEndingInAnEllipsis)
{
    // The longest text a cell takes; the cases check a remark and the first raw-material name at
    // once.
    const int most = report::kMaxTextLength;
    const struct {
        const char* what;
        QString text;
        QString printed;
    } cases[] = {
        {"as long as a cell holds", QString(most, u'备'), QString(most, u'备')},
        {"one longer", QString(most + 1, u'备'), QString(most - 1, u'备') + u'…'},
        {"a character of two units at the cut", QString(most - 2, u'备') + QString::fromUtf8("😀😀"),
         QString(most - 2, u'备') + u'…'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SheetValue s = sampleFormula();
        s.beizhu_Text = c.text;
        s.mingcheng[0] = c.text;
        print(s, false);
        EXPECT_EQ(text(2, 24), c.printed);
        EXPECT_TRUE(g.cell(2, 24).wrap);
        EXPECT_EQ(text(1, 4), c.printed);
    }
}

TEST_F(FormulaReport, TheBorderPassMakesTwoHundredAndEightyTwoCalls)
{
    print(sampleFormula(), false);
    // The pass runs from the last cell's text to the first margin.
    std::size_t first = 0, last = 0;
    // `first` ends up just past the last CellText call, and `last` at the first MarginTop, which
    // can never be at index 0 since BeginReport comes first.
    for (std::size_t i = 0; i < trace.size(); ++i) {
        if (trace[i].op == Op::CellText) first = i + 1;
        if (trace[i].op == Op::MarginTop && last == 0) last = i;
    }
    ASSERT_LT(first, last);
    int calls = 0;
    for (std::size_t i = first; i < last; ++i) {
        ASSERT_EQ(trace[i].op, Op::Border);
        const int row = trace[i].args[1];
        // Borders are drawn only for rows 3 to 14 (headings, raw materials and totals) and rows 16
        // to 23 (summary and lab line).
        EXPECT_TRUE((row >= 3 && row <= 14) || (row >= 16 && row <= 23)) << row;
        ++calls;
    }
    EXPECT_EQ(calls, 282);
    // The blocks' edges: thick above row 3 and below row 23, open at the outer sides.
    EXPECT_EQ(g.cell(5, 3).edges[report::EdgeTop - 1].weight, 2);
    EXPECT_EQ(g.cell(5, 23).edges[report::EdgeBottom - 1].weight, 2);
    EXPECT_EQ(g.cell(5, 10).edges[report::EdgeLeft - 1].weight, 1);
    // Column 1 has no left edge, so the blocks stay open at their outer side while inner edges are
    // thin.
    EXPECT_EQ(g.cell(1, 10).edges[report::EdgeLeft - 1].weight, 0);
    EXPECT_EQ(g.cell(1, 10).edges[report::EdgeBottom - 1].weight, 1);
    // Title, product line, blank row 15, remarks and the last row carry no edges at all.
    for (int c = 1; c <= 11; ++c)
        for (int r : {1, 2, 15, 24, 29})
            for (const auto& e : g.cell(c, r).edges) EXPECT_EQ(e.weight, 0) << c << "," << r;
    // Margins, then the end of the report, in this order.
    ASSERT_GE(trace.size(), last + 5);
    EXPECT_EQ(trace[last].op, Op::MarginTop);
    EXPECT_EQ(trace[last + 1].op, Op::MarginRight);
    EXPECT_EQ(trace[last + 2].op, Op::MarginLeft);
    EXPECT_EQ(trace[last + 3].op, Op::MarginBottom);
    EXPECT_EQ(trace[last + 4].op, Op::EndReport);
}

TEST_F(FormulaReport, ASpreadsheetReaderFindsItsTextsAndMerges)
{
    print(sampleFormula(), true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("配方.xlsx"));
    ASSERT_EQ(report::exportXlsx(g, path, QStringLiteral("配方")), QString());
    // openpyxl reads the workbook back and prints, as JSON, every cell that has a value, the
    // numeric cells, the sorted merge ranges and each filled cell's horizontal alignment.
    const char* script = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({'cells': {c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None},
                  'numbers': [c.coordinate for row in ws.iter_rows() for c in row if c.data_type == 'n' and c.value is not None],
                  'merges': sorted(str(r) for r in ws.merged_cells.ranges),
                  'aligns': {c.coordinate: c.alignment.horizontal for row in ws.iter_rows() for c in row if c.value is not None}},
                 ensure_ascii=False))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonObject book = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    // Column c becomes a letter from A; this holds only for the eleven columns used here.
    const auto name = [](int c, int r) { return QString(QChar(u'A' + c - 1)) + QString::number(r); };

    // Every text the report shows, in the cell that shows it, and nothing more (a cell of
    // blanks shows nothing and is empty); a text that is a number is a number.
    const QJsonObject cells = book["cells"].toObject();
    int shown = 0;
    for (int r = 1; r <= 29; ++r)
        for (int c = 1; c <= 11; ++c) {
            const report::Block* m = merged(c, r);
            // Only a merge's first cell holds its text, and a text of blanks is expected to be
            // empty in the workbook; the count of the rest must equal the workbook's count of
            // cells.
            if ((m && (m->left != c || m->top != r)) || g.displayText(c, r).trimmed().isEmpty()) continue;
            ++shown;
            if (const auto n = report::numberCell(g.displayText(c, r)))
                EXPECT_DOUBLE_EQ(cells[name(c, r)].toDouble(), n->value) << name(c, r).toStdString();
            else
                EXPECT_EQ(cells[name(c, r)].toString(), g.displayText(c, r)) << name(c, r).toStdString();
        }
    EXPECT_EQ(cells.size(), shown);
    EXPECT_EQ(cells["A1"].toString(), kTitle);
    EXPECT_EQ(cells["E2"].toString(), "15-15-15");

    // The amounts and prices are numbers; the amounts add up to the totals row.
    const QJsonArray numbers = book["numbers"].toArray();
    double amounts = 0;
    // Rows 4 to 13 are the raw materials; only rows with a quantity are summed, and their amount
    // and price must be numeric.
    for (int r = 4; r <= 13; ++r) {
        if (g.displayText(3, r).trimmed().isEmpty()) continue;
        EXPECT_TRUE(numbers.contains(name(3, r))) << r;
        EXPECT_TRUE(numbers.contains(name(9, r))) << r;
        amounts += cells[name(3, r)].toDouble();
    }
    EXPECT_TRUE(numbers.contains("C14"));
    EXPECT_DOUBLE_EQ(amounts, cells["C14"].toDouble());
    EXPECT_DOUBLE_EQ(amounts, 1000);
    EXPECT_DOUBLE_EQ(cells["I4"].toDouble(), 2350);
    EXPECT_DOUBLE_EQ(cells["I14"].toDouble(), 2508.5);

    // The totals and organic contents, padded by blanks to line up at the right in their
    // left-aligned cells, stand right-aligned as numbers; the formula number, written
    // without padding, stays where the report shows it.
    const QJsonObject aligns = book["aligns"].toObject();
    // These texts are left-aligned in the report and padded with blanks; in the workbook they must
    // turn into right-aligned numbers.
    for (const char* padded : {"H16", "H17", "H19", "K16", "K21"}) {
        EXPECT_TRUE(numbers.contains(padded)) << padded;
        EXPECT_EQ(aligns[padded].toString(), "right") << padded << " " << g.displayText(8, 16).toStdString();
    }
    EXPECT_TRUE(numbers.contains("J2"));
    EXPECT_EQ(aligns["J2"].toString(), "left");

    QStringList merges;
    // One-cell blocks are left out, since the workbook lists only ranges wider or taller than one
    // cell.
    for (const report::Block& m : g.merges())
        if (m.width() > 1 || m.height() > 1) merges << name(m.left, m.top) + ':' + name(m.right, m.bottom);
    merges.sort();
    QStringList read;
    for (const QJsonValue& v : book["merges"].toArray()) read << v.toString();
    EXPECT_EQ(read, merges);
    EXPECT_TRUE(read.contains("A1:K1"));
}

TEST_F(FormulaReport, AFailingStepIsSkippedAndTheReportStillEnds)
{
    // An over-long title cannot go into its cell; the cells after it are still written.
    const SheetValue s = sampleFormula();
    int ends = 0;
    // Counts change notifications; the whole run must give exactly one, even with a failing step.
    g.setChangeListener([&] { ++ends; });
    // A title one unit longer than a cell takes is refused outright, with no ellipsis, so (1,1)
    // stays empty while the later cells are still written.
    traced([&] { layOutFormulaReport(g, s, QString(report::kMaxTextLength + 1, u'x'), false); });
    EXPECT_EQ(text(1, 1), "");
    EXPECT_EQ(text(3, 2), s.fuhefeimingcheng);
    EXPECT_EQ(text(10, 26), "张工");
    EXPECT_EQ(trace.back().op, Op::EndReport);
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace talvenor
