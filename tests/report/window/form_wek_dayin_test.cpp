// The report window: its commands on the grid, the file dialogs, saving, exporting and
// opening with their failures, printing to PDF through the printer, preview and page set-up.
#include "report/window/form_wek_dayin.h"

#include "platform/report_file.h"
#include "platform/report_painter.h"
#include "platform/report_script.h"
#include "platform/window/ui_dialogs.h"
#include "report/report_formula.h"
#include "report/printed_pages.h"
#include "report/sample_sheet.h"
#include "key_combinations.h"
#include "unusual_files.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace talvenor {
namespace {

using report::Block;
using Kind = ScriptedDialogs::Asked::Kind;

class ReportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = std::make_unique<wek_dayin>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->programDir = dir.path();
        w->clock = [] { return QDateTime(QDate(2022, 6, 16), QTime(10, 20, 30)); };
        grid().op114_newReport(4, 4);
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c) grid().op87_text(c, r, QStringLiteral("%1%2").arg(c).arg(r));
    }
    report::ReportGrid& grid() { return w->ReportX1->grid(); }

    ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<wek_dayin> w;
};

TEST_F(ReportWindow, MenusAndToolbarAsDesigned)
{
    EXPECT_EQ(w->windowTitle(), "打印Talvenor");
    QStringList menus;
    for (QAction* a : w->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"文件", "编辑", "格式", "脚本", "窗口"}));
    QStringList file;
    for (QAction* a : w->File->actions()) file << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(file, (QStringList{"新建", "打开", "保存", "-", "页面设置", "打印预览", "打印"}));
    const QList<QAction*> buttons = w->Toolbar1->actions();
    ASSERT_EQ(buttons.size(), 25);
    for (int i : {4, 8, 12, 15, 22, 24}) EXPECT_TRUE(buttons[i - 1]->isSeparator()) << i;
    EXPECT_EQ(buttons[4]->text(), "打印设置");
    EXPECT_EQ(buttons[22]->text(), "编辑脚本");
}

// Every command, from its menu item and from its toolbar button, triggered through its
// action on a fresh window: each changes the report or asks its dialog.
TEST_F(ReportWindow, EveryMenuItemAndToolbarButtonDoesItsCommand)
{
    const auto observe = [](wek_dayin& win, const ScriptedDialogs& d) {
        report::ReportGrid& g = win.ReportX1->grid();
        return serializeReport(g) + QByteArray::number(qsizetype(d.asked.size())) +
               QByteArray::number(g.frozenColumns()) + QByteArray::number(g.frozenRows()) +
               QByteArray::number(g.hasClipboard());
    };
    const auto fresh = [] {
        auto win = std::make_unique<wek_dayin>();
        win->setAttribute(Qt::WA_DeleteOnClose, false);
        report::ReportGrid& g = win->ReportX1->grid();
        g.op114_newReport(4, 4);
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c) g.op87_text(c, r, QStringLiteral("%1%2").arg(c).arg(r));
        g.setCurrentCell(2, 2);
        win->Frozen_Click();          // frozen at 1,1, so that both freezing and unfreezing show
        g.setSelection({2, 2, 3, 3});  // a block to merge, cut and copy
        return win;
    };
    // What some commands need first: something to paste, a merge to split, another cell to
    // freeze at.
    const std::map<QString, std::function<void(wek_dayin&)>> before = {
        {QStringLiteral("粘贴"), [](wek_dayin& win) { win.Copy_Click(); win.ReportX1->grid().setCurrentCell(4, 4); }},
        {QStringLiteral("分割"), [](wek_dayin& win) { win.Merge_Click(); }},
        {QStringLiteral("冻结行列"), [](wek_dayin& win) { win.ReportX1->grid().setCurrentCell(3, 4); }},
    };
    int tried = 0;
    auto probe = std::make_unique<wek_dayin>();
    QList<QAction*> actions;
    for (QMenu* m : {probe->File, probe->Edit, probe->Format, probe->Script, probe->Window}) actions << m->actions();
    const int menuItems = int(actions.size());
    actions << probe->Toolbar1->actions();
    for (int i = 0; i < int(actions.size()); ++i) {
        if (actions[i]->isSeparator()) continue;
        const QString what = actions[i]->text() + (i < menuItems ? QStringLiteral(" (menu)") : QStringLiteral(" (button)"));
        auto win = fresh();
        QList<QAction*> same;
        for (QMenu* m : {win->File, win->Edit, win->Format, win->Script, win->Window}) same << m->actions();
        same << win->Toolbar1->actions();
        if (auto prep = before.find(actions[i]->text()); prep != before.end()) prep->second(*win);
        ScopedScriptedDialogs d;
        const QByteArray was = observe(*win, *d);
        same[i]->trigger();
        EXPECT_NE(observe(*win, *d), was) << what.toStdString();
        ++tried;
    }
    EXPECT_EQ(tried, 20 + 19);
}

// Every toolbar button stands within the window at the window's own size: none is left
// to the overflow arrow.
TEST_F(ReportWindow, EveryToolbarButtonIsVisibleAtTheWindowsOwnSize)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    for (QAction* a : w->Toolbar1->actions()) {
        if (a->isSeparator()) continue;
        QWidget* button = w->Toolbar1->widgetForAction(a);
        ASSERT_NE(button, nullptr) << a->text().toStdString();
        EXPECT_TRUE(button->isVisible()) << a->text().toStdString();
        EXPECT_LE(button->geometry().right(), w->Toolbar1->width()) << a->text().toStdString() << " at "
                                                                    << button->geometry().right() << " of "
                                                                    << w->Toolbar1->width();
    }
}

TEST_F(ReportWindow, SeparatorButtonsAndUnknownIndexesDoNothing)
{
    const auto before = grid().content();
    for (int i : {0, 4, 8, 12, 15, 22, 24, 26, 100, -1}) w->Toolbar1_ButtonClick(i);
    EXPECT_EQ(grid().content().cells, before.cells);
    EXPECT_TRUE(dialogs->asked.empty());
}

TEST_F(ReportWindow, EditingCommandsWorkOnTheSelectionAndTheCurrentCell)
{
    grid().setCurrentCell(2, 2);
    w->DeleteCol_Click();   // one cell selected: exactly one column
    EXPECT_EQ(grid().columns(), 3);
    EXPECT_EQ(grid().cell(2, 1).text, "31");
    w->DeleteRow_Click();
    EXPECT_EQ(grid().rows(), 3);
    EXPECT_EQ(grid().cell(1, 2).text, "13");

    grid().setSelection({1, 1, 2, 2});
    w->Toolbar1_ButtonClick(13);   // merge
    EXPECT_EQ(*grid().mergeAt(2, 2), (Block{1, 1, 2, 2}));
    w->Split_Click();
    EXPECT_EQ(grid().mergeAt(2, 2), nullptr);

    grid().setSelection({1, 1, 1, 2});
    w->Copy_Click();
    grid().setCurrentCell(3, 2);
    w->Paste_Click();
    EXPECT_EQ(grid().cell(3, 2).text, "11");
    EXPECT_EQ(grid().cell(3, 3).text, "13");
    grid().setSelection({1, 1, 1, 1});
    w->Cut_Click();
    EXPECT_EQ(grid().cell(1, 1).text, "");

    grid().setCurrentCell(2, 2);
    w->InsertCol_Click();
    w->InsertRow_Click();
    EXPECT_EQ(grid().cell(2, 2).text, "");
    EXPECT_EQ(grid().columns(), 4);
    w->AppendCol_Click();
    w->AppendRow_Click();
    EXPECT_EQ(grid().columns(), 5);
    EXPECT_EQ(grid().rows(), 5);
}

TEST_F(ReportWindow, FreezingAtTheCurrentCellAndUnfreezing)
{
    grid().setCurrentCell(1, 1);
    w->Frozen_Click();
    EXPECT_EQ(grid().frozenColumns(), 0);
    EXPECT_EQ(grid().frozenRows(), 0);
    grid().setCurrentCell(3, 2);
    w->Toolbar1_ButtonClick(25);
    EXPECT_EQ(grid().frozenColumns(), 2);
    EXPECT_EQ(grid().frozenRows(), 1);
    w->NoFrozen_Click();
    EXPECT_EQ(grid().frozenColumns(), 0);
    EXPECT_EQ(grid().frozenRows(), 0);
}

