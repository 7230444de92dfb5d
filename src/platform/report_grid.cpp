/*
 * Holds a report as a row-major vector of cells addressed from (1,1), plus column widths, row
 * heights, merged blocks, frozen counts and a page set-up. Each opNN edit records itself in the
 * optional trace, checks its arguments (throwing GridError), and changes cells through cellRef,
 * which marks script values stale. It ends with changed() or structureChanged(): these mark what
 * must be rebuilt and call the change callback, except between op95_beginReport and
 * op96_endReport. Pixel offsets and the per-cell merge index are rebuilt lazily by ensureLayout,
 * and script values by scriptValue through ScriptEvaluator. Inserting and deleting lines keeps
 * merges, frozen counts and script references in step.
 */
#include "platform/report_grid.h"

#include "platform/codepage.h"
#include "platform/report_script.h"
#include "platform/vbnum.h"

#include <algorithm>

namespace talvenor::report {

namespace {
// The run-time error numbers a failing operation raises.
constexpr int kInvalidArgument = 5;
// Raised when a cell outside the grid is named.
constexpr int kOutOfRange = 9;
// The deepest nesting of references valueOf follows before it cuts the chain.
constexpr int kReferenceChainLimit = 200;
}  // namespace

// Works out the scripts' values once per change of the grid: every cell at most once, a
// cell met again while its own value is being worked out is a cycle, and all the scripts
// of one state of the grid share one budget of referenced cells, so no file can make the
// grid work without end. What a cell shows depends on the grid alone, never on the cells
// asked before it: every script is worked out at once, in the grid's order, and a chain
// of references longer than the evaluation may nest is worked out from where it was cut
// first, then again from its start.
class ScriptEvaluator {
public:
    explicit ScriptEvaluator(const ReportGrid& g) : g_(g) {}

    // Visits the cells in row-major storage order and settles each one that holds a script, so
    // every value is cached before any single one is asked for.
    void settleAll()
    {
        for (std::size_t i = 0; i < g_.cells_.size(); ++i)
            if (!g_.cells_[i].script.isEmpty()) settle(i);
    }

private:
    // Breaks a chain too deep to follow. For a chain A1→A2→…→A300, the first try from A1 cuts at
    // the 201st cell, which is pushed and settled on its own; its value is now cached. A1 is then
    // tried again and stops at that cached value.
    void settle(std::size_t i)
    {
        std::vector<std::size_t> pending{i};
        while (!pending.empty()) {
            const std::size_t j = pending.back();
            cut_.reset();
            const ReportGrid::ScriptValue v = valueOf(j);
            if (cut_ && std::find(pending.begin(), pending.end(), *cut_) == pending.end()) {
                pending.push_back(*cut_);
                continue;
            }
            // Cut again at a cell already waiting: a cycle too long to follow to its end.
            g_.scriptCache_[j] = v;
            pending.pop_back();
        }
    }

    ReportGrid::ScriptValue valueOf(std::size_t i)
    {
        auto& cached = g_.scriptCache_[i];
        // The cache is checked before the depth limit, so a cell already settled answers at any
        // depth. This is what lets settle shorten long chains.
        if (cached) return *cached;
        if (std::find(stack_.begin(), stack_.end(), i) != stack_.end())
            return {0, QString::fromUtf8(script_text::kCycle)};
        if (stack_.size() >= std::size_t(kReferenceChainLimit)) {
            if (!cut_) cut_ = i;
            return {0, QString::fromUtf8(script_text::kTooDeep)};
        }
        stack_.push_back(i);
        const ScriptResult r = evaluateScript(
            g_.cells_[i].script, g_.columns_, g_.rows_,
            [this](int c, int rr) -> ScriptResult {
                const Cell& cell = g_.cell(c, rr);
                if (cell.script.isEmpty()) return plainValue(cell.text);
                const ReportGrid::ScriptValue v =
                    valueOf(std::size_t(rr - 1) * std::size_t(g_.columns_) + std::size_t(c - 1));
                return {v.value, v.error};
            },
            g_.scriptBudget_);
        stack_.pop_back();
        const ReportGrid::ScriptValue v{r.value, r.error};
        // Values computed while cut_ is set carry a too-deep error that goes away once the cut
        // cell is settled. Caching them would keep that error.
        if (!cut_) cached = v;   // a value cut short is worked out again
        return v;
    }

