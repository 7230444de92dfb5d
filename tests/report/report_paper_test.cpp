// The formula report and the combined query's page report as PDF files: the text read
// back from the PDF is the text printed, the whole remark is on the page, and the file
// is titled by the report's title.
#include "platform/codepage.h"
#include "platform/report_painter.h"
#include "platform/report_pdf.h"
#include "report/report_formula.h"
#include "report/report_query_page.h"
#include "pdf_cells.h"
#include "sample_sheet.h"
#include "program_output.h"
#include "printed_pages.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace talvenor {
namespace {

using report::ReportGrid;


// The text of a PDF as pdftotext reads it, exactly (no folding of look-alike characters).
QString pdfText(const QString& path) { return QString::fromUtf8(talvenor::testing::programOutput("pdftotext", {"-layout", path, "-"})); }
using testing::withoutBlanks;

// The first page of a PDF as pdftoppm draws it at 96 dpi, one pixel per grid pixel.
QImage firstPage(const QString& pdf, const QString& dir)
{
    talvenor::testing::programOutput("pdftoppm", {"-png", "-r", "96", "-f", "1", "-l", "1", "-singlefile", pdf, dir + "/page"});
    return QImage(dir + "/page.png");
}

// Dark pixels of the page inside the grid block's rectangle (grid pixels on the page).
int ink(const QImage& page, const report::PageLayout& l, const ReportGrid& g, int left, int top, int right, int bottom)
{
    const auto x = [&](int c) { return int(l.printable.left() + g.columnLeft(c) * l.scale); };
    const auto y = [&](int r) { return int(l.printable.top() + g.rowTop(r) * l.scale); };
    int n = 0;
    for (int py = y(top) + 2; py < y(bottom + 1) - 2; ++py)
        for (int px = x(left) + 2; px < x(right + 1) - 2; ++px)
            if (qGray(page.pixel(px, py)) < 160) ++n;
    return n;
}

TEST(ReportOnPaper, TheWholeRemarkOfTheFormulaReportIsOnThePageAndInItsText)
{
    const struct {
        const char* what;
        QString remark;
    } cases[] = {
        {"eighty characters",
         QStringLiteral("本配方适用于小麦、玉米等大田作物的基肥施用。氯化钾须先行粉碎过筛，尿素另行储存防潮，"
                        "磷酸一铵到货后抽样化验，合格后投料生产，注意安全。造粒温度控制在七十度以内。")},
        {"two lines", QStringLiteral("第一行：原料先化验后投料，尿素防潮储存，注意检查方法日月山水比足高斤一二三四五。\r\n"
                                     "第二行：造粒温度控制在七十度以下，成品冷却后包装入库，页长无青生入目示方水月。")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        SheetValue s = testing::sampleFormula();
        s.beizhu_Text = k.remark;
        ASSERT_EQ(gbkByteLength(k.remark), 160);   // the whole room of the field
        ReportGrid g;
        layOutFormulaReport(g, s, testing::kSampleTitle, true);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("配方.pdf");
        ASSERT_EQ(report::writePdf(g, pdf), QString());

        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(s.fuhefeimingcheng));
        EXPECT_TRUE(text.contains(QStringLiteral("配方编号")));
        EXPECT_TRUE(text.contains(testing::kSampleTitle));
        QString remark = k.remark;
        EXPECT_TRUE(withoutBlanks(text).contains(withoutBlanks(remark))) << text.toStdString();
        EXPECT_TRUE(QString::fromUtf8(talvenor::testing::programOutput("pdfinfo", {pdf})).contains("Title:           " + testing::kSampleTitle));

        // On the picture the remark lies in its own row and the empty row below it (as
        // much of them as its lines take), and stays clear of the signatures' row.
        const QImage page = firstPage(pdf, dir.path());
        ASSERT_FALSE(page.isNull());
        const report::PageLayout l = report::layoutPages(g);
        ASSERT_EQ(l.pages.size(), 1u);
        EXPECT_GT(ink(page, l, g, 2, 24, 11, 24), 200);
        EXPECT_GT(ink(page, l, g, 2, 24, 11, 25), 400);
        EXPECT_EQ(ink(page, l, g, 3, 26, 7, 26), 0);
    }
}

// The formula report on every page set-up 打印设置 offers, as a PDF: as many pages as its
// rows need and the preview shows, none without text, and the date on the page of the
// signatures it closes. The margins are the left one alone, as the user changes it, and
// all four.
TEST(ReportOnPaper, TheFormulaReportHasNoPageWithoutTextOnAnyPageSetUp)
{
    ReportGrid shown;
    layOutFormulaReport(shown, testing::sampleFormula(), testing::kSampleTitle, true);
    const QString date = shown.cell(8, 28).text;
    ASSERT_FALSE(date.trimmed().isEmpty());
    QTemporaryDir dir;
    for (const report::PaperInfo& paper : report::kPapers)
        for (bool portrait : {true, false})
            for (int margin : {100, 170, 300})
                for (bool allFour : {false, true}) {
                    report::PageSetup page = shown.page();
                    page.paper = paper.paper;
                    page.portrait = portrait;
                    if (allFour)
                        page.margins = {margin, margin, margin, margin};
                    else
                        page.margins[0] = margin;
                    SCOPED_TRACE(QStringLiteral("%1 %2, %3 mm %4")
                                     .arg(QString::fromLatin1(paper.name), portrait ? "portrait" : "landscape")
                                     .arg(margin / 10)
                                     .arg(allFour ? "all round" : "on the left")
                                     .toStdString());
                    ReportGrid g;
                    g.setContent(shown.content());
                    g.setPage(page);
                    const QString pdf = dir.filePath(QStringLiteral("配方.pdf"));
                    ASSERT_EQ(report::writePdf(g, pdf), QString());
                    const QStringList pages = testing::pdfPageTexts(pdf);
                    EXPECT_EQ(pages.size(), qsizetype(report::layoutPages(g).pages.size()));
                    testing::expectWholeFormulaReportPages(pages, date);
                }
}

TEST(ReportOnPaper, ThePageReportReadsBackItsChineseTextExactly)
{
    QueryPageCaptions p;
    p.title = QStringLiteral("金丰复合肥厂");
    p.queryTitle = QStringLiteral("综合查询(显示有化验项目）");
    p.rows[0][kColMingcheng] = QStringLiteral("高氮水溶肥");
    p.page = QStringLiteral("1");
    p.pageCount = QStringLiteral("1");
    ReportGrid g;
    layOutQueryPageReport(g, p);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("综合查询.pdf");
    ASSERT_EQ(report::writePdf(g, pdf), QString());
    const QString text = pdfText(pdf);
    for (const char* s : {"金丰复合肥厂", "综合查询(显示有化验项目）", "配方日期", "配方编号", "复混肥名称", "生产投入",
                          "化验结果", "有机质%", "升损率%", "高氮水溶肥", "第1页共1页"})
        EXPECT_TRUE(withoutBlanks(text).contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[\\x{2E80}-\\x{2FDF}]"))));
    EXPECT_TRUE(QString::fromUtf8(talvenor::testing::programOutput("pdfinfo", {pdf})).contains(QStringLiteral("Title:           金丰复合肥厂")));
}

// The page report on paper shows every text whole, as the combined query's window shows
// it: a long product name, a long number or a long title is neither cut by its cell nor
// drawn over its neighbour, and the page holds all of them.
TEST(ReportOnPaper, ThePageReportShowsEveryTextWholeOnPaper)
{
    const auto page = [](const QString& title, std::initializer_list<std::array<const char*, 3>> rows) {
        QueryPageCaptions p;
        p.title = title;
        p.queryTitle = QStringLiteral("综合查询(显示全部）");
        int i = 0;
        for (const auto& [date, number, name] : rows) {
            QueryRowTexts& row = p.rows[std::size_t(i++)];
            row[kColRiqi] = QString::fromUtf8(date);
            row[kColBianhao] = QString::fromUtf8(number);
            row[kColMingcheng] = QString::fromUtf8(name);
            for (int c = kColTourun; c < kQueryShownColumnCount; ++c) row[std::size_t(c)] = QStringLiteral(" 15.0");
            row[kColTouruzong] = QStringLiteral("  45.0");
            row[kColShengsunlv] = QStringLiteral("  -1.25");
        }
        for (std::size_t r = std::size_t(i); r < p.rows.size(); ++r) {
            p.rows[r][kColTouruzong] = QStringLiteral("    ");
            p.rows[r][kColHuayanzong] = QStringLiteral("    ");
        }
        p.page = QStringLiteral("1");
        p.pageCount = QStringLiteral("1");
        return p;
    };
    const struct {
        const char* what;
        QueryPageCaptions page;
    } cases[] = {
        {"names a little wider than their column",
         page(QStringLiteral("金丰复合肥厂"), {{"2022. 6.16", "PF-2022-0616", "15-15-15-89"},
                                              {"2022.12.31", "PF-2022-1231", "硫酸钾型18-8-14-96"}})},
        {"a name far wider than its column",
         page(QStringLiteral("金丰复合肥厂"),
              {{"2022. 6.16", "20220616001", "有机无机复混肥料硫酸钾型高塔造粒专用18-8-14-96"}})},
        {"a title wider than the page",
         page(QString(60, u'丰'), {{"2022. 6.16", "1", "15-15-15"}})},
        {"one formula of short names", page(QStringLiteral("金丰复合肥厂"), {{"2022. 6.16", "1", "15-15-15"}})},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ReportGrid g;
        ASSERT_EQ(layOutQueryPageReport(g, k.page), std::nullopt);
        EXPECT_EQ(report::layoutPages(g).pages.size(), 1u);
        const QStringList faults = testing::textsNotWholeWhenPrinted(g);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

// The formula report on paper shows every text whole within its designed column widths,
// on every paper and orientation: texts as long as their boxes take, in Chinese and in wide
// Latin letters, and longer ones another tool stored, with empty ruled rows below them.
TEST(ReportOnPaper, TheFormulaReportShowsEveryTextWholeOnPaper)
{
    struct Texts {
        const char *title, *product, *number, *material, *origin, *lab, *store, *maker;
        int materials;   // rows filled, the rest empty
    };
    const struct {
        const char* what;
        Texts t;
        bool atLimits;   // each text as long as its box takes
    } sheets[] = {
        {"Chinese at the boxes' limits",
         {"山东省临沂市金丰公社复合肥料有限责任公司总厂", "硫酸钾复合", "PF202212", "磷酸二铵", "内蒙古", "20221231",
          "一号仓库", "欧阳明月华", 10},
         true},
        {"wide Latin at the boxes' limits",
         {"WWWWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWW", "88888888",
          "WWWWWWWW", "WWWWWWWWWW", 10},
         true},
        {"longer texts another tool stored",
         {"金丰复合肥厂", "有机无机复混肥料硫酸钾型", "PF-2022-1231", "磷酸二氢钾(农用)", "内蒙古自治区",
          "HY-2022-12-31", "东区三号仓库北侧", "欧阳明月华夏", 2},
         false},
    };
    const struct {
        const char* what;
        report::Paper paper;
        bool portrait;
    } papers[] = {
        {"A4 portrait", report::Paper::A4, true},
        {"A4 landscape", report::Paper::A4, false},
        {"A5 portrait", report::Paper::A5, true},
        {"A5 landscape", report::Paper::A5, false},
    };
    ReportGrid designed;
    layOutFormulaReport(designed, testing::sampleFormula(), testing::kSampleTitle, true);
    for (const auto& k : sheets) {
        SCOPED_TRACE(k.what);
        const auto text = [](const char* t) { return QString::fromUtf8(t); };
        SheetValue s = testing::sampleFormula();
        s.fuhefeimingcheng = text(k.t.product);
        s.peifangbianhao = text(k.t.number);
        s.zhibiao = text(k.t.maker);
        for (std::size_t i = 0; i < kSheetRows; ++i) {
            const bool filled = int(i) < k.t.materials;
            s.mingcheng[i] = filled ? text(k.t.material) : QString();
            s.chandi[i] = filled ? text(k.t.origin) : QString();
            s.huayandanhao[i] = filled ? text(k.t.lab) : QString();
            s.cunfangweizhi[i] = filled ? text(k.t.store) : QString();
        }
        if (k.atLimits) {
            EXPECT_EQ(text(k.t.title).size(), 22);
            EXPECT_EQ(gbkByteLength(s.fuhefeimingcheng), 10);
            EXPECT_EQ(gbkByteLength(s.mingcheng[0]), 8);
            EXPECT_EQ(gbkByteLength(s.chandi[0]), 6);
            EXPECT_EQ(gbkByteLength(s.cunfangweizhi[0]), 8);
            EXPECT_EQ(gbkByteLength(s.zhibiao), 10);
        }
        for (const auto& paper : papers) {
            SCOPED_TRACE(paper.what);
            ReportGrid g;
            layOutFormulaReport(g, s, text(k.t.title), true);
            report::PageSetup page = g.page();
            page.paper = paper.paper;
            page.portrait = paper.portrait;
            g.setPage(page);
            for (int c = 1; c <= g.columns(); ++c) EXPECT_EQ(g.columnWidth(c), designed.columnWidth(c)) << c;
            const QStringList faults = testing::textsNotWholeWhenPrinted(g);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
    }
}

TEST(ReportPdfTextLayer, RadicalsInTheCharacterMapsAreNamedAsTheirIdeographs)
{
    EXPECT_EQ(report::ideographOfRadical(0x2F45), u'方');
    EXPECT_EQ(report::ideographOfRadical(0x2F00), u'一');
    EXPECT_EQ(report::ideographOfRadical(0x2EDA), u'页');
    EXPECT_EQ(report::ideographOfRadical(0x2ED3), u'长');
    EXPECT_EQ(report::ideographOfRadical(u'方'), u'方');
    EXPECT_EQ(report::ideographOfRadical(u'O'), u'O');
    EXPECT_EQ(report::ideographOfRadical(0x2E87), 0x2E87);   // its ideograph lies beyond the basic plane

    const QByteArray cmap = "/CIDInit /ProcSet findresource begin\n"
                            "2 beginbfchar\n<0004> <2F45>\n<2F00> <0041>\nendbfchar\n"
                            "4 beginbfrange\n<0000> <0000> <0000>\n<0001> <0003> [<914D> <2F45> <5355> ]\n"
                            "<0005> <0005> <2EDA>\n<0006> <0010> <2F00>\nendbfrange\nendcmap\n"
                            "stream <2F45> endstream";
    const QByteArray wanted = "/CIDInit /ProcSet findresource begin\n"
                              "2 beginbfchar\n<0004> <65B9>\n<2F00> <0041>\nendbfchar\n"
                              "4 beginbfrange\n<0000> <0000> <0000>\n<0001> <0003> [<914D> <65B9> <5355> ]\n"
                              "<0005> <0005> <9875>\n<0006> <0010> <2F00>\nendbfrange\nendcmap\n"
                              "stream <2F45> endstream";
    EXPECT_EQ(report::withIdeographTextLayer(cmap), wanted);
}

}  // namespace
}  // namespace talvenor