TEST_F(ReportWindow, NewReplacesTheReportWithoutAsking)
{
    w->Toolbar1_ButtonClick(1);
    EXPECT_EQ(grid().columns(), 30);
    EXPECT_EQ(grid().rows(), 100);
    EXPECT_EQ(grid().cell(1, 1).text, "");
    EXPECT_TRUE(dialogs->asked.empty());
}

TEST_F(ReportWindow, SaveProposesANameFromTheTimeAndTheFilterDecidesTheFormat)
{
    EXPECT_EQ(wek_dayin::timeText(w->clock()), "2022-6-16 10-20-30");
    // Filter 2 with the proposed name: the grid's own format, under its own extension.
    dialogs->files.push_back(FileChoice{dir.filePath("Talvenor2022-6-16 10-20-30.xlsx"), 2});
    w->Save_Click();
    ASSERT_EQ(dialogs->count(Kind::SaveFile), 1);
    EXPECT_EQ(dialogs->asked.back().initial, "Talvenor2022-6-16 10-20-30.xlsx");
    const QString report = dir.filePath("Talvenor2022-6-16 10-20-30.rpxe");
    ASSERT_TRUE(QFile::exists(report));
    EXPECT_FALSE(QFile::exists(dir.filePath("Talvenor2022-6-16 10-20-30.xlsx")));
    EXPECT_TRUE(report::readReportFile(report).content.has_value());

    // Filter 1: a spreadsheet, its sheet named by the time the save started.
    w->clock = [] { return QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)); };
    dialogs->files.push_back(FileChoice{dir.filePath("配方.rpxe"), 1});
    w->Toolbar1_ButtonClick(3);
    const QString book = dir.filePath("配方.xlsx");
    ASSERT_TRUE(QFile::exists(book));
    QFile f(book);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("PK"));
    EXPECT_EQ(w->dialogFilter, 1);
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(ReportWindow, DialogsStartInTheFolderLastUsedAndOpenOffersReportFilesFirst)
{
    // Nothing used yet: the reports folder beside the program, made when missing.
    const QString reports = dir.filePath("报表");
    w->Save_Click();
    EXPECT_EQ(dialogs->asked.back().folder, reports);
    EXPECT_TRUE(QFileInfo(reports).isDir());

    // Saving twice: the second dialog starts where the first one saved.
    const QString first = dir.filePath("甲");
    ASSERT_TRUE(QDir().mkpath(first));
    dialogs->files.push_back(FileChoice{first + "/配方.rpxe", 2});
    w->Save_Click();
    ASSERT_TRUE(QFile::exists(first + "/配方.rpxe"));
    w->Save_Click();
    EXPECT_EQ(dialogs->asked.back().folder, first);
    // The proposal takes the extension of the filter chosen last.
    EXPECT_EQ(dialogs->asked.back().initial, "Talvenor2022-6-16 10-20-30.rpxe");
    EXPECT_EQ(dialogs->asked.back().filter, 2);

    // The open dialog starts there too, on the report files.
    w->Open_Click();
    EXPECT_EQ(dialogs->asked.back().kind, Kind::OpenFile);
    EXPECT_EQ(dialogs->asked.back().folder, first);
    EXPECT_EQ(dialogs->asked.back().filter, 1);
    EXPECT_EQ(wek_dayin::openFilters().front(), "报表文件|*.rpxe");
    EXPECT_TRUE(wek_dayin::openFilters().contains("Excel文件|*.xlsx"));

    // A report window made later remembers the folder, which an open moves as well.
    const QString second = dir.filePath("乙");
    ASSERT_TRUE(QDir().mkpath(second));
    ASSERT_TRUE(w->ReportX1->op26_save(second + "/旧.rpxe"));
    dialogs->files.push_back(FileChoice{second + "/旧.rpxe", 1});
    w->Open_Click();
    wek_dayin later;
    later.programDir = dir.path();
    later.Save_Click();
    EXPECT_EQ(dialogs->asked.back().folder, second);

    // A folder that is gone gives way to the reports folder.
    ASSERT_TRUE(QDir(second).removeRecursively());
    later.Open_Click();
    EXPECT_EQ(dialogs->asked.back().folder, reports);
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST(ReportWindowNames, TheExtensionFollowsTheFilter)
{
    const struct {
        const char* name;
        int filter;
        const char* saved;
    } cases[] = {
        {"a.xls", 2, "a.rpxe"}, {"a.XLSX", 2, "a.rpxe"}, {"a", 2, "a.rpxe"},     {"a.rpxe", 2, "a.rpxe"},
        {"a.rpxe", 1, "a.xlsx"}, {"a.xls", 1, "a.xlsx"}, {"a.txt", 1, "a.txt.xlsx"}, {"a.xlsx", 1, "a.xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wek_dayin::withFilterExtension(c.name, c.filter), QString::fromUtf8(c.saved)) << c.name;
}

TEST_F(ReportWindow, CancellingAFileDialogOpensSavesAndExportsNothing)
{
    w->Open_Click();
    w->Save_Click();
    dialogs->files.push_back(FileChoice{QString(), 1});
    w->Save_Click();
    EXPECT_EQ(dialogs->count(Kind::OpenFile), 1);
    EXPECT_EQ(dialogs->count(Kind::SaveFile), 2);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(dialogs->messages().isEmpty());
    EXPECT_EQ(grid().cell(1, 1).text, "11");
}

TEST_F(ReportWindow, OpenRecognisesAReportByItsContentAndRefusesAHostileOne)
{
    const QString named = dir.filePath("报表.xls");   // a report file with a spreadsheet's name
    ASSERT_TRUE(w->ReportX1->op26_save(named));
    grid().op114_newReport(2, 2);
    dialogs->files.push_back(FileChoice{named, 1});
    w->Open_Click();
    EXPECT_EQ(grid().columns(), 4);
    EXPECT_EQ(grid().cell(4, 4).text, "44");

    const QString hostile = dir.filePath("坏.rpxe");
    QFile f(hostile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"format":"talvenor-report","version":1,"columns":1,"rows":1,"columnWidths":[10],)"
            R"("rowHeights":[10],"cells":[{"c":1,"r":1,"script":"system(\"rm\")*2"}]})");
    f.close();
    dialogs->files.push_back(FileChoice{hostile, 2});
    w->Open_Click();
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->lastMessage().contains("报表文件无法打开"));
    EXPECT_TRUE(dialogs->lastMessage().contains(QDir::toNativeSeparators(hostile)));
    EXPECT_TRUE(dialogs->lastMessage().contains("单元格A1的脚本:脚本中不能用SYSTEM")) << dialogs->lastMessage().toStdString();
    EXPECT_EQ(grid().columns(), 4);   // the report stays as it was
}

TEST_F(ReportWindow, OpeningAPipeNamedLikeAReportSaysWhatItIsAndKeepsTheReport)
{
    const QString fifo = dir.filePath("管道.rpxe");
    ASSERT_TRUE(unusual_files::makeFifo(fifo));
    dialogs->files.push_back(FileChoice{fifo, 2});
    QElapsedTimer clock;
    clock.start();
    w->Open_Click();   // a FIFO opened for reading would wait here for a writer, for ever
    EXPECT_LT(clock.elapsed(), unusual_files::kAtOnce.count());
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->lastMessage().startsWith("报表文件无法打开")) << dialogs->lastMessage().toStdString();
    EXPECT_TRUE(dialogs->lastMessage().contains("是一个管道(FIFO),不是普通文件"));
    EXPECT_TRUE(dialogs->lastMessage().contains(QDir::toNativeSeparators(fifo)));
    EXPECT_EQ(grid().columns(), 4);
    EXPECT_EQ(grid().cell(4, 4).text, "44");
    EXPECT_TRUE(unusual_files::isFifo(fifo));
}

TEST_F(ReportWindow, AFailedSaveOrExportSaysSoWithTheFileName)
{
    const QString missing = dir.filePath("没有的文件夹/报表");
    dialogs->files.push_back(FileChoice{missing, 2});
    w->Save_Click();
    dialogs->files.push_back(FileChoice{missing, 1});
    w->Save_Click();
    const QStringList m = dialogs->messages();
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[0].startsWith("报表文件保存失败")) << m[0].toStdString();
    EXPECT_TRUE(m[0].contains(QDir::toNativeSeparators(missing + ".rpxe")));
    EXPECT_TRUE(m[1].startsWith("Excel文件导出失败")) << m[1].toStdString();
    EXPECT_TRUE(m[1].contains(QDir::toNativeSeparators(missing + ".xlsx")));
}

