#include "report/window/form_wek_dayin.h"

#include "platform/dialogs.h"
#include "platform/report_painter.h"
#include "platform/twips.h"
#include "record/handler_guard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>


namespace talvenor {

using report::Block;

namespace {

// The window's commands, one row each: the menu it stands in and its caption there, the
// window's member that keeps its menu item, the toolbar button that runs it as well (its
// place counted from 1 with the separators, 0 for none, its text and its picture: icon
// names of the desktop's themes, tried in turn, and the toolkit's own picture where no theme
// has one), its handler and the desktop's key that runs it while the grid has the focus
// (the menus show no keys).
// A row without caption is a separator of its menu. Every command is enabled whenever the
// window shows: it always holds a report to act on, so no state turns one off.
struct ReportCommand {
    QMenu* wek_dayin::*menu;
    const char* caption;
    QAction* wek_dayin::*action;
    int button;
    const char* buttonText;
    void (wek_dayin::*run)();
    const char* icons = nullptr;
    QStyle::StandardPixmap standardIcon = QStyle::SP_CustomBase;
    QKeySequence::StandardKey gridKey = QKeySequence::UnknownKey;
};
using W = wek_dayin;
using S = QStyle;
const ReportCommand kCommands[] = {
    {&W::File, "新建", &W::New, 1, "新建", &W::New_Click, "document-new", S::SP_FileIcon},
    {&W::File, "打开", &W::Open, 2, "打开", &W::Open_Click, "document-open", S::SP_DialogOpenButton},
    {&W::File, "保存", &W::Save, 3, "保存", &W::Save_Click, "document-save", S::SP_DialogSaveButton},
    {&W::File, nullptr, &W::S1, 0, nullptr, nullptr},
    {&W::File, "页面设置", &W::PageSetup, 5, "打印设置", &W::PageSetup_Click, "document-page-setup document-properties",
     S::SP_FileDialogDetailedView},
    {&W::File, "打印预览", &W::Preview, 6, "打印预览", &W::Preview_Click, "document-print-preview",
     S::SP_FileDialogContentsView},
    {&W::File, "打印", &W::Print, 7, "打印", &W::Print_Click, "document-print", S::SP_DriveFDIcon},
    {&W::Edit, "剪切", &W::Cut, 9, "剪切", &W::Cut_Click, "edit-cut", S::SP_DialogDiscardButton, QKeySequence::Cut},
    {&W::Edit, "复制", &W::Copy, 10, "复制", &W::Copy_Click, "edit-copy", S::SP_FileLinkIcon, QKeySequence::Copy},
    {&W::Edit, "粘贴", &W::Paste, 11, "粘贴", &W::Paste_Click, "edit-paste", S::SP_DialogApplyButton,
     QKeySequence::Paste},
    {&W::Edit, nullptr, &W::S3, 0, nullptr, nullptr},
    {&W::Edit, "合并", &W::Merge, 13, "合并", &W::Merge_Click, "edit-table-cell-merge", S::SP_TitleBarShadeButton},
    {&W::Edit, "分割", &W::Split, 14, "分割", &W::Split_Click, "edit-table-cell-split", S::SP_TitleBarUnshadeButton},
    {&W::Format, "插入列", &W::InsertCol, 16, "插入列", &W::InsertCol_Click, "edit-table-insert-column-left",
     S::SP_ArrowLeft},
    {&W::Format, "插入行", &W::InsertRow, 17, "插入行", &W::InsertRow_Click, "edit-table-insert-row-above",
     S::SP_ArrowUp},
    {&W::Format, "删除列", &W::DeleteCol, 18, "删除列", &W::DeleteCol_Click, "edit-table-delete-column",
     S::SP_DialogCancelButton},
    {&W::Format, "删除行", &W::DeleteRow, 19, "删除行", &W::DeleteRow_Click, "edit-table-delete-row",
     S::SP_DialogCloseButton},
    {&W::Format, "追加列", &W::AppendCol, 20, "追加列", &W::AppendCol_Click, "edit-table-insert-column-right",
     S::SP_ArrowRight},
    {&W::Format, "追加行", &W::AppendRow, 21, "追加行", &W::AppendRow_Click, "edit-table-insert-row-below",
     S::SP_ArrowDown},
    {&W::Script, "设置脚本", &W::SetScript, 23, "编辑脚本", &W::SetScript_Click, "text-x-script",
     S::SP_FileDialogInfoView},
    {&W::Window, "冻结行列", &W::Frozen, 25, "冻结行列", &W::Frozen_Click, "object-locked", S::SP_TitleBarMinButton},
    {&W::Window, "取消冻结", &W::NoFrozen, 0, nullptr, &W::NoFrozen_Click},
};
constexpr int kToolbarButtons = 25;   // the places without a command are separators

const ReportCommand* commandOfButton(int index)
{
    for (const ReportCommand& c : kCommands)
        if (c.button != 0 && c.button == index) return &c;
    return nullptr;
}

// The picture of the first of `names` that the icon theme in force has; a null picture when
// it has none.
QIcon themePicture(const QStringList& names)
{
    for (const QString& name : names)
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return {};
}

// The same from the icon theme the set-up installs, whatever theme the desktop has (a
// platform without a desktop searches no folder of the system's themes at all). The
// program's own theme settings are put back at once, so that no other window's pictures
// (a message box's, say) change; the picture is kept as pixmaps, which stay as they are.
QIcon installedThemePicture(const QStringList& names)
{
    const QString theme = QIcon::themeName(), fallback = QIcon::fallbackThemeName();
    const QStringList folders = QIcon::themeSearchPaths();
    QStringList withSystem = folders;
    for (const QString& f : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                      QStandardPaths::LocateDirectory))
        if (!withSystem.contains(f)) withSystem << f;
    QIcon::setThemeSearchPaths(withSystem);
    QIcon::setThemeName(QStringLiteral("oxygen"));
    QIcon kept;
    const QIcon found = themePicture(names);
    if (!found.isNull())
        for (const int size : {16, 22, 32}) kept.addPixmap(found.pixmap(size, size));
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(fallback);
    QIcon::setThemeSearchPaths(folders);
    return kept;
}

// A button's picture: from the desktop's icon theme, else from the theme the set-up
// installs, else the toolkit's own.
QIcon buttonIcon(const ReportCommand& c, const QStyle* style)
{
    const QStringList names = QString::fromLatin1(c.icons).split(u' ', Qt::SkipEmptyParts);
    QIcon picture = themePicture(names);
    if (picture.isNull()) picture = installedThemePicture(names);
    return picture.isNull() ? style->standardIcon(c.standardIcon) : picture;
}

}  // namespace

