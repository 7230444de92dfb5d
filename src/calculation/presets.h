#pragma once
// Filling the target side of the sheet: a formula preset of the settings gives the
// product name and the four standard contents; the standard contents plus a fixed margin
// give the design contents.
#include "record/sheet_value.h"

#include <QString>

#include <array>

namespace talvenor::calc {

using NutrientTexts = std::array<QString, kNutrientCount>;   // N, P2O5, K2O, organic matter

// A preset as it will be written: its name and the four standard contents.
struct PresetChoice {
    QString name;
    NutrientTexts contents;
};

// Reads preset `name` with its formula "N-P2O5-K2O-organic[-…]": the first four parts,
// each a number with blanks around it allowed, as their absolute values in the shortest
// plain form ("15", "0.5", "12.5"). Throws vb::Error: 13 for a part that is empty or no
// number (also when there are fewer than four), 6 for a number beyond range.
PresetChoice readPreset(const QString& name, const QString& formula);

// "确实将  ' NPK  15-15-15-3  '" and, on a second line, what will be filled in.
QString presetQuestion(const PresetChoice& preset);

// The sheet with the preset's name as its product name and its contents as the standard
// contents.
SheetValue withPreset(SheetValue sheet, const PresetChoice& preset);

// Margins added to the standard contents for the design contents (percentage points).
inline constexpr std::array<double, kNutrientCount> kDesignMargins{0.1, 0.1, 0.1, 0.2};

// The design contents the standard contents call for: a standard content above 0 plus its
// margin, rounded to one decimal (halves to even) in plain form ("15.1", "15"); "0.0" for a
// standard content of 0 or less. A standard content that cannot be read (a number beyond
// range) leaves that design content as the sheet has it.
NutrientTexts automaticDesignContents(const SheetValue& sheet);

// "确实自动输入下面的设计养分含量吗？", a blank line, "配合式：" N-P2O5-K2O and
// "  有机质：" organic matter.
QString automaticDesignQuestion(const NutrientTexts& design);

}  // namespace talvenor::calc
