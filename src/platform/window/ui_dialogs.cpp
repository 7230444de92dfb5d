#include "platform/window/ui_dialogs.h"

#include "platform/report_grid.h"
#include "platform/report_painter.h"
#include "platform/translations.h"
#include "platform/window_placement.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_event_hook.h"
#include "platform/window/ui_fixed_dialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPageRanges>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QStandardItemModel>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace talvenor {

namespace {
QWidget* parentWindow() { return QApplication::activeWindow(); }
QString shownTitle(const QString& title) { return title.isEmpty() ? QString(kDefaultTitle) : title; }

// A window manager shows a dialog's title in its title bar beside the window's icon and
// its buttons; a box narrower than all of them cuts the title short ("关…"). Qt draws
// title bars in this font; the icon and the buttons are about as wide as the bar is high.
int titleBarWidth(const QString& title)
{
    const QFontMetrics bar(QApplication::font("QMdiSubWindowTitleBar"));
    const int square = bar.height() + 8;
    return bar.horizontalAdvance(title) + 5 * square;
}

// A box's frame: the fixed dialogs' (no minimise or maximise button), and a box that the
// window manager minimises all the same comes back at once with the windows under it.
void frameBox(QDialog& box)
{
    box.setWindowFlags(kFixedDialogFlags);
    comeBackWhenMinimised(&box);
}

// A box's text where a line may break at any character of a run too wide for the box: a
// path has no blanks, and a box whose label cannot break it cuts it at its edge. A zero
// width space marks each such place; the text shown is the same (the box's text cannot be
// selected or copied here).
constexpr char16_t kBreakHere = u'\u200B';

QString breakableText(const QString& text, const QFont& font, int widest)
{
    const QFontMetrics fm(font);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    QString out;
    qsizetype from = 0;
    for (qsizetype at = lines.toNextBoundary(); at >= 0; at = lines.toNextBoundary()) {
        const QString run = text.mid(from, at - from);
        if (fm.horizontalAdvance(run) <= widest) {
            out += run;
        } else {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run);
            qsizetype start = 0;
            for (qsizetype end = characters.toNextBoundary(); end >= 0; end = characters.toNextBoundary()) {
                if (start > 0) out += QChar(kBreakHere);
                out += run.mid(start, end - start);
                start = end;
            }
        }
        from = at;
    }
    return out;
}

// The widest run a box's line shows unbroken: half the screen's width, at most 500 pixels,
// the width a box of a long text takes.
int widestRun(const QWidget* parent)
{
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? std::min(screen->availableGeometry().width() / 2, 500) : 500;
}

// A path in a box's text: it begins with "/" at the start of a line or after a blank, a
// colon or an opening quote, and runs to the next blank or closing quote.
const QRegularExpression& pathInText()
{
    static const QRegularExpression path(QStringLiteral("(?:^|(?<=[\\s:\uFF1A\u201C\"'(\uFF08]))/[^\\s\u201D\"']+"),
                                         QRegularExpression::MultilineOption);
    return path;
}

// The lines a path may fill in a box: a longer one (a program folder deep in a user's
// folders) shows its start and its end, the file's name, with "…" between, so that the
// lines after it, the reason and the buttons, stay on the screen.
constexpr int kPathLines = 3;

QString shortenedPaths(const QString& text, const QFont& font, int lineWidth)
{
    const QFontMetrics fm(font);
    const int room = kPathLines * lineWidth;
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator paths = pathInText().globalMatch(text);
    while (paths.hasNext()) {
        const QRegularExpressionMatch path = paths.next();
        out += text.mid(from, path.capturedStart() - from);
        const QString whole = path.captured();
        out += fm.horizontalAdvance(whole) <= room ? whole : fm.elidedText(whole, Qt::ElideMiddle, room);
        from = path.capturedEnd();
    }
    return out + text.mid(from);
}

// The room a window has on its screen, its frame (the title bar) left out: a frame not
// yet known counts as a title bar of the title font's height.
QSize roomOnScreen(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize frame = window.frameGeometry().size() - window.size();
    const int titleBar = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).height() + 16;
    return screen->availableGeometry().size() - QSize(std::max(frame.width(), 8), std::max(frame.height(), titleBar));
}

// A message box that fits the screen it opens on: a text taller than the screen allows
// (many lines) scrolls in its place, the box's icon and buttons staying in view.
class ScreenFittingMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);   // the box takes the size its text asks
        scrollTextIfTooTall();
    }

