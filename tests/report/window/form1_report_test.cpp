// The main window's print commands: the sheet prepared, the report window made once and
// shown again, the print mode, the remarks panel, and a window that cannot be made.
#include "app/window/form1_fixture.h"
#include "platform/report_script.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_report_grid.h"
#include "record/window/sheet_binder.h"
#include "report/window/form5.h"
#include "report/window/form_wek_dayin.h"
#include "report/report_formula.h"
#include "report/printed_pages.h"
#include "report/pdf_cells.h"
#include "report/sample_sheet.h"
#include "platform/report_painter.h"

#include <QTemporaryDir>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace talvenor {
namespace {

class Form1Report : public testing::Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        if (HasFatalFailure() || keepShippedFormulas) return;
        form->binder().write(testing::sampleFormula());
        form->sheet().setCompanyName(testing::kSampleTitle);
    }
    void TearDown() override
    {
        form->combinedQuery().closeQueryWindow();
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

// The formulas as they ship, each printed: a script over the N contents of the report keeps
// adding them up through the window's inserts and deletes, and one whose cell is deleted
// says so.
class ShippedFormulaReport : public testing::Form1Fixture {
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
    wek_dayin* window() const { return qobject_cast<wek_dayin*>(form->reports().reportWindow()); }
};

TEST_F(ShippedFormulaReport, AScriptFollowsItsCellsThroughTheWindowsCommands)
{
    QStringList grades;
    rs().moveFirst();
    for (int i = 0; i < 3; ++i, rs().moveNext()) {
        form->menus().dayin()->trigger();
        ASSERT_NE(window(), nullptr);
        wek_dayin& w = *window();
        report::ReportGrid& g = w.ReportX1->grid();
        grades << g.cell(5, 2).text;
        SCOPED_TRACE(grades.back().toStdString());
        // The contents of a column's rows as numbers.
        const auto sum = [&](int column, int from, int to) {
            double total = 0;
            for (int r = from; r <= to; ++r) total += g.displayText(column, r).trimmed().toDouble();
            return total;
        };
        const double n = sum(5, 4, 8);
        ASSERT_GT(n, 0);
        const double amount = g.displayText(3, 6).trimmed().toDouble();
        ASSERT_GT(amount, 0);
        const auto setScript = [&](int c, int r, const QString& script) {
            g.setCurrentCell(c, r);
            dialogs->inputs.push_back(script);
            w.SetScript->trigger();
            ASSERT_EQ(g.cell(c, r).script, script) << dialogs->lastMessage().toStdString();
        };
        setScript(5, 14, QStringLiteral("SUM(E4:E8)"));
        setScript(1, 29, QStringLiteral("1000/C6"));
        EXPECT_DOUBLE_EQ(g.scriptValue(5, 14)->value, n);

        g.setCurrentCell(1, 1);
        w.InsertRow->trigger();
        EXPECT_EQ(g.cell(5, 15).script, "SUM(E5:E9)");
        EXPECT_DOUBLE_EQ(g.scriptValue(5, 15)->value, n);
        EXPECT_DOUBLE_EQ(g.scriptValue(1, 30)->value, 1000 / amount);

        g.setCurrentCell(2, 1);
        w.DeleteCol->trigger();
        EXPECT_EQ(g.cell(4, 15).script, "SUM(D5:D9)");
        EXPECT_DOUBLE_EQ(g.scriptValue(4, 15)->value, n);
        EXPECT_EQ(g.cell(1, 30).script, "1000/B7");
        EXPECT_DOUBLE_EQ(g.scriptValue(1, 30)->value, 1000 / amount);

        w.DeleteCol->trigger();   // the amounts
        EXPECT_EQ(g.cell(1, 30).script, "1000/#REF!");
        EXPECT_EQ(g.displayText(1, 30), "#REF!");
        EXPECT_EQ(g.cell(3, 15).script, "SUM(C5:C9)");
        EXPECT_DOUBLE_EQ(g.scriptValue(3, 15)->value, n);

        const double gone = g.displayText(3, 7).trimmed().toDouble();
        g.setCurrentCell(1, 7);
        w.DeleteRow->trigger();
        EXPECT_EQ(g.cell(3, 14).script, "SUM(C5:C8)");
        EXPECT_NEAR(g.scriptValue(3, 14)->value, n - gone, 1e-9);
        EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();
    }
    EXPECT_EQ(grades, (QStringList{"15-15-15", "13-13-13", "20-10-10"}));
}

// Each formula as it ships, printed, then a script made to fail by the user's later edits
// in each way the window allows: 保存 and 打开 bring the report back with every cell as it
// showed, the failing one with the grid's error text, and without a message.
TEST_F(ShippedFormulaReport, AReportWhoseScriptsFailedAfterEditsOpensAgainAsItWasSaved)
{
    const QString file = dir.filePath(QStringLiteral("出错的脚本.rpxe"));
    using Edit = std::function<void(wek_dayin&)>;
    const auto typed = [](int c, int r, const char* text) -> Edit {
        return [=](wek_dayin& w) { w.ReportX1->grid().op87_text(c, r, QString::fromUtf8(text)); };
    };
    // 复制 of one cell, 粘贴 at another.
    const auto pasted = [](int fromColumn, int fromRow, int c, int r) -> Edit {
        return [=](wek_dayin& w) {
            w.ReportX1->grid().setSelection({fromColumn, fromRow, fromColumn, fromRow});
            w.Copy->trigger();
            w.ReportX1->grid().setCurrentCell(c, r);
            w.Paste->trigger();
        };
    };
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> scripts;   // cell, script, in order
        Edit edit;
        const char* fails;   // the cell whose script fails
    } cases[] = {
        {"the amount a script divides by typed over with 0", {{"A29", "1000/C6"}}, typed(3, 6, "0"), "A29"},
        {"the amount a script divides by typed over with a word", {{"A29", "1000/C6"}}, typed(3, 6, "尿素"), "A29"},
        {"a script pasted into the cell it names", {{"A29", "C6*2"}}, pasted(1, 29, 3, 6), "C6"},
        {"two cells naming each other after a paste", {{"A29", "C6+1"}, {"E14", "A29*2"}}, pasted(5, 14, 3, 6),
         "A29"},
        {"a total pasted into the rows it adds", {{"E14", "SUM(E4:E8)"}}, pasted(5, 14, 5, 5), "E5"},
    };
    rs().moveFirst();
    for (int i = 0; i < 3; ++i, rs().moveNext())
        for (const auto& k : cases) {
            form->menus().dayin()->trigger();
            ASSERT_NE(window(), nullptr);
            wek_dayin& w = *window();
            report::ReportGrid& g = w.ReportX1->grid();
            SCOPED_TRACE(g.cell(5, 2).text.toStdString() + ": " + k.name);
            const auto place = [&](const char* name) {
                const auto refs = report::scriptReferences(QString::fromLatin1(name));
                return std::pair{refs->front().column, refs->front().row};
            };
            for (const auto& [at, script] : k.scripts) {
                g.setCurrentCell(place(at).first, place(at).second);
                dialogs->inputs.push_back(QString::fromLatin1(script));
                w.SetScript->trigger();
                ASSERT_EQ(g.cell(place(at).first, place(at).second).script, script);
            }
            k.edit(w);
            ASSERT_EQ(g.displayText(place(k.fails).first, place(k.fails).second), "#错误");
            const auto shown = [&] {
                QStringList texts;
                for (int r = 1; r <= g.rows(); ++r)
                    for (int c = 1; c <= g.columns(); ++c) texts << g.displayText(c, r) + "|" + g.cell(c, r).script;
                return texts;
            };
            const QStringList before = shown();
            dialogs->files.push_back(FileChoice{file, 2});
            w.Save->trigger();
            w.New->trigger();
            ASSERT_NE(shown(), before);
            dialogs->files.push_back(FileChoice{file, 2});
            w.Open->trigger();
            EXPECT_EQ(shown(), before);
            EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();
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

// Every report shows its window restored, in front and active, whether the window was
// minimised (a maximised one stays maximised) or lay behind the main window.
TEST_F(Form1Report, EveryReportBringsItsWindowToTheFront)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->menus().zonghechaxun()->trigger();
    auto* query = qobject_cast<Form5*>(form->combinedQuery().queryWindow());
    ASSERT_NE(query, nullptr);
    const struct {
        const char* what;
        std::function<void()> print;
    } reports[] = {
        {"打印(P)", [&] { form->menus().dayin()->trigger(); }},
        {"含价格打印(D)", [&] { form->menus().hanbeizhudayin()->trigger(); }},
        {"the combined query's 打 印", [&] { query->Command2->click(); }},
    };
    const struct {
        const char* what;
        std::function<void(wek_dayin&)> away;
        Qt::WindowStates after;
    } states[] = {
        {"minimised", [](wek_dayin& w) { w.showMinimized(); }, Qt::WindowNoState},
        {"maximised and minimised",
         [](wek_dayin& w) {
             w.showMaximized();
             w.setWindowState(w.windowState() | Qt::WindowMinimized);
         },
         Qt::WindowMaximized},
        {"behind the main window", [&](wek_dayin&) { form->raise(); }, Qt::WindowNoState},
    };
    for (const auto& report : reports)
        for (const auto& state : states) {
            SCOPED_TRACE(std::string(report.what) + ", " + state.what);
            report.print();
            wek_dayin* w = window();
            ASSERT_NE(w, nullptr);
            w->showNormal();
            state.away(*w);
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            report.print();
            ASSERT_EQ(window(), w);
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->windowState() & ~Qt::WindowActive, state.after);
            EXPECT_TRUE(QTest::qWaitFor([w] { return w->isActiveWindow(); }, 10000));
        }
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

// The formula report of the sample formulas as they ship.
class Form1ShippedReport : public Form1Report {
protected:
    void SetUp() override
    {
        keepShippedFormulas = true;
        Form1Report::SetUp();
    }
};

// Edited by its row numbers and column letters: the rows or columns selected by the
// headings go, not only the current cell's.
TEST_F(Form1ShippedReport, RowsAndColumnsSelectedByTheirHeadingsAreDeleted)
{
    const struct {
        const char* what;
        bool rows;
        int first, last;
        int left;   // rows (columns) that remain
        int at;     // a row (column) of those after the deletion
        QString shows;   // what its first cell (its cell in row 3) shows
    } cases[] = {
        {"rows 1 to 29, the whole report", true, 1, 29, 0, 0, {}},
        {"the materials' rows 4 to 7", true, 4, 7, 25, 10, QStringLiteral("合  计")},
        {"columns B and C", false, 2, 3, 9, 2, QStringLiteral("N%")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        form->menus().dayin()->trigger();
        wek_dayin* w = window();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        report::ReportX* x = w->ReportX1;
        const report::ReportGrid& g = x->grid();
        ASSERT_EQ(g.cell(1, 4).text, form->sheet().mingcheng()[0]->text().trimmed());
        QTest::mouseClick(x->viewport(), Qt::LeftButton, {}, x->cellRectOnScreen(1, 4).center());
        const auto heading = [&](int i) {
            // The heading scrolled into sight first, as the user does.
            QScrollBar* bar = k.rows ? x->verticalScrollBar() : x->horizontalScrollBar();
            bar->setValue(k.rows ? g.rowTop(i) : g.columnLeft(i));
            return k.rows ? x->rowHeadingOnScreen(i).center() : x->columnHeadingOnScreen(i).center();
        };
        QTest::mouseClick(x->viewport(), Qt::LeftButton, {}, heading(k.first));
        QTest::mouseClick(x->viewport(), Qt::LeftButton, Qt::ShiftModifier, heading(k.last));
        (k.rows ? w->DeleteRow : w->DeleteCol)->trigger();
        EXPECT_EQ(k.rows ? g.rows() : g.columns(), k.left);
        if (k.at) {
            EXPECT_EQ(k.rows ? g.cell(1, k.at).text : g.cell(k.at, 3).text, k.shows);
        }
    }
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

// Every shipped formula's report, printed through the menu and written to PDF, shows every
// text whole in its cell within the report's designed column widths.
TEST_F(Form1ShippedReport, EveryShippedFormulaPrintsEveryTextWhole)
{
    ASSERT_GT(rs().recordCount(), 0);
    for (int i = 0; i < rs().recordCount(); ++i) {
        i == 0 ? rs().moveFirst() : rs().moveNext();
        const QString number = form->binder().read().peifangbianhao;
        SCOPED_TRACE(number.toStdString());
        form->menus().dayin()->trigger();
        ASSERT_NE(window(), nullptr);
        const report::ReportGrid& g = window()->ReportX1->grid();
        ASSERT_EQ(g.cell(10, 2).text, number.trimmed());
        const QStringList faults = testing::textsNotWholeWhenPrinted(g);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
    EXPECT_TRUE(dialogs->messages().isEmpty());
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
