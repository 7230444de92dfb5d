/*
 * Shows and drives a report grid inside a scroll area. ReportX owns the ReportGrid model and
 * paints it as four clipped panes (frozen corner, frozen rows, frozen columns, scrolling rest)
 * under heading strips; toGrid and toViewport map points between viewport and grid pixels. Presses
 * and keys move the current cell and the anchor_/extent_ pair, and extendSelection turns that pair
 * into a block, whole columns or whole rows. One lazily made QLineEdit edits a cell's text and is
 * committed or cancelled through several routes. The grid's change listener refreshes the scroll
 * ranges and repaints; the file, print, paste and script operations report failures in message
 * boxes.
 */
#include "platform/window/ui_report_grid.h"

#include "platform/report_file.h"
#include "platform/report_painter.h"
#include "platform/report_pdf.h"
#include "platform/report_script.h"
#include "platform/report_xlsx.h"
#include "platform/vkeys.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_dialogs.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <array>

namespace talvenor::report {

namespace {
const QColor kHeaderFill(0xEE, 0xEE, 0xEE);
const QColor kHeaderLine(0xB0, 0xB0, 0xB0);
// The alpha of 0x30 leaves the selected cells' contents readable under the tint.
const QColor kSelectionFill(0x33, 0x66, 0xCC, 0x30);
const QColor kCurrentFrame(0x22, 0x55, 0xBB);

QString failureText(const char* what, const QString& file, const QString& why)
{
    // The message, the path with native separators and the reason, joined by carriage returns so
    // the message box shows three lines.
    return QStringLiteral("%1\r%2\r%3").arg(QString::fromUtf8(what), QDir::toNativeSeparators(file), why);
}

// A cell or a block as the user names it: "B3", "B3:D4".
QString blockName(const Block& b)
{
    const QString first = cellName(b.left, b.top);
    if (b.width() == 1 && b.height() == 1) return first;
    return first + u':' + cellName(b.right, b.bottom);
}

// A block of cells in grid pixels.
QRect blockRect(const ReportGrid& g, const Block& b)
{
    // Right and bottom are inclusive, so the extent runs to the edge of the next column (row):
    // columns 2..4 span columnLeft(5) - columnLeft(2) pixels.
    return QRect(g.columnLeft(b.left), g.rowTop(b.top), g.columnLeft(b.right + 1) - g.columnLeft(b.left),
                 g.rowTop(b.bottom + 1) - g.rowTop(b.top));
}

// The column (row) found at a position, or `fallback` where there is none.
int foundOr(int found, int fallback) { return found == 0 ? fallback : found; }

// A part of the viewport that shows a part of the grid: where it lies, how grid pixels map
// onto it, and the grid pixels it shows.
struct Pane {
    // Zero or negative width or height means the pane shows nothing.
    QRect clip;
    int offsetX, offsetY;           // grid → viewport
    int fromX, toX, fromY, toY;     // grid pixels shown
};

// The four panes of a viewport of `size` under the headers, with frozen columns `fw` and
// rows `fh` pixels wide (high) and the rest scrolled by (sx, sy): frozen in both, frozen
// rows, frozen columns, and the scrolling rest.
std::array<Pane, 4> panesOf(const QSize& size, int fw, int fh, int sx, int sy)
{
    // Example: viewport 500x300, fw 80, fh 40, sx 100, sy 0 gives restW 376 and restH 240. The
    // frozen-rows pane then clips (124, 20, 376, 40) with offsetX -56 and shows grid x 180..556;
    // grid pixel 180 lands on 124, the clip's left edge.
    const int hx = ReportX::kRowHeaderWidth, hy = ReportX::kColumnHeaderHeight;
    const int restW = size.width() - hx - fw, restH = size.height() - hy - fh;
    return {{
        {QRect(hx, hy, fw, fh), hx, hy, 0, fw, 0, fh},
        {QRect(hx + fw, hy, restW, fh), hx - sx, hy, fw + sx, fw + sx + restW, 0, fh},
        {QRect(hx, hy + fh, fw, restH), hx, hy - sy, 0, fw, fh + sy, fh + sy + restH},
        {QRect(hx + fw, hy + fh, restW, restH), hx - sx, hy - sy, fw + sx, fw + sx + restW, fh + sy, fh + sy + restH},
    }};
}

// The tint of a selection of more than one cell and the frame of the current cell (the
// whole merged block it lies in), in grid pixels.
void paintUserPlace(QPainter& p, const ReportGrid& g)
{
    const Block sel = g.op116_selection();
    // A single selected cell gets no tint; the current-cell frame alone marks it.
    if (sel.width() > 1 || sel.height() > 1) p.fillRect(blockRect(g, sel), kSelectionFill);
    const auto [c, r] = g.op117_currentCell();
    if (!g.valid(c, r)) return;
    const Block* m = g.mergeAt(c, r);
    p.setPen(QPen(kCurrentFrame, 2));
    p.setBrush(Qt::NoBrush);
    // The one-pixel inset keeps the 2-pixel frame on the block's own pixels.
    p.drawRect(blockRect(g, m ? *m : Block{c, r, c, r}).adjusted(1, 1, -1, -1));
}

// One pane: the cells it shows with the grid's pale lines, the selection and the current cell.
void paintPane(QPainter& p, const ReportGrid& g, const Pane& pane)
{
    const int lastColumn = g.columns(), lastRow = g.rows();
    if (pane.clip.width() <= 0 || pane.clip.height() <= 0 || lastColumn == 0 || lastRow == 0) return;
    // columnAt and rowAt give 0 past the grid. A pane starting beyond the last column falls back
    // to last + 1, so the block is empty and the pane is skipped, while an end beyond falls back
    // to the last. With 10 columns, left 11 > right 10 skips it.
    const Block block{foundOr(g.columnAt(pane.fromX), lastColumn + 1), foundOr(g.rowAt(pane.fromY), lastRow + 1),
                      foundOr(g.columnAt(pane.toX), lastColumn), foundOr(g.rowAt(pane.toY), lastRow)};
    if (block.left > block.right || block.top > block.bottom) return;
    // Save and restore keep this pane's clip and translation from reaching the next pane and the
    // headings painted afterwards.
    p.save();
    p.setClipRect(pane.clip);
    p.translate(pane.offsetX, pane.offsetY);
    PaintStyle style;
    style.gridLines = true;
    paintCells(p, g, block, style);
    // The selection and frame are painted in every pane, each time clipped to that pane, so a
    // selection spanning frozen and scrolled parts shows in each at its own offset.
    paintUserPlace(p, g);
    p.restore();
}

// A column letter or row number in its header cell, clipped to its header's part.
void paintHeaderCell(QPainter& p, const QRect& cell, const QRect& clip, const QString& text)
{
    p.save();
    p.setClipRect(clip);
    // This border uses the caller's pen (the header line colour set in paintEvent); the pen turns
    // black only for the text.
    p.drawRect(cell.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.drawText(cell, Qt::AlignCenter, text);
    p.restore();
}
}  // namespace

ReportX::ReportX(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ReportX1"));
    // White base and window colours with autofill give a white background even outside the grid's
    // cells.
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
    // Every model change, from the user or from the operations below, reaches gridChanged, which
    // resizes the scroll ranges and repaints.
    grid_.setChangeListener([this] { gridChanged(); });
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

// The listener captures this; clearing it before the members are destroyed means no later change
// notice calls into this widget.
ReportX::~ReportX() { grid_.setChangeListener({}); }

void ReportX::gridChanged()
{
    updateScrollBars();
    viewport()->update();
}

// Frozen columns 1..n end where column n+1 begins; with none frozen this is columnLeft(1).
int ReportX::frozenWidth() const { return grid_.columnLeft(grid_.frozenColumns() + 1); }
int ReportX::frozenHeight() const { return grid_.rowTop(grid_.frozenRows() + 1); }

void ReportX::updateScrollBars()
{
    const QSize v = viewport()->size();
    const int roomX = std::max(0, v.width() - kRowHeaderWidth - frozenWidth());
    const int roomY = std::max(0, v.height() - kColumnHeaderHeight - frozenHeight());
    // The bar scrolls only what lies beyond the frozen columns, less what fits beside them. Total
    // width 2000, frozen 80 and viewport 500 give roomX 376, a range of 0..1544 and a page step of
    // 376.
    horizontalScrollBar()->setRange(0, std::max(0, grid_.totalWidth() - frozenWidth() - roomX));
    // At least 1, so a viewport narrower than the headings still gets a usable page step.
    horizontalScrollBar()->setPageStep(std::max(roomX, 1));
    verticalScrollBar()->setRange(0, std::max(0, grid_.totalHeight() - frozenHeight() - roomY));
    verticalScrollBar()->setPageStep(std::max(roomY, 1));
}

void ReportX::resizeEvent(QResizeEvent* e)
{
    // The base class resizes the viewport first, so the ranges below use its new size.
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void ReportX::scrollContentsBy(int, int)
{
    // The editor is placed in viewport pixels and would be left over the wrong cell after a
    // scroll, so the edit is committed first.
    if (editor_) commitEditor();
    // The whole viewport is repainted rather than shifted, because the headings and frozen panes
    // must stay where they are.
    viewport()->update();
}

QPoint ReportX::toGrid(const QPoint& pos) const
{
    // Points within the frozen width (height) are not scrolled; the rest add the bar's value. With
    // frozenWidth 80 and a horizontal value of 100, viewport x 150 is 106 past the heading, so
    // grid x 206.
    const int x = pos.x() - kRowHeaderWidth, y = pos.y() - kColumnHeaderHeight;
    return {x < frozenWidth() ? x : x + horizontalScrollBar()->value(),
            y < frozenHeight() ? y : y + verticalScrollBar()->value()};
}

QPoint ReportX::toViewport(int gx, int gy) const
{
    // The inverse of toGrid; a scrolled cell that lies under the frozen part maps to a point
    // behind the frozen pane.
    return {kRowHeaderWidth + (gx < frozenWidth() ? gx : gx - horizontalScrollBar()->value()),
            kColumnHeaderHeight + (gy < frozenHeight() ? gy : gy - verticalScrollBar()->value())};
}

std::pair<int, int> ReportX::cellAt(const QPoint& pos) const
{
    // A point on either heading strip names no cell.
    if (pos.x() < kRowHeaderWidth || pos.y() < kColumnHeaderHeight) return {0, 0};
    const QPoint g = toGrid(pos);
    const int c = grid_.columnAt(g.x()), r = grid_.rowAt(g.y());
    // Both coordinates must hit the grid; one past the last column or row gives (0, 0).
    if (c == 0 || r == 0) return {0, 0};
    return {c, r};
}

QRect ReportX::cellRectOnScreen(int column, int row) const
{
    if (!grid_.valid(column, row)) return {};
    Block b{column, row, column, row};
    // A cell inside a merge reports the whole merged block, so the editor placed on it covers the
    // merge.
    if (const Block* m = grid_.mergeAt(column, row)) b = *m;
    const QRect r = blockRect(grid_, b);
    return QRect(toViewport(r.left(), r.top()), r.size());
}

// ---------------------------------------------------------------------- painting

void ReportX::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QRect all = viewport()->rect();
    p.fillRect(all, Qt::white);
    const int fw = frozenWidth(), fh = frozenHeight();
    const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
    // The panes' clips do not overlap, so each pane paints only its own part of the viewport.
    for (const Pane& pane : panesOf(all.size(), fw, fh, sx, sy)) paintPane(p, grid_, pane);

    // Column letters and row numbers.
    p.setPen(kHeaderLine);
    // The strips are filled after the panes. The corner where they cross is filled twice and gets
    // no letters.
    p.fillRect(QRect(0, 0, all.width(), kColumnHeaderHeight), kHeaderFill);
    p.fillRect(QRect(0, 0, kRowHeaderWidth, all.height()), kHeaderFill);
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    paintColumnLetters(p, all.width());
    paintRowNumbers(p, all.height());

    // The frozen panes end at a darker line.
    p.setPen(QPen(Qt::darkGray, 1));
    // The dividing lines are drawn last, over the headings and cells, and only where rows or
    // columns are frozen.
    if (grid_.frozenColumns() > 0) p.drawLine(kRowHeaderWidth + fw, kColumnHeaderHeight, kRowHeaderWidth + fw, all.height());
    if (grid_.frozenRows() > 0) p.drawLine(kRowHeaderWidth, kColumnHeaderHeight + fh, all.width(), kColumnHeaderHeight + fh);
}

void ReportX::paintColumnLetters(QPainter& p, int width) const
{
    const int fw = frozenWidth(), sx = horizontalScrollBar()->value();
    const int hx = kRowHeaderWidth, hy = kColumnHeaderHeight;
    // An upper bound: the column at the right edge measured as if everything scrolled, falling
    // back to the last column when that is past the grid.
    const int visibleRight = std::min(grid_.columns(), foundOr(grid_.columnAt(sx + width - hx), grid_.columns()));
    for (int c = 1; c <= visibleRight; ++c) {
        const bool frozen = c <= grid_.frozenColumns();
        // A scrolled column ending at or before fw + sx lies wholly behind the frozen columns and
        // is skipped.
        if (!frozen && grid_.columnLeft(c + 1) <= fw + sx) continue;
        const QRect cell(toViewport(grid_.columnLeft(c), 0).x(), 0, grid_.columnWidth(c), hy);
        if (!frozen && cell.right() < hx + fw) continue;
        // Frozen letters may use the whole strip. Scrolled letters are clipped at the frozen edge,
        // so one partly hidden there is cut off.
        paintHeaderCell(p, cell, QRect(frozen ? hx : hx + fw, 0, width, hy), columnLetters(c));
    }
}

void ReportX::paintRowNumbers(QPainter& p, int height) const
{
    const int fh = frozenHeight(), sy = verticalScrollBar()->value();
    const int hx = kRowHeaderWidth, hy = kColumnHeaderHeight;
    const int visibleBottom = std::min(grid_.rows(), foundOr(grid_.rowAt(sy + height - hy), grid_.rows()));
    for (int r = 1; r <= visibleBottom; ++r) {
        const bool frozen = r <= grid_.frozenRows();
        // As for the letters: a scrolled row ending at or before fh + sy lies behind the frozen
        // rows.
        if (!frozen && grid_.rowTop(r + 1) <= fh + sy) continue;
        const QRect cell(0, toViewport(0, grid_.rowTop(r)).y(), hx, grid_.rowHeight(r));
        paintHeaderCell(p, cell, QRect(0, frozen ? hy : hy + fh, hx, height), QString::number(r));
    }
}

// ---------------------------------------------------------------------- mouse and keys

int ReportX::columnAtX(int x) const
{
    if (x < kRowHeaderWidth) return 0;
    // The y given is the heading's edge only so toGrid runs; its y result is dropped.
    return grid_.columnAt(toGrid(QPoint(x, kColumnHeaderHeight)).x());
}

int ReportX::rowAtY(int y) const
{
    if (y < kColumnHeaderHeight) return 0;
    return grid_.rowAt(toGrid(QPoint(kRowHeaderWidth, y)).y());
}

QRect ReportX::columnHeadingOnScreen(int column) const
{
    // Out-of-range columns give an empty rectangle; an in-range column gets its rectangle even
    // when scrolled off the viewport.
    if (column < 1 || column > grid_.columns()) return {};
    return QRect(toViewport(grid_.columnLeft(column), 0).x(), 0, grid_.columnWidth(column), kColumnHeaderHeight);
}

QRect ReportX::rowHeadingOnScreen(int row) const
{
    if (row < 1 || row > grid_.rows()) return {};
    return QRect(0, toViewport(0, grid_.rowTop(row)).y(), kRowHeaderWidth, grid_.rowHeight(row));
}

void ReportX::extendSelection(int column, int row)
{
    switch (extent_) {
    // Anchor (2, 3) dragged to (4, 5) selects B3:D5.
    case Extent::Cells: grid_.setSelection({anchor_.first, anchor_.second, column, row}); break;
    // With Columns, anchor column 2 extended to column 5 selects columns 2..5 from row 1 to the
    // last row.
    case Extent::Columns: grid_.setSelection({anchor_.first, 1, column, grid_.rows()}); break;
    case Extent::Rows: grid_.setSelection({1, anchor_.second, grid_.columns(), row}); break;
    }
}

void ReportX::selectAll()
{
    // An empty grid gets no selection at all.
    if (grid_.columns() > 0 && grid_.rows() > 0) grid_.setSelection({1, 1, grid_.columns(), grid_.rows()});
}

void ReportX::mousePressEvent(QMouseEvent* e)
{
    // Any press, even with the right button, commits an open edit and takes the focus back from
    // the editor.
    if (editor_) commitEditor();
    setFocus();
    if (e->button() != Qt::LeftButton) return;
    const QPoint pos = e->position().toPoint();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // A column letter or a row number selects its whole column or row, from its first cell.
    const bool onLetters = pos.y() < kColumnHeaderHeight && pos.x() >= kRowHeaderWidth;
    const bool onNumbers = pos.x() < kRowHeaderWidth && pos.y() >= kColumnHeaderHeight;
    if (onLetters || onNumbers) {
        // A letter press uses row 1 and a number press column 1, so the current cell becomes that
        // column's (row's) first cell.
        const int c = onLetters ? columnAtX(pos.x()) : 1, r = onNumbers ? rowAtY(pos.y()) : 1;
        // 0 means the press was past the last column (row).
        if (c == 0 || r == 0) return;
        extent_ = onLetters ? Extent::Columns : Extent::Rows;
        // Shift keeps the earlier anchor and current cell and only widens the selection, now as
        // whole columns or rows.
        if (!shift) {
            anchor_ = {c, r};
            grid_.setCurrentCell(c, r);
        }
        extendSelection(c, r);
        return;
    }
    const auto [c, r] = cellAt(pos);
    // cellAt returns 0 for both coordinates together, so testing the column is enough.
    if (c == 0) return;
    extent_ = Extent::Cells;
    if (shift) {
        extendSelection(c, r);
        return;
    }
    // A merged cell is its first cell: that one holds the text, the format and the script.
    const Block* m = grid_.mergeAt(c, r);
    anchor_ = m ? std::make_pair(m->left, m->top) : std::make_pair(c, r);
    grid_.setCurrentCell(anchor_.first, anchor_.second);
    // Only a merged cell sets the selection here, to its whole block.
    if (m) grid_.setSelection(*m);
}

void ReportX::mouseMoveEvent(QMouseEvent* e)
{
    // Moves with no left button held do nothing.
    if (!(e->buttons() & Qt::LeftButton)) return;
    const QPoint pos = e->position().toPoint();
    // A drag from a heading goes on selecting whole columns (rows), wherever the pointer
    // stands across them.
    const int c = extent_ == Extent::Rows ? 1 : columnAtX(pos.x());
    const int r = extent_ == Extent::Columns ? 1 : rowAtY(pos.y());
    // 0 means the pointer is past the last column or row, or over a heading that does not match
    // the extent; the selection then stays as it was.
    if (c == 0 || r == 0) return;
    extendSelection(c, r);
}

void ReportX::mouseDoubleClickEvent(QMouseEvent* e)
{
    const auto [c, r] = cellAt(e->position().toPoint());
    if (c == 0) return;
    // A merged cell is set to the cell that was hit; editCurrentCell then redirects to the merge's
    // first cell.
    grid_.setCurrentCell(c, r);
    editCurrentCell();
}

void ReportX::keyPressEvent(QKeyEvent* e)
{
    auto [c, r] = grid_.op117_currentCell();
    // With no valid current cell every key goes to the scroll area.
    if (!grid_.valid(c, r)) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    // A merged cell is left from its far side.
    const Block* m = grid_.mergeAt(c, r);
    // With B2:D3 merged and B2 current, Right goes to column E and Down to row 4.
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
        // Only the current cell (or the merge's first cell) is cleared; the selection is not
        // consulted.
        grid_.op87_text(here.left, here.top, QString());
        return;
    default:
        if (e->matches(QKeySequence::SelectAll)) {
            selectAll();
            return;
        }
        // Typing starts the edit; a key held with Ctrl, Alt or the system key is a
        // command (Alt+F opens a menu elsewhere) and never replaces the cell.
        if (typesText(e->modifiers(), e->text())) {
            editCurrentCell(e->text(), true);
            return;
        }
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    // A move off the grid's edge (column or row 0, or past the last) is ignored.
    if (!grid_.valid(c, r)) return;
    anchor_ = {c, r};
    extent_ = Extent::Cells;
    grid_.setCurrentCell(c, r);
    const QRect rect = cellRectOnScreen(c, r);
    // The viewport part that shows scrolled cells, right of and below the frozen panes.
    const QRect view = viewport()->rect().adjusted(kRowHeaderWidth + frozenWidth(), kColumnHeaderHeight + frozenHeight(), 0, 0);
    // Frozen columns never scroll. Otherwise the bar moves by exactly how far the cell lies
    // outside the view: view left 124 and cell left 100 lower the value by 24.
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
    // Text is edited in the merge's first cell.
    if (const Block* m = grid_.mergeAt(c, r)) {
        c = m->left;
        r = m->top;
    }
    // A cell with a script gets the script prompt instead of the line editor.
    if (!grid_.cell(c, r).script.isEmpty()) {
        op109_editScript(c, r);   // a script cell is changed through its script
        return;
    }
    // The editor is made once and reused. It is a child of the viewport, so its geometry is in
    // viewport pixels.
    if (!editor_) {
        editor_ = new QLineEdit(viewport());
        editor_->setFrame(false);
        // Return commits and hands the focus back, so arrow keys move between cells again.
        connect(editor_, &QLineEdit::returnPressed, this, [this] {
            commitEditor();
            setFocus();
        });
        // editingFinished also fires after Return and when the editor loses focus; the visibility
        // check in commitEditor makes the second call do nothing.
        connect(editor_, &QLineEdit::editingFinished, this, [this] { commitEditor(); });
        editor_->installEventFilter(this);
        enterNoCommandKeys(editor_);
    }
    // Kept because the current cell may change before the commit.
    editColumn_ = c;
    editRow_ = r;
    editor_->setGeometry(cellRectOnScreen(c, r));
    // With replace, the typed character starts the text; otherwise the old text is shown selected,
    // so typing overwrites it.
    editor_->setText(replace ? initial : grid_.cell(c, r).text);
    editor_->show();
    editor_->setFocus();
    if (!replace) editor_->selectAll();
}

void ReportX::commitEditor()
{
    // A hidden editor means the edit was already committed or cancelled, so each edit is written
    // at most once.
    if (!editor_ || !editor_->isVisible()) return;
    // Hiding first makes the focus loss this causes, and the editingFinished it triggers, return
    // early.
    editor_->hide();
    // Unchanged text is not written, so opening and leaving a cell does not touch the model.
    if (grid_.valid(editColumn_, editRow_) && grid_.cell(editColumn_, editRow_).text != editor_->text()) {
        try {
            grid_.op87_text(editColumn_, editRow_, editor_->text());
        } catch (const GridError& e) {
            // A rejected text is reported and the cell keeps its old text.
            msgBox(e.message);
        }
    }
}

void ReportX::cancelEditor()
{
    if (!editor_) return;
    // The editor is hidden without writing; the editingFinished that follows finds it hidden and
    // commits nothing.
    editor_->hide();
    setFocus();
}

bool ReportX::eventFilter(QObject* watched, QEvent* e)
{
    // Escape is consumed here so it never reaches the editor or the grid.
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
    // An empty reason means the save worked.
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
    // A loaded report starts at the first cell, unscrolled, selecting cells.
    grid_.setContent(*parsed.content);
    anchor_ = {1, 1};
    extent_ = Extent::Cells;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    return true;
}

void ReportX::op45_preview()
{
    // A page set-up changed in the preview is the report's, as one made in the page set-up;
    // its print button prints as the print command does.
    const auto chosen = dialogs().preview(
        grid_.page(), [this](QPagedPaintDevice& d) { renderPages(d, grid_); },
        [this](const PageSetup& page) { grid_.setPage(page); }, pdfProposal);
    // A preview closed without printing leaves the last print choice as it was.
    if (!chosen) return;
    lastPrint_ = *chosen;
    // The preview's choice is printed at once, without the print dialog.
    op91_print(false);
}

bool ReportX::op91_print(bool askUser)
{
    // Counted before the dialog so it can offer the page range and the count appears in the
    // message below.
    const int pageCount = int(layoutPages(grid_).pages.size());
    if (askUser) {
        const auto choice = dialogs().print(lastPrint_, grid_.page(), pdfProposal, pageCount);
        if (!choice) return false;
        lastPrint_ = *choice;
    }
    QPrinter printer(QPrinter::HighResolution);
    // A PDF file takes precedence over a printer name; with neither, the printer's default is
    // used.
    if (!lastPrint_.pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(lastPrint_.pdfFile);
    } else if (!lastPrint_.printer.isEmpty()) {
        printer.setPrinterName(lastPrint_.printer);
    }
    // A print server makes the copies itself (and keeps two-sided copies apart); into a
    // PDF file the copies are painted.
    const bool deviceCopies = printer.supportsMultipleCopies();
    // Copies of 0 or less become 1. On a device without copy support the count stays 1, and
    // pagesToPaint is told so.
    printer.setCopyCount(deviceCopies ? std::max(1, lastPrint_.copies) : 1);
    printer.setCollateCopies(lastPrint_.collate);
    printer.setColorMode(lastPrint_.grayscale ? QPrinter::GrayScale : QPrinter::Color);
    printer.setDuplex(duplexOf(lastPrint_.sides));
    printer.setCreator(QStringLiteral("Talvenor"));
    printer.setDocName(reportTitle(grid_));
    // Full page: positions are measured from the paper's edge, not from the printer's margins.
    printer.setFullPage(true);
    const std::vector<int> pages = pagesToPaint(pageCount, lastPrint_, deviceCopies);
    // No pages means either an empty report or a chosen range entirely outside it; the message
    // tells which.
    if (pages.empty()) {
        msgBox(pageCount == 0 ? QStringLiteral("报表中没有单元格,没有打印。")
                              : QStringLiteral("所选的页不在报表中(报表共 %1 页),没有打印。").arg(pageCount));
        return false;
    }
    // An unusable printer fails before anything is rendered; so does a render that painted no
    // page.
    bool printed = printer.isValid() && renderPages(printer, grid_, pages) > 0;
    // A PDF file's text reads as printed (the writer's own map names some ideographs by
    // their radicals).
    if (printed && !lastPrint_.pdfFile.isEmpty()) printed = mendPdfTextLayer(lastPrint_.pdfFile).isEmpty();
    if (!printed) {
        // The message names the PDF file, else the printer, else the default printer.
        const QString where = lastPrint_.pdfFile.isEmpty() ? lastPrint_.printer : lastPrint_.pdfFile;
        msgBox(failureText("打印失败:", where.isEmpty() ? QStringLiteral("默认打印机") : where,
                           QStringLiteral("打印机无法使用")));
        return false;
    }
    return true;
}

void ReportX::op92_pageSetup()
{
    // A cancelled page set-up leaves the report's page as it was.
    if (const auto page = dialogs().pageSetup(grid_.page())) grid_.setPage(*page);
}

bool ReportX::op102_exportExcel(const QString& file, const QString& sheetName, bool)
{
    const QString why = exportXlsx(grid_, file, sheetName);
    if (why.isEmpty()) return true;
    msgBox(failureText("Excel文件导出失败:", file, why));
    return false;
}

void ReportX::op30_paste(int column, int row)
{
    // With no paste target the grid's own paste runs unchecked.
    if (const std::optional<Block> target = grid_.pasteTarget(column, row)) {
        for (const Block& m : grid_.merges()) {
            // Blocks are rectangles, so both corners inside the target mean the whole merge is
            // inside. Target B2:C3 against merge C3:D4 overlaps but leaves D4 outside, so the
            // paste is refused.
            const bool whole = target->contains(m.left, m.top) && target->contains(m.right, m.bottom);
            if (m.intersects(*target) && !whole) {
                msgBox(QStringLiteral("不能粘贴:粘贴的区域%1只盖住合并单元格%2的一部分。\r请先分割这个合并单元格,或换一个位置粘贴。")
                           .arg(blockName(*target), blockName(m)));
                return;
            }
        }
    }
    grid_.op30_paste(column, row, true);
}

void ReportX::op109_editScript(int column, int row)
{
    if (!grid_.valid(column, row)) return;
    const QString where = cellName(column, row);
    const auto typed = dialogs().input(
        QStringLiteral("单元格%1的脚本(数字、单元格如B3、+ - * /、括号和SUM(B3:B9));清空则取消脚本:").arg(where),
        QStringLiteral("设置脚本"), grid_.scriptToEdit(column, row));
    // Cancel leaves the script as it was; an empty entry clears it, as the prompt says.
    if (!typed) return;
    const QString why = grid_.setScript(column, row, *typed);
    // An empty reason means the script was accepted.
    if (!why.isEmpty()) msgBox(QStringLiteral("单元格%1的脚本不能使用:\r%2").arg(where, why));
}

}  // namespace talvenor::report