// What pdftotext reads of a PDF, exactly as it reads it.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(ReportWindow, PrintingToAPdfFileGivesOneA4PageWithTheReportsTexts)
{
    layOutFormulaReport(grid(), testing::sampleFormula(), testing::kSampleTitle, true);
    const QString pdf = dir.filePath("配方.pdf");
    dialogs->prints.push_back(PrintChoice{QString(), pdf, 1});
    w->Toolbar1_ButtonClick(7);
    ASSERT_EQ(dialogs->count(Kind::Print), 1);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString about = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(about.contains(QRegularExpression("Pages:\\s+1\\n"))) << about.toStdString();
    EXPECT_TRUE(about.contains(QRegularExpression("Page size:.*\\(A4\\)"))) << about.toStdString();
    EXPECT_TRUE(about.contains("Title:           " + testing::kSampleTitle)) << about.toStdString();
    const QString text = pdfText(pdf);
    for (const char* s : {"山东丰源复合肥有限公司", "复混肥名称:", "氯基复合肥", "15-15-15", "原料名称", "磷酸一铵",
                          "2350.0", "1000", "合 计", "1.标准含量比(%):", "15.5:15.3:15.2", "N:15.2", "总养分:45.1",
                          "原料按 4.0% 损耗后成本(元/吨):", "2613.0", "备 注:", "张工", "2022 年 6 月16 日"})
        EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(s).simplified())) << s << "\n" << text.toStdString();

    // Cancelling the print dialog prints nothing; without asking, the last choice serves.
    QFile::remove(pdf);
    w->Print_Click();
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(w->ReportX1->op91_print(false));
    EXPECT_TRUE(QFile::exists(pdf));
}

// The print dialog and the preview's print button propose a PDF file named after the
// report's title in the folder the file dialogs use; a PDF printed elsewhere moves that
// folder for every file dialog, also of a report window made later.
TEST_F(ReportWindow, PrintsProposeAPdfNamedAfterTheReportInTheFolderUsedLast)
{
    layOutFormulaReport(grid(), testing::sampleFormula(), testing::kSampleTitle, true);
    const QString named = testing::kSampleTitle + "2022-6-16 10-20-30.pdf";
    const QString reports = dir.filePath("报表");
    w->Print_Click();
    ASSERT_EQ(dialogs->asked.back().kind, Kind::Print);
    EXPECT_EQ(dialogs->asked.back().initial, named);
    EXPECT_EQ(dialogs->asked.back().folder, reports);

    // Printed to a PDF file in another folder: the preview proposes that folder next.
    const QString other = dir.filePath("丙");
    ASSERT_TRUE(QDir().mkpath(other));
    dialogs->prints.push_back(PrintChoice{QString(), other + "/配方.pdf", 1});
    w->Print_Click();
    ASSERT_TRUE(QFile::exists(other + "/配方.pdf"));
    w->Preview_Click();
    ASSERT_EQ(dialogs->asked.back().kind, Kind::Preview);
    EXPECT_EQ(dialogs->asked.back().initial, named);
    EXPECT_EQ(dialogs->asked.back().folder, other);
    w->Save_Click();
    EXPECT_EQ(dialogs->asked.back().folder, other);

    // The preview's print button prints a PDF file elsewhere: a window made later proposes
    // that folder, and the PDF holds the report.
    const QString third = dir.filePath("丁");
    ASSERT_TRUE(QDir().mkpath(third));
    dialogs->previewPrints.push_back(PrintChoice{QString(), third + "/预览.pdf", 1});
    w->Preview_Click();
    ASSERT_TRUE(QFile::exists(third + "/预览.pdf"));
    EXPECT_TRUE(pdfText(third + "/预览.pdf").contains(testing::kSampleTitle));
    wek_dayin later;
    later.programDir = dir.path();
    later.clock = w->clock;
    later.ReportX1->grid().op114_newReport(2, 2);
    later.ReportX1->grid().op87_text(1, 1, QStringLiteral("综合查询/显示全部"));
    later.Print_Click();
    EXPECT_EQ(dialogs->asked.back().initial, "综合查询-显示全部2022-6-16 10-20-30.pdf");
    EXPECT_EQ(dialogs->asked.back().folder, third);
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(ReportWindow, PreviewAndPageSetUpGoThroughTheDialogs)
{
    layOutFormulaReport(grid(), testing::sampleFormula(), testing::kSampleTitle, false);
    w->Preview_Click();
    EXPECT_EQ(dialogs->count(Kind::Preview), 1);
    EXPECT_EQ(dialogs->previewPages, 1);

    report::PageSetup landscape = grid().page();
    landscape.portrait = false;
    landscape.paper = report::Paper::A3;
    dialogs->pageSetups.push_back(landscape);
    w->Toolbar1_ButtonClick(5);
    EXPECT_EQ(grid().page(), landscape);
    w->PageSetup_Click();   // cancelled: unchanged
    EXPECT_EQ(grid().page(), landscape);
}

// Acts on the dialog the next step opens, once it is up; a dialog the action leaves open
// (it failed a check, or only looked) is cancelled, so that no test waits on it.
void whenUp(const std::function<void(QDialog&)>& act)
{
    QTimer::singleShot(0, [act] {
        QPointer<QDialog> dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no dialog came up";
            return;
        }
        act(*dlg);
        if (dlg && dlg->isVisible()) dlg->reject();
    });
}

// The page set-up a page set-up dialog shows: its paper, orientation and margins.
report::PageSetup shownPageSetUp(const QDialog& dlg, report::PageSetup page)
{
    const auto* papers = dlg.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    const auto* portrait = dlg.findChild<QRadioButton*>(QStringLiteral("portrait"));
    EXPECT_TRUE(papers && portrait);
    if (!papers || !portrait) return page;
    page.paper = report::paperOf(papers->currentData().value<QPageSize>().id()).value_or(report::Paper(-1));
    page.portrait = portrait->isChecked();
    const char* sides[] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto* margin = dlg.findChild<QDoubleSpinBox*>(QString::fromLatin1(sides[i]));
        EXPECT_TRUE(margin && margin->suffix().contains("mm")) << sides[i];
        page.margins[i] = margin ? int(std::lround(margin->value() * 10)) : -1;
    }
    return page;
}

// The papers a page set-up dialog lets the user pick.
std::set<QPageSize::PageSizeId> offeredPapers(const QDialog& dlg)
{
    std::set<QPageSize::PageSizeId> offered;
    const auto* papers = dlg.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    const auto* list = papers ? qobject_cast<QListView*>(papers->view()) : nullptr;
    EXPECT_TRUE(papers && list);
    for (int i = 0; list && i < papers->count(); ++i)
        if (!list->isRowHidden(i) && (papers->model()->flags(papers->model()->index(i, 0)) & Qt::ItemIsEnabled))
            offered.insert(papers->itemData(i).value<QPageSize>().id());
    return offered;
}

QAction* previewAction(QDialog& preview, const char* text)
{
    const QString caption = QCoreApplication::translate("QPrintPreviewDialog", text);
    for (QAction* a : preview.findChildren<QAction*>())
        if (a->text() == caption) return a;
    ADD_FAILURE() << "the preview has no " << text;
    return nullptr;
}

// A PDF file's page size in points, and where its leftmost word starts (pdftotext's boxes).
struct PdfPage {
    double width = 0, height = 0, leftmostText = 1e9;
};
PdfPage pdfPage(const QString& path)
{
    PdfPage page;
    QProcess boxes;
    boxes.start("pdftotext", {"-bbox", path, "-"});
    EXPECT_TRUE(boxes.waitForFinished(60000));
    const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
    const auto size = QRegularExpression(R"re(<page width="([\d.]+)" height="([\d.]+)")re").match(html);
    EXPECT_TRUE(size.hasMatch()) << html.toStdString();
    page.width = size.captured(1).toDouble();
    page.height = size.captured(2).toDouble();
    for (auto words = QRegularExpression(R"re(<word xMin="([\d.]+)")re").globalMatch(html); words.hasNext();)
        page.leftmostText = std::min(page.leftmostText, words.next().captured(1).toDouble());
    return page;
}

