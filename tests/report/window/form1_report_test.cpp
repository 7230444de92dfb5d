// The main window's print commands: the sheet prepared, the report window made once and
// shown again, the print mode, the remarks panel, and a window that cannot be made.
#include "app/window/form1_fixture.h"
#include "platform/window/ui_controls.h"
#include "record/window/sheet_binder.h"
#include "report/window/form_wek_dayin.h"
#include "report/report_formula.h"
#include "report/printed_pages.h"
#include "report/sample_sheet.h"
#include "platform/report_painter.h"

#include <QTemporaryDir>
#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace talvenor {
namespace {

class Form1Report : public testing::Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        if (HasFatalFailure()) return;
        form->binder().write(testing::sampleFormula());
        form->sheet().setCompanyName(testing::kSampleTitle);
    }
    void TearDown() override
    {
        form->reports().closeReportWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Form1Fixture::TearDown();
    }
    wek_dayin* window() const { return qobject_cast<wek_dayin*>(form->reports().reportWindow()); }
    QString cell(int c, int r) const { return window()->ReportX1->grid().cell(c, r).text; }
};

TEST_F(Form1Report, PrintShowsTheReportWindowWithTheFormula)
{
    form->menus().dayin()->trigger();
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->windowTitle(), "打印Talvenor");
    EXPECT_EQ(window()->ReportX1->grid().op67_columnCount(), 11);
    EXPECT_EQ(window()->ReportX1->grid().op68_rowCount(), 29);
    EXPECT_EQ(cell(1, 1), testing::kSampleTitle);
    EXPECT_EQ(cell(5, 2), "15-15-15");
    EXPECT_EQ(cell(1, 4), "尿素");
    EXPECT_EQ(cell(9, 4), "");
    EXPECT_EQ(form->state().dayinfangshi, PrintMode::Plain);
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(Form1Report, PricesOnlyWhileThePrintWithPricesCommandRuns)
{
    form->menus().hanbeizhudayin()->trigger();
    EXPECT_EQ(cell(9, 4), "2350.0");
    EXPECT_EQ(cell(3, 22), "2508.5");
    EXPECT_EQ(form->state().dayinfangshi, PrintMode::Plain);
    wek_dayin* first = window();
    // A second print shows the same window, begins a new report and shows no prices.
    window()->ReportX1->grid().op21_appendRow(5);
    form->menus().dayin()->trigger();
    EXPECT_EQ(window(), first);
    EXPECT_EQ(window()->ReportX1->grid().op68_rowCount(), 29);
    EXPECT_EQ(cell(9, 4), "");
    EXPECT_EQ(cell(3, 22), "");
}

// The report shows the sheet's numbers formatted. While a record is edited the sheet takes
// the formatted texts too; in browse state its boxes keep what the stored record holds.
TEST_F(Form1Report, ThePrintFormatsTheSheetFirst)
{
    for (bool editing : {true, false}) {
        SCOPED_TRACE(editing);
        form->sheet().nengfoubianji(editing);
        SheetValue s = form->binder().read();
        s.shuliang[0] = QStringLiteral("245");
        s.jiage[0] = QStringLiteral("85");
        s.fuhefeimingcheng = QStringLiteral("  氯基复合肥  ");
        form->binder().write(s);
        form->menus().hanbeizhudayin()->trigger();
        EXPECT_EQ(cell(3, 4), "245 ");
        EXPECT_EQ(cell(9, 4), "  85.0");
        EXPECT_EQ(cell(3, 2), "氯基复合肥");
        EXPECT_EQ(form->sheet().jiage()[0]->text(), editing ? "  85.0" : "85");
        EXPECT_EQ(form->sheet().fuhefeimingcheng()->text(), editing ? "氯基复合肥" : "  氯基复合肥  ");
    }
}

TEST_F(Form1Report, BothCommandsLeaveTheRemarksPanelOpen)
{
    for (bool prices : {false, true})
        for (bool shown : {false, true})
            for (const char* caption : {"打开备注(&B)", "关闭备注(&B)"}) {
                form->sheet().Frame2()->setVisible(shown);
                form->menus().beizhu()->setText(QString::fromUtf8(caption));
                form->labPanel().Frame1()->setVisible(true);
                form->menus().shejihanliang()->setText(QStringLiteral("退出配方化验校正(&J)"));
                (prices ? form->menus().hanbeizhudayin() : form->menus().dayin())->trigger();
                EXPECT_FALSE(form->sheet().Frame2()->isHidden()) << prices << shown << caption;
                EXPECT_EQ(form->menus().beizhu()->text(), "关闭备注(&B)");
                EXPECT_TRUE(form->labPanel().Frame1()->isHidden());
                EXPECT_EQ(form->menus().shejihanliang()->text(), "进入配方化验校正(&J)");
            }
}

