#pragma once
// The formula record: table 配方 with its 184 text columns in canonical order.
// This is the one definition of the columns; everything that needs a column name or
// its sheet field reads it from here (a field's width is the sheet layout's).
#include <array>
#include <cstddef>

namespace talvenor {

struct FormulaColumn {
    const char* name;   // column name in table 配方 (UTF-8)
    const char* field;  // sheet field of Form1 ("" when the column has no field)
    int index;          // row index of the field's control array, -1 for a single field
};

inline constexpr std::size_t kFormulaColumnCount = 184;
extern const std::array<FormulaColumn, kFormulaColumnCount> kFormulaColumns;

inline constexpr const char* kFormulaTable = "配方";

}  // namespace talvenor
