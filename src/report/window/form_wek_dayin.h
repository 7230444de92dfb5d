#pragma once
// The report window "打印Talvenor": the report grid under a menu bar and a toolbar, where
// the user previews, prints, sets up the page, edits, opens, saves and exports the report
// that the formula report or the combined query put there. Its commands act on the grid
// alone; each step of a command that fails is skipped and the command goes on.
#include "platform/window/ui_report_grid.h"

#include <QDateTime>
#include <QMainWindow>

#include <functional>

class QMenu;
class QAction;
class QToolBar;
class QStatusBar;

namespace talvenor {

class wek_dayin : public QMainWindow {
    Q_OBJECT
public:
    explicit wek_dayin(QWidget* parent = nullptr);

    report::ReportX* ReportX1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    QMenu* File = nullptr;
    QAction *New = nullptr, *Open = nullptr, *Save = nullptr, *S1 = nullptr, *PageSetup = nullptr,
            *Preview = nullptr, *Print = nullptr;
    QMenu* Edit = nullptr;
    QAction *Cut = nullptr, *Copy = nullptr, *Paste = nullptr, *S3 = nullptr, *Merge = nullptr, *Split = nullptr;
    QMenu* Format = nullptr;
    QAction *InsertCol = nullptr, *InsertRow = nullptr, *DeleteCol = nullptr, *DeleteRow = nullptr,
            *AppendCol = nullptr, *AppendRow = nullptr;
    QMenu* Script = nullptr;
    QAction* SetScript = nullptr;
    QMenu* Window = nullptr;
    QAction *Frozen = nullptr, *NoFrozen = nullptr;

    void New_Click();
    void Open_Click();
    void Save_Click();
    void PageSetup_Click();
    void Preview_Click();
    void Print_Click();
    void Cut_Click();
    void Copy_Click();
    void Paste_Click();
    void Merge_Click();
    void Split_Click();
    void InsertCol_Click();
    void InsertRow_Click();
    void DeleteCol_Click();
    void DeleteRow_Click();
    void AppendCol_Click();
    void AppendRow_Click();
    void SetScript_Click();
    void Frozen_Click();
    void NoFrozen_Click();
    // A toolbar button by its place, counted from 1 (separators included).
    void Toolbar1_ButtonClick(int index);

    // The file dialog's memory between commands: the last file and the filter chosen with it
    // (1 spreadsheet, 2 report file).
    QString dialogFileName;
    int dialogFilter = 1;
    // The program's folder. The folder the file dialogs last used is kept there (beside the
    // settings) and they start in it, else in the reports folder "报表" there.
    QString programDir;
    // The clock the save command names its proposal by (tests set their own).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // The save dialog's file filters: 1 spreadsheet, 2 the grid's own report file.
    static QStringList fileFilters();
    // The open dialog's: the grid's own report files first, then spreadsheets.
    static QStringList openFilters();
    // Where the file dialogs start, and the record of the folder last used.
    QString dialogFolder() const;
    void rememberFolder(const QString& chosenFile) const;
    // The file name with the extension of the filter chosen for it.
    static QString withFilterExtension(const QString& fileName, int filter);
    // The text a save names its proposal and the exported sheet by: the time with every
    // ":" and "/" made "-" ("2022-6-16 10-20-30").
    static QString timeText(const QDateTime& t);
    // The PDF file a print proposes: in the folder the file dialogs start in, named after
    // the report's title and the time ("示范复合肥有限公司2022-6-16 10-20-30.pdf").
    QString pdfProposal() const;

private:
    // A print that asks where to go (the print dialog or the preview's): it proposes a PDF
    // file, and a PDF file printed moves the file dialogs' folder.
    void printAsked(const std::function<void()>& print);
    // A command's two steps: read the selection (the current cell), then act on it.
    void onSelection(const std::function<void(report::ReportGrid&, const report::Block&)>& op);
    void onCurrentCell(const std::function<void(report::ReportGrid&, int column, int row)>& op);
};

}  // namespace talvenor
