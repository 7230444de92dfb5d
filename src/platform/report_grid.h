#pragma once
// The report grid: a sheet of cells that the reports fill through numbered operations and
// that the report window shows, prints, edits, saves and exports. This is the model; the
// painter, the file format, the spreadsheet export and the widget are beside it.
//
// Cells are (column, row), both counted from 1. Colours are &HBBGGRR numbers (red in the
// low byte). Column widths and row heights are pixels at 96 dpi; page margins are tenths
// of a millimetre; font sizes are points.
#include "platform/report_page.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace talvenor::report {

// The grid's numbered operations. Every one the reports and the report window use has a
// typed call below named after its number (op87_text is operation 87, the cell text).
enum class Op : int {
    InsertColumn = 18,
    InsertRow = 19,
    AppendColumn = 20,
    AppendRow = 21,
    DeleteColumns = 22,
    DeleteRows = 23,
    Merge = 24,
    Split = 25,
    SaveFile = 26,
    OpenFile = 27,
    Cut = 28,
    Copy = 29,
    Paste = 30,
    FontSize = 32,
    TextColour = 33,
    Bold = 34,
    Alignment = 39,
    PrintPreview = 45,
    ColumnWidth = 46,
    RowHeight = 47,
    Border = 61,
    ColumnCount = 67,
    RowCount = 68,
    FrozenColumnsValue = 69,
    FrozenRowsValue = 70,
    FreezeColumns = 75,
    FreezeRows = 76,
    CellText = 87,
    Print = 91,
    PageSetup = 92,
    BeginReport = 95,
    EndReport = 96,
    ExportExcel = 102,
    EditScript = 109,
    NewReport = 114,
    Selection = 116,
    CurrentCell = 117,
    Portrait = 146,
    MarginLeft = 148,
    MarginTop = 149,
    MarginRight = 150,
    MarginBottom = 151,
    FitToWidth = 154,
};

// Edge codes of operation 61: 0 draws the whole box, 1 to 4 one side.
enum Edge : int { EdgeBox = 0, EdgeLeft = 1, EdgeTop = 2, EdgeRight = 3, EdgeBottom = 4 };
enum Align : std::int8_t { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };
// The text colours the reports write.
inline constexpr unsigned kRed = 0x0000FF;
inline constexpr unsigned kBlue = 0xFF0000;

inline constexpr int kMaxColumns = 256;
inline constexpr int kMaxRows = 10000;
inline constexpr int kMaxCells = 500000;      // columns x rows
inline constexpr int kMaxExtent = 2000;       // a column's width or a row's height
inline constexpr int kMaxFontSize = 200;
inline constexpr int kMaxBorderWeight = 3;
inline constexpr int kMaxTextLength = 32767;
// A text as a cell takes it: one longer than a cell holds keeps its start, ending in "…",
// so that the cell shows what it can and says there is more, instead of refusing it.
QString heldText(const QString& text);
inline constexpr int kMaxScriptLength = 1024;      // a script as it is typed
// The longest script the grid holds: a typed one whose references were written anew as
// lines were inserted and deleted. A reference grows at most from two characters (A1) to
// seven (IV10000), so a typed script can never outgrow this one.
inline constexpr int kMaxHeldScriptLength = 4 * kMaxScriptLength;
inline constexpr int kMaxMargin = 1000;       // 100 mm
inline constexpr unsigned kMaxColour = 0xFFFFFF;

inline constexpr int kDefaultColumnWidth = 72;
inline constexpr int kDefaultRowHeight = 24;
inline constexpr int kDefaultFontSize = 9;    // 宋体 12 pixels high
inline constexpr const char* kDefaultFontFamily = "宋体";

struct BorderLine {
    std::int8_t weight = 0;    // 0 none
    unsigned colour = 0;
    bool operator==(const BorderLine&) const = default;
};

struct Cell {
    QString text;
    QString script;            // a cell script; when set, the cell shows its value
    std::int16_t fontSize = kDefaultFontSize;
    bool bold = false;
    std::int8_t align = AlignLeft;
    unsigned colour = 0;
    std::array<BorderLine, 4> edges{};   // left, top, right, bottom
    // A text wider than its cell breaks into lines, grows into the empty rows below it and
    // then takes a smaller font, so that all of it is shown.
    bool wrap = false;
    bool operator==(const Cell&) const = default;
};

