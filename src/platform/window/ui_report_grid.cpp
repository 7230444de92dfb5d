#include "platform/window/ui_report_grid.h"

#include "platform/report_file.h"
#include "platform/report_painter.h"
#include "platform/report_pdf.h"
#include "platform/report_script.h"
#include "platform/report_xlsx.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

namespace talvenor::report {

namespace {
const QColor kHeaderFill(0xEE, 0xEE, 0xEE);
const QColor kHeaderLine(0xB0, 0xB0, 0xB0);
const QColor kSelectionFill(0x33, 0x66, 0xCC, 0x30);
const QColor kCurrentFrame(0x22, 0x55, 0xBB);

QString failureText(const char* what, const QString& file, const QString& why)
{
    return QStringLiteral("%1\r%2\r%3").arg(QString::fromUtf8(what), QDir::toNativeSeparators(file), why);
}
}  // namespace

ReportX::ReportX(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ReportX1"));
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
    grid_.setChangeListener([this] { gridChanged(); });
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

ReportX::~ReportX() { grid_.setChangeListener({}); }

void ReportX::gridChanged()
{
    updateScrollBars();
    viewport()->update();
}

int ReportX::frozenWidth() const { return grid_.columnLeft(grid_.frozenColumns() + 1); }
int ReportX::frozenHeight() const { return grid_.rowTop(grid_.frozenRows() + 1); }

void ReportX::updateScrollBars()
{
    const QSize v = viewport()->size();
    const int roomX = std::max(0, v.width() - kRowHeaderWidth - frozenWidth());
    const int roomY = std::max(0, v.height() - kColumnHeaderHeight - frozenHeight());
    horizontalScrollBar()->setRange(0, std::max(0, grid_.totalWidth() - frozenWidth() - roomX));
    horizontalScrollBar()->setPageStep(std::max(roomX, 1));
    verticalScrollBar()->setRange(0, std::max(0, grid_.totalHeight() - frozenHeight() - roomY));
    verticalScrollBar()->setPageStep(std::max(roomY, 1));
}

void ReportX::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void ReportX::scrollContentsBy(int, int)
{
    if (editor_) commitEditor();
    viewport()->update();
}

QPoint ReportX::toGrid(const QPoint& pos) const
{
    const int x = pos.x() - kRowHeaderWidth, y = pos.y() - kColumnHeaderHeight;
    return {x < frozenWidth() ? x : x + horizontalScrollBar()->value(),
            y < frozenHeight() ? y : y + verticalScrollBar()->value()};
}

QPoint ReportX::toViewport(int gx, int gy) const
{
    return {kRowHeaderWidth + (gx < frozenWidth() ? gx : gx - horizontalScrollBar()->value()),
            kColumnHeaderHeight + (gy < frozenHeight() ? gy : gy - verticalScrollBar()->value())};
}

std::pair<int, int> ReportX::cellAt(const QPoint& pos) const
{
    if (pos.x() < kRowHeaderWidth || pos.y() < kColumnHeaderHeight) return {0, 0};
    const QPoint g = toGrid(pos);
    const int c = grid_.columnAt(g.x()), r = grid_.rowAt(g.y());
    if (c == 0 || r == 0) return {0, 0};
    return {c, r};
}

QRect ReportX::cellRectOnScreen(int column, int row) const
{
    if (!grid_.valid(column, row)) return {};
    Block b{column, row, column, row};
    if (const Block* m = grid_.mergeAt(column, row)) b = *m;
    const QPoint tl = toViewport(grid_.columnLeft(b.left), grid_.rowTop(b.top));
    return QRect(tl, QSize(grid_.columnLeft(b.right + 1) - grid_.columnLeft(b.left),
                           grid_.rowTop(b.bottom + 1) - grid_.rowTop(b.top)));
}

// ---------------------------------------------------------------------- painting

void ReportX::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QRect all = viewport()->rect();
    p.fillRect(all, Qt::white);
    const int fw = frozenWidth(), fh = frozenHeight();
    const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
    const int hx = kRowHeaderWidth, hy = kColumnHeaderHeight;
    const int w = all.width(), h = all.height();
    const int lastColumn = grid_.columns(), lastRow = grid_.rows();
    const Block sel = grid_.op116_selection();
    const auto [curC, curR] = grid_.op117_currentCell();
    PaintStyle style;
    style.gridLines = true;

    // The four panes: frozen in both, frozen rows, frozen columns, and the scrolling rest.
    struct Pane {
        QRect clip;
        int offsetX, offsetY;           // grid → viewport
        int fromX, toX, fromY, toY;     // grid pixels shown
    };
    const Pane panes[4] = {
        {QRect(hx, hy, fw, fh), hx, hy, 0, fw, 0, fh},
        {QRect(hx + fw, hy, w - hx - fw, fh), hx - sx, hy, fw + sx, fw + sx + w - hx - fw, 0, fh},
        {QRect(hx, hy + fh, fw, h - hy - fh), hx, hy - sy, 0, fw, fh + sy, fh + sy + h - hy - fh},
        {QRect(hx + fw, hy + fh, w - hx - fw, h - hy - fh), hx - sx, hy - sy, fw + sx, fw + sx + w - hx - fw,
         fh + sy, fh + sy + h - hy - fh},
    };
    const auto firstAt = [](int found, int fallback) { return found == 0 ? fallback : found; };
    for (const Pane& pane : panes) {
        if (pane.clip.width() <= 0 || pane.clip.height() <= 0 || lastColumn == 0 || lastRow == 0) continue;
        const Block block{firstAt(grid_.columnAt(pane.fromX), lastColumn + 1), firstAt(grid_.rowAt(pane.fromY), lastRow + 1),
                          firstAt(grid_.columnAt(pane.toX), lastColumn), firstAt(grid_.rowAt(pane.toY), lastRow)};
        if (block.left > block.right || block.top > block.bottom) continue;
        p.save();
        p.setClipRect(pane.clip);
        p.translate(pane.offsetX, pane.offsetY);
        paintCells(p, grid_, block, style);
        const QRect selRect(grid_.columnLeft(sel.left), grid_.rowTop(sel.top),
                            grid_.columnLeft(sel.right + 1) - grid_.columnLeft(sel.left),
                            grid_.rowTop(sel.bottom + 1) - grid_.rowTop(sel.top));
        if (sel.width() > 1 || sel.height() > 1) p.fillRect(selRect, kSelectionFill);
        if (grid_.valid(curC, curR)) {
            Block cur{curC, curR, curC, curR};
            if (const Block* m = grid_.mergeAt(curC, curR)) cur = *m;
            const QRect r(grid_.columnLeft(cur.left), grid_.rowTop(cur.top),
                          grid_.columnLeft(cur.right + 1) - grid_.columnLeft(cur.left),
                          grid_.rowTop(cur.bottom + 1) - grid_.rowTop(cur.top));
            p.setPen(QPen(kCurrentFrame, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(1, 1, -1, -1));
        }
        p.restore();
    }

    // Column letters and row numbers.
    p.setPen(kHeaderLine);
    p.fillRect(QRect(0, 0, w, hy), kHeaderFill);
    p.fillRect(QRect(0, 0, hx, h), kHeaderFill);
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    const int visibleRight = std::min(lastColumn, firstAt(grid_.columnAt(fw + sx + w - hx - fw), lastColumn));
    for (int c = 1; c <= visibleRight; ++c) {
        if (c > grid_.frozenColumns() && grid_.columnLeft(c + 1) <= fw + sx) continue;
        const int x = toViewport(grid_.columnLeft(c), 0).x();
        const QRect r(x, 0, grid_.columnWidth(c), hy);
        if (c > grid_.frozenColumns() && r.right() < hx + fw) continue;
        p.save();
        p.setClipRect(QRect(c > grid_.frozenColumns() ? hx + fw : hx, 0, w, hy));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, columnLetters(c));
        p.restore();
    }
    const int visibleBottom = std::min(lastRow, firstAt(grid_.rowAt(fh + sy + h - hy - fh), lastRow));
    for (int r = 1; r <= visibleBottom; ++r) {
        if (r > grid_.frozenRows() && grid_.rowTop(r + 1) <= fh + sy) continue;
        const int y = toViewport(0, grid_.rowTop(r)).y();
        const QRect rect(0, y, hx, grid_.rowHeight(r));
        p.save();
        p.setClipRect(QRect(0, r > grid_.frozenRows() ? hy + fh : hy, hx, h));
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        p.drawText(rect, Qt::AlignCenter, QString::number(r));
        p.restore();
    }
    // The frozen panes end at a darker line.
    p.setPen(QPen(Qt::darkGray, 1));
    if (grid_.frozenColumns() > 0) p.drawLine(hx + fw, hy, hx + fw, h);
    if (grid_.frozenRows() > 0) p.drawLine(hx, hy + fh, w, hy + fh);
}

// ---------------------------------------------------------------------- mouse and keys

void ReportX::mousePressEvent(QMouseEvent* e)
{
    if (editor_) commitEditor();
    setFocus();
    const auto [c, r] = cellAt(e->position().toPoint());
    if (c == 0 || e->button() != Qt::LeftButton) return;
    if (e->modifiers() & Qt::ShiftModifier) {
        grid_.setSelection({anchor_.first, anchor_.second, c, r});
        return;
    }
    // A merged cell is its first cell: that one holds the text, the format and the script.
    const Block* m = grid_.mergeAt(c, r);
    anchor_ = m ? std::make_pair(m->left, m->top) : std::make_pair(c, r);
    grid_.setCurrentCell(anchor_.first, anchor_.second);
    if (m) grid_.setSelection(*m);
}

void ReportX::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton)) return;
    const auto [c, r] = cellAt(e->position().toPoint());
    if (c == 0) return;
    Block b{anchor_.first, anchor_.second, c, r};
    grid_.setSelection(b);
}