wek_dayin::wek_dayin(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("wek_dayin"));
    setWindowTitle(QStringLiteral("打印Talvenor"));
    setAttribute(Qt::WA_DeleteOnClose);   // closing discards the window with its report

    QMenuBar* bar = menuBar();
    File = bar->addMenu(QStringLiteral("文件"));
    Edit = bar->addMenu(QStringLiteral("编辑"));
    Format = bar->addMenu(QStringLiteral("格式"));
    Script = bar->addMenu(QStringLiteral("脚本"));
    Window = bar->addMenu(QStringLiteral("窗口"));
    for (const ReportCommand& c : kCommands) {
        QMenu* menu = this->*c.menu;
        if (!c.caption) {
            this->*c.action = menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromUtf8(c.caption));
        this->*c.action = a;
        connect(a, &QAction::triggered, this, [this, run = c.run] { (this->*run)(); });
    }

    // The toolbar's buttons in their places: each runs its row's command, with its picture
    // over its text; the buttons are tight enough that all of them stand within the window's
    // own width.
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; }"
                                           " QToolBar::separator { width: 4px; }"));
    for (int i = 1; i <= kToolbarButtons; ++i) {
        const ReportCommand* c = commandOfButton(i);
        if (!c) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction* a = Toolbar1->addAction(buttonIcon(*c, style()), QString::fromUtf8(c->buttonText));
        a->setToolTip(a->text());
        // As wide as its text (or its picture) and a little margin.
        if (QWidget* button = Toolbar1->widgetForAction(a))
            button->setFixedWidth(
                std::max(button->fontMetrics().horizontalAdvance(a->text()), Toolbar1->iconSize().width()) + 4);
        connect(a, &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i); });
    }

    programDir = QCoreApplication::applicationDirPath();
    ReportX1 = new report::ReportX(this);
    setCentralWidget(ReportX1);
    // The desktop's keys for cut, copy and paste run those commands while the grid (not a
    // cell's editor, which keeps its own) has the focus.
    for (const ReportCommand& c : kCommands) {
        if (c.gridKey == QKeySequence::UnknownKey) continue;
        auto* key = new QAction(ReportX1);
        key->setShortcuts(c.gridKey);
        key->setShortcutContext(Qt::WidgetShortcut);
        ReportX1->addAction(key);
        connect(key, &QAction::triggered, this, [this, run = c.run] { (this->*run)(); });
    }
    StatusBar1 = new QStatusBar(this);
    setStatusBar(StatusBar1);
    resize(twipsToPx(11400), twipsToPx(7830));
}

