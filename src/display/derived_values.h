#pragma once
// The sheet values nobody types: lab total, standard/design/input totals, theoretical
// product contents, the design average loss rate and the grade label, and the raw-material
// cost after loss. Each is computed from the sheet's texts as they stand and returned as
// the text its field is to show.
#include "record/sheet_value.h"

#include <QString>

#include <optional>

namespace talvenor {

// The texts of the sheet the derived values are computed from, by field name.
struct DerivedInputs {
    QString biaon, biaop2o5, biaok2o, biaoyoujizhi;  // standard contents
    QString shejin, shejip2o5, shejik2o;              // design contents
    // design loss rates in percent, positive a rise, negative a loss
    QString shejishengsunlvn, shejishengsunlvp2o5, shejishengsunlvk2o, shejishengsunlvyoujizhi;
    QString shin, ship2o5, shik2o, shiyoujizhi;  // actual input contents
    // the totals row: total amount and the mass of each nutrient in the whole mix
    QString shuliang10, n10, p2o510, k2o10, youjizhi10;
    QString huayan0, huayan1, huayan2;  // lab results N, P2O5, K2O
    // The derived fields that later steps read as they stand: the K2O remainder reads the
    // product contents and total, the average loss rate the input and product totals.
    // A step that cannot be computed leaves its field's text for them to read.
    QString shizong, chengpinn, chengpinp2o5, chengpinzong;

    bool operator==(const DerivedInputs&) const = default;
};

// The texts the derived fields are to hold after one pass. Each is nullopt where its step
// cannot be computed (a number beyond range, an overflow): the step is skipped and the
// field keeps its text; the other steps are computed as usual.
struct DerivedValues {
    std::optional<QString> huayan4;  // lab total, empty when it shows as zero
    std::optional<QString> biaozong, shejizong, shizong;
    std::optional<QString> chengpinn, chengpinp2o5, chengpinzong, chengpink2o, chengpinyoujizhi;
    // Design average loss rate; also nullopt when a loss factor or the input total is
    // zero.
    std::optional<QString> shejishengsunlvpinjun;
    std::optional<QString> gradeLabel;  // `Label7`, e.g. "15-15-15-(20) NPK:45%"
};

DerivedValues deriveSheetValues(const DerivedInputs& in);

// The default text of a number as the grade label and the preset contents show it: with a
// 0 before the point of a value below 1 (0.5, not .5).
QString gradeNumber(double v);

// The texts of the value the derived values are computed from.
DerivedInputs derivedInputsOf(const SheetValue& sheet);
// The derived fields of the value set to the texts of `d` that could be computed; the
// grade label is no field of the sheet.
void applyDerivedValues(const DerivedValues& d, SheetValue& sheet);
// The value with every derived field worked out from its own texts, as a refresh pass
// leaves the sheet.
SheetValue withDerivedValues(SheetValue sheet);

// The raw-material cost per ton after loss: shijiage / (1 - ratio / 100) rounded to one
// decimal (ten times the quotient as computed to the nearest whole number, an exact half
// to the even one), "#0.0", right-aligned to 6; six blanks when it is zero or the ratio
// is 100. A text longer than six characters is returned as it is. nullopt when it cannot
// be computed (a number beyond range, an overflow): `shijiage2` keeps its text.
std::optional<QString> priceAfterLoss(const QString& shijiage, const QString& combo3);

}  // namespace talvenor
