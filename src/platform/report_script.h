#pragma once
// Cell scripts of the report grid: a small arithmetic language of our own, never a
// general script engine, since report files come from anywhere.
//
//   script  := ["="] expr
//   expr    := term { ("+" | "-") term }
//   term    := factor { ("*" | "/") factor }
//   factor  := ("+" | "-") factor | number | cell | "SUM" "(" item { "," item } ")" | "(" expr ")"
//   item    := cell ":" cell | expr
//   cell    := column letters and row number, as B3 (A is column 1); case does not matter
//
// A cell that has a script counts with its script's value; any other cell with the
// leading number of its text (0 when it has none).
#include <QString>

#include <functional>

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

// The reasons a script is refused; shared with the grid's cycle and depth checks.
namespace script_text {
inline const char* const kDivisionByZero = "脚本中有除以零的运算";
inline const char* const kCycle = "脚本引用了它自己所在的单元格(循环引用)";
inline const char* const kTooDeep = "脚本引用的层次过多";
inline const char* const kTooMuchWork = "脚本要计算的单元格过多";
inline const char* const kOutOfRange = "脚本的值超出了数值范围";
}  // namespace script_text

}  // namespace talvenor::report