// ---------------------------------------------------------------------- files

QStringList wek_dayin::fileFilters()
{
    return {QStringLiteral("Excel文件|*.xlsx"), QStringLiteral("报表文件|*.rpxe")};
}

QString wek_dayin::withFilterExtension(const QString& fileName, int filter)
{
    const QString wanted = filter == 2 ? QStringLiteral("rpxe") : QStringLiteral("xlsx");
    const QFileInfo fi(fileName);
    const QString suffix = fi.suffix().toLower();
    if (suffix == wanted && fileName.endsWith(wanted, Qt::CaseInsensitive)) return fileName;
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx") || suffix == QLatin1String("rpxe"))
        return fileName.left(fileName.size() - suffix.size()) + wanted;
    return fileName + u'.' + wanted;
}

QString wek_dayin::timeText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy/M/d H:mm:ss")).replace(u':', u'-').replace(u'/', u'-');
}

QStringList wek_dayin::openFilters()
{
    const QStringList save = fileFilters();
    return {save[1], save[0]};
}

namespace {
const char* const kFolderKey = "ReportWindow/folder";
QString folderMemory(const QString& programDir) { return QDir(programDir).filePath(QStringLiteral("Talvenor.ini")); }
}  // namespace

QString wek_dayin::dialogFolder() const
{
    const QSettings memory(folderMemory(programDir), QSettings::IniFormat);
    const QString last = memory.value(QLatin1String(kFolderKey)).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString reports = QDir(programDir).filePath(QStringLiteral("报表"));
    QDir().mkpath(reports);
    return reports;
}

void wek_dayin::rememberFolder(const QString& chosenFile) const
{
    QSettings memory(folderMemory(programDir), QSettings::IniFormat);
    memory.setValue(QLatin1String(kFolderKey), QFileInfo(chosenFile).absolutePath());
    memory.sync();
}

void wek_dayin::New_Click()
{
    skipFailure([&] { ReportX1->grid().op114_newReport(30, 100); });
}

void wek_dayin::Open_Click()
{
    std::optional<FileChoice> chosen;
    skipFailure([&] {
        chosen = dialogs().openFile({QStringLiteral("打开"), openFilters(), 1, QFileInfo(dialogFileName).fileName(),
                                     dialogFolder()});
    });
    if (!chosen || chosen->fileName.isEmpty()) return;
    dialogFileName = chosen->fileName;
    rememberFolder(chosen->fileName);
    // The grid tells a report file by its content, whatever its name.
    skipFailure([&] { ReportX1->op27_open(chosen->fileName); });
}

void wek_dayin::Save_Click()
{
    const QString s = timeText(clock());
    // The proposal takes the extension of the filter last chosen.
    dialogFileName = withFilterExtension(QStringLiteral("Talvenor") + s, dialogFilter);
    std::optional<FileChoice> chosen;
    skipFailure([&] {
        chosen = dialogs().saveFile({QStringLiteral("保存"), fileFilters(), dialogFilter, dialogFileName, dialogFolder()});
    });
    if (!chosen || chosen->fileName.isEmpty()) return;
    dialogFilter = chosen->filter;
    rememberFolder(chosen->fileName);
    // The saved file's extension follows the chosen filter, so it opens as what it is.
    const QString file = withFilterExtension(chosen->fileName, chosen->filter);
    dialogFileName = file;
    if (chosen->filter == 2)
        skipFailure([&] { ReportX1->op26_save(file); });
    else
        skipFailure([&] { ReportX1->op102_exportExcel(file, QStringLiteral("Talvenor") + s, true); });
}