void ReportX::mouseDoubleClickEvent(QMouseEvent* e)
{
    const auto [c, r] = cellAt(e->position().toPoint());
    if (c == 0) return;
    grid_.setCurrentCell(c, r);
    editCurrentCell();
}

void ReportX::keyPressEvent(QKeyEvent* e)
{
    auto [c, r] = grid_.op117_currentCell();
    if (!grid_.valid(c, r)) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    // A merged cell is left from its far side.
    const Block* m = grid_.mergeAt(c, r);
    const Block here = m ? *m : Block{c, r, c, r};
    switch (e->key()) {
    case Qt::Key_Left: c = here.left - 1; break;
    case Qt::Key_Right: c = here.right + 1; break;
    case Qt::Key_Up: r = here.top - 1; break;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter: r = here.bottom + 1; break;
    case Qt::Key_F2: editCurrentCell(); return;
    case Qt::Key_Delete:
        grid_.op87_text(here.left, here.top, QString());
        return;
    default:
        if (!e->text().isEmpty() && e->text()[0].isPrint()) {
            editCurrentCell(e->text(), true);
            return;
        }
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    if (!grid_.valid(c, r)) return;
    anchor_ = {c, r};
    grid_.setCurrentCell(c, r);
    const QRect rect = cellRectOnScreen(c, r);
    const QRect view = viewport()->rect().adjusted(kRowHeaderWidth + frozenWidth(), kColumnHeaderHeight + frozenHeight(), 0, 0);
    if (c > grid_.frozenColumns()) {
        if (rect.left() < view.left()) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (view.left() - rect.left()));
        else if (rect.right() > view.right()) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + rect.right() - view.right());
    }
    if (r > grid_.frozenRows()) {
        if (rect.top() < view.top()) verticalScrollBar()->setValue(verticalScrollBar()->value() - (view.top() - rect.top()));
        else if (rect.bottom() > view.bottom()) verticalScrollBar()->setValue(verticalScrollBar()->value() + rect.bottom() - view.bottom());
    }
}

