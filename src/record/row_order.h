#pragma once
// Re-ordering the ten raw-material rows of the sheet (the items of 计算 > 重置). An order
// is four stable passes; each pass gives every row a key and moves the rows so that the
// keys fall from row 0 to row 9, rows with equal keys keeping their order. The last pass
// gives the main order, each earlier one breaks the ties of the next. A row moves whole:
// its tick and its thirteen stored texts; nothing else on the sheet changes.
#include "record/sheet_value.h"

#include <QString>

#include <array>

namespace talvenor {

enum class RowKey {
    Name,      // first character of mingcheng: two-byte GBK names first, in GBK order
    Origin,    // the same on chandi
    Amount,    // the number in shuliang
    Contents,  // N, then P2O5, K2O and organic matter, to hundredths
};

using RowKeys = std::array<double, kSheetRows>;
using RowOrder = std::array<int, kSheetRows>;   // entry i: the old row that becomes row i

// An item of the menu: its caption and the keys of its four passes, in the order they run.
struct RowOrderItem {
    const char* caption;
    std::array<RowKey, 4> passes;
};
inline constexpr int kRowOrderCount = 4;
extern const std::array<RowOrderItem, kRowOrderCount> kRowOrderItems;   // in menu order

// The question before an item runs: "确实要_" + the caption without its access key
// (its last four characters, "(&Y)") + "_重置吗?".
QString rowOrderQuestion(const QString& caption);

// The key of every row for a pass. Throws vb::Error(6) for a number beyond the double
// range in a field the key reads.
RowKeys rowKeys(const SheetValue& sheet, RowKey key);

// The stable order of falling keys: entry i is the not yet placed row with the largest
// key, the lowest row winning a tie.
RowOrder fallingKeyOrder(const RowKeys& keys);

// The sheet with its rows moved into `order`; the totals row and every other field stay.
SheetValue withRowsInOrder(SheetValue sheet, const RowOrder& order);

}  // namespace talvenor
