// The report grid's model: rows and columns, merges, the clipboard, formats and their
// limits, the report run's begin and end, and the positions the painter uses.
#include "platform/report_grid.h"

#include <gtest/gtest.h>

namespace talvenor::report {
namespace {

// A grid of columns x rows whose cell (c, r) holds "c,r".
ReportGrid labelled(int columns, int rows)
{
    ReportGrid g;
    g.op114_newReport(columns, rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) g.op87_text(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
    return g;
}

QString texts(const ReportGrid& g)
{
    QString s;
    for (int r = 1; r <= g.rows(); ++r) {
        for (int c = 1; c <= g.columns(); ++c) s += (c > 1 ? " " : "") + (g.cell(c, r).text.isEmpty() ? "." : g.cell(c, r).text);
        s += "|";
    }
    return s;
}

TEST(ReportGrid, InsertAndDeleteLinesMoveCellsSizesAndMerges)
{
    ReportGrid g = labelled(3, 3);
    g.op46_columnWidth(2, 50);
    g.op24_merge(2, 1, 3, 1);
    g.op18_insertColumn(2, 1);
    EXPECT_EQ(texts(g), "1,1 . 2,1 3,1|1,2 . 2,2 3,2|1,3 . 2,3 3,3|");
    EXPECT_EQ(g.columnWidth(3), 50);
    EXPECT_EQ(g.columnWidth(2), kDefaultColumnWidth);
    ASSERT_EQ(g.merges().size(), 1u);
    EXPECT_EQ(g.merges()[0], (Block{3, 1, 4, 1}));

    // Inserting inside a merged block widens it.
    g.op18_insertColumn(4, 1);
    EXPECT_EQ(g.merges()[0], (Block{3, 1, 5, 1}));

    g.op22_deleteColumns(2, 1);
    EXPECT_EQ(g.columns(), 4);
    EXPECT_EQ(g.merges()[0], (Block{2, 1, 4, 1}));
    // Deleting down to one cell of a merged block ends the merge.
    g.op22_deleteColumns(3, 2);
    EXPECT_TRUE(g.merges().empty());
    EXPECT_EQ(texts(g), "1,1 2,1|1,2 2,2|1,3 2,3|");

    g.op47_rowHeight(3, 40);
    g.op19_insertRow(1, 1);
    EXPECT_EQ(texts(g), ". .|1,1 2,1|1,2 2,2|1,3 2,3|");
    EXPECT_EQ(g.rowHeight(4), 40);
    g.op23_deleteRows(2, 2);
    EXPECT_EQ(texts(g), ". .|1,3 2,3|");
    EXPECT_EQ(g.rowHeight(2), 40);

    g.op20_appendColumn(1);
    g.op21_appendRow(1);
    EXPECT_EQ(g.columns(), 3);
    EXPECT_EQ(g.rows(), 3);
}

// Scripts through every insert, delete and append of rows and columns: each keeps naming
// the cells it named, and one whose cell is gone shows #REF!, never another cell's value.
TEST(ReportGridScripts, ScriptsFollowTheirCellsThroughEveryChangeOfLines)
{
    // A1..A3 hold 1, 2, 3 and A4 adds them; B1 takes a quarter of B6 (52); C5 doubles B5 (4)
    // and adds A5 (1); C6 divides 100 by B6; D8 adds A1 and A2.
    const auto made = [] {
        ReportGrid g;
        g.op114_newReport(4, 8);
        for (int r = 1; r <= 3; ++r) g.op87_text(1, r, QString::number(r));
        g.op87_text(1, 5, "1");
        g.op87_text(2, 5, "4");
        g.op87_text(2, 6, "52");
        const struct {
            int c, r;
            const char* script;
        } scripts[] = {{1, 4, "SUM(A1:A3)"}, {2, 1, "B6/4"}, {3, 5, "B5*2+A5"}, {3, 6, "100/B6"}, {4, 8, "A1+A2"}};
        for (const auto& k : scripts) EXPECT_EQ(g.setScript(k.c, k.r, QString::fromUtf8(k.script)), QString());
        return g;
    };
    struct Shown {
        int c, r;
        const char* script;
        const char* text;
    };
    const struct {
        const char* change;
        std::function<void(ReportGrid&)> apply;
        std::vector<Shown> then;
    } cases[] = {
        {"insert a row above all", [](ReportGrid& g) { g.op19_insertRow(1, 1); },
         {{1, 5, "SUM(A2:A4)", "6"}, {2, 2, "B7/4", "13"}, {3, 6, "B6*2+A6", "9"}, {3, 7, "100/B7", "1.92307692307692"},
          {4, 9, "A2+A3", "3"}}},
        {"insert rows inside the sum", [](ReportGrid& g) { g.op19_insertRow(2, 2); },
         {{1, 6, "SUM(A1:A5)", "6"}, {4, 10, "A1+A4", "3"}}},
        {"insert a row between the sum and its cells", [](ReportGrid& g) { g.op19_insertRow(4, 1); },
         {{1, 5, "SUM(A1:A3)", "6"}, {2, 1, "B7/4", "13"}}},
        {"insert a row below all", [](ReportGrid& g) { g.op19_insertRow(9, 1); },
         {{1, 4, "SUM(A1:A3)", "6"}, {4, 8, "A1+A2", "3"}}},
        {"append rows", [](ReportGrid& g) { g.op21_appendRow(3); }, {{1, 4, "SUM(A1:A3)", "6"}, {3, 6, "100/B6", "1.92307692307692"}}},
        {"append a column", [](ReportGrid& g) { g.op20_appendColumn(1); }, {{1, 4, "SUM(A1:A3)", "6"}, {3, 5, "B5*2+A5", "9"}}},
        {"insert a column before all", [](ReportGrid& g) { g.op18_insertColumn(1, 1); },
         {{2, 4, "SUM(B1:B3)", "6"}, {3, 1, "C6/4", "13"}, {4, 5, "C5*2+B5", "9"}, {5, 8, "B1+B2", "3"}}},
        {"insert a column between a script and its cell", [](ReportGrid& g) { g.op18_insertColumn(3, 1); },
         {{4, 6, "100/B6", "1.92307692307692"}, {2, 1, "B6/4", "13"}}},
        {"delete a row of the sum", [](ReportGrid& g) { g.op23_deleteRows(2, 1); },
         {{1, 3, "SUM(A1:A2)", "4"}, {4, 7, "A1+#REF!", "#REF!"}, {2, 1, "B5/4", "13"}}},
        {"delete every row of the sum", [](ReportGrid& g) { g.op23_deleteRows(1, 3); },
         {{1, 1, "SUM(#REF!)", "#REF!"}, {3, 2, "B2*2+A2", "9"}, {4, 5, "#REF!+#REF!", "#REF!"}}},
        {"delete the row of a referenced cell", [](ReportGrid& g) { g.op23_deleteRows(6, 1); },
         {{2, 1, "#REF!/4", "#REF!"}, {3, 5, "B5*2+A5", "9"}, {4, 7, "A1+A2", "3"}}},
        // Column B goes: C6's divisor and C5's doubled cell are gone, and C5's script, now
        // in B5, names A5 and the deleted cell, not itself.
        {"delete the column of a referenced cell", [](ReportGrid& g) { g.op22_deleteColumns(2, 1); },
         {{2, 6, "100/#REF!", "#REF!"}, {2, 5, "#REF!*2+A5", "#REF!"}, {1, 4, "SUM(A1:A3)", "6"}, {3, 8, "A1+A2", "3"}}},
        {"delete the first column", [](ReportGrid& g) { g.op22_deleteColumns(1, 1); },
         {{1, 1, "A6/4", "13"}, {2, 6, "100/A6", "1.92307692307692"}, {2, 5, "A5*2+#REF!", "#REF!"}, {3, 8, "#REF!+#REF!", "#REF!"}}},
        {"cut the rows to five", [](ReportGrid& g) { g.op68_setRowCount(5); },
         {{2, 1, "#REF!/4", "#REF!"}, {1, 4, "SUM(A1:A3)", "6"}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.change);
        ReportGrid g = made();
        k.apply(g);
        for (const Shown& s : k.then) {
            EXPECT_EQ(g.cell(s.c, s.r).script.toStdString(), s.script) << s.c << "," << s.r;
            EXPECT_EQ(g.displayText(s.c, s.r).toStdString(), s.text) << s.c << "," << s.r;
        }
    }
}

// A script copied before lines change pastes naming the cells it named when copied.
TEST(ReportGridScripts, TheClipboardsScriptsFollowTheirCellsToo)
{
    ReportGrid g;
    g.op114_newReport(3, 6);
    for (int r = 1; r <= 3; ++r) g.op87_text(1, r, QString::number(r));
    ASSERT_EQ(g.setScript(1, 4, "SUM(A1:A3)"), QString());
    g.op29_copy(1, 4, 1, 4);
    g.op19_insertRow(1, 1);
    g.op30_paste(2, 6, true);
    EXPECT_EQ(g.cell(2, 6).script, "SUM(A2:A4)");
    EXPECT_EQ(g.displayText(2, 6), "6");
}

// A refused script is what 编辑脚本 offers next for its cell, until a script is set
// there; it moves with its cell and goes with it.
TEST(ReportGridScripts, TheRefusedScriptIsOfferedAgainForItsCell)
{
    ReportGrid g;
    g.op114_newReport(3, 6);
    g.op87_text(1, 1, "5");
    ASSERT_EQ(g.setScript(3, 3, "A1*2"), QString());
    EXPECT_FALSE(g.setScript(3, 3, "A1*2+").isEmpty());
    EXPECT_EQ(g.cell(3, 3).script, "A1*2");
    EXPECT_EQ(g.scriptToEdit(3, 3), "A1*2+");
    EXPECT_EQ(g.scriptToEdit(2, 3), "");
    g.op19_insertRow(1, 1);
    EXPECT_EQ(g.scriptToEdit(3, 4), "A1*2+");
    EXPECT_EQ(g.scriptToEdit(3, 3), "");
    // A refused script that parses names its cells as the cell's script does.
    EXPECT_FALSE(g.setScript(3, 4, "A2/(A2-5)").isEmpty());
    g.op18_insertColumn(1, 1);
    EXPECT_EQ(g.scriptToEdit(4, 4), "B2/(B2-5)");
    EXPECT_EQ(g.cell(4, 4).script, "B2*2");
    ASSERT_EQ(g.setScript(4, 4, "B2*3"), QString());
    EXPECT_EQ(g.scriptToEdit(4, 4), "B2*3");

    EXPECT_FALSE(g.setScript(2, 2, "1/0").isEmpty());
    g.op23_deleteRows(2, 1);
    EXPECT_EQ(g.scriptToEdit(2, 2), "");
    // A paste over its cell brings that cell's script instead.
    EXPECT_FALSE(g.setScript(2, 2, "1/0").isEmpty());
    ASSERT_EQ(g.cell(4, 3).script, "#REF!*3");   // its row went with B2
    g.op29_copy(4, 3, 4, 3);
    g.op30_paste(2, 2, true);
    EXPECT_EQ(g.scriptToEdit(2, 2), "#REF!*3");
    EXPECT_FALSE(g.setScript(2, 2, "1/0").isEmpty());
    g.op114_newReport(3, 3);
    EXPECT_EQ(g.scriptToEdit(2, 2), "");
}

// A script that fails only after later edits (its cell deleted, a text where it counts on a
// number), given back unchanged in the script box, stays without a refusal.
TEST(ReportGridScripts, AFailingScriptGivenBackUnchangedIsNotRefused)
{
    ReportGrid g;
    g.op114_newReport(3, 6);
    g.op87_text(1, 1, "5");
    g.op87_text(1, 2, "4");
    ASSERT_EQ(g.setScript(3, 3, "A1*2"), QString());
    ASSERT_EQ(g.setScript(3, 4, "A2+1"), QString());
    g.op87_text(1, 1, "尿素");
    g.op23_deleteRows(2, 1);
    ASSERT_EQ(g.cell(3, 3).script, "#REF!+1");
    for (const auto& [row, script] : {std::pair{2, "A1*2"}, std::pair{3, "#REF!+1"}}) {
        SCOPED_TRACE(script);
        ASSERT_EQ(g.cell(3, row).script, script);
        EXPECT_EQ(g.setScript(3, row, script), QString());
        EXPECT_EQ(g.cell(3, row).script, script);
        EXPECT_EQ(g.scriptToEdit(3, row), script);
    }
    EXPECT_FALSE(g.setScript(3, 2, "A1*2+").isEmpty());   // a changed one is still judged
}

TEST(ReportGrid, DeletingMoreLinesThanRemainStopsAtTheEdge)
{
    ReportGrid g = labelled(3, 3);
    g.op23_deleteRows(2, 10);
    EXPECT_EQ(g.rows(), 1);
    g.op22_deleteColumns(1, 3);
    EXPECT_EQ(g.columns(), 0);
}

TEST(ReportGrid, FrozenLinesFollowInsertsAndDeletes)
{
    ReportGrid g = labelled(5, 5);
    g.op75_freezeColumns(g.op69_frozenColumnsValue(), 2);
    g.op76_freezeRows(g.op70_frozenRowsValue(), 3);
    g.op18_insertColumn(1, 1);
    EXPECT_EQ(g.frozenColumns(), 3);
    g.op23_deleteRows(2, 3);
    EXPECT_EQ(g.frozenRows(), 1);
    g.op75_freezeColumns(0, 0);
    g.op76_freezeRows(0, 0);
    EXPECT_EQ(g.frozenColumns(), 0);
    EXPECT_EQ(g.frozenRows(), 0);
}

TEST(ReportGrid, MergeReplacesTheMergesItTouchesAndSplitRemovesThem)
{
    ReportGrid g = labelled(6, 4);
    g.op24_merge(1, 1, 2, 2);
    g.op24_merge(4, 2, 5, 2);
    g.op24_merge(2, 2, 4, 3);   // touches both
    ASSERT_EQ(g.merges().size(), 1u);
    EXPECT_EQ(*g.mergeAt(3, 3), (Block{2, 2, 4, 3}));
    EXPECT_EQ(g.mergeAt(1, 1), nullptr);
    g.op24_merge(6, 4, 5, 3);   // corners in any order
    EXPECT_EQ(*g.mergeAt(6, 4), (Block{5, 3, 6, 4}));
    g.op25_split(3, 3, 3, 3);
    ASSERT_EQ(g.merges().size(), 1u);
    EXPECT_EQ(g.merges()[0], (Block{5, 3, 6, 4}));
}

TEST(ReportGrid, CutCopyAndPasteCarryTextsFormatsAndMerges)
{
    ReportGrid g = labelled(4, 4);
    g.op33_textColour(1, 1, 255);
    g.op24_merge(1, 1, 2, 1);
    g.op29_copy(1, 1, 2, 2);
    g.op30_paste(3, 3, true);
    EXPECT_EQ(g.cell(3, 3).text, "1,1");
    EXPECT_EQ(g.cell(3, 3).colour, 255u);
    EXPECT_EQ(g.cell(4, 4).text, "2,2");
    EXPECT_EQ(*g.mergeAt(4, 3), (Block{3, 3, 4, 3}));

    // Pasted at the edge, the block is cut off where the grid ends and its merge dropped.
    g.op30_paste(4, 1, true);
    EXPECT_EQ(g.cell(4, 1).text, "1,1");
    EXPECT_EQ(g.cell(4, 2).text, "1,2");
    EXPECT_EQ(g.mergeAt(4, 1), nullptr);

    g.op28_cut(1, 1, 2, 1);
    EXPECT_TRUE(g.cell(1, 1).text.isEmpty());
    EXPECT_EQ(g.mergeAt(1, 1), nullptr);
    g.op30_paste(1, 4, true);
    EXPECT_EQ(g.cell(1, 4).text, "1,1");
    EXPECT_EQ(*g.mergeAt(2, 4), (Block{1, 4, 2, 4}));
}

TEST(ReportGrid, PasteWithoutAClipboardChangesNothing)
{
    ReportGrid g = labelled(2, 2);
    const QString before = texts(g);
    g.op30_paste(1, 1, true);
    EXPECT_EQ(texts(g), before);
}

TEST(ReportGrid, OperationsRefuseArgumentsOutsideTheGridOrItsLimits)
{
    ReportGrid g = labelled(3, 3);
    const std::function<void()> bad[] = {
        [&] { g.op87_text(4, 1, "x"); },
        [&] { g.op87_text(1, 0, "x"); },
        [&] { g.op32_fontSize(1, 1, 0); },
        [&] { g.op32_fontSize(1, 1, kMaxFontSize + 1); },
        [&] { g.op33_textColour(1, 1, 0x1000000); },
        [&] { g.op39_alignment(1, 1, 3); },
        [&] { g.op46_columnWidth(4, 10); },
        [&] { g.op46_columnWidth(1, kMaxExtent + 1); },
        [&] { g.op47_rowHeight(1, -1); },
        [&] { g.op61_border(1, 1, 5, 1, 0); },
        [&] { g.op61_border(1, 1, 0, kMaxBorderWeight + 1, 0); },
        [&] { g.op24_merge(1, 1, 4, 1); },
        [&] { g.op67_setColumnCount(kMaxColumns + 1); },
        [&] { g.op68_setRowCount(-1); },
        [&] { g.op68_setRowCount(kMaxCells / 3 + 1); },
        [&] { g.op18_insertColumn(5, 1); },
        [&] { g.op22_deleteColumns(1, 0); },
        [&] { g.op75_freezeColumns(0, 4); },
        [&] { g.op149_setMarginTop(kMaxMargin + 1); },
        [&] { g.op87_text(1, 1, QString(kMaxTextLength + 1, u'x')); },
    };
    const QString before = texts(g);
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_THROW(bad[i](), GridError) << "case " << i;
    }
    EXPECT_EQ(texts(g), before);
    EXPECT_EQ(g.columns(), 3);
    EXPECT_EQ(g.rows(), 3);
}

TEST(ReportGrid, BordersSetTheBoxOrOneSide)
{
    ReportGrid g = labelled(2, 2);
    g.op61_border(1, 1, EdgeBox, 1, 0);
    for (const BorderLine& e : g.cell(1, 1).edges) EXPECT_EQ(e.weight, 1);
    g.op61_border(1, 1, EdgeTop, 2, 255);
    EXPECT_EQ(g.cell(1, 1).edges[1], (BorderLine{2, 255}));
    EXPECT_EQ(g.cell(1, 1).edges[3], (BorderLine{1, 0}));
    g.op61_border(2, 2, EdgeBottom, 1, 0);
    EXPECT_EQ(g.cell(2, 2).edges[0].weight, 0);
    EXPECT_EQ(g.cell(2, 2).edges[3].weight, 1);
}

TEST(ReportGrid, AReportRunStartsEmptyAndNotifiesOnlyAtItsEnd)
{
    ReportGrid g = labelled(3, 3);
    g.op24_merge(1, 1, 2, 2);
    g.op75_freezeColumns(0, 1);
    g.op146_setPortrait(false);
    int notices = 0;
    g.setChangeListener([&] { ++notices; });
    g.op95_beginReport();
    EXPECT_EQ(g.columns(), 0);
    EXPECT_EQ(g.rows(), 0);
    EXPECT_TRUE(g.merges().empty());
    EXPECT_EQ(g.frozenColumns(), 0);
    EXPECT_TRUE(g.page().portrait);
    g.op67_setColumnCount(11);
    g.op68_setRowCount(29);
    g.op87_text(1, 1, "x");
    EXPECT_EQ(notices, 0);
    g.op96_endReport();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(g.op67_columnCount(), 11);
    EXPECT_EQ(g.op68_rowCount(), 29);
    g.op87_text(1, 1, "y");
    EXPECT_EQ(notices, 2);
}

TEST(ReportGrid, PositionsFollowWidthsAndHeights)
{
    ReportGrid g;
    g.op114_newReport(3, 3);
    g.op46_columnWidth(1, 80);
    g.op46_columnWidth(2, 0);
    g.op46_columnWidth(3, 20);
    g.op47_rowHeight(1, 30);
    EXPECT_EQ(g.columnLeft(3), 80);
    EXPECT_EQ(g.totalWidth(), 100);
    EXPECT_EQ(g.totalHeight(), 30 + 2 * kDefaultRowHeight);
    EXPECT_EQ(g.columnAt(0), 1);
    EXPECT_EQ(g.columnAt(79), 1);
    EXPECT_EQ(g.columnAt(80), 3);   // a column of no width is never hit
    EXPECT_EQ(g.columnAt(100), 0);
    EXPECT_EQ(g.rowAt(30), 2);
    EXPECT_EQ(g.rowAt(-1), 0);
}

TEST(ReportGrid, TheTraceRecordsEveryTypedCall)
{
    ReportGrid g;
    std::vector<OpCall> trace;
    g.setTrace(&trace);
    g.op95_beginReport();
    g.op67_setColumnCount(2);
    g.op68_setRowCount(2);
    g.op61_border(1, 2, EdgeTop, 2, 0);
    g.op87_text(2, 2, "t");
    g.op96_endReport();
    ASSERT_EQ(trace.size(), 6u);
    EXPECT_EQ(trace[3].op, Op::Border);
    EXPECT_EQ(trace[3].args, (std::array<int, 5>{1, 2, 2, 2, 0}));
    EXPECT_EQ(trace[4].text, "t");
    EXPECT_EQ(trace[5].op, Op::EndReport);
}

}  // namespace
}  // namespace talvenor::report
