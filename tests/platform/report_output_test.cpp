// What the report grid writes for others to read: the spreadsheet, opened by a spreadsheet
// reader (openpyxl), and the PDF, read back as text (pdftotext); and how a report falls
// onto its pages.
#include "platform/report_painter.h"
#include "platform/report_xlsx.h"

#include "report_sample.h"
#include "program_output.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace talvenor::report {
namespace {


// The cells, merges and a few formats of the workbook's first sheet, as openpyxl reads them.
QJsonObject readWorkbook(const QString& path)
{
    const char* script = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = {c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None}
a1 = ws['A1']
print(json.dumps({
  'title': ws.title, 'cells': cells,
  'merges': sorted(str(r) for r in ws.merged_cells.ranges),
  'a1': {'size': a1.font.sz, 'bold': a1.font.b, 'colour': a1.font.color.rgb if a1.font.color else None,
         'align': a1.alignment.horizontal, 'font': a1.font.name},
  'b2': {'format': ws['B2'].number_format, 'align': ws['B2'].alignment.horizontal, 'type': ws['B2'].data_type},
  'a4_bottom': ws['A4'].border.bottom.style, 'a2_left': ws['A2'].border.left.style,
  'widthA': ws.column_dimensions['A'].width, 'height1': ws.row_dimensions[1].height,
  'landscape': ws.page_setup.orientation, 'fitWidth': ws.page_setup.fitToWidth,
  'freeze': ws.freeze_panes}, ensure_ascii=False))
)";
    return QJsonDocument::fromJson(talvenor::testing::programOutput(QStringLiteral("/usr/bin/python3"), {"-c", script, path})).object();
}

TEST(ReportXlsx, ASpreadsheetReaderFindsTheTextsMergesAndFormats)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("报表.xlsx"));
    ASSERT_EQ(exportXlsx(testing::sampleReport(), path, QStringLiteral("Talvenor2022-6-16 10-20-30")), QString());
    const QJsonObject wb = readWorkbook(path);
    ASSERT_FALSE(wb.isEmpty());
    EXPECT_EQ(wb["title"].toString(), "Talvenor2022-6-16 10-20-30");
    const QJsonObject cells = wb["cells"].toObject();
    EXPECT_EQ(cells["A1"].toString(), "配方单");
    // A number padded with blanks is a number, shown with its decimals where it stood.
    EXPECT_EQ(cells["B2"].toDouble(), 46);
    EXPECT_EQ(wb["b2"].toObject()["format"].toString(), "0.0");
    EXPECT_EQ(wb["b2"].toObject()["align"].toString(), "right");
    EXPECT_EQ(wb["b2"].toObject()["type"].toString(), "n");
    EXPECT_DOUBLE_EQ(cells["B3"].toDouble(), 60);
    EXPECT_EQ(cells["C2"].toString(), "备注,可以有\n两行");
    EXPECT_EQ(cells["B4"].toString(), "=SUM(B2:B3)");   // the script, as a formula
    EXPECT_EQ(wb["merges"].toArray(), (QJsonArray{"A1:D1", "C2:D4"}));
    const QJsonObject a1 = wb["a1"].toObject();
    EXPECT_EQ(a1["size"].toDouble(), 22);
    EXPECT_TRUE(a1["bold"].toBool());
    EXPECT_EQ(a1["colour"].toString(), "FFFF0000");
    EXPECT_EQ(a1["align"].toString(), "center");
    EXPECT_EQ(a1["font"].toString(), "宋体");
    EXPECT_EQ(wb["a4_bottom"].toString(), "medium");
    EXPECT_EQ(wb["a2_left"].toString(), "thin");
    EXPECT_GT(wb["widthA"].toDouble(), 9);
    EXPECT_EQ(wb["height1"].toDouble(), 30);   // 40 pixels
    EXPECT_EQ(wb["landscape"].toString(), "landscape");
    EXPECT_EQ(wb["freeze"].toString(), "B2");
}