// A block of cells, inclusive on every side.
struct Block {
    int left = 1, top = 1, right = 1, bottom = 1;
    bool contains(int c, int r) const { return c >= left && c <= right && r >= top && r <= bottom; }
    bool intersects(const Block& o) const
    {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool operator==(const Block&) const = default;
};

// One recorded call (for tests and the benchmark): the operation, its whole-number
// arguments and its text.
struct OpCall {
    Op op;
    std::array<int, 5> args{};
    QString text;
};

// Raised by an operation given arguments it cannot carry out (a cell outside the grid,
// a size past the limits); number is the run-time error number the caller sees.
struct GridError {
    int number;
    QString message;
};

class ReportGrid {
public:
    ReportGrid();

    // ------------------------------------------------------------------ numbered operations
    void op18_insertColumn(int column, int count = 1);
    void op19_insertRow(int row, int count = 1);
    void op20_appendColumn(int count = 1);
    void op21_appendRow(int count = 1);
    void op22_deleteColumns(int column, int count);
    void op23_deleteRows(int row, int count);
    void op24_merge(int left, int top, int right, int bottom);
    void op25_split(int left, int top, int right, int bottom);
    void op28_cut(int left, int top, int right, int bottom);
    void op29_copy(int left, int top, int right, int bottom);
    void op30_paste(int column, int row, bool withFormats = true);
    void op32_fontSize(int column, int row, int size);
    void op33_textColour(int column, int row, unsigned colour);
    void op34_bold(int column, int row, int unused, bool bold);
    void op39_alignment(int column, int row, int code);
    void op46_columnWidth(int column, int width);
    void op47_rowHeight(int row, int height);
    void op61_border(int column, int row, int edge, int weight, unsigned colour);
    void op67_setColumnCount(int count);
    int op67_columnCount() const { return columns_; }
    void op68_setRowCount(int count);
    int op68_rowCount() const { return rows_; }
    int op69_frozenColumnsValue() const { return frozenColumns_; }
    int op70_frozenRowsValue() const { return frozenRows_; }
    // Freezes count columns (rows); (0, 0) freezes none. The value read from 69 (70) is
    // the count in force and only tells whether anything was frozen before.
    void op75_freezeColumns(int value, int count);
    void op76_freezeRows(int value, int count);
    void op87_text(int column, int row, const QString& text);
    // Marks a cell (a merged cell by its first cell) to show a long text whole (Cell::wrap).
    void setWrap(int column, int row, bool wrap);
    // Begins a report: the grid is emptied (no cells, default page) and holds its change
    // notices until the report ends.
    void op95_beginReport();
    // Ends a report: the layout is worked out anew and the grid's viewers repaint.
    void op96_endReport();
    // A new empty report of columns x rows cells.
    void op114_newReport(int columns, int rows);
    Block op116_selection() const { return selection_; }
    std::pair<int, int> op117_currentCell() const { return {currentColumn_, currentRow_}; }
    void op146_setPortrait(bool portrait);
    void op148_setMarginLeft(int v) { setMargin(Op::MarginLeft, 0, v); }
    void op149_setMarginTop(int v) { setMargin(Op::MarginTop, 1, v); }
    void op150_setMarginRight(int v) { setMargin(Op::MarginRight, 2, v); }
    void op151_setMarginBottom(int v) { setMargin(Op::MarginBottom, 3, v); }
    void op154_setFitToWidth(bool fit);

    // ------------------------------------------------------------------ reading
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    bool valid(int column, int row) const { return column >= 1 && column <= columns_ && row >= 1 && row <= rows_; }
    const Cell& cell(int column, int row) const;
    int columnWidth(int column) const { return widths_[std::size_t(column - 1)]; }
    int rowHeight(int row) const { return heights_[std::size_t(row - 1)]; }
    const std::vector<Block>& merges() const { return merges_; }
    // The merged block that covers the cell, if any.
    const Block* mergeAt(int column, int row) const;
    int frozenColumns() const { return frozenColumns_; }
    int frozenRows() const { return frozenRows_; }
    const PageSetup& page() const { return page_; }
    void setPage(const PageSetup& page);

    // Positions in pixels: the left edge of a column and the top of a row (column or row
    // count + 1 gives the total width or height); the column or row at a position.
    int columnLeft(int column) const;
    int rowTop(int row) const;
    int totalWidth() const { return columnLeft(columns_ + 1); }
    int totalHeight() const { return rowTop(rows_ + 1); }
    int columnAt(int x) const;
    int rowAt(int y) const;