// ---------------------------------------------------------------------- typing into a cell

void ReportX::editCurrentCell(const QString& initial, bool replace)
{
    auto [c, r] = grid_.op117_currentCell();
    if (!grid_.valid(c, r)) return;
    if (const Block* m = grid_.mergeAt(c, r)) {
        c = m->left;
        r = m->top;
    }
    if (!grid_.cell(c, r).script.isEmpty()) {
        op109_editScript(c, r);   // a script cell is changed through its script
        return;
    }
    if (!editor_) {
        editor_ = new QLineEdit(viewport());
        editor_->setFrame(false);
        connect(editor_, &QLineEdit::returnPressed, this, [this] {
            commitEditor();
            setFocus();
        });
        connect(editor_, &QLineEdit::editingFinished, this, [this] { commitEditor(); });
        editor_->installEventFilter(this);
    }
    editColumn_ = c;
    editRow_ = r;
    editor_->setGeometry(cellRectOnScreen(c, r));
    editor_->setText(replace ? initial : grid_.cell(c, r).text);
    editor_->show();
    editor_->setFocus();
    if (!replace) editor_->selectAll();
}

void ReportX::commitEditor()
{
    if (!editor_ || !editor_->isVisible()) return;
    editor_->hide();
    if (grid_.valid(editColumn_, editRow_) && grid_.cell(editColumn_, editRow_).text != editor_->text()) {
        try {
            grid_.op87_text(editColumn_, editRow_, editor_->text());
        } catch (const GridError& e) {
            msgBox(e.message);
        }
    }
}

