// Presets, automatic design contents and the lab-result correction, as rules on the
// sheet's value.
#include "calculation/lab_correction.h"
#include "calculation/presets.h"
#include "platform/vbnum.h"
#include "platform/vb_error_of.h"
#include "utf8_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace talvenor::calc {
namespace {

using talvenor::testing::vbErrorOf;

// Checks readPreset on formulas and faulty formulas, what withPreset writes and its question text,
// automaticDesignContents with its rounding and fallback, and how computeLabCorrection writes loss
// rates and proposed design contents on success, on each failure and when the standard is zero.
// Most lab tests start from panel, a sheet whose standard is 15-15-15, and read the results back
// through lossRates and proposedDesign. VB errors are checked through vbErrorOf, and the sheet's
// fields are compared as text after each call.
TEST(Presets, FormulaGivesTheFirstFourNumbersAsAbsoluteValues)
{
    const struct {
        const char* formula;
        NutrientTexts contents;
    } cases[] = {
        {"15-15-15-3", {"15", "15", "15", "3"}},
        {"16.5-8-18-2-0.3-1", {"16.5", "8", "18", "2"}},     // parts after the fourth are not read
        {" 12.50 - 0.5 -6-0 ", {"12.5", "0.5", "6", "0"}},  // blanks around a part are allowed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const PresetChoice p = readPreset(QStringLiteral("NPK"), QString::fromLatin1(c.formula));
        EXPECT_EQ(p.name, QStringLiteral("NPK"));
        EXPECT_EQ(p.contents, c.contents);
    }
}

TEST(Presets, FaultyFormulaIsAnError)
{
    // Each faulty formula is paired with the VB error number that readPreset must raise for it.
    const struct {
        const char* formula;
        int error;
    } cases[] = {
        {"15-15-15", vb::kTypeMismatch},      // the fourth part is empty
        {"15-15", vb::kTypeMismatch},         // the third part is empty, the fourth missing
        {"", vb::kTypeMismatch},
        {"15--15-3", vb::kTypeMismatch},
        {"15-a-15-3", vb::kTypeMismatch},
        {"15-15-15-1e999", vb::kOverflow},
    };
    // The formula is streamed into the failure message so a failing case can be told apart from
    // the others.
    for (const auto& c : cases)
        EXPECT_EQ(vbErrorOf([&] { readPreset(u8("N"), QString::fromLatin1(c.formula)); }), c.error) << c.formula;
}

TEST(Presets, QuestionAndWrite)
{
    const PresetChoice p = readPreset(QStringLiteral("NPK"), QStringLiteral("15-15-15-3"));
    EXPECT_EQ(presetQuestion(p), u8("确实将  ' NPK  15-15-15-3  '\r输入到复混肥名称和标准养分输入框吗?"));
    // Only the name and the four standard fields may change, so biaozong and shejin are set
    // beforehand to show that they are left as they were.
    SheetValue before;
    before.biaozong = QStringLiteral("1.0");
    before.shejin = QStringLiteral("9");
    SheetValue expected = before;
    expected.fuhefeimingcheng = QStringLiteral("NPK");
    expected.biaon = expected.biaop2o5 = expected.biaok2o = QStringLiteral("15");
    expected.biaoyoujizhi = QStringLiteral("3");
    EXPECT_EQ(withPreset(before, p), expected);
}

TEST(AutomaticDesign, StandardPlusMarginRoundedToOneDecimal)
{
    // The cases show a margin of 0.1 on N, P2O5 and K2O and 0.2 on organic matter: 15.0 gives 15.1
    // and 20.0 gives 20.2. Text that is negative, empty or not a number gives "0.0".
    const struct {
        NutrientTexts standard;
        NutrientTexts design;
    } cases[] = {
        {{"15.0", "14.9", "0.0", "20.0"}, {"15.1", "15", "0.0", "20.2"}},
        {{"-3", "", "abc", " 0.3"}, {"0.0", "0.0", "0.0", ".5"}},
        {{"10.05", "10.15", "  8", "1"}, {"10.2", "10.2", "8.1", "1.2"}},   // halves to even
    };
    // For example, 10.15 plus 0.1 is 10.25, and it is written 10.2 because the half goes to the
    // even digit.
    for (const auto& c : cases) {
        SheetValue s;
        for (Nutrient x : kNutrients)
            s.standard(x) = c.standard[x];
        EXPECT_EQ(automaticDesignContents(s), c.design) << c.standard[0].toStdString();
    }
    // An N standard too large to read is no error: the N design is then the shejin text, 12 here.
    SheetValue overflowing;
    overflowing.biaon = QStringLiteral("1e999");
    overflowing.shejin = QStringLiteral("12");
    EXPECT_EQ(automaticDesignContents(overflowing)[kN], QStringLiteral("12"));
}

TEST(AutomaticDesign, Question)
{
    EXPECT_EQ(automaticDesignQuestion({"15.1", "15", "0.0", "20.2"}),
              u8("确实自动输入下面的设计养分含量吗？\r\r配合式：15.1-15-0.0  有机质：20.2"));
}

// A sheet with the panel's actual and lab rows given, the rest as the standard 15-15-15.
SheetValue panel(NutrientTexts actual, NutrientTexts lab)
{
    SheetValue s;
    // The standard rows on the main sheet and on the panel both read 15.0, so the lab correction
    // sees the same 15-15-15 on both.
    s.biaon = s.biaop2o5 = s.biaok2o = s.Frame1_biaon = s.Frame1_biaop2o5 = s.Frame1_biaok2o = QStringLiteral("15.0");
    s.biaoyoujizhi = s.Frame1_biaoyoujizhi = QStringLiteral(" 0.0");
    s.biaozong = QStringLiteral("  45.0");
    s.Frame1_baoxianzhi = QStringLiteral("   0.2");
    s.Frame1_baoxianzhi_youjizhi = QStringLiteral(" 0.1");
    // The actual row comes first in each column and the lab row second. The tests leave a column
    // empty to stand for having no value.
    s.Frame1_shin = actual[0];
    s.Frame1_ship2o5 = actual[1];
    s.Frame1_shik2o = actual[2];
    s.Frame1_shiyoujizhi = actual[3];
    s.Frame1_huayann = lab[0];
    s.Frame1_huayanp2o5 = lab[1];
    s.Frame1_huayank2o = lab[2];
    s.Frame1_huayanyoujizhi = lab[3];
    return s;
}

// Returns the panel's proposed loss rates in N, P2O5, K2O and organic-matter order, so one
// comparison checks all four.
NutrientTexts lossRates(const SheetValue& s)
{
    return {s.Frame1_shejishengsunlvn, s.Frame1_shejishengsunlvp2o5, s.Frame1_shejishengsunlvk2o,
            s.Frame1_shejishengsunlvyoujizhi};
}

// Returns the panel's proposed design contents, in the same order as lossRates.
NutrientTexts proposedDesign(const SheetValue& s)
{
    return {s.Frame1_shejin, s.Frame1_shejip2o5, s.Frame1_shejik2o, s.Frame1_shejiyoujizhi};
}

TEST(LabCorrection, LossRatesAndDesignContents)
{
    SheetValue s = panel({"15.2", "15.0", "15.0", ""}, {"14.7", "15.6", "  15", ""});
    EXPECT_EQ(computeLabCorrection(s), LabCorrection::Done);
    // -3.289… rounds to -3.3; 4.0 is written 4; a column with neither value gives 0.
    EXPECT_EQ(lossRates(s), (NutrientTexts{"-3.3", "4", "0", "0"}));
    // 45.2 shared out 1:1:1, K2O taking what the rounded N and P2O5 leave.
    EXPECT_EQ(proposedDesign(s), (NutrientTexts{"15.1", "15.1", "15", ".1"}));
}

TEST(LabCorrection, NoLabValueProposesNoLoss)
{
    // A missing or zero lab value is no result: never -100 %.
    SheetValue s = panel({"15.0", "15.0", " 0.0", "20"}, {"", " 0.0", "", "0"});
    // A column with no lab value still counts as Done, and its loss rate is written as 0.
    EXPECT_EQ(computeLabCorrection(s), LabCorrection::Done);
    EXPECT_EQ(lossRates(s), (NutrientTexts{"0", "0", "0", "0"}));
}

TEST(LabCorrection, FailuresKeepWhatWasWrittenBefore)
{
    // Each case spoils one thing on a sheet that would otherwise succeed. It then gives the error
    // expected and what each output field must hold afterwards.
    const struct {
        const char* name;
        std::function<void(SheetValue&)> spoil;
        int error;
        NutrientTexts loss;
        NutrientTexts design;
    } cases[] = {
        {"lab value over no actual content", [](SheetValue& s) { s.Frame1_shik2o.clear(); }, vb::kDivisionByZero,
         {"-2", "-2", "old", "old"}, {"old", "old", "old", "old"}},
        {"standard total reads 0 on the sheet", [](SheetValue& s) { s.biaozong = QStringLiteral("0"); },
         vb::kDivisionByZero, {"-2", "-2", "-2", "0"}, {"old", "old", "old", "old"}},
        {"no standard contents at all",
         [](SheetValue& s) {
             s.biaozong.clear();
             s.biaon = s.biaop2o5 = s.biaok2o = QString();
         },
         vb::kOverflow, {"-2", "-2", "-2", "0"}, {"old", "old", "old", "old"}},
    };
    // A lab value of 14.7 over an actual 15.0 is -2 %, so every loss rate that gets written reads
    // -2. The fields that still hold "old" show where the writing stopped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SheetValue s = panel({"15.0", "15.0", "15.0", ""}, {"14.7", "14.7", "14.7", ""});
        // All eight output fields are set to "old" first, so any field the correction does not
        // reach can be seen.
        for (QString SheetValue::*f : {&SheetValue::Frame1_shejishengsunlvn, &SheetValue::Frame1_shejishengsunlvp2o5,
                        &SheetValue::Frame1_shejishengsunlvk2o, &SheetValue::Frame1_shejishengsunlvyoujizhi,
                        &SheetValue::Frame1_shejin, &SheetValue::Frame1_shejip2o5, &SheetValue::Frame1_shejik2o,
                        &SheetValue::Frame1_shejiyoujizhi})
            s.*f = QStringLiteral("old");
        // The sheet is spoiled only after the outputs are set, so the correction starts from the
        // same fields in every case.
        c.spoil(s);
        // The error comes after the loss rates already written, so the rates up to the failing
        // column stay on the sheet.
        EXPECT_EQ(vbErrorOf([&] { computeLabCorrection(s); }), c.error);
        EXPECT_EQ(lossRates(s), c.loss);
        EXPECT_EQ(proposedDesign(s), c.design);
    }
}