// Each written cell as a spreadsheet reads it: its formula (empty for none), the value
// that it holds or that its formula had when written, its alignment and its type.
QJsonObject readCells(const QString& path)
{
    const char* script = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
values = openpyxl.load_workbook(sys.argv[1], data_only=True).worksheets[0]
out = {}
for row in ws.iter_rows():
  for c in row:
    if c.value is None: continue
    v = values[c.coordinate]
    out[c.coordinate] = {'formula': c.value if c.data_type == 'f' else '', 'value': v.value,
                         'align': c.alignment.horizontal or 'general', 'type': v.data_type}
print(json.dumps(out, ensure_ascii=False))
)";
    return QJsonDocument::fromJson(talvenor::testing::programOutput(QStringLiteral("/usr/bin/python3"), {"-c", script, path})).object();
}

// A script goes into the workbook as the spreadsheet's formula with its value where the
// spreadsheet works it out alike from what the workbook holds (numbers, empty cells, and
// texts only as nothing inside a sum's range), else as its value; a reference to a deleted
// cell is the spreadsheet's own #REF!. A number padded with blanks to line up at the right
// stands right-aligned.
TEST(ReportXlsx, ScriptsAreFormulasWithTheirValuesAndNumbersStandAsTheReportShowsThem)
{
    ReportGrid g;
    g.op114_newReport(4, 4);
    const struct {
        int c, r;
        const char* text;
        const char* script;
        int align;
    } cells[] = {
        {1, 1, "1", "", AlignLeft},        {1, 2, " 40.0", "", AlignLeft},       {1, 3, "  3", "", AlignLeft},
        {1, 4, "", "SUM(A1:A3)", AlignLeft}, {2, 1, "尿素", "", AlignLeft},    {2, 2, "", "a2 * 2", AlignRight},
        {2, 3, "", "SUM(A1:B2)", AlignLeft}, {2, 4, "", "B1+1", AlignLeft},    {3, 1, "15-15-15", "", AlignLeft},
        {3, 2, "", "SUM(C1:C1)", AlignLeft}, {3, 3, "合  计", "", AlignCentre}, {3, 4, " 46.0", "", AlignCentre},
        {4, 1, " 12", "", AlignRight},      {4, 2, "", "100/#REF!", AlignLeft}, {4, 3, "", "1/(A1-1)", AlignLeft},
        {4, 4, "", "=-A1", AlignLeft},
    };
    for (const auto& k : cells) {
        g.op87_text(k.c, k.r, QString::fromUtf8(k.text));
        g.cellRef(k.c, k.r).script = QString::fromUtf8(k.script);
        g.op39_alignment(k.c, k.r, k.align);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("脚本.xlsx"));
    ASSERT_EQ(exportXlsx(g, path, QStringLiteral("Talvenor")), QString());
    const QJsonObject read = readCells(path);
    ASSERT_FALSE(read.isEmpty());
    const struct {
        const char* cell;
        const char* formula;
        QJsonValue value;
        const char* align;
        const char* type;   // of the value: n number, s text
    } expected[] = {
        {"A1", "", 1, "left", "n"},
        {"A2", "", 40, "right", "n"},
        {"A3", "", 3, "right", "n"},
        {"A4", "=SUM(A1:A3)", 44, "left", "n"},
        {"B1", "", "尿素", "general", "s"},
        {"B2", "=A2*2", 80, "right", "n"},
        {"B3", "=SUM(A1:B2)", 121, "left", "n"},   // the text in the range counts as nothing in both
        {"B4", "", 1, "left", "n"},                // the spreadsheet cannot add 1 to a text
        {"C1", "", "15-15-15", "general", "s"},
        {"C2", "", 15, "left", "n"},               // the spreadsheet's sum leaves a text out
        {"C3", "", "合  计", "center", "s"},
        {"C4", "", 46, "center", "n"},
        {"D1", "", 12, "right", "n"},
        {"D2", "=100/#REF!", "#REF!", "general", "s"},   // the spreadsheet works out its own error
        {"D3", "", "#错误", "general", "s"},
        {"D4", "=-A1", -1, "left", "n"},
    };
    EXPECT_EQ(read.size(), qsizetype(std::size(expected)));
    for (const auto& k : expected) {
        const QJsonObject c = read[k.cell].toObject();
        EXPECT_EQ(c["formula"].toString().toStdString(), k.formula) << k.cell;
        EXPECT_EQ(c["value"], k.value) << k.cell << " holds " << QJsonDocument(c).toJson().toStdString();
        EXPECT_EQ(c["align"].toString().toStdString(), k.align) << k.cell;
        EXPECT_EQ(c["type"].toString().toStdString(), k.type) << k.cell;
    }
}