private:
    void scrollTextIfTooTall()
    {
        const QSize room = roomOnScreen(*this);
        auto* grid = qobject_cast<QGridLayout*>(layout());
        auto* text = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (height() <= room.height() || !grid || !text || scrolled_)
            return;
        scrolled_ = true;
        const int index = grid->indexOf(text);
        if (index < 0)
            return;
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        grid->activate();   // the text's place as the box's size leaves it
        // A text that does not wrap keeps its widest line whole beside the scroll bar, with
        // room for a glyph that reaches past its advance (the fallback face's ideographs).
        const int textWidth = (text->wordWrap() ? text->width() : std::max(text->width(), text->sizeHint().width())) +
                              text->fontMetrics().height() / 2;
        const int textHeight = text->heightForWidth(textWidth) > 0 ? text->heightForWidth(textWidth) : text->sizeHint().height();
        grid->removeWidget(text);
        auto* area = new QScrollArea(this);
        area->setObjectName(QStringLiteral("talvenorScrolledText"));
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->setWidgetResizable(true);
        area->setWidget(text);
        text->show();
        const int bar = area->verticalScrollBar()->sizeHint().width();
        const int shown = std::max(textHeight - (height() - room.height()), text->fontMetrics().lineSpacing() * 3);
        area->setFixedSize(textWidth + bar, shown);
        grid->addWidget(area, row, column, rows, columns);
        area->show();
        grid->activate();
        setFixedSize(std::min(width() + bar, room.width()), std::min(grid->totalMinimumSize().height(), room.height()));
        // In the middle of the screen, as the box would stand.
        if (const QScreen* screen = this->screen()) {
            QRect placed = frameGeometry();
            placed.moveCenter(screen->availableGeometry().center());
            move(placed.topLeft().x() < screen->availableGeometry().left() ? screen->availableGeometry().left()
                                                                           : placed.topLeft().x(),
                 std::max(placed.topLeft().y(), screen->availableGeometry().top()));
        }
    }
    bool scrolled_ = false;
};

// Message and input boxes size themselves to their layouts when shown: a spacer across
// the layout keeps the box at least as wide as its title bar needs.
void widenForTitle(QDialog& box)
{
    if (!box.layout()) box.minimumSizeHint();   // an input box makes its layout when first asked its size
    auto* spacer = new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else if (box.layout())
        box.layout()->addItem(spacer);
    else
        delete spacer;
}
}  // namespace

MsgResult QtDialogs::message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    ScreenFittingMessageBox box(parentWindow());
    frameBox(box);
    box.setWindowTitle(shownTitle(title));
    const int widest = widestRun(box.parentWidget());
    box.setText(breakableText(shortenedPaths(dialogDisplayText(text), box.font(), widest * 3 / 4), box.font(), widest));
    switch (icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    widenForTitle(box);
    const OpenBox open;
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
    }
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& title, const QString& initial)
{
    QInputDialog box(parentWindow());
    frameBox(box);
    box.setWindowTitle(shownTitle(title));
    box.setLabelText(dialogDisplayText(prompt));
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(initial);
    enterNoCommandKeys(box.findChild<QLineEdit*>());
    widenForTitle(box);
    box.layout()->setSizeConstraint(QLayout::SetFixedSize);
    const OpenBox open;
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

void QtDialogs::beep() { QApplication::beep(); }

namespace {
// "Excel文件|*.xlsx" as a file dialog's filter, "Excel文件 (*.xlsx)".
QStringList nameFilters(const QStringList& filters)
{
    QStringList out;
    for (const QString& f : filters) {
        const qsizetype bar = f.indexOf(u'|');
        out << (bar < 0 ? f : QStringLiteral("%1 (%2)").arg(f.left(bar), f.mid(bar + 1)));
    }
    return out;
}

// The file list's types, dates and sizes in the program's language: the toolkit's file
// model writes dates and sizes in the machine's, names a folder in English and guesses a
// file's type from its content (a report file passes for another program's notebook).
class FileColumnsInProgramLanguage : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        const QLocale shown = programLocale();
        switch (file.column()) {
        case kSizeColumn:
            if (files->isDir(file)) break;
            return fileSizeText(files->size(file));
        case kTypeColumn: return fileTypeName(files->fileName(file.siblingAtColumn(0)), files->isDir(file));
        case kDateColumn: return shown.toString(files->lastModified(file), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
    // The headings as a Chinese desktop words them, whether the toolkit has its translations
    // or not (its own calls the size "体积").
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < int(std::size(kFileListHeadings)))
            return QString::fromUtf8(kFileListHeadings[section]);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    static constexpr int kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3;   // the file model's own columns
};

// The file model's own types by the same names, so that a list sorted by its type column
// is sorted by the types it shows, and no file is read to guess one. The model asks from
// a thread of its own; the names are a plain function of the file's name.
class ProgramFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override { return fileTypeName(info.fileName(), info.isDir()); }
};

// One for every file dialog, made once and never destroyed: a dialog does not own its
// provider, and the file model's thread may still ask it while a dialog goes away.
QAbstractFileIconProvider* programFileTypes()
{
    static auto* const types = new ProgramFileTypes;
    return types;
}

// The dialog is the toolkit's own, never the desktop's, so that it speaks the program's
// language whatever the machine's: its headings translated, its types, dates and sizes in
// that language, and every column as wide as the texts it shows (a report's name is long).
// A dialog is set up once, whoever made it.
void showInProgramLanguage(QFileDialog& dlg)
{
    static constexpr char kDone[] = "talvenorProgramLanguage";
    if (dlg.property(kDone).toBool()) return;
    dlg.setProperty(kDone, true);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setLocale(programLocale());
    dlg.setIconProvider(programFileTypes());
    dlg.setProxyModel(new FileColumnsInProgramLanguage(&dlg));
    auto* list = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list) return;
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The dialog grows to show the columns side by side, as far as the screen allows; it
    // never shrinks under the user's hand. Its width is measured once the columns and the
    // dialog's own layout have settled (a window manager answers a resize later).
    auto* settle = new QTimer(&dlg);
    settle->setSingleShot(true);
    settle->setInterval(0);
    QObject::connect(settle, &QTimer::timeout, &dlg, [&dlg, list, header] {
        const int wanted = dlg.width() + header->length() - list->viewport()->width();
        const QScreen* screen = dlg.screen();
        const int widest = screen ? screen->availableGeometry().width() - (dlg.frameGeometry().width() - dlg.width()) : wanted;
        if (wanted > dlg.width() && dlg.width() < widest) dlg.resize(std::min(wanted, widest), dlg.height());
    });
    QObject::connect(header, &QHeaderView::sectionResized, settle, qOverload<>(&QTimer::start));
    onEvent(&dlg, QEvent::Resize, [settle](QEvent*) { settle->start(); });
}

