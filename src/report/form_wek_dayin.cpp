/*
 * Builds the report print window: a menu bar and a text-only toolbar whose actions route to the
 * same *_Click handlers, with a report::ReportX as the central widget. Every dialog and grid call
 * is wrapped in report::skipFailedStep. A value read in one wrapped step keeps the default it was
 * given beforehand when that step does not complete, and the next step uses whatever it holds.
 * Selection and current-cell commands first read the grid's block or cell, then apply their
 * operation to it. The file commands remember the dialog's last file name and filter in members,
 * which seed the next dialog.
 */
#include "report/form_wek_dayin.h"

#include "platform/dialogs.h"
#include "platform/twips.h"

#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>


namespace talvenor {

using report::Block;

namespace {

// The toolbar's buttons in order; nullptr is a separator.
const char* const kButtons[25] = {"新建",   "打开",   "保存",   nullptr,  "打印设置", "打印预览", "打印",
                                  nullptr,  "剪切",   "复制",   "粘贴",   nullptr,    "合并",     "分割",
                                  nullptr,  "插入列", "插入行", "删除列", "删除行",   "追加列",   "追加行",
                                  nullptr,  "编辑脚本", nullptr, "冻结行列"};

}  // namespace

wek_dayin::wek_dayin(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("wek_dayin"));
    setWindowTitle(QStringLiteral("打印Talvenor"));
    setAttribute(Qt::WA_DeleteOnClose);   // closing discards the window with its report

    QMenuBar* bar = menuBar();
    // Adds a menu entry from UTF-8 text and returns its action, so each member keeps a handle to
    // its entry.
    const auto item = [](QMenu* m, const char* text) { return m->addAction(QString::fromUtf8(text)); };
    File = bar->addMenu(QStringLiteral("文件"));
    New = item(File, "新建");
    Open = item(File, "打开");
    Save = item(File, "保存");
    S1 = File->addSeparator();
    PageSetup = item(File, "页面设置");
    Preview = item(File, "打印预览");
    Print = item(File, "打印");
    Edit = bar->addMenu(QStringLiteral("编辑"));
    Cut = item(Edit, "剪切");
    Copy = item(Edit, "复制");
    Paste = item(Edit, "粘贴");
    S3 = Edit->addSeparator();
    Merge = item(Edit, "合并");
    Split = item(Edit, "分割");
    Format = bar->addMenu(QStringLiteral("格式"));
    InsertCol = item(Format, "插入列");
    InsertRow = item(Format, "插入行");
    DeleteCol = item(Format, "删除列");
    DeleteRow = item(Format, "删除行");
    AppendCol = item(Format, "追加列");
    AppendRow = item(Format, "追加行");
    Script = bar->addMenu(QStringLiteral("脚本"));
    SetScript = item(Script, "设置脚本");
    Window = bar->addMenu(QStringLiteral("窗口"));
    Frozen = item(Window, "冻结行列");
    NoFrozen = item(Window, "取消冻结");

    // Pairs each menu action with its handler so one loop connects them all; menus and separator
    // actions get no handler.
    const std::pair<QAction*, void (wek_dayin::*)()> handlers[] = {
        {New, &wek_dayin::New_Click},           {Open, &wek_dayin::Open_Click},
        {Save, &wek_dayin::Save_Click},         {PageSetup, &wek_dayin::PageSetup_Click},
        {Preview, &wek_dayin::Preview_Click},   {Print, &wek_dayin::Print_Click},
        {Cut, &wek_dayin::Cut_Click},           {Copy, &wek_dayin::Copy_Click},
        {Paste, &wek_dayin::Paste_Click},       {Merge, &wek_dayin::Merge_Click},
        {Split, &wek_dayin::Split_Click},       {InsertCol, &wek_dayin::InsertCol_Click},
        {InsertRow, &wek_dayin::InsertRow_Click}, {DeleteCol, &wek_dayin::DeleteCol_Click},
        {DeleteRow, &wek_dayin::DeleteRow_Click}, {AppendCol, &wek_dayin::AppendCol_Click},
        {AppendRow, &wek_dayin::AppendRow_Click}, {SetScript, &wek_dayin::SetScript_Click},
        {Frozen, &wek_dayin::Frozen_Click},     {NoFrozen, &wek_dayin::NoFrozen_Click},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });

    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Buttons are numbered 1 to 25 in kButtons order, separators included, so a button's number is
    // its array position plus one; Toolbar1_ButtonClick looks handlers up by these numbers.
    for (int i = 1; i <= 25; ++i) {
        // A null entry adds a separator and no action, but still uses up its number, so the
        // numbers of later buttons stay fixed.
        if (!kButtons[i - 1]) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction* a = Toolbar1->addAction(QString::fromUtf8(kButtons[i - 1]));
        a->setToolTip(a->text());
        connect(a, &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i); });
    }

    ReportX1 = new report::ReportX(this);
    setCentralWidget(ReportX1);
    StatusBar1 = new QStatusBar(this);
    setStatusBar(StatusBar1);
    // The initial size is given in twips and converted to pixels.
    resize(twipsToPx(11400), twipsToPx(7830));
}

