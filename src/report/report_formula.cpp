/*
 * Writes the formula report onto the report grid from the sheet's box texts. layOutFormulaReport
 * opens a run on the grid and builds a Report over the grid, the sheet and the price flag. It then
 * calls Report's steps in a fixed order: sizes, title and product line, headings, material rows,
 * summary, lower rows, borders, margins. Last it shrinks any text too wide for its cell. Almost
 * every grid call sits in its own skipFailure, so one failing call loses only that step.
 * gradeText, summaryTotalText and labLine format the single cells that need more than the box
 * text.
 */
#include "report/report_formula.h"

#include "platform/report_painter.h"
#include "platform/vbnum.h"
#include "record/handler_guard.h"

#include <cmath>
#include <initializer_list>

namespace talvenor {

using report::ReportGrid;

namespace {

// Column widths for columns 1 to 11, read by setUp as kWidths[c - 1].
constexpr int kWidths[kFormulaReportColumns] = {80, 67, 55, 55, 55, 55, 62, 55, 67, 68, 70};
// The leading comma makes split give an empty piece 0, so piece c is column c's heading and there
// are 12 pieces for 11 columns.
const char* const kHeadings = ",原料名称,产 地,数 量,N%,P2O5%,K2O%,有机质%,H2O%,单  价,化验单号,存放位置";

// A field's text as a table cell holds it: without commas and without the blanks around it.
QString cleaned(QString text)
{
    // Every comma goes, so "1,200" is printed as "1200".
    text.remove(u',');
    return vb::trimSpaces(text).toString();
}

// Holds references only, so it must not outlive the grid or sheet; layOutFormulaReport creates it
// as a local.
struct Report {
    ReportGrid& g;
    const SheetValue& s;
    bool withPrices;

    // How a cell's text is shown: blue, wrapped, aligned; plain leaves the cell as it is.
    enum Style : unsigned { Plain = 0, Blue = 1, Wrap = 2, Left = 4, Centre = 8, Right = 16 };
    struct Place {
        int column, row;
    };
    // A cell's text, written as one step: its block merged (when it spans more than the
    // cell; `to` of 0, 0 is the cell alone), coloured, aligned, the text, and wrapped.
    struct Text {
        Place at;
        // A column of 0 (the default `{}`) means no merge, and so does a `to` equal to `at`.
        Place to;
        unsigned style;
        QString text;
    };

    void write(std::initializer_list<Text> texts)
    {
        // Each text gets its own skipFailure, so a failed merge or colour skips the rest of that
        // cell but not the next cell.
        for (const Text& t : texts)
            skipFailure([&] {
                const auto [c, r] = t.at;
                if (t.to.column && (t.to.column != c || t.to.row != r)) g.op24_merge(c, r, t.to.column, t.to.row);
                if (t.style & Blue) g.op33_textColour(c, r, report::kBlue);
                // When several alignment bits are set, Left wins over Centre and Centre over
                // Right.
                if (t.style & (Left | Centre | Right))
                    g.op39_alignment(c, r, t.style & Left     ? report::AlignLeft
                                           : t.style & Centre ? report::AlignCentre
                                                              : report::AlignRight);
                g.op87_text(c, r, report::heldText(t.text));
                // Wrap is set after the text is written.
                if (t.style & Wrap) g.setWrap(c, r, true);
            });
    }

    // ------------------------------------------------------------------ set-up, rows 1 to 14

    void setUp()
    {
        // Each page setting is tried on its own, so a refused orientation still leaves the counts
        // and widths applied.
        skipFailure([&] { g.op146_setPortrait(true); });
        skipFailure([&] { g.op67_setColumnCount(kFormulaReportColumns); });
        skipFailure([&] { g.op68_setRowCount(kFormulaReportRows); });
        skipFailure([&] { g.op154_setFitToWidth(true); });
        for (int c = 1; c <= kFormulaReportColumns; ++c) skipFailure([&] { g.op46_columnWidth(c, kWidths[c - 1]); });
        skipFailure([&] { g.op47_rowHeight(1, 85); });
        skipFailure([&] { g.op47_rowHeight(2, 40); });
        skipFailure([&] { g.op47_rowHeight(3, 40); });
        // The counts are read back from the grid, so the loops below cover what the grid really
        // holds, even if setting the counts failed.
        const int rows = g.op68_rowCount(), columns = g.op67_columnCount();
        for (int r = 4; r <= rows; ++r) skipFailure([&] { g.op47_rowHeight(r, 30); });
        for (int c = 1; c <= columns; ++c)
            skipFailure([&] {
                g.op32_fontSize(c, 1, 22);
                g.op34_bold(c, 1, 0, true);
                g.op32_fontSize(c, 2, 14);
                g.op34_bold(c, 2, 0, true);
                for (int r = 3; r <= rows; ++r) g.op32_fontSize(c, r, 12);
                // Rows 24, 26 and 28 are set to 14 after the loop has set them to 12, so this
                // order must stay. One failure skips the rest of that column's fonts.
                g.op32_fontSize(c, 24, 14);
                g.op32_fontSize(c, 26, 14);
                g.op32_fontSize(c, 28, 14);
            });
    }