// The file dialogs the toolkit opens itself (the print dialog's chooser of a file to print
// to) are set up as they appear, like the program's own.
class FileDialogsInProgramLanguage : public QObject {
public:
    using QObject::QObject;
    static constexpr QLatin1StringView kName{"talvenorFileDialogsInProgramLanguage"};

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* dlg = qobject_cast<QFileDialog*>(watched)) showInProgramLanguage(*dlg);
        return QObject::eventFilter(watched, e);
    }
};

std::optional<FileChoice> askFile(const FileQuestion& q, QFileDialog::AcceptMode mode)
{
    QFileDialog dlg(parentWindow(), q.title, q.folder);
    showInProgramLanguage(dlg);
    dlg.setAcceptMode(mode);
    dlg.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = nameFilters(q.filters);
    dlg.setNameFilters(filters);
    if (q.filter >= 1 && q.filter <= filters.size()) dlg.selectNameFilter(filters[q.filter - 1]);
    if (!q.fileName.isEmpty()) dlg.selectFile(q.fileName);
    // The name to save under follows the filter the user picks: it takes its extension.
    if (mode == QFileDialog::AcceptSave)
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, q, filters](const QString& picked) {
            const QStringList typed = dlg.selectedFiles();
            const QString name = typed.isEmpty() ? QString() : QFileInfo(typed.front()).fileName();
            const QString renamed = nameForFilter(name, q.filters, int(filters.indexOf(picked)) + 1);
            if (renamed != name) dlg.selectFile(renamed);
        });
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return FileChoice{dlg.selectedFiles().front(), int(filters.indexOf(dlg.selectedNameFilter())) + 1};
}
}  // namespace

QtDialogs::QtDialogs()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<QObject*>(FileDialogsInProgramLanguage::kName, Qt::FindDirectChildrenOnly)) return;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto* hook = new FileDialogsInProgramLanguage(app);
    hook->setObjectName(FileDialogsInProgramLanguage::kName);
    app->installEventFilter(hook);
}

std::optional<FileChoice> QtDialogs::openFile(const FileQuestion& q) { return askFile(q, QFileDialog::AcceptOpen); }
std::optional<FileChoice> QtDialogs::saveFile(const FileQuestion& q) { return askFile(q, QFileDialog::AcceptSave); }

QPrinter::DuplexMode duplexOf(PrintSides sides)
{
    return sides == PrintSides::LongEdge    ? QPrinter::DuplexLongSide
           : sides == PrintSides::ShortEdge ? QPrinter::DuplexShortSide
                                            : QPrinter::DuplexNone;
}

