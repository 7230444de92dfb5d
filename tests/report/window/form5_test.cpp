// The combined-query window as the user meets it: opened and closed from the main
// window's menu item, the first load in date order, sort orders and the lab filter from
// the menu and the option buttons, paging with the buttons and its two messages, the page
// report in the report window, the right-button menu, the screen-width placement, and
// the window closing before a database change and with the main window.
#include "app/window/form1_fixture.h"
#include "database/scratch_formulas.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_data_control.h"
#include "platform/window/ui_report_grid.h"
#include "report/window/form5.h"
#include "report/window/form_wek_dayin.h"
#include "report/pdf_cells.h"
#include "screenshot.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace talvenor {
namespace {

using testing::Formula;

const QString kOpen = QStringLiteral("打开综合查询(&Z)");
const QString kClosed = QStringLiteral("关闭综合查询(&Z)");

// Formula i (1-based): numbered "PF" + a number that sorts against the date, dated in
// June 2022, input 15.0 each, and every third one with lab results.
Formula queryFormula(int i)
{
    Formula f = testing::formula(QStringLiteral("PF%1").arg(100 - i, 3, 10, QChar(u'0')),
                                 i % 2 ? QStringLiteral("氯基复合肥") : QStringLiteral("硫基复合肥"),
                                 QStringLiteral("2022"), QStringLiteral(" 6"), QStringLiteral("%1").arg(i, 2));
    for (const char* c : {"N投入含量", "P2O5投入含量", "K2O投入含量"}) f.emplace_back(c, QStringLiteral("15.0"));
    f.emplace_back("实际有机质", QStringLiteral(" 5.0"));
    f.emplace_back("实际水分含量", QStringLiteral(" 2.0"));
    if (i % 3 == 0) {
        f.emplace_back("化验N", QStringLiteral("15.0"));
        f.emplace_back("化验P2O5", QStringLiteral("16.0"));
        f.emplace_back("化验K2O", QStringLiteral("15.0"));
        f.emplace_back("化验有机质", QStringLiteral(" 0.0"));
        f.emplace_back("化验H2O", QStringLiteral(" 2.5"));
    }
    return f;
}

class Form5Test : public testing::Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        if (HasFatalFailure()) return;
        Form5::screenWidth = [this] { return screen; };
        if (keepShippedFormulas) return;
        form->sheet().setCompanyName(QStringLiteral("金丰复合肥厂"));
        useFormulas(31);
    }
    void TearDown() override
    {
        form->combinedQuery().closeQueryWindow();
        form->reports().closeReportWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Form5::screenWidth = nullptr;
        Form1Fixture::TearDown();
    }
    // The main window on a database of `count` formulas.
    void useFormulas(int count)
    {
        const QString path = dir.path() + QStringLiteral("/数据库/query-%1").arg(count);
        ASSERT_TRUE(testing::makeFormulaDatabase(path));
        std::vector<Formula> formulas;
        for (int i = 1; i <= count; ++i) formulas.push_back(queryFormula(i));
        testing::addFormulas(path, formulas);
        form->databaseMenus().Data1()->setDatabaseName(path);
    }
    Form5* open()
    {
        form->menus().zonghechaxun()->trigger();
        return window();
    }
    Form5* window() const { return qobject_cast<Form5*>(form->combinedQuery().queryWindow()); }
    QString cell(Form5* w, int row, int column) const { return w->rowLabels(row)[std::size_t(column)]->text(); }
    QString pageLine(Form5* w) const { return w->yema[0]->text() + "/" + w->yema[1]->text(); }

    int screen = 1920;
};

