// Cost of the report grid's work that a user waits for: laying the formula report out and
// painting its page (must stay under 50 ms), and painting one screen of a 1,000-row report
// in the report window (under 16 ms, one frame).
//
// With --pdf=FILE the program also writes the realistic formula report to FILE as PDF,
// through the printer, as the report window's print to file does.
#include "platform/fonts.h"
#include "platform/report_painter.h"
#include "platform/window/ui_report_grid.h"
#include "report/report_formula.h"
#include "report/sample_sheet.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

using namespace talvenor;

void BM_FormulaReportLayOutAndPaint(benchmark::State& state)
{
    const SheetValue sheet = testing::sampleFormula();
    report::ReportGrid grid;
    QImage page(800, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        layOutFormulaReport(grid, sheet, testing::kSampleTitle, true);
        page.fill(Qt::white);
        QPainter p(&page);
        report::paintCells(p, grid, {1, 1, grid.columns(), grid.rows()});
        p.end();
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_FormulaReportLayOutAndPaint)->Unit(benchmark::kMillisecond);

// A report of 11 columns and 1,000 rows, every cell with text, colour and borders, shown
// in a window-sized grid scrolled to its middle.
void BM_ScreenOfAThousandRowReport(benchmark::State& state)
{
    report::ReportX view;
    report::ReportGrid& g = view.grid();
    g.op95_beginReport();
    g.op67_setColumnCount(11);
    g.op68_setRowCount(1000);
    for (int r = 1; r <= 1000; ++r)
        for (int c = 1; c <= 11; ++c) {
            g.op87_text(c, r, QStringLiteral("%1-%2 氯化钾").arg(r).arg(c));
            g.op33_textColour(c, r, report::kBlue);
            g.op39_alignment(c, r, c % 3);
            g.op61_border(c, r, report::EdgeBox, 1, 0);
        }
    for (int r = 1; r <= 1000; r += 10) g.op24_merge(1, r, 2, r);
    g.op96_endReport();
    view.resize(1000, 720);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    QImage screen(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_ScreenOfAThousandRowReport)->Unit(benchmark::kMillisecond);

int writeSamplePdf(const char* path)
{
    report::ReportGrid grid;
    layOutFormulaReport(grid, testing::sampleFormula(), testing::kSampleTitle, true);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(path));
    printer.setFullPage(true);
    const int pages = report::renderPages(printer, grid);
    std::cout << "wrote " << path << " (" << pages << " page)\n";
    return pages == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    talvenor::registerFontSubstitutions();
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--pdf=", 6) == 0) return writeSamplePdf(argv[i] + 6);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