// The preview's page set-up is the report's: it shows the paper and margins the report
// prints with and offers the papers a report is printed on; a paper and a margin changed
// there, and the orientation its buttons turn, reach its pages at once, the print from the
// preview and from the print command, 打印设置 and the saved report, as a change made in
// 打印设置 does.
TEST_F(ReportWindow, APageSetUpChangedInThePreviewIsTheReports)
{
    layOutFormulaReport(grid(), testing::sampleFormula(), testing::kSampleTitle, true);
    const report::PageSetup printedWith = grid().page();
    ASSERT_EQ(printedWith.margins, (std::array<int, 4>{170, 200, 100, 100}));
    report::PageSetup changed = printedWith;
    changed.paper = report::Paper::A5;
    changed.margins[0] = 300;
    report::PageSetup turned = changed;
    turned.portrait = false;
    const auto pagesOn = [&](const report::PageSetup& page) {
        report::ReportGrid g;
        g.setContent(grid().content());
        g.setPage(page);
        return int(report::layoutPages(g).pages.size());
    };
    ASSERT_NE(pagesOn(turned), pagesOn(printedWith)) << "the turn would not show in the number of pages";

    const auto scripted = currentDialogs();
    setDialogs(std::make_shared<QtDialogs>());
    const QString pdf = dir.filePath(QStringLiteral("预览.pdf"));
    report::PageSetup setUpShown;
    std::set<QPageSize::PageSizeId> offered;
    int changedPages = 0, turnedPages = 0;
    QPageLayout changedLayout, turnedLayout;
    bool printed = false;
    whenUp([&](QDialog& shown) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(&shown);
        ASSERT_NE(preview, nullptr);
        auto* pages = preview->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        QAction* setUp = previewAction(*preview, "Page setup");
        QAction* landscape = previewAction(*preview, "Landscape");
        QAction* print = previewAction(*preview, "Print");
        ASSERT_TRUE(setUp && landscape && print);
        ASSERT_TRUE(setUp->isEnabled());

        whenUp([&](QDialog& dlg) {
            setUpShown = shownPageSetUp(dlg, printedWith);
            offered = offeredPapers(dlg);
            auto* papers = dlg.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
            auto* left = dlg.findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"));
            ASSERT_TRUE(papers && left);
            papers->setCurrentIndex(papers->findData(QVariant::fromValue(QPageSize(QPageSize::A5))));
            left->setValue(30);
            dlg.accept();
        });
        setUp->trigger();
        changedPages = pages->pageCount();
        changedLayout = preview->printer()->pageLayout();

        landscape->trigger();
        turnedPages = pages->pageCount();
        turnedLayout = preview->printer()->pageLayout();

        // The preview's print button, to a PDF file; the preview closes once it has printed.
        whenUp([&](QDialog& dlg) {
            auto* printers = dlg.findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = dlg.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_TRUE(qobject_cast<QPrintDialog*>(&dlg) && printers && file);
            printers->setCurrentIndex(printers->findText(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)")));
            file->setText(pdf);
            dlg.accept();
            printed = true;
        });
        print->trigger();
    });
    w->Preview_Click();

    // The page set-up showed the report's page and offered its papers alone.
    EXPECT_EQ(setUpShown, printedWith);
    std::set<QPageSize::PageSizeId> papers;
    for (const report::PaperInfo& p : report::kPapers) papers.insert(report::pageSizeId(p.paper));
    EXPECT_EQ(offered, papers);
    // The preview's pages at once, and the report.
    EXPECT_EQ(changedPages, pagesOn(changed));
    EXPECT_TRUE(changedLayout.isEquivalentTo(report::pageLayoutOf(changed)));
    EXPECT_EQ(turnedPages, pagesOn(turned));
    EXPECT_TRUE(turnedLayout.isEquivalentTo(report::pageLayoutOf(turned)));
    EXPECT_EQ(grid().page(), turned);

    // The print from the preview and from the print command: a landscape A5 page whose
    // text starts at the left margin of 30 mm.
    ASSERT_TRUE(printed);
    const double a5Long = 210 / 25.4 * 72, a5Short = 148 / 25.4 * 72, leftMargin = 30 / 25.4 * 72;
    for (const char* print : {"preview", "print command"}) {
        SCOPED_TRACE(print);
        if (QString::fromLatin1(print) == "print command") {
            QFile::remove(pdf);
            setDialogs(scripted);
            ASSERT_TRUE(w->ReportX1->op91_print(false));
        }
        ASSERT_TRUE(QFile::exists(pdf));
        const PdfPage page = pdfPage(pdf);
        EXPECT_NEAR(page.width, a5Long, 1);
        EXPECT_NEAR(page.height, a5Short, 1);
        EXPECT_GE(page.leftmostText, leftMargin);
        EXPECT_LT(page.leftmostText, leftMargin + 20);
    }

    // 打印设置 shows it, and the saved report keeps it.
    setDialogs(std::make_shared<QtDialogs>());
    whenUp([&](QDialog& dlg) { setUpShown = shownPageSetUp(dlg, printedWith); });
    w->PageSetup_Click();
    setDialogs(scripted);
    EXPECT_EQ(setUpShown, turned);
    const QString saved = dir.filePath(QStringLiteral("配方.rpxe"));
    ASSERT_TRUE(w->ReportX1->op26_save(saved));
    const report::ReportParse read = report::readReportFile(saved);
    ASSERT_TRUE(read.content.has_value()) << read.error.toStdString();
    EXPECT_EQ(read.content->page, turned);
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();
}

// A choice made in the print dialog, as the user makes it: the pages (every one, from-to or
// a list), the copies, their collation and order; and the report's pages the print must
// give, in order.
struct DialogChoice {
    const char* name;
    int from = 0, to = 0;   // pages from-to when from is set
    const char* list = "";  // the list of pages when given
    int copies = 1;
    bool collate = true;
    bool lastFirst = false;
    std::vector<int> printed;
};

// Makes the choice in the print dialog that is up, to a PDF file, and presses its print
// button. The dialog offers no page set-up of its own (its 属性 is not shown, nor a choice
// of odd or even pages a PDF file cannot carry out), and its pages run over the report's.
void chooseInPrintDialog(QDialog& dlg, const DialogChoice& c, const QString& pdf, int reportPages)
{
    ASSERT_NE(qobject_cast<QPrintDialog*>(&dlg), nullptr);
    const auto child = [&dlg](const char* name) { return dlg.findChild<QWidget*>(QLatin1String(name)); };
    for (const char* name : {"printers", "filename", "properties", "printAll", "printRange", "from", "to",
                             "pagesRadioButton", "pagesLineEdit", "pageSetCombo", "copies", "collate", "reverse"})
        ASSERT_NE(child(name), nullptr) << name;
    auto* printers = qobject_cast<QComboBox*>(child("printers"));
    printers->setCurrentIndex(printers->findText(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)")));
    qobject_cast<QLineEdit*>(child("filename"))->setText(pdf);
    EXPECT_FALSE(child("properties")->isVisible()) << "属性 shows a page set-up of its own";
    EXPECT_FALSE(child("pageSetCombo")->isVisible()) << "odd or even pages are offered";
    EXPECT_TRUE(child("pagesRadioButton")->isEnabled()) << "the list of pages is not offered";
    auto* from = qobject_cast<QSpinBox*>(child("from"));
    auto* to = qobject_cast<QSpinBox*>(child("to"));
    EXPECT_EQ(from->maximum(), reportPages);
    EXPECT_EQ(to->maximum(), reportPages);
    if (c.from > 0) {
        qobject_cast<QRadioButton*>(child("printRange"))->setChecked(true);
        from->setValue(c.from);
        to->setValue(c.to);
    } else if (*c.list) {
        qobject_cast<QRadioButton*>(child("pagesRadioButton"))->setChecked(true);
        qobject_cast<QLineEdit*>(child("pagesLineEdit"))->setText(QString::fromLatin1(c.list));
    } else {
        qobject_cast<QRadioButton*>(child("printAll"))->setChecked(true);
    }
    qobject_cast<QSpinBox*>(child("copies"))->setValue(c.copies);
    qobject_cast<QCheckBox*>(child("collate"))->setChecked(c.collate);
    qobject_cast<QCheckBox*>(child("reverse"))->setChecked(c.lastFirst);
    auto* buttons = dlg.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(dlg.isVisible()) << "the print dialog did not take the choice";
}

// Every choice of the print dialog is carried out into the PDF file, from the print command
// and from the preview's print button alike: the pages asked for, in their order, as many
// copies as asked, collated or not.
TEST_F(ReportWindow, ThePrintDialogsChoicesAreCarriedOut)
{
    layOutFormulaReport(grid(), testing::sampleFormula(), testing::kSampleTitle, true);
    report::PageSetup page = grid().page();
    page.paper = report::Paper::A5;
    page.portrait = false;
    grid().setPage(page);
    const int reportPages = int(report::layoutPages(grid()).pages.size());
    ASSERT_EQ(reportPages, 3);

    const auto scripted = currentDialogs();
    setDialogs(std::make_shared<QtDialogs>());
    int printed = 0;
    // Prints with the choice through the real action, from the print command or from the
    // preview's print button, and reads the PDF back page by page.
    const auto print = [&](const DialogChoice& c, bool fromPreview) {
        const QString pdf = dir.filePath(QStringLiteral("打印%1.pdf").arg(++printed));
        if (fromPreview) {
            whenUp([&](QDialog& preview) {
                QAction* button = previewAction(preview, "Print");
                ASSERT_NE(button, nullptr);
                whenUp([&](QDialog& dlg) { chooseInPrintDialog(dlg, c, pdf, reportPages); });
                button->trigger();
            });
            w->Preview->trigger();
        } else {
            whenUp([&](QDialog& dlg) { chooseInPrintDialog(dlg, c, pdf, reportPages); });
            w->Print->trigger();
        }
        return testing::pdfPageTexts(pdf);
    };
    const QStringList every = print({"every page", 0, 0, "", 1, true, false, {1, 2, 3}}, false);
    ASSERT_EQ(every.size(), reportPages);
    ASSERT_EQ(QSet<QString>(every.begin(), every.end()).size(), reportPages) << "the pages cannot be told apart";

    const DialogChoice cases[] = {
        {"2 to 2", 2, 2, "", 1, true, false, {2}},
        {"1 to 2", 1, 2, "", 1, true, false, {1, 2}},
        {"3 to 3", 3, 3, "", 1, true, false, {3}},
        {"the list 1,3", 0, 0, "1,3", 1, true, false, {1, 3}},
        {"the list 2-3", 0, 0, "2-3", 1, true, false, {2, 3}},
        {"two copies collated", 0, 0, "", 2, true, false, {1, 2, 3, 1, 2, 3}},
        {"two copies uncollated", 0, 0, "", 2, false, false, {1, 1, 2, 2, 3, 3}},
        {"2 to 3, two copies uncollated", 2, 3, "", 2, false, false, {2, 2, 3, 3}},
        {"the last page first", 0, 0, "", 1, true, true, {3, 2, 1}},
    };
    for (bool fromPreview : {false, true})
        for (const DialogChoice& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fromPreview ? ", from the preview" : ", from the print command"));
            QStringList wanted;
            for (int p : c.printed) wanted << every[p - 1];
            EXPECT_EQ(print(c, fromPreview), wanted);
        }
    setDialogs(scripted);
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();

    // Pages the report does not have print nothing, and the user is told why.
    const QString none = dir.filePath(QStringLiteral("无页.pdf"));
    PrintChoice beyond{QString(), none};
    beyond.pages = {{4, 5}};
    dialogs->prints.push_back(beyond);
    w->Print->trigger();
    EXPECT_FALSE(QFile::exists(none));
    EXPECT_EQ(dialogs->lastMessage(), "所选的页不在报表中(报表共 3 页),没有打印。");
    EXPECT_EQ(dialogs->printPages, 3);
}