// ---------------------------------------------------------------------- files

QStringList wek_dayin::fileFilters()
{
    // Save_Click and withFilterExtension treat filter 2 as the report format and any other filter
    // as Excel.
    return {QStringLiteral("Excel文件|*.xlsx"), QStringLiteral("报表文件|*.rpxe")};
}

QString wek_dayin::withFilterExtension(const QString& fileName, int filter)
{
    // Any filter other than 2 wants xlsx.
    const QString wanted = filter == 2 ? QStringLiteral("rpxe") : QStringLiteral("xlsx");
    const QFileInfo fi(fileName);
    const QString suffix = fi.suffix().toLower();
    // A name that already carries the wanted extension is returned unchanged.
    if (suffix == wanted && fileName.endsWith(wanted, Qt::CaseInsensitive)) return fileName;
    // An extension of one of the three known kinds is swapped and the dot is kept: "a.xls" with
    // filter 2 becomes "a.rpxe".
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx") || suffix == QLatin1String("rpxe"))
        return fileName.left(fileName.size() - suffix.size()) + wanted;
    // Any other name gets the extension appended, so "a" becomes "a.xlsx" and "a.txt" becomes
    // "a.txt.xlsx".
    return fileName + u'.' + wanted;
}

QString wek_dayin::timeText(const QDateTime& t)
{
    // Colons and slashes become hyphens so the text can sit in a file name; a time of 9:05:07
    // becomes "9-05-07".
    return t.toString(QStringLiteral("yyyy/M/d H:mm:ss")).replace(u':', u'-').replace(u'/', u'-');
}

QString wek_dayin::dialogFolder() const
{
    // Dialogs start in the home folder until a file has been chosen, then in that file's folder.
    return dialogFileName.isEmpty() ? QDir::homePath() : QFileInfo(dialogFileName).absolutePath();
}

void wek_dayin::New_Click()
{
    report::skipFailedStep([&] { ReportX1->grid().op114_newReport(30, 100); });
}

void wek_dayin::Open_Click()
{
    std::optional<FileChoice> chosen;
    report::skipFailedStep([&] {
        chosen = dialogs().openFile({QStringLiteral("打开"), fileFilters(), dialogFilter, dialogFileName, dialogFolder()});
    });
    // A dialog that fails, is cancelled or returns an empty name leaves the remembered name and
    // filter unchanged.
    if (!chosen || chosen->fileName.isEmpty()) return;
    dialogFileName = chosen->fileName;
    dialogFilter = chosen->filter;
    // The grid tells a report file by its content, whatever its name.
    report::skipFailedStep([&] { ReportX1->op27_open(chosen->fileName); });
}

void wek_dayin::Save_Click()
{
    // One timestamp serves both the suggested file name and the sheet name given to the Excel
    // export, so the two match.
    const QString s = timeText(clock());
    // The suggested name always ends in .xlsx, even when the last filter was the report format;
    // withFilterExtension corrects it after the choice.
    dialogFileName = QStringLiteral("Talvenor") + s + QStringLiteral(".xlsx");
    std::optional<FileChoice> chosen;
    report::skipFailedStep([&] {
        chosen = dialogs().saveFile({QStringLiteral("保存"), fileFilters(), dialogFilter, dialogFileName, dialogFolder()});
    });
    if (!chosen || chosen->fileName.isEmpty()) return;
    dialogFilter = chosen->filter;
    // The saved file's extension follows the chosen filter, so it opens as what it is.
    const QString file = withFilterExtension(chosen->fileName, chosen->filter);
    dialogFileName = file;
    // Filter 2 saves in the report format; every other filter exports to Excel.
    if (chosen->filter == 2)
        report::skipFailedStep([&] { ReportX1->op26_save(file); });
    else
        report::skipFailedStep([&] { ReportX1->op102_exportExcel(file, QStringLiteral("Talvenor") + s, true); });
}

// ---------------------------------------------------------------------- printing

void wek_dayin::PageSetup_Click()
{
    report::skipFailedStep([&] { ReportX1->op92_pageSetup(); });
}

void wek_dayin::Preview_Click()
{
    report::skipFailedStep([&] { ReportX1->op45_preview(); });
}

void wek_dayin::Print_Click()
{
    report::skipFailedStep([&] { ReportX1->op91_print(true); });
}

// ---------------------------------------------------------------------- editing

void wek_dayin::onSelection(const std::function<void(report::ReportGrid&, const Block&)>& op)
{
    // If the selection read does not complete, op still runs with a default-constructed Block.
    Block b;
    report::skipFailedStep([&] { b = ReportX1->grid().op116_selection(); });
    report::skipFailedStep([&] { op(ReportX1->grid(), b); });
}

void wek_dayin::onCurrentCell(const std::function<void(report::ReportGrid&, int column, int row)>& op)
{
    // The cell is column first, row second, and stays at column 1, row 1 when the read does not
    // complete.
    std::pair<int, int> cell{1, 1};
    report::skipFailedStep([&] { cell = ReportX1->grid().op117_currentCell(); });
    report::skipFailedStep([&] { op(ReportX1->grid(), cell.first, cell.second); });
}