    void titleAndProductLine(const QString& title)
    {
        skipFailure([&] {
            g.op33_textColour(1, 1, report::kRed);
            g.op39_alignment(1, 1, report::AlignCentre);
            // The title spans row 1 from column 1 to the grid's last column.
            g.op24_merge(1, 1, g.op67_columnCount(), 1);
            g.op87_text(1, 1, title);
        });
        write({{{1, 2}, {2, 2}, Right, QStringLiteral("复混肥名称:")},
               {{3, 2}, {4, 2}, Plain, s.fuhefeimingcheng}});
        skipFailure([&] {
            g.op39_alignment(5, 2, report::AlignCentre);
            // The grade cell gets 12 points, which replaces the 14 setUp gave row 2.
            g.op32_fontSize(5, 2, 12);
            g.op24_merge(5, 2, 7, 2);
            g.op87_text(5, 2, gradeText(s));
        });
        write({{{8, 2}, {9, 2}, Right, QStringLiteral("配方编号:")},
               {{10, 2}, {11, 2}, Plain, s.peifangbianhao}});
    }

    // Weight-1 borders of a cell of a table block: the whole box inside, the top and
    // bottom only in the outer columns.
    void thinBorders(int c, int r)
    {
        // Columns 2 to 10 get a full box; the outer columns 1 and 11 get only top and bottom
        // rules.
        if (c >= 2 && c <= 10) {
            skipFailure([&] { g.op61_border(c, r, report::EdgeBox, 1, 0); });
        } else {
            skipFailure([&] { g.op61_border(c, r, report::EdgeTop, 1, 0); });
            skipFailure([&] { g.op61_border(c, r, report::EdgeBottom, 1, 0); });
        }
    }

    void headings()
    {
        const QStringList pieces = QString::fromUtf8(kHeadings).split(u',');
        for (int c = 1; c <= kFormulaReportColumns; ++c) {
            thinBorders(c, 3);
            skipFailure([&] {
                g.op39_alignment(c, 3, report::AlignCentre);
                // pieces[c] is the heading for column c, because piece 0 is the empty one before
                // the first comma.
                g.op87_text(c, 3, pieces[c]);
            });
        }
    }

    void tableRow(int row, const std::array<QString, kFormulaReportColumns>& texts)
    {
        for (int c = 1; c <= kFormulaReportColumns; ++c)
            skipFailure([&] {
                g.op33_textColour(c, row, report::kBlue);
                // Only column 3, the quantity, is right-aligned. materialRows adds a trailing
                // blank to it so the number stays off the right border.
                g.op39_alignment(c, row, c == 3 ? report::AlignRight : report::AlignCentre);
                g.op87_text(c, row, report::heldText(texts[std::size_t(c - 1)]));
            });
    }

    void materialRows()
    {
        // Material i goes to row i + 4. Without prices, the price column gets an empty string.
        for (std::size_t i = 0; i < kSheetRows; ++i)
            tableRow(int(i) + 4, {cleaned(s.mingcheng[i]), cleaned(s.chandi[i]), cleaned(s.shuliang[i]) + u' ',
                                  cleaned(s.n[i]), cleaned(s.p2o5[i]), cleaned(s.k2o[i]), cleaned(s.youjizhi[i]),
                                  cleaned(s.h2o[i]), withPrices ? s.jiage[i] : QString(),
                                  cleaned(s.huayandanhao[i]), cleaned(s.cunfangweizhi[i])});
        // The totals row of the sheet is always printed on grid row 14, with its caption in column
        // 1 and column 2 left empty.
        const std::size_t t = kTotalsRow;
        tableRow(14, {QStringLiteral("合  计"), QString(), cleaned(s.shuliang[t]) + u' ', cleaned(s.n[t]),
                      cleaned(s.p2o5[t]), cleaned(s.k2o[t]), cleaned(s.youjizhi[t]), cleaned(s.h2o[t]),
                      withPrices ? cleaned(s.jiage[t]) : QString(), QString(), QString()});
    }