TEST(LabCorrection, MissingStandardStopsAfterTheLossRates)
{
    // A lab value of 15.3 over 15.0 gives a 2 % rate. With the panel's standard at zero, the
    // correction stops there and leaves the design fields untouched.
    SheetValue s = panel({"15.0", "", "", ""}, {"15.3", "", "", ""});
    s.Frame1_biaon = s.Frame1_biaop2o5 = s.Frame1_biaok2o = QStringLiteral(" 0.0");
    s.Frame1_shejin = QStringLiteral("kept");
    EXPECT_EQ(computeLabCorrection(s), LabCorrection::NoStandard);
    EXPECT_EQ(s.Frame1_shejishengsunlvn, QStringLiteral("2"));
    EXPECT_EQ(s.Frame1_shejin, QStringLiteral("kept"));
}

TEST(LabCorrection, OpeningFillsActualAndLabRowsOnly)
{
    // The actual row is copied as text, leading blanks included. The lab row takes the huayan
    // entries at positions 0, 1, 2 and 5 and skips the two between.
    SheetValue s;
    s.shin = QStringLiteral("15.2");
    s.ship2o5 = QStringLiteral("15.0");
    s.shik2o = QStringLiteral(" 1.0");
    s.shiyoujizhi = QStringLiteral(" 3.0");
    s.huayan = {QStringLiteral("14.7"), QStringLiteral("15.6"), QStringLiteral("1"), QStringLiteral("h2o"),
                QStringLiteral("total"), QStringLiteral("2.9")};
    s.Frame1_shejin = QStringLiteral("kept");
    SheetValue expected = s;
    expected.Frame1_shin = QStringLiteral("15.2");
    expected.Frame1_ship2o5 = QStringLiteral("15.0");
    expected.Frame1_shik2o = QStringLiteral(" 1.0");
    expected.Frame1_shiyoujizhi = QStringLiteral(" 3.0");
    expected.Frame1_huayann = QStringLiteral("14.7");
    expected.Frame1_huayanp2o5 = QStringLiteral("15.6");
    expected.Frame1_huayank2o = QStringLiteral("1");
    expected.Frame1_huayanyoujizhi = QStringLiteral("2.9");
    EXPECT_EQ(withLabPanelFilled(s), expected);
}

