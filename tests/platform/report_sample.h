#pragma once
// A small report with something of every kind a grid holds: Chinese and blank-padded
// texts, sizes, bold, colours, alignments, borders, merges, a script, frozen lines and a
// page set-up of its own.
#include "platform/report_grid.h"

namespace talvenor::report::testing {

inline ReportGrid sampleReport()
{
    ReportGrid g;
    g.op95_beginReport();
    g.op67_setColumnCount(4);
    g.op68_setRowCount(5);
    g.op46_columnWidth(1, 80);
    g.op46_columnWidth(4, 120);
    g.op47_rowHeight(1, 40);
    g.op87_text(1, 1, QStringLiteral("配方单"));
    g.op32_fontSize(1, 1, 22);
    g.op34_bold(1, 1, 0, true);
    g.op33_textColour(1, 1, 255);
    g.op39_alignment(1, 1, AlignCentre);
    g.op24_merge(1, 1, 4, 1);
    g.op87_text(1, 2, QStringLiteral("尿素"));
    g.op87_text(2, 2, QStringLiteral("  46.0"));
    g.op39_alignment(2, 2, AlignRight);
    g.op87_text(1, 3, QStringLiteral("氯化钾"));
    g.op87_text(2, 3, QStringLiteral("  60.0"));
    g.cellRef(2, 4).script = QStringLiteral("SUM(B2:B3)");
    g.op33_textColour(2, 4, 16711680);
    for (int r = 2; r <= 4; ++r)
        for (int c = 1; c <= 2; ++c) g.op61_border(c, r, EdgeBox, 1, 0);
    g.op61_border(1, 4, EdgeBottom, 2, 0);
    g.op24_merge(3, 2, 4, 4);
    g.op87_text(3, 2, QStringLiteral("备注,可以有\n两行"));
    g.setWrap(3, 2, true);
    g.op75_freezeColumns(0, 1);
    g.op76_freezeRows(0, 1);
    g.op146_setPortrait(false);
    g.op148_setMarginLeft(170);
    g.op149_setMarginTop(200);
    g.op154_setFitToWidth(true);
    g.op96_endReport();
    return g;
}

}  // namespace talvenor::report::testing