// The print dialog's colour mode is carried out too: in grey the red title and the blue
// values print grey, in colour they keep their colours.
TEST_F(ReportWindow, APrintInGreyHasNoColour)
{
    layOutFormulaReport(grid(), testing::sampleFormula(), testing::kSampleTitle, true);
    const auto scripted = currentDialogs();
    setDialogs(std::make_shared<QtDialogs>());
    for (bool grey : {true, false}) {
        SCOPED_TRACE(grey ? "grey" : "colour");
        const QString pdf = dir.filePath(grey ? QStringLiteral("灰.pdf") : QStringLiteral("彩.pdf"));
        whenUp([&](QDialog& dlg) {
            auto* mode = dlg.findChild<QRadioButton*>(QLatin1String(grey ? "grayscale" : "color"));
            ASSERT_NE(mode, nullptr);
            mode->setChecked(true);
            chooseInPrintDialog(dlg, {"every page", 0, 0, "", 1, true, false, {1}}, pdf, 1);
        });
        w->Print->trigger();
        testing::programOutput("pdftoppm", {"-png", "-r", "40", "-singlefile", pdf, dir.filePath("page")});
        const QImage page(dir.filePath("page.png"));
        ASSERT_FALSE(page.isNull());
        int coloured = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40) ++coloured;
            }
        if (grey)
            EXPECT_EQ(coloured, 0);
        else
            EXPECT_GT(coloured, 100);
    }
    setDialogs(scripted);
}

TEST_F(ReportWindow, ScriptsAreSetThroughTheInputBoxAndRefusedWithTheReason)
{
    grid().setCurrentCell(4, 4);
    dialogs->inputs.push_back(QStringLiteral("SUM(A1:A3)"));
    w->Toolbar1_ButtonClick(23);
    EXPECT_EQ(grid().displayText(4, 4), "36");   // 11 + 12 + 13
    dialogs->inputs.push_back(QStringLiteral("A1/0"));
    w->SetScript_Click();
    EXPECT_TRUE(dialogs->lastMessage().contains("除以零"));
    EXPECT_EQ(grid().cell(4, 4).script, "SUM(A1:A3)");
    w->SetScript_Click();   // cancelled
    EXPECT_EQ(grid().cell(4, 4).script, "SUM(A1:A3)");
}

// Scripts follow their cells through the window's own commands, triggered as the user's
// clicks trigger them; a script whose cell is deleted shows #REF! on paper and in the saved
// report and workbook.
TEST_F(ReportWindow, ScriptsFollowTheirCellsThroughTheWindowsCommands)
{
    w->New->trigger();
    ASSERT_EQ(grid().columns(), 30);
    for (int r = 1; r <= 3; ++r) grid().op87_text(1, r, QString::number(r));
    const auto setScript = [&](int c, int r, const char* script) {
        grid().setCurrentCell(c, r);
        dialogs->inputs.push_back(QString::fromUtf8(script));
        w->SetScript->trigger();
    };
    setScript(1, 4, "SUM(A1:A3)");
    EXPECT_EQ(grid().displayText(1, 4), "6");
    grid().setCurrentCell(1, 1);
    w->InsertRow->trigger();
    EXPECT_EQ(grid().cell(1, 5).script, "SUM(A2:A4)");
    EXPECT_EQ(grid().displayText(1, 5), "6");

    grid().op87_text(2, 6, QStringLiteral("52"));
    grid().op87_text(1, 14, QStringLiteral("1"));
    grid().op87_text(2, 14, QStringLiteral("4"));
    setScript(3, 6, "100/B6");
    setScript(3, 14, "B14*2+A14");
    EXPECT_EQ(grid().displayText(3, 14), "9");
    grid().setCurrentCell(2, 1);
    w->DeleteCol->trigger();
    EXPECT_EQ(grid().cell(2, 6).script, "100/#REF!");
    EXPECT_EQ(grid().displayText(2, 6), "#REF!");
    EXPECT_EQ(grid().cell(2, 14).script, "#REF!*2+A14");
    EXPECT_EQ(grid().displayText(2, 14), "#REF!");
    grid().setCurrentCell(1, 2);
    w->DeleteRow->trigger();
    EXPECT_EQ(grid().cell(1, 4).script, "SUM(A2:A3)");
    EXPECT_EQ(grid().displayText(1, 4), "5");
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();

    // On paper, in the report file and in the workbook.
    const QString pdf = dir.filePath("脚本.pdf");
    dialogs->prints.push_back(PrintChoice{QString(), pdf, 1});
    w->Print->trigger();
    EXPECT_TRUE(pdfText(pdf).contains("#REF!"));
    dialogs->files.push_back(FileChoice{dir.filePath("脚本.rpxe"), 2});
    w->Save->trigger();
    const report::ReportParse read = report::readReportFile(dir.filePath("脚本.rpxe"));
    ASSERT_TRUE(read.content) << read.error.toStdString();
    w->New->trigger();
    dialogs->files.push_back(FileChoice{dir.filePath("脚本.rpxe"), 2});
    w->Open->trigger();
    EXPECT_EQ(grid().cell(2, 5).script, "100/#REF!");
    EXPECT_EQ(grid().displayText(2, 5), "#REF!");
    EXPECT_EQ(grid().displayText(1, 4), "5");
    dialogs->files.push_back(FileChoice{dir.filePath("脚本.xlsx"), 1});
    w->Save->trigger();
    QProcess p;
    p.start("/usr/bin/python3", {"-c", "import sys, openpyxl\n"
                                       "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                       "print(ws['A4'].value, ws['B5'].value)",
                                 dir.filePath("脚本.xlsx")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), "=SUM(A2:A3) =100/#REF!");
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();
}