// ---------------------------------------------------------------------- printing

void wek_dayin::PageSetup_Click()
{
    skipFailure([&] { ReportX1->op92_pageSetup(); });
}

QString wek_dayin::pdfProposal() const
{
    return QDir(dialogFolder())
        .filePath(fileNameFromTitle(report::reportTitle(ReportX1->grid())) + timeText(clock()) + QStringLiteral(".pdf"));
}

void wek_dayin::printAsked(const std::function<void()>& print)
{
    skipFailure([&] { ReportX1->pdfProposal = pdfProposal(); });
    skipFailure(print);
    // A print to a PDF file moves the folder the file dialogs start in.
    skipFailure([&] {
        if (!ReportX1->lastPrint().pdfFile.isEmpty()) rememberFolder(ReportX1->lastPrint().pdfFile);
    });
}

void wek_dayin::Preview_Click()
{
    printAsked([&] { ReportX1->op45_preview(); });
}

void wek_dayin::Print_Click()
{
    printAsked([&] { ReportX1->op91_print(true); });
}

// ---------------------------------------------------------------------- editing

void wek_dayin::onSelection(const std::function<void(report::ReportGrid&, const Block&)>& op)
{
    Block b;
    skipFailure([&] { b = ReportX1->grid().op116_selection(); });
    skipFailure([&] { op(ReportX1->grid(), b); });
}

void wek_dayin::onCurrentCell(const std::function<void(report::ReportGrid&, int column, int row)>& op)
{
    std::pair<int, int> cell{1, 1};
    skipFailure([&] { cell = ReportX1->grid().op117_currentCell(); });
    skipFailure([&] { op(ReportX1->grid(), cell.first, cell.second); });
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
    onCurrentCell([this](report::ReportGrid&, int c, int r) { ReportX1->op30_paste(c, r); });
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
    onSelection([](report::ReportGrid& g, const Block& b) { g.op22_deleteColumns(b.left, b.right - b.left + 1); });
}

void wek_dayin::DeleteRow_Click()
{
    onSelection([](report::ReportGrid& g, const Block& b) { g.op23_deleteRows(b.top, b.bottom - b.top + 1); });
}

void wek_dayin::AppendCol_Click()
{
    skipFailure([&] { ReportX1->grid().op20_appendColumn(1); });
}

void wek_dayin::AppendRow_Click()
{
    skipFailure([&] { ReportX1->grid().op21_appendRow(1); });
}

void wek_dayin::SetScript_Click()
{
    onCurrentCell([this](report::ReportGrid&, int c, int r) { ReportX1->op109_editScript(c, r); });
}

void wek_dayin::Frozen_Click()
{
    std::pair<int, int> cell{1, 1};
    skipFailure([&] { cell = ReportX1->grid().op117_currentCell(); });
    int a = 0, b = 0;
    skipFailure([&] { a = ReportX1->grid().op69_frozenColumnsValue(); });
    skipFailure([&] { ReportX1->grid().op75_freezeColumns(a, cell.first - 1); });
    skipFailure([&] { b = ReportX1->grid().op70_frozenRowsValue(); });
    skipFailure([&] { ReportX1->grid().op76_freezeRows(b, cell.second - 1); });
}

void wek_dayin::NoFrozen_Click()
{
    skipFailure([&] { ReportX1->grid().op75_freezeColumns(0, 0); });
    skipFailure([&] { ReportX1->grid().op76_freezeRows(0, 0); });
}

void wek_dayin::Toolbar1_ButtonClick(int index)
{
    // Button 7 prints itself, as the menu's print does; a separator or a place beyond the
    // last button does nothing.
    if (const ReportCommand* c = commandOfButton(index)) (this->*c->run)();
}

}  // namespace talvenor