// A cell of blanks only (half-width or full-width) is an empty cell, keeping its format; a
// text with blanks around or inside it keeps them.
TEST(ReportXlsx, ACellOfBlanksOnlyIsAnEmptyCell)
{
    ReportGrid g = testing::sampleReport();
    g.op87_text(1, 4, QStringLiteral("      "));    // bordered, its bottom edge medium
    g.op87_text(1, 5, QStringLiteral("\u3000\u3000"));
    g.op87_text(2, 5, QStringLiteral(" \t "));
    g.op87_text(3, 5, QStringLiteral("合  计"));
    g.op87_text(4, 5, QStringLiteral(" 张工 "));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("报表.xlsx"));
    ASSERT_EQ(exportXlsx(g, path, QStringLiteral("Talvenor")), QString());
    const QJsonObject wb = readWorkbook(path);
    ASSERT_FALSE(wb.isEmpty());
    const QJsonObject cells = wb["cells"].toObject();
    for (const char* blank : {"A4", "A5", "B5"}) EXPECT_FALSE(cells.contains(blank)) << blank;
    EXPECT_EQ(cells["C5"].toString(), "合  计");
    EXPECT_EQ(cells["D5"].toString(), " 张工 ");
    EXPECT_EQ(wb["a4_bottom"].toString(), "medium");
    EXPECT_EQ(cells["A1"].toString(), "配方单");
}

TEST(ReportXlsx, ATextIsANumberOnlyWhenAllButItsPaddingIs)
{
    const struct {
        const char* text;
        std::optional<double> value;
        const char* format;
    } cases[] = {
        {"265 ", 265, "0"},        {"  46.0", 46, "0.0"},  {" 200.0", 200, "0.0"}, {"  -3.5", -3.5, "0.0"},
        {"0015", 15, "0000"},      {"0.25", 0.25, "0.00"}, {"0", 0, "0"},          {"20220601", 20220601, "0"},
        {"", {}, ""},              {"      ", {}, ""},     {"15-15-15", {}, ""},   {" 8.0:15.0", {}, ""},
        {"12.", {}, ""},           {".5", {}, ""},         {"1e5", {}, ""},        {"+5", {}, ""},
        {"4 6", {}, ""},           {"合  计", {}, ""},     {"1234567890123456", {}, ""},
    };
    for (const auto& k : cases) {
        const auto n = numberCell(QString::fromUtf8(k.text));
        ASSERT_EQ(n.has_value(), k.value.has_value()) << k.text;
        if (!n) continue;
        EXPECT_DOUBLE_EQ(n->value, *k.value) << k.text;
        EXPECT_EQ(n->format, QString::fromUtf8(k.format)) << k.text;
    }
}