// The formula report with scripts that failed after later edits, as the user makes them:
// the amount of 尿素 typed over with 0 under a script that divides by it, and a script
// pasted into the cell it names. 保存 writes the report file and 打开 reads it back,
// every cell showing what it showed, without a message.
TEST_F(ReportWindow, AReportWhoseScriptsFailedAfterEditsIsSavedAndOpenedAsItWas)
{
    layOutFormulaReport(grid(), testing::sampleFormula(), testing::kSampleTitle, true);
    w->resize(900, 700);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The amount of 尿素 and the first cells below the heading that are plain and empty.
    std::pair<int, int> amount{0, 0};
    std::vector<std::pair<int, int>> empty;
    for (int r = 4; r <= grid().rows(); ++r)
        for (int c = 1; c <= grid().columns(); ++c) {
            if (grid().cell(c, r).text.trimmed() == QLatin1String("245")) amount = {c, r};
            if (grid().cell(c, r).text.isEmpty() && !grid().mergeAt(c, r)) empty.emplace_back(c, r);
        }
    ASSERT_NE(amount.first, 0);
    ASSERT_GE(empty.size(), 2u);
    const QString amountName = report::cellName(amount.first, amount.second);
    const auto setScript = [&](std::pair<int, int> at, const QString& script) {
        grid().setCurrentCell(at.first, at.second);
        dialogs->inputs.push_back(script);
        w->SetScript->trigger();
    };
    setScript(empty[0], "1000/" + amountName);
    setScript(empty[1], amountName + "*2");
    EXPECT_EQ(grid().displayText(empty[1].first, empty[1].second), "490");

    report::ReportX* x = w->ReportX1;
    grid().setCurrentCell(amount.first, amount.second);
    QTest::keyClicks(x, "0");
    ASSERT_TRUE(x->cellEditor() && x->cellEditor()->isVisible());
    QTest::keyClick(x->cellEditor(), Qt::Key_Return);
    ASSERT_EQ(grid().cell(amount.first, amount.second).text, "0");
    EXPECT_EQ(grid().displayText(empty[0].first, empty[0].second), "#错误");

    grid().setSelection({empty[1].first, empty[1].second, empty[1].first, empty[1].second});
    w->Copy->trigger();
    grid().setCurrentCell(amount.first, amount.second);
    w->Paste->trigger();
    ASSERT_EQ(grid().cell(amount.first, amount.second).script, amountName + "*2");
    EXPECT_EQ(grid().displayText(amount.first, amount.second), "#错误");
    EXPECT_EQ(grid().displayText(empty[1].first, empty[1].second), "#错误");

    const auto shown = [&] {
        QStringList texts;
        for (int r = 1; r <= grid().rows(); ++r)
            for (int c = 1; c <= grid().columns(); ++c) texts << grid().displayText(c, r);
        return texts;
    };
    const QStringList before = shown();
    const QString file = dir.filePath("出错的脚本.rpxe");
    dialogs->files.push_back(FileChoice{file, 2});
    w->Save->trigger();
    ASSERT_TRUE(QFile::exists(file));
    w->New->trigger();
    ASSERT_NE(shown(), before);
    dialogs->files.push_back(FileChoice{file, 2});
    w->Open->trigger();
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(grid().cell(amount.first, amount.second).script, amountName + "*2");
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->lastMessage().toStdString();
}

// A refused script comes back in the input box to be mended, and goes once a script is set.
TEST_F(ReportWindow, ARefusedScriptIsOfferedAgainWhenTheScriptIsEditedAgain)
{
    grid().setCurrentCell(3, 4);
    dialogs->inputs.push_back(QStringLiteral("A1*2+"));
    w->SetScript->trigger();
    EXPECT_EQ(dialogs->lastMessage(), "单元格C4的脚本不能使用:\r脚本第6个字符处有错误");
    dialogs->inputs.push_back(std::nullopt);
    w->SetScript->trigger();
    EXPECT_EQ(dialogs->asked.back().initial, "A1*2+");
    dialogs->inputs.push_back(QStringLiteral("A1*2+1"));
    w->SetScript->trigger();
    EXPECT_EQ(dialogs->asked.back().initial, "A1*2+");
    EXPECT_EQ(grid().displayText(3, 4), "23");
    dialogs->inputs.push_back(std::nullopt);
    w->SetScript->trigger();
    EXPECT_EQ(dialogs->asked.back().initial, "A1*2+1");
    // Another cell offers its own script.
    grid().setCurrentCell(2, 4);
    dialogs->inputs.push_back(std::nullopt);
    w->SetScript->trigger();
    EXPECT_EQ(dialogs->asked.back().initial, "");
}