    // Converts a plain cell's text with vb::Val. Text it cannot convert counts as 0 with the
    // out-of-range error.
    static ScriptResult plainValue(const QString& text)
    {
        try {
            return {vb::Val(text), QString()};
        } catch (const vb::Error&) {
            return {0, QString::fromUtf8(script_text::kOutOfRange)};
        }
    }

    const ReportGrid& g_;
    // The cells now being worked out, innermost last. Its size is the current nesting depth.
    std::vector<std::size_t> stack_;
    std::optional<std::size_t> cut_;   // where the chain being worked out met the limit
};

ReportGrid::ReportGrid() = default;

// Does nothing when no trace is attached. Every op calls it before its checks, so refused calls
// are recorded too.
void ReportGrid::record(Op op, std::initializer_list<int> args, const QString& text)
{
    if (!trace_) return;
    OpCall c{op, {}, text};
    std::size_t i = 0;
    for (int a : args) c.args[i++] = a;
    trace_->push_back(std::move(c));
}

void ReportGrid::check(bool ok, const char* what) const
{
    if (!ok) throw GridError{kInvalidArgument, QString::fromUtf8(what)};
}

void ReportGrid::checkCell(int column, int row) const
{
    if (!valid(column, row))
        throw GridError{kOutOfRange, QStringLiteral("单元格(%1,%2)不在表格内").arg(column).arg(row)};
}

// Accepts corners in either order. For example, (3,4,1,2) becomes {1,2,3,4}, after which both
// corners are checked against the grid.
Block ReportGrid::checkBlock(int left, int top, int right, int bottom) const
{
    Block b{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    checkCell(b.left, b.top);
    checkCell(b.right, b.bottom);
    return b;
}

// Performs no bounds check; callers must pass a valid cell.
const Cell& ReportGrid::cell(int column, int row) const
{
    return cells_[std::size_t(row - 1) * std::size_t(columns_) + std::size_t(column - 1)];
}

// Checks the position and marks script values stale, since the caller may change the cell through
// the returned reference.
Cell& ReportGrid::cellRef(int column, int row)
{
    checkCell(column, row);
    scriptsDirty_ = true;
    return cells_[std::size_t(row - 1) * std::size_t(columns_) + std::size_t(column - 1)];
}

void ReportGrid::changed()
{
    scriptsDirty_ = true;
    // The callback stays silent while a report is being built; op96_endReport calls it once at the
    // end.
    if (!inReport_ && changed_) changed_();
}

// A change in sizes, merges, frozen counts or page that also needs the layout rebuilt.
void ReportGrid::structureChanged()
{
    layoutDirty_ = true;
    changed();
}

void ReportGrid::resize(int columns, int rows)
{
    if (columns < 0 || rows < 0 || columns > kMaxColumns || rows > kMaxRows ||
        long(columns) * long(rows) > kMaxCells)
        throw GridError{kInvalidArgument,
                        QStringLiteral("表格不能有%1列%2行(最多%3列、%4行、%5个单元格)")
                            .arg(columns).arg(rows).arg(kMaxColumns).arg(kMaxRows).arg(kMaxCells)};
    // The same size returns without notifying and keeps the script cache.
    if (columns == columns_ && rows == rows_) return;
    std::vector<Cell> cells(std::size_t(columns) * std::size_t(rows));
    // Cells in the part common to both sizes move over. cellRef still checks against the old size
    // here, which every such cell fits.
    for (int r = 1; r <= std::min(rows, rows_); ++r)
        for (int c = 1; c <= std::min(columns, columns_); ++c)
            cells[std::size_t(r - 1) * std::size_t(columns) + std::size_t(c - 1)] = std::move(cellRef(c, r));
    cells_ = std::move(cells);
    columns_ = columns;
    rows_ = rows;
    // New columns and rows get the default extents, and existing ones keep theirs.
    widths_.resize(std::size_t(columns), kDefaultColumnWidth);
    heights_.resize(std::size_t(rows), kDefaultRowHeight);
    // Merges that no longer fit are cut back to the grid, or dropped when one cell is left.
    std::vector<Block> kept;
    // For example, a merge {2,2,4,3} resized to 3 columns becomes {2,2,3,3}. At 2 columns it
    // becomes {2,2,2,3} and stays, being two cells high. At 1 column its right edge falls below
    // its left and it is dropped.
    for (Block b : merges_) {
        b.right = std::min(b.right, columns);
        b.bottom = std::min(b.bottom, rows);
        if (b.left <= b.right && b.top <= b.bottom && (b.width() > 1 || b.height() > 1)) kept.push_back(b);
    }
    merges_ = std::move(kept);
    frozenColumns_ = std::min(frozenColumns_, columns);
    frozenRows_ = std::min(frozenRows_, rows);
    // std::max keeps the clamp range valid when the grid has no columns or rows.
    currentColumn_ = std::clamp(currentColumn_, 1, std::max(columns, 1));
    currentRow_ = std::clamp(currentRow_, 1, std::max(rows, 1));
    selection_ = {currentColumn_, currentRow_, currentColumn_, currentRow_};
    // The cache is cleared because its size must follow the cells; scriptValue refills it.
    scriptCache_.clear();
    structureChanged();
}

// ---------------------------------------------------------------------- rows and columns

namespace {
// Shifts or stretches merges for count lines inserted before line at, along one axis.
void insertLines(std::vector<Block>& merges, bool columns, int at, int count)
{
    for (Block& b : merges) {
        int& lo = columns ? b.left : b.top;
        int& hi = columns ? b.right : b.bottom;
        if (lo >= at) {
            lo += count;
            hi += count;
        } else if (hi >= at) {
            hi += count;
        }
    }
}

// Removes lines from..from+count-1 along one axis; merges shrink, and go when one cell is left.
void deleteLines(std::vector<Block>& merges, bool columns, int from, int count)
{
    const int to = from + count - 1;
    std::vector<Block> kept;
    for (Block b : merges) {
        int& lo = columns ? b.left : b.top;
        int& hi = columns ? b.right : b.bottom;
        if (lo > to) {
            lo -= count;
            hi -= count;
        } else {
            // Every removed line up to the merge's last moves its end, also those above (left
            // of) its first: a merge inside the removed lines goes.
            hi -= std::max(0, std::min(hi, to) - from + 1);
            lo = std::min(lo, from);
        }
        if (hi >= lo && (b.width() > 1 || b.height() > 1)) kept.push_back(b);
    }
    merges = std::move(kept);
}
}  // namespace

void ReportGrid::op18_insertColumn(int column, int count)
{
    record(Op::InsertColumn, {column, count});
    check(count >= 1, "插入的列数必须大于0");
    check(column >= 1 && column <= columns_ + 1, "插入列的位置不在表格内");
    const int oldColumns = columns_;
    // The grid grows first, because cellRef refuses positions beyond the current size.
    resize(columns_ + count, rows_);
    for (int r = 1; r <= rows_; ++r) {
        // Moves each row's cells right by count, from the old last column down, so no cell is
        // overwritten before it has moved.
        for (int c = oldColumns; c >= column; --c) std::swap(cellRef(c + count, r), cellRef(c, r));
        for (int c = column; c < column + count; ++c) cellRef(c, r) = Cell{};
    }
    // Moves the default widths that resize appended into the gap. For example, with 5 columns,
    // inserting 2 at 3 turns [w1..w5,d,d] into [w1,w2,d,d,w3,w4,w5].
    std::rotate(widths_.begin() + (column - 1), widths_.end() - count, widths_.end());
    insertLines(merges_, true, column, count);
    // An insertion inside the frozen columns widens the frozen part.
    if (column <= frozenColumns_) frozenColumns_ = std::min(frozenColumns_ + count, columns_);
    scriptsFollow(true, column, count);
    structureChanged();
}

void ReportGrid::op19_insertRow(int row, int count)
{
    // Mirrors op18_insertColumn along rows.
    record(Op::InsertRow, {row, count});
    check(count >= 1, "插入的行数必须大于0");
    check(row >= 1 && row <= rows_ + 1, "插入行的位置不在表格内");
    const int oldRows = rows_;
    resize(columns_, rows_ + count);
    for (int r = oldRows; r >= row; --r)
        for (int c = 1; c <= columns_; ++c) std::swap(cellRef(c, r + count), cellRef(c, r));
    for (int r = row; r < row + count; ++r)
        for (int c = 1; c <= columns_; ++c) cellRef(c, r) = Cell{};
    std::rotate(heights_.begin() + (row - 1), heights_.end() - count, heights_.end());
    insertLines(merges_, false, row, count);
    if (row <= frozenRows_) frozenRows_ = std::min(frozenRows_ + count, rows_);
    scriptsFollow(false, row, count);
    structureChanged();
}

void ReportGrid::op20_appendColumn(int count)
{
    record(Op::AppendColumn, {count});
    check(count >= 1, "追加的列数必须大于0");
    resize(columns_ + count, rows_);
}

void ReportGrid::op21_appendRow(int count)
{
    record(Op::AppendRow, {count});
    check(count >= 1, "追加的行数必须大于0");
    resize(columns_, rows_ + count);
}

void ReportGrid::op22_deleteColumns(int column, int count)
{
    record(Op::DeleteColumns, {column, count});
    check(count >= 1, "删除的列数必须大于0");
    check(column >= 1 && column <= columns_, "删除列的位置不在表格内");
    // Deleting past the end is clamped. With 6 columns, deleting 10 from column 5 removes 2.
    count = std::min(count, columns_ - column + 1);
    // The removed columns move to the end, where the smaller size cuts them off.
    for (int r = 1; r <= rows_; ++r)
        for (int c = column; c + count <= columns_; ++c) std::swap(cellRef(c, r), cellRef(c + count, r));
    std::rotate(widths_.begin() + (column - 1), widths_.begin() + (column - 1 + count), widths_.end());
    deleteLines(merges_, true, column, count);
    // The frozen part loses the deleted columns that lay inside it. For example, with 4 frozen,
    // deleting 3 columns from column 3 leaves 2.
    if (column <= frozenColumns_) frozenColumns_ = std::max(column - 1, frozenColumns_ - count);
    // References are rewritten while the old positions still exist, before resize cuts the columns
    // off.
    scriptsFollow(true, column, -count);
    resize(columns_ - count, rows_);
}

void ReportGrid::op23_deleteRows(int row, int count)
{
    // Mirrors op22_deleteColumns along rows.
    record(Op::DeleteRows, {row, count});
    check(count >= 1, "删除的行数必须大于0");
    check(row >= 1 && row <= rows_, "删除行的位置不在表格内");
    count = std::min(count, rows_ - row + 1);
    for (int r = row; r + count <= rows_; ++r)
        for (int c = 1; c <= columns_; ++c) std::swap(cellRef(c, r), cellRef(c, r + count));
    std::rotate(heights_.begin() + (row - 1), heights_.begin() + (row - 1 + count), heights_.end());
    deleteLines(merges_, false, row, count);
    if (row <= frozenRows_) frozenRows_ = std::max(row - 1, frozenRows_ - count);
    scriptsFollow(false, row, -count);
    resize(columns_, rows_ - count);
}

// ---------------------------------------------------------------------- merges

void ReportGrid::op24_merge(int left, int top, int right, int bottom)
{
    record(Op::Merge, {left, top, right, bottom});
    const Block b = checkBlock(left, top, right, bottom);
    // The new block takes the place of every merge it touches.
    std::erase_if(merges_, [&](const Block& m) { return m.intersects(b); });
    // A one-cell block adds no merge, so it only clears the merges it touches.
    if (b.width() > 1 || b.height() > 1) merges_.push_back(b);
    structureChanged();
}

void ReportGrid::op25_split(int left, int top, int right, int bottom)
{
    record(Op::Split, {left, top, right, bottom});
    const Block b = checkBlock(left, top, right, bottom);
    // Removes every merge the block touches, including merges that reach outside it.
    std::erase_if(merges_, [&](const Block& m) { return m.intersects(b); });
    structureChanged();
}

const Block* ReportGrid::mergeAt(int column, int row) const
{
    if (!valid(column, row)) return nullptr;
    ensureLayout();
    // mergeIndex_ holds, for each cell, the index of the merge covering it, or -1.
    const int i = mergeIndex_[std::size_t(row - 1) * std::size_t(columns_) + std::size_t(column - 1)];
    return i < 0 ? nullptr : &merges_[std::size_t(i)];
}

// ---------------------------------------------------------------------- clipboard

void ReportGrid::op29_copy(int left, int top, int right, int bottom)
{
    record(Op::Copy, {left, top, right, bottom});
    const Block b = checkBlock(left, top, right, bottom);
    Clip clip;
    clip.width = b.width();
    clip.height = b.height();
    // Cells are stored row-major with the clip's width as stride, the layout op30_paste reads
    // back.
    for (int r = b.top; r <= b.bottom; ++r)
        for (int c = b.left; c <= b.right; ++c) clip.cells.push_back(cell(c, r));
    // Only merges lying wholly inside are kept, shifted so the block's top-left is (1,1).
    for (const Block& m : merges_)
        if (m.left >= b.left && m.right <= b.right && m.top >= b.top && m.bottom <= b.bottom)
            clip.merges.push_back({m.left - b.left + 1, m.top - b.top + 1, m.right - b.left + 1, m.bottom - b.top + 1});
    clip_ = std::move(clip);
}

void ReportGrid::op28_cut(int left, int top, int right, int bottom)
{
    record(Op::Cut, {left, top, right, bottom});
    // The trace is suspended so the inner copy is not recorded as an op of its own.
    std::vector<OpCall>* trace = trace_;
    trace_ = nullptr;
    op29_copy(left, top, right, bottom);
    trace_ = trace;
    const Block b = checkBlock(left, top, right, bottom);
    for (int r = b.top; r <= b.bottom; ++r)
        for (int c = b.left; c <= b.right; ++c) cellRef(c, r) = Cell{};
    forgetRefusedIn(b);
    // Merges reaching outside the cut block stay, as copying left them out of the clip.
    std::erase_if(merges_, [&](const Block& m) {
        return m.left >= b.left && m.right <= b.right && m.top >= b.top && m.bottom <= b.bottom;
    });
    structureChanged();
}

void ReportGrid::op30_paste(int column, int row, bool withFormats)
{
    record(Op::Paste, {column, row, withFormats ? 1 : 0});
    // A position outside the grid throws even with nothing to paste.
    checkCell(column, row);
    if (!clip_) return;
    // pasteTarget cannot be empty here, since the clip exists and the cell is valid.
    const Block target = *pasteTarget(column, row);
    const int right = target.right, bottom = target.bottom;
    forgetRefusedIn(target);
    for (int r = row; r <= bottom; ++r)
        for (int c = column; c <= right; ++c) {
            // The stride is the clip's full width, so a target clipped at the grid's edge reads
            // the clip's left and top part. For example, a 3-wide clip pasted at the next-to-last
            // column fills 2 columns.
            const Cell& from = clip_->cells[std::size_t(r - row) * std::size_t(clip_->width) + std::size_t(c - column)];
            Cell& to = cellRef(c, r);
            if (withFormats) {
                to = from;
            } else {
                to.text = from.text;
                to.script = from.script;
            }
        }
    if (withFormats) {
        std::erase_if(merges_, [&](const Block& m) { return m.intersects(target); });
        for (const Block& m : clip_->merges) {
            const Block placed{m.left + column - 1, m.top + row - 1, m.right + column - 1, m.bottom + row - 1};
            // A clip merge that would run past the grid is dropped.
            if (placed.right <= columns_ && placed.bottom <= rows_) merges_.push_back(placed);
        }
    }
    structureChanged();
}

std::optional<Block> ReportGrid::pasteTarget(int column, int row) const
{
    if (!clip_ || !valid(column, row)) return std::nullopt;
    return Block{column, row, std::min(columns_, column + clip_->width - 1), std::min(rows_, row + clip_->height - 1)};
}

// ---------------------------------------------------------------------- cell formats

void ReportGrid::op32_fontSize(int column, int row, int size)
{
    record(Op::FontSize, {column, row, size});
    check(size >= 1 && size <= kMaxFontSize, "字号超出范围");
    cellRef(column, row).fontSize = std::int16_t(size);
    changed();
}

void ReportGrid::op33_textColour(int column, int row, unsigned colour)
{
    record(Op::TextColour, {column, row, int(colour)});
    check(colour <= kMaxColour, "颜色值超出范围");
    cellRef(column, row).colour = colour;
    changed();
}

void ReportGrid::op34_bold(int column, int row, int unused, bool bold)
{
    // The third argument is only recorded.
    record(Op::Bold, {column, row, unused, bold ? 1 : 0});
    cellRef(column, row).bold = bold;
    changed();
}

void ReportGrid::setWrap(int column, int row, bool wrap)
{
    cellRef(column, row).wrap = wrap;
    changed();
}

void ReportGrid::op39_alignment(int column, int row, int code)
{
    record(Op::Alignment, {column, row, code});
    check(code >= AlignLeft && code <= AlignRight, "对齐方式只能是0、1或2");
    cellRef(column, row).align = std::int8_t(code);
    changed();
}

void ReportGrid::op46_columnWidth(int column, int width)
{
    record(Op::ColumnWidth, {column, width});
    check(column >= 1 && column <= columns_, "列号不在表格内");
    check(width >= 0 && width <= kMaxExtent, "列宽超出范围");
    widths_[std::size_t(column - 1)] = width;
    structureChanged();
}

void ReportGrid::op47_rowHeight(int row, int height)
{
    record(Op::RowHeight, {row, height});
    check(row >= 1 && row <= rows_, "行号不在表格内");
    check(height >= 0 && height <= kMaxExtent, "行高超出范围");
    heights_[std::size_t(row - 1)] = height;
    structureChanged();
}

void ReportGrid::op61_border(int column, int row, int edge, int weight, unsigned colour)
{
    record(Op::Border, {column, row, edge, weight, int(colour)});
    check(edge >= EdgeBox && edge <= EdgeBottom, "边线代码只能是0到4");
    check(weight >= 0 && weight <= kMaxBorderWeight, "边线粗细超出范围");
    check(colour <= kMaxColour, "颜色值超出范围");
    Cell& c = cellRef(column, row);
    const BorderLine line{std::int8_t(weight), colour};
    // EdgeBox sets all four edges. Any other code picks edges[edge-1].
    if (edge == EdgeBox)
        c.edges.fill(line);
    else
        c.edges[std::size_t(edge - 1)] = line;
    changed();
}

QString heldText(const QString& text)
{
    if (text.size() <= kMaxTextLength)
        return text;
    // Longer text is cut to kMaxTextLength-1 units by leftWhole, leaving room for the one-unit
    // ellipsis.
    return leftWhole(text, kMaxTextLength - 1) + QStringLiteral("…");
}

void ReportGrid::op87_text(int column, int row, const QString& text)
{
    record(Op::CellText, {column, row}, text);
    check(text.size() <= kMaxTextLength, "单元格的文字过长");
    cellRef(column, row).text = text;
    changed();
}

// ---------------------------------------------------------------------- sizes, freezing, page

void ReportGrid::op67_setColumnCount(int count)
{
    record(Op::ColumnCount, {count});
    // Columns cut off the end are deleted ones to the scripts (a smaller size always fits).
    if (count >= 0 && count < columns_) scriptsFollow(true, count + 1, count - columns_);
    resize(count, rows_);
}

void ReportGrid::op68_setRowCount(int count)
{
    record(Op::RowCount, {count});
    if (count >= 0 && count < rows_) scriptsFollow(false, count + 1, count - rows_);
    resize(columns_, count);
}

void ReportGrid::op75_freezeColumns(int value, int count)
{
    // The first argument is only recorded.
    record(Op::FreezeColumns, {value, count});
    check(count >= 0 && count <= columns_, "冻结的列数超出表格");
    frozenColumns_ = count;
    structureChanged();
}

void ReportGrid::op76_freezeRows(int value, int count)
{
    record(Op::FreezeRows, {value, count});
    check(count >= 0 && count <= rows_, "冻结的行数超出表格");
    frozenRows_ = count;
    structureChanged();
}

void ReportGrid::op95_beginReport()
{
    record(Op::BeginReport, {});
    // Empties the grid and silences the change callback until op96_endReport.
    inReport_ = true;
    cells_.clear();
    widths_.clear();
    heights_.clear();
    merges_.clear();
    columns_ = rows_ = 0;
    frozenColumns_ = frozenRows_ = 0;
    page_ = PageSetup{};
    currentColumn_ = currentRow_ = 1;
    selection_ = {1, 1, 1, 1};
    scriptCache_.clear();
    refused_.reset();
    layoutDirty_ = scriptsDirty_ = true;
}

void ReportGrid::op96_endReport()
{
    record(Op::EndReport, {});
    inReport_ = false;
    layoutDirty_ = true;
    // The layout is rebuilt once for the finished report before the single notification.
    ensureLayout();
    changed();
}

void ReportGrid::op114_newReport(int columns, int rows)
{
    record(Op::NewReport, {columns, rows});
    const bool wasInReport = inReport_;
    std::vector<OpCall>* trace = trace_;
    // The trace is suspended so only NewReport is recorded, not the beginReport it calls.
    trace_ = nullptr;
    op95_beginReport();
    try {
        resize(columns, rows);
    } catch (...) {
        inReport_ = wasInReport;
        trace_ = trace;
        throw;
    }
    inReport_ = wasInReport;
    trace_ = trace;
    structureChanged();
}

void ReportGrid::op146_setPortrait(bool portrait)
{
    record(Op::Portrait, {portrait ? 1 : 0});
    page_.portrait = portrait;
    structureChanged();
}

void ReportGrid::setMargin(Op op, int index, int v)
{
    // Records the op it is given, with the value alone.
    record(op, {v});
    check(v >= 0 && v <= kMaxMargin, "页边距超出范围");
    page_.margins[std::size_t(index)] = v;
    structureChanged();
}

void ReportGrid::op154_setFitToWidth(bool fit)
{
    record(Op::FitToWidth, {fit ? 1 : 0});
    page_.fitToWidth = fit;
    structureChanged();
}

void ReportGrid::setPage(const PageSetup& page)
{
    // Takes the page as given, with no checks and no trace entry.
    page_ = page;
    structureChanged();
}

// ---------------------------------------------------------------------- the user's place

void ReportGrid::setCurrentCell(int column, int row)
{
    // An invalid cell is ignored. The callback is called directly, even inside a report, and
    // nothing is marked stale.
    if (!valid(column, row)) return;
    currentColumn_ = column;
    currentRow_ = row;
    selection_ = {column, row, column, row};
    if (changed_) changed_();
}

void ReportGrid::setSelection(const Block& b)
{
    if (!valid(b.left, b.top) || !valid(b.right, b.bottom)) return;
    selection_ = {std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
                  std::max(b.top, b.bottom)};
    if (changed_) changed_();
}

// ---------------------------------------------------------------------- layout

void ReportGrid::ensureLayout() const
{
    if (!layoutDirty_) return;
    // colLeft_[c] is column c's left edge and colLeft_[columns+1] the total width; index 0 is an
    // unused 0. For example, widths [50,30] give [0,0,50,80].
    colLeft_.assign(std::size_t(columns_) + 2, 0);
    for (int c = 1; c <= columns_; ++c) colLeft_[std::size_t(c) + 1] = colLeft_[std::size_t(c)] + widths_[std::size_t(c - 1)];
    rowTop_.assign(std::size_t(rows_) + 2, 0);
    for (int r = 1; r <= rows_; ++r) rowTop_[std::size_t(r) + 1] = rowTop_[std::size_t(r)] + heights_[std::size_t(r - 1)];
    mergeIndex_.assign(cells_.size(), -1);
    for (std::size_t i = 0; i < merges_.size(); ++i) {
        const Block& m = merges_[i];
        for (int r = m.top; r <= m.bottom; ++r)
            for (int c = m.left; c <= m.right; ++c)
                mergeIndex_[std::size_t(r - 1) * std::size_t(columns_) + std::size_t(c - 1)] = int(i);
    }
    layoutDirty_ = false;
}

int ReportGrid::columnLeft(int column) const
{
    ensureLayout();
    // Columns outside 1..columns+1 are clamped, so column 0 gives 0 and anything past the end
    // gives the total width.
    return colLeft_[std::size_t(std::clamp(column, 1, columns_ + 1))];
}

int ReportGrid::rowTop(int row) const
{
    ensureLayout();
    return rowTop_[std::size_t(std::clamp(row, 1, rows_ + 1))];
}

int ReportGrid::columnAt(int x) const
{
    ensureLayout();
    if (columns_ == 0 || x < 0) return 0;
    // Finds the first left edge past x. With widths [50,30], x 60 gives column 2, x 0 gives column
    // 1, and x 80 gives 3, which is past the grid and returns 0. Zero-width columns are skipped
    // over.
    auto it = std::upper_bound(colLeft_.begin() + 1, colLeft_.end(), x);
    const int c = int(it - colLeft_.begin()) - 1;
    return c > columns_ ? 0 : c;
}

int ReportGrid::rowAt(int y) const
{
    ensureLayout();
    if (rows_ == 0 || y < 0) return 0;
    auto it = std::upper_bound(rowTop_.begin() + 1, rowTop_.end(), y);
    const int r = int(it - rowTop_.begin()) - 1;
    return r > rows_ ? 0 : r;
}

// ---------------------------------------------------------------------- scripts

std::optional<ReportGrid::ScriptValue> ReportGrid::scriptValue(int column, int row) const
{
    if (!valid(column, row) || cell(column, row).script.isEmpty()) return std::nullopt;
    // Any edit, or a cache that no longer matches the cell count, makes it re-evaluate every
    // script with a fresh budget.
    if (scriptsDirty_ || scriptCache_.size() != cells_.size()) {
        scriptCache_.assign(cells_.size(), std::nullopt);
        scriptBudget_ = kScriptWorkBudget;
        scriptsDirty_ = false;
        ScriptEvaluator(*this).settleAll();
    }
    return scriptCache_[std::size_t(row - 1) * std::size_t(columns_) + std::size_t(column - 1)];
}

QString ReportGrid::displayText(int column, int row) const
{
    const Cell& c = cell(column, row);
    if (c.script.isEmpty()) return c.text;
    const auto v = scriptValue(column, row);
    // A script naming a deleted cell shows its own marker; any other error shows "#错误".
    if (namesDeletedCell(*v)) return QString::fromUtf8(kDeletedReferenceText);
    if (!v->error.isEmpty()) return QStringLiteral("#错误");
    return vb::Str(v->value);
}

bool ReportGrid::namesDeletedCell(const ScriptValue& v)
{
    return v.error == QString::fromUtf8(script_text::kDeletedReference);
}

QString ReportGrid::scriptToEdit(int column, int row) const
{
    // A script that setScript refused is shown for editing in place of the script the cell still
    // holds.
    if (refused_ && refused_->column == column && refused_->row == row) return refused_->script;
    return valid(column, row) ? cell(column, row).script : QString();
}

void ReportGrid::forgetRefusedIn(const Block& b)
{
    if (refused_ && b.contains(refused_->column, refused_->row)) refused_.reset();
}

void ReportGrid::scriptsFollow(bool columns, int at, int count)
{
    // Rewrites the references in every script the grid keeps: in the cells, on the clipboard and
    // in the refused script. The refused script's own place moves too, and it is dropped when its
    // line is deleted.
    const LineChange change{columns, at, count};
    for (Cell& c : cells_)
        if (!c.script.isEmpty()) c.script = scriptAfter(c.script, change);
    if (clip_)
        for (Cell& c : clip_->cells)
            if (!c.script.isEmpty()) c.script = scriptAfter(c.script, change);
    if (refused_) {
        const std::optional<int> line = lineAfter(columns ? refused_->column : refused_->row, change);
        if (!line) {
            refused_.reset();
        } else {
            (columns ? refused_->column : refused_->row) = *line;
            refused_->script = scriptAfter(refused_->script, change);
        }
    }
    scriptsDirty_ = true;
}

QString ReportGrid::setScript(int column, int row, const QString& script)
{
    checkCell(column, row);
    const QString trimmed = script.trimmed();
    Cell& c = cellRef(column, row);
    const QString old = c.script;
    // The script the cell holds, given back unchanged, stays as it is, working or not (a
    // reference to a deleted cell, a cell it names holding a text now): nothing was refused.
    if (!trimmed.isEmpty() && trimmed == old) {
        if (refused_ && refused_->column == column && refused_->row == row) refused_.reset();
        return QString();
    }
    c.script = trimmed;
    scriptsDirty_ = true;
    if (!trimmed.isEmpty()) {
        // A script the grid holds may have grown past the length a script is typed at, as
        // its references followed their cells; given back unchanged it stays.
        const QString syntax = trimmed.size() > kMaxScriptLength && trimmed != old
                                   ? QString::fromUtf8(script_text::kTooLong)
                                   : scriptSyntaxError(trimmed);
        // With valid syntax, the new script is evaluated at once. scriptValue re-runs everything
        // because the cell was just marked stale.
        const QString reason = syntax.isEmpty() ? scriptValue(column, row)->error : syntax;
        if (!reason.isEmpty()) {
            // On refusal the old script returns and the cache is marked stale again, as it now
            // holds values computed with the refused script. The typed script is kept for
            // scriptToEdit.
            c.script = old;
            scriptsDirty_ = true;
            refused_ = Refused{column, row, trimmed};
            return reason;
        }
    }
    if (refused_ && refused_->column == column && refused_->row == row) refused_.reset();
    changed();
    return QString();
}

// ---------------------------------------------------------------------- whole content

ReportGrid::Content ReportGrid::content() const
{
    // Returns a copy of every part that a file stores.
    return {columns_, rows_, widths_, heights_, cells_, merges_, frozenColumns_, frozenRows_, page_};
}

void ReportGrid::setContent(Content c)
{
    // Takes c as it stands, with no checks of its own; readContent is where file content is
    // checked. The current cell, selection, cache and refused script are reset.
    columns_ = c.columns;
    rows_ = c.rows;
    widths_ = std::move(c.widths);
    heights_ = std::move(c.heights);
    cells_ = std::move(c.cells);
    merges_ = std::move(c.merges);
    frozenColumns_ = c.frozenColumns;
    frozenRows_ = c.frozenRows;
    page_ = c.page;
    currentColumn_ = currentRow_ = 1;
    selection_ = {1, 1, 1, 1};
    scriptCache_.clear();
    refused_.reset();
    structureChanged();
}

}  // namespace talvenor::report