namespace {
// The printer a print dialog starts from: the last destination and the last way of
// printing (the pages asked for excepted: a print starts with every page), and the PDF file
// it proposes (shown when the user picks a print to a file, or at once when the last print
// went to one or the machine has no printer).
void startFrom(QPrinter& printer, const PrintChoice& last, const QString& pdfFile)
{
    const QString file = pdfFile.isEmpty() ? last.pdfFile : pdfFile;
    if (!file.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // Back to a printer when the last print went to one; the file name stays for the
        // dialog to propose, and the dialog forgets it when a printer is chosen.
        if (last.pdfFile.isEmpty()) printer.setOutputFormat(QPrinter::NativeFormat);
    }
    if (!last.printer.isEmpty() && last.pdfFile.isEmpty()) printer.setPrinterName(last.printer);
    printer.setCopyCount(std::max(1, last.copies));
    printer.setCollateCopies(last.collate);
    printer.setPageOrder(last.lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    printer.setColorMode(last.grayscale ? QPrinter::GrayScale : QPrinter::Color);
    printer.setDuplex(duplexOf(last.sides));
}

PrintChoice chosenOn(const QPrinter& printer)
{
    PrintChoice c;
    c.printer = printer.printerName();
    if (printer.outputFormat() == QPrinter::PdfFormat) c.pdfFile = printer.outputFileName();
    c.copies = printer.copyCount();
    c.collate = printer.collateCopies();
    c.lastFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    c.grayscale = printer.colorMode() == QPrinter::GrayScale;
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto: c.sides = PrintSides::LongEdge; break;
    case QPrinter::DuplexShortSide: c.sides = PrintSides::ShortEdge; break;
    case QPrinter::DuplexNone: break;
    }
    if (printer.printRange() == QPrinter::PageRange)
        for (const QPageRanges::Range& r : printer.pageRanges().toRangeList()) c.pages.push_back({r.from, r.to});
    return c;
}

// The print dialog offers what a print carries out and nothing else. Its 属性 button is
// not shown: it opened the toolkit's own page set-up of the printer, whose papers are not
// the report's and whose changes no print kept; 打印设置 is the report's one page set-up.
// Its choice of odd or even pages is not shown either: the print server makes it, and a
// PDF file has none. The pages from-to run over the report's pages, and the list of pages
// is offered for a PDF file as for a printer, since the print paints the pages itself.
void offerWhatThePrintDoes(QPrintDialog& dlg, QPrinter& printer, int pageCount)
{
    dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                   QAbstractPrintDialog::PrintCollateCopies);
    const int last = pageCount > 0 ? pageCount : 9999;
    dlg.setMinMax(1, last);
    printer.setFromTo(1, last);
    printer.setPrintRange(QPrinter::AllPages);
    const auto pagesList = [&dlg] {
        if (auto* list = dlg.findChild<QWidget*>(QStringLiteral("pagesRadioButton"))) list->setEnabled(true);
    };
    if (auto* printers = dlg.findChild<QComboBox*>(QStringLiteral("printers")))
        QObject::connect(printers, &QComboBox::currentIndexChanged, &dlg, pagesList);
    // The dialog shows its page-set choice each time it is shown: it is hidden after that.
    onEvent(&dlg, QEvent::Show, [&dlg, pagesList](QEvent*) {
        for (const char* name : {"pageSetCombo", "pageSetLabel"})
            if (auto* w = dlg.findChild<QWidget*>(QLatin1String(name))) w->setVisible(false);
        pagesList();
    });
}
}  // namespace

std::optional<PrintChoice> QtDialogs::print(const PrintChoice& last, const report::PageSetup& page,
                                            const QString& pdfFile, int pageCount)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report::pageLayoutOf(page));
    startFrom(printer, last, pdfFile);
    QPrintDialog dlg(&printer, parentWindow());
    dlg.setLocale(programLocale());
    offerWhatThePrintDoes(dlg, printer, pageCount);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return chosenOn(printer);
}

namespace {
// The paper list offers the papers a report is printed on and no other: one the report
// could not keep is neither shown nor reached by the keys or the wheel.
void offerReportPapersOnly(QPageSetupDialog& dlg)
{
    auto* papers = dlg.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    auto* items = papers ? qobject_cast<QStandardItemModel*>(papers->model()) : nullptr;
    auto* list = papers ? qobject_cast<QListView*>(papers->view()) : nullptr;
    if (!items || !list) return;
    for (int i = 0; i < papers->count(); ++i) {
        const QVariant size = papers->itemData(i);
        if (size.canConvert<QPageSize>() && report::paperOf(size.value<QPageSize>().id())) continue;
        items->item(i)->setEnabled(false);
        list->setRowHidden(i, true);
    }
}
}  // namespace