    // ------------------------------------------------------------------ rows 15 to 21

    struct SummaryLine {
        int row;
        const char* caption;
        const QString *a, *b, *c;   // the ratio's three boxes
        const char* totalCaption;
        const QString* total;
        const char* organicCaption;
        const QString* organic;
    };

    void summary()
    {
        // Row 15 is merged across all 11 columns and stays empty as a gap between the two table
        // blocks.
        skipFailure([&] { g.op24_merge(1, 15, 11, 15); });
        const SummaryLine lines[] = {
            {16, "1.标准含量比(%):", &s.biaon, &s.biaop2o5, &s.biaok2o, "总养分含量(%):", &s.biaozong,
             " 标准有机质(%):", &s.biaoyoujizhi},
            {17, "2.设计含量比(%):", &s.shejin, &s.shejip2o5, &s.shejik2o, "总养分含量(%):", &s.shejizong,
             " 设计有机质(%):", &s.shejiyoujizhi},
            {18, "3.设计升损率(%):", &s.shejishengsunlvn, &s.shejishengsunlvp2o5, &s.shejishengsunlvk2o,
             "平均升损率(%):", &s.shejishengsunlvpinjun, " 有机质升损(%):", &s.shejishengsunlvyoujizhi},
            {19, "4.实际含量比(%):", &s.shin, &s.ship2o5, &s.shik2o, "总养分含量(%):", &s.shizong,
             " 实际有机质(%):", &s.shiyoujizhi},
            {21, "6.产品理论含量(%):", &s.chengpinn, &s.chengpinp2o5, &s.chengpink2o, "总养分含量(%):",
             &s.chengpinzong, " 成品有机质(%):", &s.chengpinyoujizhi},
        };
        for (const SummaryLine& l : lines) {
            summaryLine(l);
            if (l.row == 19) moistureLine();
        }
        // Row 22's caption block is merged here; lowerRows writes the caption with an empty `to`,
        // so it merges nothing itself.
        skipFailure([&] { g.op24_merge(1, 22, 2, 22); });
    }

    void summaryLine(const SummaryLine& l)
    {
        const int r = l.row;
        // The actual contents' right-hand cells stand over rows 19 and 20, beside line 5.
        const int bottom = r == 19 ? 20 : r;
        write({
            {{1, r}, {2, r}, Plain, QString::fromUtf8(l.caption)},
            {{3, r}, {5, r}, Blue | Centre, *l.a + u':' + *l.b + u':' + *l.c},
            {{6, r}, {7, bottom}, Plain, QString::fromUtf8(l.totalCaption)},
            {{8, r}, {8, bottom}, Blue, summaryTotalText(*l.total)},
            {{9, r}, {10, bottom}, Plain, QString::fromUtf8(l.organicCaption)},
            {{11, r}, {11, bottom}, Blue, u' ' + *l.organic},
        });
    }

    void moistureLine()
    {
        write({{{1, 20}, {2, 20}, Plain, QStringLiteral("5.实际水分为(%):")},
               {{3, 20}, {5, 20}, Blue | Centre, s.shih2o}});
    }

    // ------------------------------------------------------------------ rows 22 to 28, borders

    void lowerRows()
    {
        // Builds the cost caption around the loss percentage; a Combo3 of "3" gives "原料按 3%
        // 损耗后成本(元/吨):".
        const QString cost = QStringLiteral("原料按 ") + s.Combo3 + QStringLiteral("% 损耗后成本(元/吨):");
        const QString date = s.nian + QStringLiteral(" 年") + s.yue + QStringLiteral(" 月") + s.ri + QStringLiteral(" 日");
        write({
            {{1, 22}, {}, Plain, QStringLiteral("7.成品价格(元/吨):")},
            {{3, 22}, {5, 22}, Blue | Centre, withPrices ? s.shijiage : QString()},
            {{6, 22}, {10, 22}, Left, cost},
            {{11, 22}, {}, Blue | Centre, withPrices ? s.shijiage2 : QString()},
            {{1, 23}, {2, 23}, Plain, QStringLiteral("8.化验结果(%):")},
            {{3, 23}, {11, 23}, Blue, labLine(s).value_or(QStringLiteral(" "))},
            {{1, 24}, {}, Right, QStringLiteral("备  注:")},
            // The remark may take several lines, and another tool may have stored it longer than
            // its box takes: as much of it is printed as its rows hold (see fitText).
            {{2, 24}, {11, 24}, Blue | Wrap, s.beizhu_Text},
            {{1, 26}, {2, 26}, Right, QStringLiteral("审 核:")},
            // The reviewer's box is never filled: its cell stays empty.
            {{3, 26}, {4, 26}, Plain, QString()},
            {{8, 26}, {9, 26}, Right, QStringLiteral("制 表:")},
            {{10, 26}, {11, 26}, Blue, s.zhibiao},
            {{8, 28}, {11, 28}, Blue | Centre, date},
        });
    }