void wek_dayin::Cut_Click()
{
    onSelection([](report::ReportGrid& g, const Block& b) { g.op28_cut(b.left, b.top, b.right, b.bottom); });
}

void wek_dayin::Copy_Click()
{
    onSelection([](report::ReportGrid& g, const Block& b) { g.op29_copy(b.left, b.top, b.right, b.bottom); });
}

void wek_dayin::Paste_Click()
{
    onCurrentCell([](report::ReportGrid& g, int c, int r) { g.op30_paste(c, r, true); });
}

void wek_dayin::Merge_Click()
{
    onSelection([](report::ReportGrid& g, const Block& b) { g.op24_merge(b.left, b.top, b.right, b.bottom); });
}

void wek_dayin::Split_Click()
{
    onSelection([](report::ReportGrid& g, const Block& b) { g.op25_split(b.left, b.top, b.right, b.bottom); });
}

void wek_dayin::InsertCol_Click()
{
    onCurrentCell([](report::ReportGrid& g, int c, int) { g.op18_insertColumn(c, 1); });
}

void wek_dayin::InsertRow_Click()
{
    onCurrentCell([](report::ReportGrid& g, int, int r) { g.op19_insertRow(r, 1); });
}

void wek_dayin::DeleteCol_Click()
{
    // The count comes from inclusive bounds: left 2 and right 4 delete three columns starting at
    // column 2.
    onSelection([](report::ReportGrid& g, const Block& b) { g.op22_deleteColumns(b.left, b.right - b.left + 1); });
}

void wek_dayin::DeleteRow_Click()
{
    // Same inclusive count for rows: top 5 and bottom 5 delete one row.
    onSelection([](report::ReportGrid& g, const Block& b) { g.op23_deleteRows(b.top, b.bottom - b.top + 1); });
}

void wek_dayin::AppendCol_Click()
{
    report::skipFailedStep([&] { ReportX1->grid().op20_appendColumn(1); });
}

void wek_dayin::AppendRow_Click()
{
    report::skipFailedStep([&] { ReportX1->grid().op21_appendRow(1); });
}

void wek_dayin::SetScript_Click()
{
    // The script is edited through the report control rather than the grid, so the grid argument
    // goes unused.
    onCurrentCell([this](report::ReportGrid&, int c, int r) { ReportX1->op109_editScript(c, r); });
}

void wek_dayin::Frozen_Click()
{
    std::pair<int, int> cell{1, 1};
    report::skipFailedStep([&] { cell = ReportX1->grid().op117_currentCell(); });
    int a = 0, b = 0;
    report::skipFailedStep([&] { a = ReportX1->grid().op69_frozenColumnsValue(); });
    // Passes the count read just before and the current column minus one; with cell (3, 2) this
    // step gets 2, and the row step below gets 1.
    report::skipFailedStep([&] { ReportX1->grid().op75_freezeColumns(a, cell.first - 1); });
    report::skipFailedStep([&] { b = ReportX1->grid().op70_frozenRowsValue(); });
    report::skipFailedStep([&] { ReportX1->grid().op76_freezeRows(b, cell.second - 1); });
}

void wek_dayin::NoFrozen_Click()
{
    // Columns and rows are cleared in separate wrapped steps.
    report::skipFailedStep([&] { ReportX1->grid().op75_freezeColumns(0, 0); });
    report::skipFailedStep([&] { ReportX1->grid().op76_freezeRows(0, 0); });
}

void wek_dayin::Toolbar1_ButtonClick(int index)
{
    using Handler = void (wek_dayin::*)();
    // Indexed directly by button number, with slot 0 unused; the separator numbers 4, 8, 12, 15,
    // 22 and 24 hold null, and button 5 runs PageSetup_Click.
    static const Handler byButton[26] = {
        nullptr,
        &wek_dayin::New_Click,       &wek_dayin::Open_Click,      &wek_dayin::Save_Click,      nullptr,
        &wek_dayin::PageSetup_Click, &wek_dayin::Preview_Click,   nullptr /* 7: prints itself */, nullptr,
        &wek_dayin::Cut_Click,       &wek_dayin::Copy_Click,      &wek_dayin::Paste_Click,     nullptr,
        &wek_dayin::Merge_Click,     &wek_dayin::Split_Click,     nullptr,
        &wek_dayin::InsertCol_Click, &wek_dayin::InsertRow_Click, &wek_dayin::DeleteCol_Click,
        &wek_dayin::DeleteRow_Click, &wek_dayin::AppendCol_Click, &wek_dayin::AppendRow_Click, nullptr,
        &wek_dayin::SetScript_Click, nullptr,                     &wek_dayin::Frozen_Click,
    };
    // Button 7 makes the same print call as Print_Click, directly rather than through that
    // handler.
    if (index == 7) {
        report::skipFailedStep([&] { ReportX1->op91_print(true); });
        return;
    }
    // Numbers outside 1 to 25, and separator slots, do nothing.
    const Handler handler = index >= 1 && index <= 25 ? byButton[index] : nullptr;
    if (handler) (this->*handler)();
}

}  // namespace talvenor