std::optional<report::PageSetup> QtDialogs::pageSetup(const report::PageSetup& current)
{
    // The report's page, not a printer's: a printer's dialog would start from the printer's
    // own paper and offer only the papers it has.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(report::pageLayoutOf(current));
    QPageSetupDialog dlg(&printer, parentWindow());
    dlg.setLocale(programLocale());
    offerReportPapersOnly(dlg);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return report::pageSetupOf(printer.pageLayout(), current);
}

namespace {
QAction* previewAction(QPrintPreviewDialog& dlg, const char* text)
{
    const QString caption = QCoreApplication::translate("QPrintPreviewDialog", text);
    const QList<QAction*> actions = dlg.findChildren<QAction*>();
    const auto found = std::find_if(actions.begin(), actions.end(), [&](QAction* a) { return a->text() == caption; });
    return found == actions.end() ? nullptr : *found;
}

// The preview's page set-up button opens the program's page set-up dialog (the one above),
// and its orientation buttons turn the report's page: each change goes to `changed` before
// the pages are painted again, on the changed page. The toolkit's own buttons would change
// the preview's printer alone, under a report painted on its own page set-up.
void takePageControls(QPrintPreviewDialog& dlg, Dialogs& asked, report::PageSetup& shown, const PageChanged& changed)
{
    QAction* setUp = previewAction(dlg, "Page setup");
    QAction* portrait = previewAction(dlg, "Portrait");
    QAction* landscape = previewAction(dlg, "Landscape");
    auto* pages = dlg.findChild<QPrintPreviewWidget*>();
    if (!setUp || !portrait || !landscape || !pages) return;
    const auto turnTo = [&shown, changed, portrait, landscape, pages](const report::PageSetup& page) {
        shown = page;
        if (changed) changed(shown);
        (shown.portrait ? portrait : landscape)->setChecked(true);
        pages->updatePreview();
    };
    setUp->disconnect(&dlg);
    setUp->setEnabled(true);   // the report's page set-up needs no printer
    QObject::connect(setUp, &QAction::triggered, &dlg, [&asked, &shown, turnTo] {
        if (const auto page = asked.pageSetup(shown)) turnTo(*page);
    });
    for (QAction* turn : {portrait, landscape}) {
        turn->disconnect(pages);
        QObject::connect(turn, &QAction::triggered, &dlg, [&shown, turnTo, turn, portrait] {
            report::PageSetup page = shown;
            page.portrait = turn == portrait;
            turnTo(page);
        });
    }
}

// The preview's print button asks with the program's print dialog (the one above, which
// offers what a print carries out) and closes the preview with the choice, which the
// caller prints as the print command does. The toolkit's own would paint every page once
// on the preview's printer, whatever pages and copies its dialog asked for.
void takePrintButton(QPrintPreviewDialog& dlg, Dialogs& asked, const report::PageSetup& shown, const QString& pdfFile,
                     std::optional<PrintChoice>& chosen)
{
    QAction* print = previewAction(dlg, "Print");
    auto* pages = dlg.findChild<QPrintPreviewWidget*>();
    if (!print || !pages) return;
    print->disconnect(&dlg);
    QObject::connect(print, &QAction::triggered, &dlg, [&dlg, &asked, &shown, pdfFile, &chosen, pages] {
        chosen = asked.print(PrintChoice{}, shown, pdfFile, pages->pageCount());
        if (chosen) dlg.accept();
    });
}
}  // namespace

std::optional<PrintChoice> QtDialogs::preview(const report::PageSetup& page, const PageRenderer& render,
                                              const PageChanged& changed, const QString& pdfFile)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report::pageLayoutOf(page));
    startFrom(printer, PrintChoice{}, pdfFile);
    QPrintPreviewDialog dlg(&printer, parentWindow());
    dlg.setLocale(programLocale());
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&render](QPrinter* p) { render(*p); });
    report::PageSetup shown = page;
    takePageControls(dlg, *this, shown, changed);
    std::optional<PrintChoice> chosen;
    takePrintButton(dlg, *this, shown, pdfFile, chosen);
    // Large enough for its whole toolbar (the print button last): a narrow preview would
    // hide the buttons that do not fit behind its "»".
    const QScreen* screen = parentWindow() ? parentWindow()->screen() : QGuiApplication::primaryScreen();
    if (screen) dlg.resize(previewSize(dlg.sizeHint(), screen->availableGeometry()));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return chosen;
}

}  // namespace talvenor