TEST_F(Form1Report, AClosedWindowIsMadeAnewByTheNextPrint)
{
    form->menus().dayin()->trigger();
    ASSERT_NE(window(), nullptr);
    window()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window(), nullptr);
    form->menus().dayin()->trigger();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(cell(1, 4), "尿素");
}

// The report window opens where the menu captions stay in sight, on the screen, over a
// main window as large as the screen and over a short one; a window the user has moved
// stays where it is at the next print.
TEST_F(Form1Report, TheReportWindowOpensClearOfTheMenuCaptions)
{
    const QRect screen = form->screen()->availableGeometry();
    for (const int height : {screen.height(), screen.height() / 3}) {
        SCOPED_TRACE(height);
        form->setGeometry(QRect(screen.topLeft(), QSize(screen.width(), height)));
        form->show();
        form->menus().dayin()->trigger();
        ASSERT_NE(window(), nullptr);
        const QRect placed = window()->frameGeometry();
        EXPECT_TRUE(screen.contains(placed));
        for (const VbLabel* l : form->sheetMouse().Lab_caidan())
            EXPECT_FALSE(placed.intersects(QRect(l->mapToGlobal(QPoint()), l->size()))) << l->text().toStdString();
        window()->move(screen.topLeft());
        form->menus().dayin()->trigger();
        EXPECT_EQ(window()->pos(), screen.topLeft());
        window()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Form1Report, AWindowThatCannotBeMadeIsReportedOnceAndThePrintStops)
{
    form->reports().makeReportWindow = [] { return static_cast<wek_dayin*>(nullptr); };
    form->menus().hanbeizhudayin()->trigger();
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->lastMessage(), "打印窗口无法打开,不能打印报表。");
    EXPECT_EQ(form->state().dayinfangshi, PrintMode::Plain);
    form->reports().makeReportWindow = []() -> wek_dayin* { throw std::bad_alloc(); };
    form->menus().dayin()->trigger();
    EXPECT_EQ(dialogs->messages().size(), 2);
    EXPECT_EQ(window(), nullptr);
}

// The sample formulas as they ship, each printed through the report window on the page
// set-ups 打印设置 offers: no page without text, and the date on the page of the signatures.
class Form1ShippedReport : public testing::Form1Fixture {
protected:
    void SetUp() override
    {
        keepShippedFormulas = true;
        Form1Fixture::SetUp();
    }
    void TearDown() override
    {
        form->reports().closeReportWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Form1Fixture::TearDown();
    }
};

TEST_F(Form1ShippedReport, EverySampleFormulaPrintsWithoutAnEmptyPage)
{
    Recordset& records = rs();
    ASSERT_EQ(records.recordCount(), 3);
    QTemporaryDir out;
    for (int i = 0; i < records.recordCount(); ++i) {
        i == 0 ? records.moveFirst() : records.moveNext();
        const QString number = records.text("配方编号").trimmed();
        SCOPED_TRACE(number.toStdString());
        ASSERT_EQ(form->binder().read().peifangbianhao.trimmed(), number);
        form->menus().dayin()->trigger();
        auto* w = qobject_cast<wek_dayin*>(form->reports().reportWindow());
        ASSERT_NE(w, nullptr);
        report::ReportGrid& grid = w->ReportX1->grid();
        const QString date = grid.cell(8, 28).text;
        for (const report::Paper paper : {report::Paper::A4, report::Paper::A5, report::Paper::B5})
            for (bool portrait : {true, false})
                for (int left : {100, 170, 300}) {
                    report::PageSetup page = grid.page();
                    page.paper = paper;
                    page.portrait = portrait;
                    page.margins[0] = left;
                    grid.setPage(page);
                    SCOPED_TRACE(QStringLiteral("%1 %2, left %3 mm")
                                     .arg(QString::fromLatin1(report::paperInfo(paper).name), portrait ? "portrait" : "landscape")
                                     .arg(left / 10)
                                     .toStdString());
                    const QString pdf = out.filePath(QStringLiteral("%1-%2.pdf").arg(i).arg(int(paper) * 10 + left / 100 + (portrait ? 0 : 5)));
                    dialogs->prints.push_back(PrintChoice{QString(), pdf});
                    w->Print->trigger();
                    const QStringList pages = testing::pdfPageTexts(pdf);
                    EXPECT_EQ(pages.size(), qsizetype(report::layoutPages(grid).pages.size()));
                    testing::expectWholeFormulaReportPages(pages, date);
                }
    }
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();
}

}  // namespace
}  // namespace talvenor