// Every item of the right-button menu, triggered through its action on a fresh window on
// its second page: each changes what the window shows or opens the report. An item whose
// choice is already in force is tried after another of its group.
TEST_F(Form5Test, EveryMenuItemDoesItsCommand)
{
    const auto observe = [this](Form5* w) {
        QStringList parts{
            pageLine(w),
            w->Label1[17]->text(),
            cell(w, 0, kColBianhao),
            QString::number(w->isVisible()),
            QString::number(form->reports().reportWindow() && form->reports().reportWindow()->isVisible()),
            QString::number(dialogs->asked.size())};
        for (QAction* a : w->caidan->findChildren<QAction*>()) parts << QString::number(a->isChecked());
        return parts.join('|');
    };
    const auto items = [](Form5* w) {
        std::vector<QAction*> all(w->yidong.begin(), w->yidong.end());
        all.insert(all.end(), w->xianshi1.begin(), w->xianshi1.end());
        all.insert(all.end(), w->paixu1.begin(), w->paixu1.end());
        all.push_back(w->dayin);
        all.push_back(w->tuichu);
        return all;
    };
    for (std::size_t i = 0; i < 11; ++i) {
        Form5* w = open();
        ASSERT_NE(w, nullptr);
        w->yidong[2]->trigger();   // the second page
        QAction* item = items(w)[i];
        if (item->isChecked()) {
            if (i >= 4 && i < 6) w->xianshi1[i == 4 ? 1 : 0]->trigger();
            if (i >= 6 && i < 9) w->paixu1[i == 6 ? 1 : 0]->trigger();
        }
        const QString before = observe(w);
        item->trigger();
        EXPECT_NE(observe(w), before) << item->text().toStdString();
        form->combinedQuery().closeQueryWindow();
        form->reports().closeReportWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (form->menus().zonghechaxun()->text() != QStringLiteral("打开综合查询(&Z)"))
            form->menus().zonghechaxun()->trigger();
    }
}

TEST_F(Form5Test, TheMenuItemOpensAFreshWindowInDateOrderAndClosesIt)
{
    Form5* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->windowTitle(), "Talvenor-综合查询");
    EXPECT_EQ(form->menus().zonghechaxun()->text(), kClosed);
    EXPECT_EQ(w->Label1[0]->text(), "金丰复合肥厂");
    EXPECT_EQ(w->Label1[17]->text(), "综合查询(显示全部）");
    EXPECT_EQ(w->databaseName, form->databaseMenus().Data1()->databaseName());
    EXPECT_EQ(pageLine(w), "1/3");
    // Date order: the 1st of June first, though its number sorts last.
    EXPECT_EQ(cell(w, 0, kColRiqi), "2022. 6. 1");
    EXPECT_EQ(cell(w, 0, kColBianhao), "PF099");
    EXPECT_EQ(cell(w, 0, kColTourun), "15.0");
    EXPECT_EQ(cell(w, 0, kColTouruzong), "45.0");
    EXPECT_EQ(cell(w, 0, kColHuayanzong), "    ");
    EXPECT_EQ(cell(w, 0, kColShengsunlv), "");
    EXPECT_EQ(cell(w, 2, kColHuayanzong), "46.0");
    EXPECT_EQ(cell(w, 2, kColShengsunlv), " 2.2");
    EXPECT_TRUE(dialogs->messages().isEmpty());

    // A company name changed meanwhile shows only at the next opening.
    form->sheet().setCompanyName(QStringLiteral("新厂名"));
    EXPECT_EQ(w->Label1[0]->text(), "金丰复合肥厂");

    // Another sort, the filter and page 2, then closed from its own menu and opened again:
    // all records in date order on page 1 with the design marks.
    w->paixu1[1]->trigger();
    w->Option1[1]->click();
    w->Command1[2]->click();
    w->tuichu->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(form->menus().zonghechaxun()->text(), kOpen);

    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label1[0]->text(), "新厂名");
    EXPECT_EQ(pageLine(w), "1/3");
    EXPECT_EQ(cell(w, 0, kColBianhao), "PF099");
    EXPECT_TRUE(w->paixu1[0]->isChecked());
    EXPECT_TRUE(w->xianshi1[0]->isChecked());
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_TRUE(w->yidong[0]->isChecked());

    // The menu item again closes it; so does the close box.
    form->menus().zonghechaxun()->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(form->menus().zonghechaxun()->text(), kOpen);
    w = open();
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(form->menus().zonghechaxun()->text(), kOpen);
}