TEST(LabCorrection, UsingTheProposals)
{
    // Design proposals are carried over as text. Loss rates are read as numbers, so an empty rate
    // or "x" becomes 0 and " 4.0" becomes 4.
    SheetValue s;
    s.Frame1_shejin = QStringLiteral("15.1");
    s.Frame1_shejip2o5 = QString();
    s.Frame1_shejik2o = QStringLiteral(" 15.0");
    s.Frame1_shejiyoujizhi = QStringLiteral(".1");
    s.Frame1_shejishengsunlvn = QStringLiteral("-3.3");
    s.Frame1_shejishengsunlvp2o5 = QString();
    s.Frame1_shejishengsunlvk2o = QStringLiteral(" 4.0");
    s.Frame1_shejishengsunlvyoujizhi = QStringLiteral("x");
    const SheetValue design = withProposedDesign(s);
    EXPECT_EQ((NutrientTexts{design.shejin, design.shejip2o5, design.shejik2o, design.shejiyoujizhi}),
              (NutrientTexts{"15.1", "", " 15.0", ".1"}));   // copied as they stand
    const SheetValue loss = withProposedLossRates(s);
    EXPECT_EQ((NutrientTexts{loss.shejishengsunlvn, loss.shejishengsunlvp2o5, loss.shejishengsunlvk2o,
                             loss.shejishengsunlvyoujizhi}),
              (NutrientTexts{"-3.3", "0", "4", "0"}));   // read as numbers
}

}  // namespace
}  // namespace talvenor::calc
