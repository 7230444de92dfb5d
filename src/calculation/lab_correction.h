#pragma once
// The lab-result correction panel's rules: from the product's lab results and the actual
// input contents the real loss (or gain) of each nutrient in production, and from the
// standard contents plus a safety margin the proposed design contents.
#include "record/sheet_value.h"

#include <QString>

namespace talvenor::calc {

// Opening the panel: its actual-input and lab rows take the sheet's actual contents and
// lab results as they stand; its other rows keep what they hold.
SheetValue withLabPanelFilled(SheetValue sheet);

enum class LabCorrection {
    Done,        // loss rates and design contents written
    NoStandard,  // the panel's standard N + P2O5 + K2O is 0: loss rates only
};

// "计算": writes into `sheet` the panel's loss rates (row 6), then, unless the standard
// contents are missing, its design contents (row 5). A lab value of 0 (or none) is no
// result: that nutrient's loss rate is "0", never -100 %. Results are rounded to one
// decimal (halves to even) in plain form ("-3.3", "4").
// Throws vb::Error (11 a division by zero, 6 an overflow) with the fields written before
// the failing one left in `sheet`.
LabCorrection computeLabCorrection(SheetValue& sheet);

// "使用含量": the sheet's design contents take the panel's proposals as they stand.
SheetValue withProposedDesign(SheetValue sheet);
// "使用升损": the sheet's design loss rates take the panel's loss rates read as numbers
// (an empty field gives "0").
SheetValue withProposedLossRates(SheetValue sheet);

}  // namespace talvenor::calc