TEST(ReportXlsx, AFailedExportSaysWhyAndLeavesWhatWasThere)
{
    QTemporaryDir dir;
    // The target is a folder with a file in it: the finished workbook cannot take its place.
    const QString target = dir.filePath(QStringLiteral("占用.xlsx"));
    ASSERT_TRUE(QDir().mkpath(target));
    QFile keep(target + "/keep");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    EXPECT_FALSE(exportXlsx(testing::sampleReport(), target, QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(QFile::exists(target + "/keep"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);   // no temporary left
    EXPECT_FALSE(exportXlsx(testing::sampleReport(), dir.filePath("没有/a.xlsx"), "x").isEmpty());
}

// Every cell of the grid framed, so that every page of it has something to print.
void frameEveryCell(ReportGrid& g)
{
    for (int r = 1; r <= g.rows(); ++r)
        for (int c = 1; c <= g.columns(); ++c) g.op61_border(c, r, EdgeBox, 1, 0);
}

TEST(ReportPages, AWideReportIsShrunkToThePageOrSplitAcross)
{
    ReportGrid g;
    g.op114_newReport(20, 100);
    for (int c = 1; c <= 20; ++c) g.op46_columnWidth(c, 100);   // 2000 pixels wide
    frameEveryCell(g);
    g.setPage(PageSetup{});
    PageLayout split = layoutPages(g);
    EXPECT_DOUBLE_EQ(split.scale, 1);
    // A4 portrait with 10 mm margins leaves 718 pixels across and 1047 down: 7 columns a
    // page (3 pages across) and 43 rows a page (3 pages down).
    EXPECT_EQ(split.pages.size(), 9u);
    EXPECT_EQ(split.pages[0], (Block{1, 1, 7, 43}));
    EXPECT_EQ(split.pages[1], (Block{1, 44, 7, 86}));
    EXPECT_EQ(split.pages[3], (Block{8, 1, 14, 43}));

    PageSetup fit;
    fit.fitToWidth = true;
    g.setPage(fit);
    const PageLayout shrunk = layoutPages(g);
    EXPECT_NEAR(shrunk.scale, shrunk.printable.width() / 2000.0, 1e-9);
    ASSERT_FALSE(shrunk.pages.empty());
    EXPECT_EQ(shrunk.pages[0].right, 20);
    EXPECT_EQ(shrunk.pages.size(), 1u);

    // Only the columns that print are fitted: ten empty ones after them shrink nothing.
    ReportGrid half;
    half.op114_newReport(20, 10);
    for (int c = 1; c <= 20; ++c) half.op46_columnWidth(c, 100);
    for (int c = 1; c <= 10; ++c) half.op87_text(c, 1, QStringLiteral("文字"));
    half.setPage(fit);
    const PageLayout fitted = layoutPages(half);
    EXPECT_NEAR(fitted.scale, fitted.printable.width() / 1000.0, 1e-9);
    ASSERT_EQ(fitted.pages.size(), 1u);
    EXPECT_EQ(fitted.pages[0].right, 10);
}

// The pages hold what the report's rows and columns need: empty rows and columns after the
// last text or border make no page, a page that would show nothing is left out, and the
// last line is kept with the line before it, the empty rows between them included.
TEST(ReportPages, APageIsPrintedOnlyForWhatTheReportHolds)
{
    // On A4 portrait with 10 mm margins, 7 columns of 100 pixels and 43 rows of 24 fill a page.
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> texts;   // cells holding a text
        std::optional<Block> merged;              // one merged cell
        std::vector<Block> pages;
        std::vector<std::pair<int, int>> blanks = {};   // cells holding blanks only
    } cases[] = {
        {"nothing at all: one empty page", {}, {}, {{1, 1, 1, 1}}},
        {"one text in the first cell", {{1, 1}}, {}, {{1, 1, 1, 1}}},
        {"a text on the next page down", {{1, 1}, {1, 50}}, {}, {{1, 1, 1, 43}, {1, 44, 1, 50}}},
        {"texts at opposite corners: the two pages between hold nothing", {{1, 1}, {10, 50}}, {},
         {{1, 1, 7, 43}, {8, 44, 10, 50}}},
        {"the last line alone after the break", {{1, 1}, {1, 20}, {1, 40}, {1, 44}}, {}, {{1, 1, 1, 39}, {1, 40, 1, 44}}},
        {"the last line merged over two rows", {{1, 1}, {1, 40}}, Block{1, 44, 2, 45}, {{1, 1, 2, 39}, {1, 40, 2, 45}}},
        {"the last line and the one before it fill the next page", {{1, 1}, {1, 44}, {1, 86}}, {}, {{1, 1, 1, 43}, {1, 44, 1, 86}}},
        {"blanks on the next page show nothing", {{1, 1}}, {}, {{1, 1, 1, 1}}, {{1, 50}, {9, 1}}},
    };
    for (const auto& c : cases) {
        ReportGrid g;
        g.op114_newReport(20, 100);
        for (int col = 1; col <= 20; ++col) g.op46_columnWidth(col, 100);
        g.setPage(PageSetup{});
        for (const auto& [col, row] : c.texts) g.op87_text(col, row, QStringLiteral("字"));
        for (const auto& [col, row] : c.blanks) g.op87_text(col, row, QStringLiteral("  "));
        if (c.merged) {
            g.op24_merge(c.merged->left, c.merged->top, c.merged->right, c.merged->bottom);
            g.op87_text(c.merged->left, c.merged->top, QStringLiteral("日期"));
        }
        EXPECT_EQ(layoutPages(g).pages, c.pages) << c.name;
    }
}

TEST(ReportPages, APageBreakNeverFallsInsideAMergedCell)
{
    // 43 rows of 24 pixels fill an A4 page with 10 mm margins.
    ReportGrid g;
    g.op114_newReport(20, 100);
    for (int c = 1; c <= 20; ++c) g.op46_columnWidth(c, 100);
    frameEveryCell(g);
    g.setPage(PageSetup{});
    ASSERT_EQ(layoutPages(g).pages[0], (Block{1, 1, 7, 43}));
    g.op24_merge(2, 43, 2, 44);   // across the break between rows 43 and 44
    g.op24_merge(7, 10, 8, 10);   // across the break between columns 7 and 8
    const PageLayout l = layoutPages(g);
    EXPECT_EQ(l.pages[0], (Block{1, 1, 6, 42}));
    EXPECT_EQ(l.pages[1].top, 43);
    EXPECT_EQ(l.pages[3].left, 7);

    // A merged block taller than a page is cut where the page is full.
    g.op24_merge(10, 50, 10, 99);
    for (const Block& page : layoutPages(g).pages) EXPECT_LE(page.bottom - page.top + 1, 43);

    // A wrapping text keeps the empty rows it grows into on its page.
    ReportGrid w;
    w.op114_newReport(2, 60);
    for (int r = 1; r <= 60; ++r) w.op87_text(2, r, QStringLiteral("行"));
    w.op87_text(1, 43, QString(40, QChar(u'氯')));
    w.setWrap(1, 43, true);
    w.setPage(PageSetup{});
    EXPECT_GT(fitText(w, 1, 43).area.bottom, 43);
    EXPECT_EQ(layoutPages(w).pages[0].bottom, 42);
}

TEST(ReportPdf, AThousandRowReportKeepsEveryFrameAndTextWholeOnEachPage)
{
    // Every cell framed; every seventh row starts a two-row merged cell with a text.
    ReportGrid g;
    g.op114_newReport(3, 1000);
    for (int r = 1; r <= 1000; ++r)
        for (int c = 1; c <= 3; ++c) {
            g.op61_border(c, r, EdgeBox, 1, 0);
            if (c > 1) g.op87_text(c, r, QStringLiteral("行%1").arg(r));
        }
    for (int r = 1; r < 1000; r += 7) {
        g.op24_merge(1, r, 1, r + 1);
        g.op87_text(1, r, QStringLiteral("块%1").arg(r));
    }
    g.setPage(PageSetup{});
    const PageLayout l = layoutPages(g);
    ASSERT_GT(l.pages.size(), 20u);
    for (const Block& page : l.pages)
        for (const Block& m : g.merges()) EXPECT_TRUE(!m.intersects(page) || (m.top >= page.top && m.bottom <= page.bottom));

    QTemporaryDir dir;
    const QString pdf = dir.filePath("千行.pdf");
    ASSERT_EQ(writePdf(g, pdf), QString());
    talvenor::testing::programOutput(QStringLiteral("pdftoppm"), {"-png", "-r", "96", pdf, dir.filePath("p")});
    for (std::size_t i = 0; i < l.pages.size(); ++i) {
        const Block& page = l.pages[i];
        SCOPED_TRACE(i + 1);
        // The page's text: each merged cell's text on the page that holds its block.
        const QString n = QString::number(i + 1);
        const QString text = QString::fromUtf8(talvenor::testing::programOutput(QStringLiteral("pdftotext"), {"-f", n, "-l", n, pdf, "-"}));
        for (const Block& m : g.merges())
            EXPECT_EQ(text.contains(QStringLiteral("块%1\n").arg(m.top)), m.intersects(page)) << m.top;
        EXPECT_TRUE(text.contains(QStringLiteral("行%1").arg(page.top)));
        EXPECT_TRUE(text.contains(QStringLiteral("行%1").arg(page.bottom)));

        // The picture: the frame of every row's first and last cell and of every merged
        // cell is drawn whole, its top and bottom lines on this page.
        QImage img(dir.filePath(QStringLiteral("p-%1.png").arg(i + 1, 2, 10, QChar(u'0'))));
        ASSERT_FALSE(img.isNull());
        const auto dark = [&](double x, double y) {
            for (int dy = -1; dy <= 1; ++dy)
                if (qGray(img.pixel(int(x), int(y) + dy)) < 128) return true;
            return false;
        };
        const double x0 = l.printable.left(), y0 = l.printable.top() - g.rowTop(page.top);
        const double midFirst = x0 + g.columnWidth(1) / 2.0;
        for (int r = page.top; r <= page.bottom; ++r) {
            const Block* m = g.mergeAt(1, r);
            const bool topLine = !m || m->top == r, bottomLine = !m || m->bottom == r;
            if (topLine) {
                EXPECT_TRUE(dark(midFirst, y0 + g.rowTop(r))) << "top of row " << r;
            }
            if (bottomLine) {
                EXPECT_TRUE(dark(midFirst, y0 + g.rowTop(r + 1) - 1)) << "bottom of row " << r;
            }
        }
    }
}

TEST(ReportPdf, OnePageWhoseTextHoldsTheCells)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("报表.pdf"));
    ReportGrid g = testing::sampleReport();
    g.setPage(PageSetup{});
    ASSERT_EQ(writePdf(g, path, QStringLiteral("配方单")), QString());
    const QString info = QString::fromUtf8(talvenor::testing::programOutput(QStringLiteral("pdfinfo"), {path}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("A4"))) << info.toStdString();
    // Exactly the printed characters: none read as its look-alike radical (方 as ⽅).
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           配方单"))) << info.toStdString();
    const QString text = QString::fromUtf8(talvenor::testing::programOutput(QStringLiteral("pdftotext"), {"-layout", path, "-"}));
    for (const char* s : {"配方单", "尿素", "46.0", "氯化钾", "106", "两行"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << " not in:\n" << text.toStdString();
}

TEST(ReportPainter, BordersInsideAMergedBlockAreNotDrawn)
{
    ReportGrid g;
    g.op114_newReport(3, 1);
    for (int c = 1; c <= 3; ++c) {
        g.op46_columnWidth(c, 20);
        g.op61_border(c, 1, EdgeBox, 1, 0);
    }
    g.op47_rowHeight(1, 20);
    g.op24_merge(1, 1, 2, 1);
    QImage img(61, 21, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        paintCells(p, g, {1, 1, 3, 1});
    }
    const auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    EXPECT_TRUE(dark(0, 10));    // the block's left side
    EXPECT_FALSE(dark(20, 10));  // inside the merged block
    EXPECT_TRUE(dark(40, 10));   // between the block and column 3
    EXPECT_TRUE(dark(10, 0));    // top
}

}  // namespace
}  // namespace talvenor::report