TEST_F(Form5Test, SortOrdersAndTheLabFilterReloadOnPageOne)
{
    Form5* w = open();
    w->Command1[3]->click();
    EXPECT_EQ(pageLine(w), "3/3");
    w->paixu1[1]->trigger();   // by number: PF069 (the 31st) first
    EXPECT_EQ(pageLine(w), "1/3");
    EXPECT_EQ(cell(w, 0, kColBianhao), "PF069");
    EXPECT_TRUE(w->paixu1[1]->isChecked());
    EXPECT_FALSE(w->paixu1[0]->isChecked());

    // The option button filters: ten formulas with lab results, in number order still.
    w->Option1[1]->click();
    EXPECT_EQ(w->Label1[17]->text(), "综合查询(显示有化验项目）");
    EXPECT_TRUE(w->xianshi1[1]->isChecked());
    EXPECT_FALSE(w->xianshi1[0]->isChecked());
    EXPECT_EQ(pageLine(w), "1/1");
    EXPECT_EQ(cell(w, 0, kColBianhao), "PF070");
    EXPECT_EQ(cell(w, 9, kColBianhao), "PF097");
    EXPECT_EQ(cell(w, 10, kColBianhao), "");
    EXPECT_EQ(cell(w, 10, kColTouruzong), "    ");

    // A sort chosen while the filter is on keeps the filter; the menu's mode item moves
    // the option button with it.
    w->paixu1[2]->trigger();
    EXPECT_EQ(w->Label1[17]->text(), "综合查询(显示有化验项目）");
    EXPECT_EQ(pageLine(w), "1/1");
    w->xianshi1[0]->trigger();
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(pageLine(w), "1/3");
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(Form5Test, PagingWithTheButtonsAndTheLimitMessages)
{
    Form5* w = open();
    w->Command1[1]->click();
    EXPECT_EQ(dialogs->lastMessage(), "已经到达第一页!");
    EXPECT_TRUE(w->yidong[1]->isChecked());   // the refused move is still the marked one
    EXPECT_FALSE(w->yidong[0]->isChecked());
    w->Command1[2]->click();
    EXPECT_EQ(pageLine(w), "2/3");
    EXPECT_EQ(cell(w, 0, kColRiqi), "2022. 6.16");
    w->yidong[3]->trigger();
    EXPECT_EQ(pageLine(w), "3/3");
    EXPECT_EQ(cell(w, 0, kColRiqi), "2022. 6.31");   // the 31st formula alone
    EXPECT_EQ(cell(w, 1, kColRiqi), "");
    const int before = int(dialogs->messages().size());
    w->Command1[2]->click();
    EXPECT_EQ(dialogs->lastMessage(), "已经到达最后一页!");
    EXPECT_EQ(pageLine(w), "3/3");
    w->Command1[3]->click();   // the last page again: no message
    w->Command1[0]->click();
    EXPECT_EQ(pageLine(w), "1/3");
    EXPECT_EQ(int(dialogs->messages().size()), before + 1);
}

TEST_F(Form5Test, AnEmptyDatabaseShowsOneBlankPage)
{
    useFormulas(0);
    Form5* w = open();
    EXPECT_EQ(pageLine(w), "1/1");
    for (int r = 0; r < kQueryPageRows; ++r) {
        EXPECT_EQ(cell(w, r, kColRiqi), "");
        EXPECT_EQ(cell(w, r, kColTouruzong), "    ");
        EXPECT_EQ(cell(w, r, kColShengsunlv), "");
    }
    w->Command1[1]->click();
    w->Command1[2]->click();
    EXPECT_EQ(dialogs->messages(), (QStringList{"已经到达第一页!", "已经到达最后一页!"}));
}

TEST_F(Form5Test, ADatabaseThatCannotBeReadIsReportedAndTheWindowStaysUsable)
{
    form->databaseMenus().Data1()->setDatabaseName(dir.path() + QStringLiteral("/数据库/不存在"));
    Form5* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->lastMessage().startsWith("排序_出现错误!错误号:3024")) << dialogs->lastMessage().toStdString();
    EXPECT_EQ(pageLine(w), "1/1");
    w->Command1[2]->click();
    EXPECT_EQ(dialogs->lastMessage(), "已经到达最后一页!");
}

TEST_F(Form5Test, ThePageReportPrintsWhatTheWindowShows)
{
    Form5* w = open();
    w->Option1[1]->click();
    w->Command2->click();
    auto* report = qobject_cast<wek_dayin*>(form->reports().reportWindow());
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    const report::ReportGrid& g = report->ReportX1->grid();
    EXPECT_EQ(g.columns(), 16);
    EXPECT_EQ(g.rows(), 23);
    EXPECT_EQ(g.cell(1, 1).text, "金丰复合肥厂");
    EXPECT_EQ(g.cell(1, 2).text, "综合查询(显示有化验项目）");
    for (int r = 0; r < kQueryPageRows; ++r)
        for (int c = 0; c < kQueryShownColumnCount; ++c) EXPECT_EQ(g.cell(c + 1, r + 5).text, cell(w, r, c)) << r << "," << c;
    EXPECT_EQ(g.cell(11, 21).text, "1");
    EXPECT_EQ(g.cell(13, 21).text, "1");

    // Paging and printing again from the menu replaces the report; a formula report
    // printed afterwards replaces the page report.
    w->xianshi1[0]->trigger();
    w->Command1[3]->click();
    w->dayin->trigger();
    EXPECT_EQ(g.cell(1, 2).text, "综合查询(显示全部）");
    EXPECT_EQ(g.cell(11, 21).text, "3");
    EXPECT_EQ(g.cell(1, 5).text, "2022. 6.31");
    EXPECT_TRUE(dialogs->messages().isEmpty());
    form->menus().dayin()->trigger();
    EXPECT_EQ(g.columns(), 11);
    w->Command2->click();
    EXPECT_EQ(g.columns(), 16);
}

