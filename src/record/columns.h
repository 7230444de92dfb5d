#pragma once
// The formula record: table 配方 with its 184 text columns in canonical order.
// This is the one definition of the columns; everything that needs a column name,
// its sheet field or its width reads it from here.
#include <array>
#include <cstddef>

namespace talvenor {

struct FormulaColumn {
    const char* name;   // column name in table 配方 (UTF-8)
    const char* field;  // sheet field of Form1 ("" when the column has no field)
    int index;          // row index of the field's control array, -1 for a single field
    int width;          // character limit of the field, 0 when it has none
};

inline constexpr std::size_t kFormulaColumnCount = 184;
extern const std::array<FormulaColumn, kFormulaColumnCount> kFormulaColumns;

inline constexpr const char* kFormulaTable = "配方";

// Position of a column by name, or -1.
int formulaColumnIndex(const char* name);

}  // namespace talvenor
