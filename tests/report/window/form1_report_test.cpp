// The main window's print commands: the sheet prepared, the report window made once and
// shown again, the print mode, the remarks panel, and a window that cannot be made.
#include "app/window/form1_fixture.h"
#include "platform/window/ui_controls.h"
#include "report/window/form_wek_dayin.h"
#include "report/report_formula.h"
#include "report/sample_sheet.h"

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
        form->setSheetValue(testing::sampleFormula());
        form->setCompanyName(testing::kSampleTitle);
    }
    void TearDown() override
    {
        form->closeReportWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Form1Fixture::TearDown();
    }
    wek_dayin* window() const { return qobject_cast<wek_dayin*>(form->reportWindow()); }
    QString cell(int c, int r) const { return window()->ReportX1->grid().cell(c, r).text; }
};

TEST_F(Form1Report, PrintShowsTheReportWindowWithTheFormula)
{
    form->controls().dayin->trigger();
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
    form->controls().hanbeizhudayin->trigger();
    EXPECT_EQ(cell(9, 4), "2350.0");
    EXPECT_EQ(cell(3, 22), "2508.5");
    EXPECT_EQ(form->state().dayinfangshi, PrintMode::Plain);
    wek_dayin* first = window();
    // A second print shows the same window, begins a new report and shows no prices.
    window()->ReportX1->grid().op21_appendRow(5);
    form->controls().dayin->trigger();
    EXPECT_EQ(window(), first);
    EXPECT_EQ(window()->ReportX1->grid().op68_rowCount(), 29);
    EXPECT_EQ(cell(9, 4), "");
    EXPECT_EQ(cell(3, 22), "");
}

TEST_F(Form1Report, ThePrintFormatsTheSheetFirst)
{
    SheetValue s = form->sheetValue();
    s.shuliang[0] = QStringLiteral("245");
    s.jiage[0] = QStringLiteral("85");
    s.fuhefeimingcheng = QStringLiteral("  氯基复合肥  ");
    form->setSheetValue(s);
    form->controls().hanbeizhudayin->trigger();
    EXPECT_EQ(cell(3, 4), "245 ");
    EXPECT_EQ(cell(9, 4), "  85.0");
    EXPECT_EQ(cell(3, 2), "氯基复合肥");
    EXPECT_EQ(form->controls().jiage[0]->text(), "  85.0");
}

TEST_F(Form1Report, BothCommandsLeaveTheRemarksPanelOpen)
{
    for (bool prices : {false, true})
        for (bool shown : {false, true})
            for (const char* caption : {"打开备注(&B)", "关闭备注(&B)"}) {
                form->controls().Frame2->setVisible(shown);
                form->controls().beizhu->setText(QString::fromUtf8(caption));
                form->controls().Frame1->setVisible(true);
                form->controls().shejihanliang->setText(QStringLiteral("退出配方化验校正(&J)"));
                (prices ? form->controls().hanbeizhudayin : form->controls().dayin)->trigger();
                EXPECT_FALSE(form->controls().Frame2->isHidden()) << prices << shown << caption;
                EXPECT_EQ(form->controls().beizhu->text(), "关闭备注(&B)");
                EXPECT_TRUE(form->controls().Frame1->isHidden());
                EXPECT_EQ(form->controls().shejihanliang->text(), "进入配方化验校正(&J)");
            }
}

TEST_F(Form1Report, AClosedWindowIsMadeAnewByTheNextPrint)
{
    form->controls().dayin->trigger();
    ASSERT_NE(window(), nullptr);
    window()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window(), nullptr);
    form->controls().dayin->trigger();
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
        form->controls().dayin->trigger();
        ASSERT_NE(window(), nullptr);
        const QRect placed = window()->frameGeometry();
        EXPECT_TRUE(screen.contains(placed));
        for (const VbLabel* l : form->controls().Lab_caidan)
            EXPECT_FALSE(placed.intersects(QRect(l->mapToGlobal(QPoint()), l->size()))) << l->text().toStdString();
        window()->move(screen.topLeft());
        form->controls().dayin->trigger();
        EXPECT_EQ(window()->pos(), screen.topLeft());
        window()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Form1Report, AWindowThatCannotBeMadeIsReportedOnceAndThePrintStops)
{
    form->controls().makeReportWindow = [] { return static_cast<wek_dayin*>(nullptr); };
    form->controls().hanbeizhudayin->trigger();
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->lastMessage(), "打印窗口无法打开,不能打印报表。");
    EXPECT_EQ(form->state().dayinfangshi, PrintMode::Plain);
    form->controls().makeReportWindow = []() -> wek_dayin* { throw std::bad_alloc(); };
    form->controls().dayin->trigger();
    EXPECT_EQ(dialogs->messages().size(), 2);
    EXPECT_EQ(window(), nullptr);
}

}  // namespace
}  // namespace talvenor