    // What a cell shows: its text, or the value of its script.
    QString displayText(int column, int row) const;
    // The value of a cell's script, or its error message; nothing when it has none.
    struct ScriptValue {
        double value = 0;
        QString error;   // empty when the script worked
    };
    std::optional<ScriptValue> scriptValue(int column, int row) const;
    // Sets a cell's script (empty clears it) after checking it in place: a script that
    // does not parse, or whose value cannot be worked out (division by zero, a cell that
    // refers to itself, a value out of range), is refused with the reason, and the cell
    // keeps its old script. A script the grid holds may fail later, when a cell it names
    // changes, and then shows #错误 (or #REF!) until it is mended.
    QString setScript(int column, int row, const QString& script);
    // What 编辑脚本 offers for a cell: the script last refused there, so that it can be
    // mended, or else the cell's script.
    QString scriptToEdit(int column, int row) const;
    // True when the value's error is a reference to a deleted cell.
    static bool namesDeletedCell(const ScriptValue& v);

    // ------------------------------------------------------------------ the user's place
    void setCurrentCell(int column, int row);
    void setSelection(const Block& b);
    bool hasClipboard() const { return clip_.has_value(); }
    // The cells a paste at the cell fills (the clipboard's size, cut at the grid's edges);
    // nothing without a clipboard or outside the grid.
    std::optional<Block> pasteTarget(int column, int row) const;

    // ------------------------------------------------------------------ notices
    // Called after every change outside a report run, and at the end of a run.
    void setChangeListener(std::function<void()> f) { changed_ = std::move(f); }
    // Every typed call is recorded here while a trace is set.
    void setTrace(std::vector<OpCall>* trace) { trace_ = trace; }

    // Whole-grid replacement (file loading): sizes, cells, merges, frozen counts and page
    // set-up as they are; the caller has checked them.
    struct Content {
        int columns = 0, rows = 0;
        std::vector<int> widths, heights;
        std::vector<Cell> cells;   // row by row
        std::vector<Block> merges;
        int frozenColumns = 0, frozenRows = 0;
        PageSetup page;
    };
    Content content() const;
    void setContent(Content c);

    Cell& cellRef(int column, int row);   // for loaders and tests

private:
    void record(Op op, std::initializer_list<int> args, const QString& text = QString());
    void check(bool ok, const char* what) const;
    void checkCell(int column, int row) const;
    Block checkBlock(int left, int top, int right, int bottom) const;
    void resize(int columns, int rows);
    void setMargin(Op op, int index, int v);
    void changed();
    void structureChanged();
    void ensureLayout() const;
    // Every script, the refused one and the clipboard's scripts name the same cells after
    // a change of the grid's lines.
    void scriptsFollow(bool columns, int at, int count);
    // A cell given another script by a cut or a paste no longer offers the refused one.
    void forgetRefusedIn(const Block& b);

    int columns_ = 0, rows_ = 0;
    std::vector<Cell> cells_;
    std::vector<int> widths_, heights_;
    std::vector<Block> merges_;
    int frozenColumns_ = 0, frozenRows_ = 0;
    PageSetup page_;
    int currentColumn_ = 1, currentRow_ = 1;
    Block selection_{1, 1, 1, 1};

    struct Clip {
        int width = 0, height = 0;
        std::vector<Cell> cells;
        std::vector<Block> merges;   // relative to the block's first cell (1, 1)
    };
    std::optional<Clip> clip_;

    // The script last refused, and the cell it was meant for.
    struct Refused {
        int column = 0, row = 0;
        QString script;
    };
    std::optional<Refused> refused_;

    bool inReport_ = false;
    std::function<void()> changed_;
    std::vector<OpCall>* trace_ = nullptr;

    // Worked out on demand after a change.
    mutable bool layoutDirty_ = true;
    mutable std::vector<int> colLeft_, rowTop_;
    mutable std::vector<int> mergeIndex_;   // per cell: index into merges_, or -1
    mutable bool scriptsDirty_ = true;
    mutable std::vector<std::optional<ScriptValue>> scriptCache_;
    mutable long scriptBudget_ = 0;
    friend class ScriptEvaluator;
};

}  // namespace talvenor::report
