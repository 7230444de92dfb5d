#pragma once
// Cell scripts of the report grid: a small arithmetic language of our own, never a
// general script engine, since report files come from anywhere.
//
//   script  := ["="] expr
//   expr    := term { ("+" | "-") term }
//   term    := factor { ("*" | "/") factor }
//   factor  := ("+" | "-") factor | number | cell | "#REF!" | "SUM" "(" item { "," item } ")" | "(" expr ")"
//   item    := cell ":" cell | expr
//   cell    := column letters and row number, as B3 (A is column 1); case does not matter
//
// A cell that has a script counts with its script's value; any other cell with the
// leading number of its text (0 when it has none). "#REF!" stands where a referenced cell
// was deleted: the script's value is then the error kDeletedReference.
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace talvenor::report {

struct ScriptResult {
    double value = 0;
    QString error;   // why the value cannot be worked out; empty when it can
    bool ok() const { return error.isEmpty(); }
};

// The value of a referenced cell; the evaluator has checked that it lies in the grid.
using CellValueFn = std::function<ScriptResult(int column, int row)>;

inline constexpr int kMaxScriptNesting = 40;        // parentheses and SUMs inside each other
inline constexpr long kScriptWorkBudget = 2000000;  // cells a whole evaluation may visit

// Works out a script's value. columns and rows bound the references; budget, counted
// down per referenced cell, stops a script that would visit too many cells.
ScriptResult evaluateScript(const QString& script, int columns, int rows, const CellValueFn& cellValue,
                            long& budget);
// Checks the form of a script only (empty result: it parses).
QString scriptSyntaxError(const QString& script);
// A column's letters: 1 is "A", 27 is "AA".
QString columnLetters(int column);
// A cell's name in a script: "B3" for column 2, row 3.
QString cellName(int column, int row);

// What a script stands for in a reference that names a deleted cell.
inline constexpr const char* kDeletedReferenceText = "#REF!";

// A reference as a script writes it: where it stands, the cell it names and, for a range
// (B3:B9 inside SUM), the cell of its other corner.
struct ScriptReference {
    qsizetype start = 0, end = 0;   // its characters, [start, end)
    int column = 0, row = 0;
    std::optional<std::pair<int, int>> to;
};
// The references of a script in the order written; nothing when it does not parse.
std::optional<std::vector<ScriptReference>> scriptReferences(const QString& script);

// Lines inserted into the grid or deleted from it: count rows (or columns) inserted before
// line `at`, or, when count is negative, -count of them deleted from line `at` on.
struct LineChange {
    bool columns = false;
    int at = 1;
    int count = 0;
};
// Where a line goes through the change: its new number, or nothing when it is deleted.
std::optional<int> lineAfter(int line, const LineChange& change);
// A script written anew for a change of the grid's lines, so that its references name the
// same cells as before, as a spreadsheet's formulas follow their cells: a reference past
// the change moves with it; a range that the change cuts through or that gains lines
// inside shrinks or grows; a reference to a deleted cell, and a range deleted whole,
// become #REF!. References the change leaves in place keep their text; a script that
// does not parse is kept as it is.
QString scriptAfter(const QString& script, const LineChange& change);

// The script as a spreadsheet formula ("=SUM(B3:B9)*2"): the same arithmetic, written in
// capitals without blanks. Nothing for a script that does not parse or holds characters a
// spreadsheet would read otherwise.
std::optional<QString> spreadsheetFormula(const QString& script);

// The reasons a script is refused; shared with the grid's cycle and depth checks.
namespace script_text {
inline const char* const kTooLong = "脚本过长";
inline const char* const kDivisionByZero = "脚本中有除以零的运算";
inline const char* const kCycle = "脚本引用了它自己所在的单元格(循环引用)";
inline const char* const kTooDeep = "脚本引用的层次过多";
inline const char* const kTooMuchWork = "脚本要计算的单元格过多";
inline const char* const kOutOfRange = "脚本的值超出了数值范围";
inline const char* const kDeletedReference = "脚本引用的单元格已被删除";
}  // namespace script_text

}  // namespace talvenor::report