    void borders()
    {
        for (int c = 1; c <= kFormulaReportColumns; ++c) {
            // Rows 3 to 14 and 16 to 23 get thin rules; row 15, the gap, gets none.
            for (int r = 3; r <= 14; ++r) thinBorders(c, r);
            for (int r = 16; r <= 23; ++r) thinBorders(c, r);
            // The weight-2 top of row 3 and bottom of row 23 come after the thin rules, so they
            // replace them at the outer edges.
            skipFailure([&] { g.op61_border(c, 3, report::EdgeTop, 2, 0); });
            skipFailure([&] { g.op61_border(c, 23, report::EdgeBottom, 2, 0); });
        }
    }

    void margins()
    {
        skipFailure([&] { g.op149_setMarginTop(200); });
        skipFailure([&] { g.op150_setMarginRight(100); });
        skipFailure([&] { g.op148_setMarginLeft(170); });
        skipFailure([&] { g.op151_setMarginBottom(100); });
    }
};

}  // namespace

QString gradeText(const SheetValue& sheet)
{
    // Each box is read as a number with Val and written back with Str, so the grade shows the
    // number the box holds, not its raw text.
    const auto s = [](const QString& box) { return vb::Str(vb::ValUnbounded(box)); };
    QString grade = s(sheet.biaon) + u'-' + s(sheet.biaop2o5) + u'-' + s(sheet.biaok2o);
    // Organic matter is added as a fourth part only when its value is not 0.
    if (vb::ValUnbounded(sheet.biaoyoujizhi) != 0) grade += u'-' + s(sheet.biaoyoujizhi);
    return grade;
}

QString summaryTotalText(const QString& box)
{
    const QString t = vb::trimSpaces(box).toString();
    // Pads in front to reach five characters: "12.5" gets one blank to become " 12.5". A
    // six-character text gets |5 − 6| = 1 blank, and a seven-character text gets 2.
    return QString(std::abs(5 - int(t.size())), u' ') + t;
}

std::optional<QString> labLine(const SheetValue& s)
{
    const auto& h = s.huayan;
    const auto none = [](const QString& box) { return vb::ValUnbounded(box) == 0; };
    // Only N, P2O5, K2O and organic matter decide; H2O (h[3]) and the total (h[4]) are printed but
    // not checked. With no result, the caller prints a single blank.
    if (none(h[0]) && none(h[1]) && none(h[2]) && none(h[5]))
        return std::nullopt;
    return QStringLiteral(" N:") + h[0] + QStringLiteral(" P2O5:") + h[1] + QStringLiteral(" K2O:") + h[2] +
           QStringLiteral(" H2O:") + h[3] + QStringLiteral(" 总养分:") + h[4] + QStringLiteral(" 有机质:") + h[5];
}

void layOutFormulaReport(ReportGrid& grid, const SheetValue& sheet, const QString& title, bool withPrices)
{
    // The run is opened before the guard exists, and the guard's destructor then closes it, also
    // when a step throws past skipFailure.
    grid.op95_beginReport();
    // The report ends whatever happens on the way, so the grid never stays in a run.
    struct End {
        ReportGrid& g;
        ~End() { g.op96_endReport(); }
    } end{grid};
    // The steps below must run in this order: summary writes row 20 after row 19's merges, and
    // borders replaces the thin rules with heavy ones last.
    Report r{grid, sheet, withPrices};
    r.setUp();
    r.titleAndProductLine(title);
    r.headings();
    r.materialRows();
    r.summary();
    r.lowerRows();
    r.borders();
    r.margins();
    // Every text whole within the designed widths: a text wider than its cell (a long stored
    // name, a heading in a wider face) is drawn in a smaller size.
    skipFailure([&] { report::keepTextsWhole(grid, report::ColumnWidths::Stay); });
}

}  // namespace talvenor
