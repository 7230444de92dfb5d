#include "calculation/lab_correction.h"

#include "platform/vbnum.h"

namespace talvenor::calc {

namespace {

// The panel's rows by nutrient (N, P2O5, K2O, organic matter).
using PanelRow = QString SheetValue::*;
constexpr PanelRow kPanelActual[] = {&SheetValue::Frame1_shin, &SheetValue::Frame1_ship2o5, &SheetValue::Frame1_shik2o,
                                     &SheetValue::Frame1_shiyoujizhi};
constexpr PanelRow kPanelLab[] = {&SheetValue::Frame1_huayann, &SheetValue::Frame1_huayanp2o5,
                                  &SheetValue::Frame1_huayank2o, &SheetValue::Frame1_huayanyoujizhi};
constexpr PanelRow kPanelDesign[] = {&SheetValue::Frame1_shejin, &SheetValue::Frame1_shejip2o5,
                                     &SheetValue::Frame1_shejik2o, &SheetValue::Frame1_shejiyoujizhi};
constexpr PanelRow kPanelLoss[] = {&SheetValue::Frame1_shejishengsunlvn, &SheetValue::Frame1_shejishengsunlvp2o5,
                                   &SheetValue::Frame1_shejishengsunlvk2o,
                                   &SheetValue::Frame1_shejishengsunlvyoujizhi};
// The sheet's lab results by nutrient: organic matter is lab result 5.
constexpr std::size_t kLabResult[] = {0, 1, 2, 5};

QString rounded(double v) { return vb::Str(vb::Round(v, 1)); }

}  // namespace

SheetValue withLabPanelFilled(SheetValue s)
{
    for (Nutrient x : kNutrients) {
        s.*kPanelActual[x] = s.actual(x);
        s.*kPanelLab[x] = s.huayan[kLabResult[x]];
    }
    return s;
}

LabCorrection computeLabCorrection(SheetValue& s)
{
    using vb::Val;
    for (Nutrient x : kNutrients) {
        const double lab = Val(s.*kPanelLab[x]);
        const double actual = Val(s.*kPanelActual[x]);
        // No lab value is no result: proposing -100 % would have the next calculation aim
        // at a product without that nutrient.
        s.*kPanelLoss[x] = lab == 0 ? QStringLiteral("0") : rounded((vb::Divide(lab, actual) - 1) * 100);
    }

    if (Val(s.Frame1_biaon) + Val(s.Frame1_biaop2o5) + Val(s.Frame1_biaok2o) == 0)
        return LabCorrection::NoStandard;

    // The raised N + P2O5 + K2O total is shared out between N and P2O5 in the standard's
    // proportions; K2O takes what their rounded values leave of it.
    const double margin = Val(s.Frame1_baoxianzhi);
    const double total = Val(s.biaozong);
    s.Frame1_shejin = rounded(vb::Divide((margin + total) * Val(s.biaon), total));
    s.Frame1_shejip2o5 = rounded(vb::Divide((margin + total) * Val(s.biaop2o5), total));
    s.Frame1_shejik2o = rounded(margin + total - Val(s.Frame1_shejin) - Val(s.Frame1_shejip2o5));
    s.Frame1_shejiyoujizhi = rounded(Val(s.biaoyoujizhi) + Val(s.Frame1_baoxianzhi_youjizhi));
    return LabCorrection::Done;
}

SheetValue withProposedDesign(SheetValue s)
{
    for (Nutrient x : kNutrients)
        s.design(x) = s.*kPanelDesign[x];
    return s;
}

SheetValue withProposedLossRates(SheetValue s)
{
    for (Nutrient x : kNutrients)
        s.designLoss(x) = vb::Str(vb::Val(s.*kPanelLoss[x]));
    return s;
}

}  // namespace talvenor::calc