// The page report of the sample formulas as they ship, printed from the window's button:
// the names and numbers the window shows are whole on paper, each inside its cell.
class Form5ShippedFormulas : public Form5Test {
protected:
    void SetUp() override
    {
        keepShippedFormulas = true;
        Form5Test::SetUp();
    }
};

TEST_F(Form5ShippedFormulas, ThePageReportShowsEveryTextWholeOnPaper)
{
    form->menus().zonghechaxun()->trigger();
    auto* w = qobject_cast<Form5*>(form->combinedQuery().queryWindow());
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->rowLabels(0)[kColMingcheng]->text().trimmed().isEmpty(), false);
    w->Command2->click();
    auto* report = qobject_cast<wek_dayin*>(form->reports().reportWindow());
    ASSERT_NE(report, nullptr);
    const report::ReportGrid& g = report->ReportX1->grid();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(g.cell(3, r + 5).text, w->rowLabels(r)[kColMingcheng]->text()) << r;
    const QStringList faults = testing::textsNotWholeWhenPrinted(g);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

// A name or number wider than its column takes a smaller size of the row's face; one wider
// still shows its start and "…"; a short text on the next page has the row's own size again.
TEST_F(Form5Test, ALongNameTakesASmallerSizeAndOneWiderStillEndsInAnEllipsis)
{
    const struct {
        const char* what;
        const char *number, *name;
        bool whole, smaller;
    } cases[] = {
        {"as long as the boxes take", "88888888", "15-15-15-89", true, false},
        {"a little longer than the columns", "PF-2022-1231", "硫酸钾型18-8-14", true, true},
        {"far longer", "PF-2022-12-31-0001", "硫酸钾型18-8-14-96", false, true},
    };
    const QString path = dir.path() + QStringLiteral("/数据库/long-names");
    ASSERT_TRUE(testing::makeFormulaDatabase(path));
    std::vector<Formula> formulas;
    for (int i = 1; i <= kQueryPageRows + 1; ++i) formulas.push_back(queryFormula(i));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        formulas[i] = testing::formula(QString::fromUtf8(cases[i].number), QString::fromUtf8(cases[i].name),
                                       QStringLiteral("2022"), QStringLiteral(" 6"), QStringLiteral("%1").arg(i + 1, 2));
    testing::addFormulas(path, formulas);
    form->databaseMenus().Data1()->setDatabaseName(path);
    for (const int width : {1024, 1366}) {
        SCOPED_TRACE(width);
        screen = width;
        Form5* w = open();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        const int design = QFontInfo(w->mingcheng[14]->font()).pixelSize();
        for (const auto& k : cases) {
            SCOPED_TRACE(k.what);
            int found = 0;   // the case's number and name
            for (QLabel* label : {w->bianhao[0], w->mingcheng[0], w->bianhao[1], w->mingcheng[1], w->bianhao[2], w->mingcheng[2]}) {
                if (label->text() != QString::fromUtf8(k.name) && label->text() != QString::fromUtf8(k.number)) continue;
                ++found;
                auto* shown = qobject_cast<VbLabel*>(label);
                ASSERT_NE(shown, nullptr);
                const QString drawn = shown->shownText();
                if (k.whole) {
                    EXPECT_EQ(drawn, label->text());
                } else {
                    EXPECT_TRUE(drawn.endsWith(u'…')) << drawn.toStdString();
                    EXPECT_TRUE(label->text().startsWith(drawn.chopped(1))) << drawn.toStdString();
                    EXPECT_GE(drawn.size(), 5) << drawn.toStdString();
                }
                EXPECT_LE(label->fontMetrics().horizontalAdvance(drawn), label->contentsRect().width());
                EXPECT_EQ(QFontInfo(label->font()).pixelSize() < design, k.smaller) << label->text().toStdString();
                EXPECT_EQ(label->font().family(), w->mingcheng[14]->font().family());
            }
            EXPECT_EQ(found, 2);
        }
        w->Command1[2]->click();
        EXPECT_EQ(pageLine(w), "2/2");
        EXPECT_EQ(QFontInfo(w->mingcheng[0]->font()).pixelSize(), design) << w->mingcheng[0]->text().toStdString();
        EXPECT_EQ(QFontInfo(w->bianhao[0]->font()).pixelSize(), design) << w->bianhao[0]->text().toStdString();
        form->combinedQuery().closeQueryWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(Form5Test, TheRightButtonPopsUpTheMenuOverLabelsAndFreeAreasOnly)
{
    Form5* w = open();
    QApplication::processEvents();
    const auto popsUp = [&](QWidget* over, Qt::MouseButton button, QPoint at = QPoint(2, 2)) {
        QTest::mouseClick(over, button, {}, at);
        const bool shown = w->caidan->isVisible();
        w->caidan->close();
        return shown;
    };
    EXPECT_TRUE(popsUp(w->riqi[3], Qt::RightButton));
    EXPECT_TRUE(popsUp(w->shengsunlv[14], Qt::RightButton));
    EXPECT_TRUE(popsUp(w->Label1[17], Qt::RightButton));
    EXPECT_TRUE(popsUp(w->Label1[20], Qt::RightButton));
    EXPECT_TRUE(popsUp(w->Frame1, Qt::RightButton, QPoint(3, 3)));
    EXPECT_TRUE(popsUp(w->waikuang, Qt::RightButton, QPoint(5, 560)));
    EXPECT_FALSE(popsUp(w->riqi[3], Qt::LeftButton));
    EXPECT_FALSE(popsUp(w->riqi[3], Qt::MiddleButton));
    EXPECT_FALSE(popsUp(w->yema[0], Qt::RightButton));
    EXPECT_FALSE(popsUp(w->Command1[2], Qt::RightButton));
    EXPECT_FALSE(popsUp(w->Option1[1], Qt::RightButton));
    EXPECT_EQ(pageLine(w), "1/3");
}

TEST_F(Form5Test, PlacedByTheScreenWidth)
{
    screen = 800;
    Form5* w = open();
    EXPECT_TRUE(w->isMaximized());
    w->waikuang->move(30, 40);
    w->Timer1_Timer();
    EXPECT_EQ(w->waikuang->pos(), QPoint(0, 0));
    form->menus().zonghechaxun()->trigger();

    screen = 801;
    w = open();
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(w->pos(), QPoint(87, 27));
    EXPECT_TRUE(w->Timer1->isActive());
    w->waikuang->move(30, 40);
    w->Timer1_Timer();
    EXPECT_EQ(w->waikuang->pos(), QPoint(0, 0));
    w->showMaximized();
    w->waikuang->move(30, 40);
    w->Timer1_Timer();
    EXPECT_EQ(w->waikuang->pos(), QPoint(30, 40));
}

TEST_F(Form5Test, ADatabaseChangeAndTheMainWindowsCloseCloseIt)
{
    // Creating a database: the window closes once the user has said yes.
    open();
    dialogs->answers = {MsgResult::No};
    form->databaseMenus().newDatabase();
    EXPECT_NE(window(), nullptr);
    EXPECT_EQ(form->menus().zonghechaxun()->text(), kClosed);
    dialogs->answers = {MsgResult::Yes};
    form->databaseMenus().newDatabase();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(form->menus().zonghechaxun()->text(), kOpen);

    QPointer<Form5> w = open();
    form->show();
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(form->menus().zonghechaxun()->text(), kOpen);
}

// The window goes with the main window by a deferred delete: a print or a close in the
// moment between reaches nothing of the main window that is gone.
TEST_F(Form5Test, AWindowOutlivingTheMainWindowForAMomentReachesNothingOfIt)
{
    QPointer<Form5> w = open();
    ASSERT_FALSE(w.isNull());
    form.reset();
    ASSERT_FALSE(w.isNull());   // its delete is still to come
    w->Command2->click();
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    form = std::make_unique<Form1>();   // the tear-down closes the windows of one
}

TEST_F(Form5Test, ScreenshotsOfAPageAndItsReport)
{
    Form5* w = open();
    QApplication::processEvents();
    EXPECT_TRUE(testing::matchesPicture(w, QStringLiteral("combined_query")));
    w->Command2->click();
    auto* report = qobject_cast<wek_dayin*>(form->reports().reportWindow());
    ASSERT_NE(report, nullptr);
    report->resize(1200, 800);
    QApplication::processEvents();
    EXPECT_TRUE(testing::matchesPicture(report, QStringLiteral("combined_query_report")));
}

}  // namespace
}  // namespace talvenor