void ReportX::cancelEditor()
{
    if (!editor_) return;
    editor_->hide();
    setFocus();
}

bool ReportX::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == editor_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        cancelEditor();
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

// ---------------------------------------------------------------------- operations that ask or tell

bool ReportX::op26_save(const QString& file)
{
    const QString why = saveReportFile(grid_, file);
    if (why.isEmpty()) return true;
    msgBox(failureText("报表文件保存失败:", file, why));
    return false;
}

bool ReportX::op27_open(const QString& file)
{
    const ReportParse parsed = readReportFile(file);
    if (!parsed.content) {
        msgBox(failureText("报表文件无法打开:", file, parsed.error));
        return false;
    }
    grid_.setContent(*parsed.content);
    anchor_ = {1, 1};
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    return true;
}

void ReportX::op45_preview()
{
    dialogs().preview(grid_.page(), [this](QPagedPaintDevice& d) { renderPages(d, grid_); });
}

bool ReportX::op91_print(bool askUser)
{
    if (askUser) {
        const auto choice = dialogs().print(lastPrint_, grid_.page());
        if (!choice) return false;
        lastPrint_ = *choice;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!lastPrint_.pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(lastPrint_.pdfFile);
    } else if (!lastPrint_.printer.isEmpty()) {
        printer.setPrinterName(lastPrint_.printer);
    }
    printer.setCopyCount(std::max(1, lastPrint_.copies));
    printer.setCreator(QStringLiteral("Talvenor"));
    printer.setDocName(reportTitle(grid_));
    printer.setFullPage(true);
    bool printed = printer.isValid() && renderPages(printer, grid_) > 0;
    // A PDF file's text reads as printed (the writer's own map names some ideographs by
    // their radicals).
    if (printed && !lastPrint_.pdfFile.isEmpty()) printed = mendPdfTextLayer(lastPrint_.pdfFile).isEmpty();
    if (!printed) {
        const QString where = lastPrint_.pdfFile.isEmpty() ? lastPrint_.printer : lastPrint_.pdfFile;
        msgBox(failureText("打印失败:", where.isEmpty() ? QStringLiteral("默认打印机") : where,
                           QStringLiteral("打印机无法使用")));
        return false;
    }
    return true;
}

void ReportX::op92_pageSetup()
{
    if (const auto page = dialogs().pageSetup(grid_.page())) grid_.setPage(*page);
}

bool ReportX::op102_exportExcel(const QString& file, const QString& sheetName, bool)
{
    const QString why = exportXlsx(grid_, file, sheetName);
    if (why.isEmpty()) return true;
    msgBox(failureText("Excel文件导出失败:", file, why));
    return false;
}

void ReportX::op109_editScript(int column, int row)
{
    if (!grid_.valid(column, row)) return;
    const QString where = columnLetters(column) + QString::number(row);
    const auto typed = dialogs().input(
        QStringLiteral("单元格%1的脚本(数字、单元格如B3、+ - * /、括号和SUM(B3:B9));清空则取消脚本:").arg(where),
        QStringLiteral("设置脚本"), grid_.cell(column, row).script);
    if (!typed) return;
    const QString why = grid_.setScript(column, row, *typed);
    if (!why.isEmpty()) msgBox(QStringLiteral("单元格%1的脚本不能使用:\r%2").arg(where, why));
}

}  // namespace talvenor::report