TEST_F(ReportWindow, TheUserSelectsTypesAndMovesWithMouseAndKeys)
{
    w->resize(600, 400);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    report::ReportX* x = w->ReportX1;
    const QRect c22 = x->cellRectOnScreen(2, 2);
    QTest::mouseClick(x->viewport(), Qt::LeftButton, {}, c22.center());
    EXPECT_EQ(grid().op117_currentCell(), std::make_pair(2, 2));
    QTest::mouseClick(x->viewport(), Qt::LeftButton, Qt::ShiftModifier, x->cellRectOnScreen(3, 4).center());
    EXPECT_EQ(grid().op116_selection(), (Block{2, 2, 3, 4}));
    grid().op24_merge(3, 3, 4, 4);
    QTest::mouseClick(x->viewport(), Qt::LeftButton, {}, x->cellRectOnScreen(4, 4).center());
    EXPECT_EQ(grid().op117_currentCell(), std::make_pair(3, 3));   // the merged cell's first
    EXPECT_EQ(grid().op116_selection(), (Block{3, 3, 4, 4}));
    QTest::mouseClick(x->viewport(), Qt::LeftButton, {}, c22.center());
    QTest::keyClick(x, Qt::Key_Right);
    EXPECT_EQ(grid().op117_currentCell(), std::make_pair(3, 2));
    QTest::keyClicks(x, "X");
    ASSERT_TRUE(x->cellEditor() && x->cellEditor()->isVisible());
    QTest::keyClicks(x->cellEditor(), "yz");
    QTest::keyClick(x->cellEditor(), Qt::Key_Return);
    EXPECT_EQ(grid().cell(3, 2).text, "Xyz");
    QTest::keyClick(x, Qt::Key_F2);
    QTest::keyClick(x->cellEditor(), Qt::Key_Escape);
    EXPECT_EQ(grid().cell(3, 2).text, "Xyz");
    const QImage shot = w->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

// A key held with Alt, Ctrl or the system key is a command (Alt+F opens a file menu in other
// programs): it neither starts the current cell's edit nor enters its letter into an open
// editor. Plain typing and Shift for capitals still do. The key carries its letter as the
// keyboard of an X server gives it.
TEST_F(ReportWindow, AKeyCombinationNeverTypesIntoACell)
{
    w->resize(600, 400);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    report::ReportX* x = w->ReportX1;
    const auto press = [](QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text) {
        QKeyEvent down(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(to, &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(to, &up);
    };
    for (const auto& c : testing::kKeyCombinations) {
        SCOPED_TRACE(c.what);
        grid().op87_text(1, 1, QStringLiteral("公司名称"));
        QTest::mouseClick(x->viewport(), Qt::LeftButton, {}, x->cellRectOnScreen(1, 1).center());
        ASSERT_EQ(grid().op117_currentCell(), std::make_pair(1, 1));
        // On the grid: the key starts the cell's edit with its letter, or does nothing.
        press(x, c.key, c.mods, QString::fromLatin1(c.text));
        const bool editing = x->cellEditor() && x->cellEditor()->isVisible();
        EXPECT_EQ(editing, c.types);
        if (editing) {
            EXPECT_EQ(x->cellEditor()->text(), QString::fromLatin1(c.text));
            QTest::keyClick(x->cellEditor(), Qt::Key_Escape);
        }
        EXPECT_EQ(grid().cell(1, 1).text, QStringLiteral("公司名称"));
        // In the open editor: the letter goes in, or nothing does.
        QTest::keyClick(x, Qt::Key_F2);
        ASSERT_TRUE(x->cellEditor() && x->cellEditor()->isVisible());
        QTest::keyClick(x->cellEditor(), Qt::Key_End);
        press(x->cellEditor(), c.key, c.mods, QString::fromLatin1(c.text));
        EXPECT_EQ(x->cellEditor()->text(), QStringLiteral("公司名称") + (c.types ? QString::fromLatin1(c.text) : QString()));
        QTest::keyClick(x->cellEditor(), Qt::Key_Escape);
        EXPECT_EQ(grid().cell(1, 1).text, QStringLiteral("公司名称"));
    }
}

}  // namespace
}  // namespace talvenor

namespace talvenor {
namespace {

// A grid of 6 columns by 30 rows whose cells read "column,row", rows low enough that all of
// them stand in the window; the user clicks A4 first.
class GridHeadings : public ReportWindow {
public:
    static constexpr int kColumns = 6, kRows = 30;
    void SetUp() override
    {
        ReportWindow::SetUp();
        grid().op114_newReport(kColumns, kRows);
        for (int r = 1; r <= kRows; ++r) {
            grid().op47_rowHeight(r, 14);
            for (int c = 1; c <= kColumns; ++c) grid().op87_text(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
        }
        w->resize(700, 640);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        x = w->ReportX1;
        QTest::mouseClick(x->viewport(), Qt::LeftButton, {}, x->cellRectOnScreen(1, 4).center());
        ASSERT_EQ(grid().op117_currentCell(), std::make_pair(1, 4));
    }
    // A press, moves and a release of the left button, as a drag sends them.
    void drag(const QPoint& from, const QPoint& to)
    {
        QWidget* v = x->viewport();
        QTest::mousePress(v, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) {
            const QPoint at = from + (to - from) * i / 4;
            QMouseEvent move(QEvent::MouseMove, at, v->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(v, &move);
        }
        QTest::mouseRelease(v, Qt::LeftButton, {}, to);
    }
    QPoint row(int r) const { return x->rowHeadingOnScreen(r).center(); }
    QPoint column(int c) const { return x->columnHeadingOnScreen(c).center(); }
    report::ReportX* x = nullptr;
};

// A click on a row number or a column letter selects the whole row or column; shift-click
// and a drag extend it; and the commands that act on the selection act on all of it.
TEST_F(GridHeadings, HeadingsSelectWholeRowsAndColumnsForEveryCommandOnTheSelection)
{
    const struct {
        const char* what;
        std::function<void(GridHeadings&)> gesture;
        Block selected;
    } gestures[] = {
        {"click on row 1", [](GridHeadings& t) { QTest::mouseClick(t.x->viewport(), Qt::LeftButton, {}, t.row(1)); },
         {1, 1, kColumns, 1}},
        {"click on row 1, shift-click on row 29",
         [](GridHeadings& t) {
             QTest::mouseClick(t.x->viewport(), Qt::LeftButton, {}, t.row(1));
             QTest::mouseClick(t.x->viewport(), Qt::LeftButton, Qt::ShiftModifier, t.row(29));
         },
         {1, 1, kColumns, 29}},
        {"shift-click on row 7 from A4",
         [](GridHeadings& t) { QTest::mouseClick(t.x->viewport(), Qt::LeftButton, Qt::ShiftModifier, t.row(7)); },
         {1, 4, kColumns, 7}},
        {"drag from row 9 up to row 6", [](GridHeadings& t) { t.drag(t.row(9), t.row(6)); }, {1, 6, kColumns, 9}},
        {"drag from row 2 into the cells of row 5",
         [](GridHeadings& t) { t.drag(t.row(2), t.x->cellRectOnScreen(3, 5).center()); }, {1, 2, kColumns, 5}},
        {"click on column B", [](GridHeadings& t) { QTest::mouseClick(t.x->viewport(), Qt::LeftButton, {}, t.column(2)); },
         {2, 1, 2, kRows}},
        {"click on column B, shift-click on column D",
         [](GridHeadings& t) {
             QTest::mouseClick(t.x->viewport(), Qt::LeftButton, {}, t.column(2));
             QTest::mouseClick(t.x->viewport(), Qt::LeftButton, Qt::ShiftModifier, t.column(4));
         },
         {2, 1, 4, kRows}},
        {"drag from column E to column C", [](GridHeadings& t) { t.drag(t.column(5), t.column(3)); }, {3, 1, 5, kRows}},
    };
    // Each command, and what it leaves for the selected block b of the original grid.
    const auto original = [](int c, int r) { return QStringLiteral("%1,%2").arg(c).arg(r); };
    const struct {
        const char* command;
        QAction* wek_dayin::*action;
        std::function<void(report::ReportGrid&, const Block&)> check;
    } commands[] = {
        {"删除行", &wek_dayin::DeleteRow,
         [&](report::ReportGrid& g, const Block& b) {
             EXPECT_EQ(g.rows(), kRows - b.height());
             if (b.bottom < kRows) {
                 EXPECT_EQ(g.cell(1, b.top).text, original(1, b.bottom + 1));
             }
             if (b.top > 1) {
                 EXPECT_EQ(g.cell(1, b.top - 1).text, original(1, b.top - 1));
             }
         }},
        {"删除列", &wek_dayin::DeleteCol,
         [&](report::ReportGrid& g, const Block& b) {
             EXPECT_EQ(g.columns(), kColumns - b.width());
             if (b.right < kColumns) {
                 EXPECT_EQ(g.cell(b.left, 1).text, original(b.right + 1, 1));
             }
         }},
        {"剪切", &wek_dayin::Cut,
         [&](report::ReportGrid& g, const Block& b) {
             for (int r = 1; r <= kRows; ++r)
                 for (int c = 1; c <= kColumns; ++c)
                     ASSERT_EQ(g.cell(c, r).text, b.contains(c, r) ? QString() : original(c, r)) << c << "," << r;
             EXPECT_EQ(g.pasteTarget(1, 1), (Block{1, 1, b.width(), b.height()}));
         }},
        {"复制", &wek_dayin::Copy,
         [&](report::ReportGrid& g, const Block& b) {
             EXPECT_EQ(g.cell(b.right, b.bottom).text, original(b.right, b.bottom));
             EXPECT_EQ(g.pasteTarget(1, 1), (Block{1, 1, b.width(), b.height()}));
         }},
        {"合并", &wek_dayin::Merge,
         [&](report::ReportGrid& g, const Block& b) {
             EXPECT_EQ(g.merges(), std::vector<Block>{b});
         }},
    };
    for (const auto& gesture : gestures)
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(gesture.what) + " then " + command.command);
            SetUp();
            gesture.gesture(*this);
            ASSERT_EQ(grid().op116_selection(), gesture.selected);
            (w.get()->*command.action)->trigger();
            command.check(grid(), gesture.selected);
            EXPECT_TRUE(dialogs->asked.empty());
        }
}

// The desktop's keys for select-all, copy, cut and paste work on the grid; a cell's open
// editor keeps them for its own text.
TEST_F(GridHeadings, TheDesktopsKeysSelectCopyCutAndPaste)
{
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const auto key = [this](QKeySequence::StandardKey k) {
        const QKeyCombination combination = QKeySequence(k)[0];
        QTest::keyClick(x, combination.key(), combination.keyboardModifiers());
    };
    const struct {
        const char* what;
        std::function<void()> before;
        QKeySequence::StandardKey key;
        std::function<void()> check;
    } cases[] = {
        {"select all", [] {}, QKeySequence::SelectAll,
         [this] {
             EXPECT_EQ(grid().op116_selection(), (Block{1, 1, kColumns, kRows}));
             EXPECT_EQ(grid().op117_currentCell(), std::make_pair(1, 4));
         }},
        {"copy", [this] { grid().setSelection({1, 4, 2, 5}); }, QKeySequence::Copy,
         [this] {
             EXPECT_EQ(grid().pasteTarget(3, 3), (Block{3, 3, 4, 4}));
             EXPECT_EQ(grid().cell(1, 4).text, "1,4");
         }},
        {"cut", [this] { grid().setSelection({1, 4, 2, 5}); }, QKeySequence::Cut,
         [this] {
             EXPECT_EQ(grid().pasteTarget(3, 3), (Block{3, 3, 4, 4}));
             EXPECT_EQ(grid().cell(1, 4).text, "");
             EXPECT_EQ(grid().cell(2, 5).text, "");
             EXPECT_EQ(grid().cell(3, 4).text, "3,4");
         }},
        {"paste",
         [this] {
             grid().setSelection({1, 4, 2, 5});
             w->Copy->trigger();
             QTest::mouseClick(x->viewport(), Qt::LeftButton, {}, x->cellRectOnScreen(5, 10).center());
         },
         QKeySequence::Paste,
         [this] {
             EXPECT_EQ(grid().cell(5, 10).text, "1,4");
             EXPECT_EQ(grid().cell(6, 11).text, "2,5");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        c.before();
        ASSERT_TRUE(x->hasFocus());
        key(c.key);
        c.check();
    }

    // In the editor the keys are the editor's: the grid neither pastes nor selects.
    SetUp();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    grid().setSelection({1, 1, 1, 1});
    w->Copy->trigger();
    QTest::mouseClick(x->viewport(), Qt::LeftButton, {}, x->cellRectOnScreen(3, 3).center());
    QTest::keyClick(x, Qt::Key_F2);
    ASSERT_TRUE(x->cellEditor() && x->cellEditor()->hasFocus());
    for (auto k : {QKeySequence::SelectAll, QKeySequence::Paste}) {
        const QKeyCombination combination = QKeySequence(k)[0];
        QTest::keyClick(x->cellEditor(), combination.key(), combination.keyboardModifiers());
    }
    QTest::keyClick(x->cellEditor(), Qt::Key_Escape);
    EXPECT_EQ(grid().cell(3, 3).text, "3,3");
    EXPECT_EQ(grid().cell(3, 4).text, "3,4");
    EXPECT_EQ(grid().op116_selection(), (Block{3, 3, 3, 3}));
}

// A paste that would cover part of a merged cell, or parts of two, is refused with a message
// and changes nothing; one that covers merged cells whole, or none, pastes.
TEST_F(ReportWindow, APasteOverPartOfAMergedCellIsRefusedAndTheMergesStay)
{
    const struct {
        const char* what;
        std::vector<Block> merges;
        Block copied;
        std::pair<int, int> at;
        const char* refusal;   // nullptr: pasted
        std::vector<Block> mergesAfter;
    } cases[] = {
        {"over the top left of a merge", {{3, 3, 4, 4}}, {1, 1, 2, 2}, {2, 2},
         "不能粘贴:粘贴的区域B2:C3只盖住合并单元格C3:D4的一部分。\r请先分割这个合并单元格,或换一个位置粘贴。", {}},
        {"from inside a merge outwards", {{1, 3, 2, 4}}, {3, 1, 3, 1}, {2, 4},
         "不能粘贴:粘贴的区域B4只盖住合并单元格A3:B4的一部分。\r请先分割这个合并单元格,或换一个位置粘贴。", {}},
        {"over halves of two merges side by side", {{1, 2, 2, 2}, {3, 2, 4, 2}}, {1, 1, 2, 1}, {2, 2},
         "不能粘贴:粘贴的区域B2:C2只盖住合并单元格A2:B2的一部分。\r请先分割这个合并单元格,或换一个位置粘贴。", {}},
        // Pasted with its formats: a merge it covers whole gives way to the copied block's own.
        {"over a whole merge", {{3, 3, 4, 4}}, {1, 1, 2, 2}, {3, 3}, nullptr, {}},
        {"over a merge and more, the copy holding one", {{2, 2, 3, 2}}, {1, 1, 3, 2}, {2, 1}, nullptr, {{3, 2, 4, 2}}},
        {"beside a merge", {{3, 3, 4, 4}}, {1, 1, 2, 2}, {1, 3}, nullptr, {{3, 3, 4, 4}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        dialogs->asked.clear();
        for (const Block& m : k.merges) grid().op24_merge(m.left, m.top, m.right, m.bottom);
        grid().setSelection(k.copied);
        w->Copy->trigger();
        grid().setCurrentCell(k.at.first, k.at.second);
        const auto before = grid().content();
        w->Paste->trigger();
        if (k.refusal) {
            ASSERT_EQ(dialogs->asked.size(), 1u);
            EXPECT_EQ(dialogs->lastMessage(), QString::fromUtf8(k.refusal));
            EXPECT_EQ(grid().content().cells, before.cells);
            EXPECT_EQ(grid().merges(), k.merges);
        } else {
            EXPECT_TRUE(dialogs->asked.empty());
            EXPECT_EQ(grid().cell(k.at.first, k.at.second).text, QStringLiteral("%1%2").arg(k.copied.left).arg(k.copied.top));
            EXPECT_EQ(grid().merges(), k.mergesAfter);
        }
    }
}

// Every toolbar button shows its picture from the desktop's icon theme over its text, the
// text whole, and all of them stand in the toolbar.
TEST_F(ReportWindow, EveryToolbarButtonShowsItsPictureOverItsText)
{
    const QString themeBefore = QIcon::themeName();
    const QStringList foldersBefore = QIcon::themeSearchPaths();
    w = std::make_unique<wek_dayin>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const std::map<QString, QString> pictures = {
        {"新建", "document-new"}, {"打开", "document-open"}, {"保存", "document-save"},
        {"打印预览", "document-print-preview"}, {"打印", "document-print"}, {"剪切", "edit-cut"},
        {"复制", "edit-copy"}, {"粘贴", "edit-paste"}, {"合并", "edit-table-cell-merge"},
        {"分割", "edit-table-cell-split"}, {"删除行", "edit-table-delete-row"},
    };
    std::set<QByteArray> seen;
    int buttons = 0;
    for (QAction* a : w->Toolbar1->actions()) {
        if (a->isSeparator()) continue;
        ++buttons;
        SCOPED_TRACE(a->text().toStdString());
        EXPECT_FALSE(a->icon().isNull());
        const QImage picture = a->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        seen.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
        if (auto p = pictures.find(a->text()); p != pictures.end()) {
            const QString file = QStringLiteral("/usr/share/icons/oxygen/base/16x16/actions/%1.png").arg(p->second);
            ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
            EXPECT_EQ(a->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        auto* button = qobject_cast<QToolButton*>(w->Toolbar1->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_TRUE(button->isVisible());
        EXPECT_LE(button->geometry().right(), w->Toolbar1->width());
    }
    EXPECT_EQ(int(seen.size()), buttons);   // no two buttons share a picture
    // The program's own icon theme is as it was: no other window's pictures change.
    EXPECT_EQ(QIcon::themeName(), themeBefore);
    EXPECT_EQ(QIcon::themeSearchPaths(), foldersBefore);
}

}  // namespace
}  // namespace talvenor

namespace talvenor {
namespace {

// Rows or columns deleted by their headings take the merged cells inside them away and move
// those below (right of) them up (left) by as many lines, a merge reaching in shrinking.
TEST_F(ReportWindow, DeletedRowsAndColumnsTakeTheirMergesAlong)
{
    const std::vector<Block> merges = {{1, 2, 2, 2}, {1, 4, 1, 6}, {3, 1, 4, 3}, {2, 7, 3, 8}};
    const struct {
        const char* what;
        bool rows;
        int first, last;
        std::vector<Block> after;
    } cases[] = {
        {"rows 2 to 4", true, 2, 4, {{1, 2, 1, 3}, {3, 1, 4, 1}, {2, 4, 3, 5}}},
        {"row 1", true, 1, 1, {{1, 1, 2, 1}, {1, 3, 1, 5}, {3, 1, 4, 2}, {2, 6, 3, 7}}},
        {"columns 2 and 3", false, 2, 3, {{1, 4, 1, 6}, {2, 1, 2, 3}}},
        {"column 4", false, 4, 4, {{1, 2, 2, 2}, {1, 4, 1, 6}, {3, 1, 3, 3}, {2, 7, 3, 8}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        w->resize(600, 500);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        report::ReportX* x = w->ReportX1;
        grid().op114_newReport(4, 8);
        for (const Block& m : merges) grid().op24_merge(m.left, m.top, m.right, m.bottom);
        const auto heading = [&](int i) {
            return k.rows ? x->rowHeadingOnScreen(i).center() : x->columnHeadingOnScreen(i).center();
        };
        QTest::mouseClick(x->viewport(), Qt::LeftButton, {}, heading(k.first));
        QTest::mouseClick(x->viewport(), Qt::LeftButton, Qt::ShiftModifier, heading(k.last));
        (k.rows ? w->DeleteRow : w->DeleteCol)->trigger();
        std::vector<Block> after = grid().merges();
        const auto order = [](const Block& a, const Block& b) {
            return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
        };
        std::vector<Block> wanted = k.after;
        std::sort(after.begin(), after.end(), order);
        std::sort(wanted.begin(), wanted.end(), order);
        EXPECT_EQ(after, wanted);
    }
}

}  // namespace
}  // namespace talvenor
