#include "display/derived_values.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace talvenor {
namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

TEST(GradeLabel, FromStandardContents)
{
    struct Case {
        const char *n, *p, *k, *organic, *expected;
    };
    const Case cases[] = {
        {"15.0", "15.0", "15.0", "", "15-15-15 NPK:45%"},
        {"15.0", "15.0", "15.0", "20.0", "15-15-15-(20) NPK:45%"},
        {" 15.0", "15", "15.0", " 0.0", "15-15-15 NPK:45%"},
        {"", "", "", "", "0-0-0 NPK:0%"},
        {"15.5", " 0.5", "abc", "", "15.5-0.5-0 NPK:16%"},
        {"15.1", "15.2", "15.3", "", "15.1-15.2-15.3 NPK:45.6%"},
    };
    for (const auto& c : cases) {
        DerivedInputs in;
        in.biaon = S(c.n);
        in.biaop2o5 = S(c.p);
        in.biaok2o = S(c.k);
        in.biaoyoujizhi = S(c.organic);
        EXPECT_EQ(deriveSheetValues(in).gradeLabel, S(c.expected)) << c.n << "," << c.p << "," << c.k;
    }
}

TEST(DerivedTotals, LabStandardAndDesignTotals)
{
    DerivedInputs in;
    DerivedValues out = deriveSheetValues(in);
    EXPECT_EQ(out.huayan4, QString());  // empty lab results: empty, not 0.0
    EXPECT_EQ(out.biaozong, S("   0.0"));
    EXPECT_EQ(out.shejizong, S("   0.0"));

    in.huayan0 = S("15.2");
    in.huayan1 = S("15.1");
    in.huayan2 = S("14.9");
    in.biaon = in.biaop2o5 = in.biaok2o = S("15.0");
    in.shejin = S("15.5");
    in.shejip2o5 = S("15.6");
    in.shejik2o = S("15.4");
    out = deriveSheetValues(in);
    EXPECT_EQ(out.huayan4, S("45.2"));
    EXPECT_EQ(out.biaozong, S("  45.0"));
    EXPECT_EQ(out.shejizong, S("  46.5"));

    // A lab sum that shows as 0.0 is empty too.
    in.huayan0 = in.huayan1 = in.huayan2 = S("0.01");
    EXPECT_EQ(deriveSheetValues(in).huayan4, QString());

    // Four digits before the point fill the width-6 field exactly.
    in.biaon = S("1234.5");
    in.biaop2o5 = in.biaok2o = QString();
    EXPECT_EQ(deriveSheetValues(in).biaozong, S("1234.5"));
}

using Input = QString DerivedInputs::*;
using Output = std::optional<QString> DerivedValues::*;

TEST(DerivedTotals, AValueWiderThanItsFieldKeepsItsDigitsAndGainsBlanks)
{
    using I = DerivedInputs;
    using O = DerivedValues;
    struct Case {
        const char* what;
        std::vector<std::pair<Input, const char*>> inputs;
        Output field;
        const char* expected;
    };
    const Case cases[] = {
        {"five digits before the point: seven characters in a width-6 field",
         {{&I::biaon, "12345.6"}},
         &O::biaozong,
         " 12345.6"},
        {"a negative total of seven characters", {{&I::shejin, "-1234.5"}}, &O::shejizong, " -1234.5"},
        {"a lab total of five characters in a width-4 field",
         {{&I::huayan0, "50.0"}, {&I::huayan1, "30.0"}, {&I::huayan2, "25.0"}},
         &O::huayan4,
         " 105.0"},
        {"a product content above 100 in a width-4 field",
         {{&I::shin, "99.0"}, {&I::shejishengsunlvn, "5.0"}},
         &O::chengpinn,
         " 104.0"},
        {"an input total of eight characters is set off by two blanks",
         {{&I::shin, "123456.7"}},
         &O::shizong,
         "  123456.7"},
        {"the average loss rate follows the same rule",
         {{&I::shin, "10.0"}, {&I::shejishengsunlvn, "10000"}},
         &O::shejishengsunlvpinjun,
         " 10000.0"},
    };
    for (const auto& c : cases) {
        DerivedInputs in;
        for (const auto& [field, text] : c.inputs)
            in.*field = S(text);
        EXPECT_EQ(deriveSheetValues(in).*c.field, S(c.expected)) << c.what;
    }
}

// Each expected text, or nullptr where the step cannot be computed and its field keeps
// the text it has.
struct ProductCase {
    const char* what;
    std::vector<std::pair<Input, const char*>> inputs;
    std::vector<std::pair<Output, const char*>> expected;
};

TEST(DerivedProduct, ContentsTotalsAndAverageLossRate)
{
    using I = DerivedInputs;
    using O = DerivedValues;
    // What the product fields show before the pass, for the steps that read them as they
    // stand: the K2O remainder and the average loss rate.
    const std::vector<std::pair<Input, const char*>> shownBefore = {
        {&I::shizong, "  37.0"}, {&I::chengpinn, "14.7"}, {&I::chengpinp2o5, "12.0"}, {&I::chengpinzong, "  36.7"}};
    const auto with = [&](std::vector<std::pair<Input, const char*>> inputs) {
        inputs.insert(inputs.begin(), shownBefore.begin(), shownBefore.end());
        return inputs;
    };
    const ProductCase cases[] = {
        {"without a total amount, from the actual contents",
         with({{&I::shin, "10.0"}, {&I::ship2o5, "10.0"}, {&I::shik2o, "10.0"}, {&I::shiyoujizhi, "20.0"},
               {&I::shejishengsunlvn, "-2.0"}, {&I::shejishengsunlvp2o5, "-3.0"}, {&I::shejishengsunlvk2o, " 0.0"},
               {&I::shejishengsunlvyoujizhi, "-10.0"}}),
         {{&O::shizong, "  30.0"}, {&O::chengpinn, " 9.8"}, {&O::chengpinp2o5, " 9.7"}, {&O::chengpinzong, "  29.5"},
          {&O::chengpink2o, "10.0"}, {&O::chengpinyoujizhi, "18.0"}, {&O::shejishengsunlvpinjun, "  -1.7"}}},
        {"with a total amount, from the nutrient masses (the actual contents unused)",
         {{&I::shuliang10, "  1000"}, {&I::n10, " 150.0"}, {&I::p2o510, " 120.0"}, {&I::k2o10, " 100.0"},
          {&I::youjizhi10, " 200.0"}, {&I::shejishengsunlvn, "-2.0"}, {&I::shin, "99.0"}, {&I::ship2o5, "99.0"},
          {&I::shik2o, "99.0"}},
         {{&O::shizong, "  37.0"}, {&O::chengpinn, "14.7"}, {&O::chengpinp2o5, "12.0"}, {&O::chengpinzong, "  36.7"},
          {&O::chengpink2o, "10.0"}, {&O::chengpinyoujizhi, "20.0"}, {&O::shejishengsunlvpinjun, "  -0.8"}}},
        {"K2O is the remainder of the shown texts: -0.1 without any K2O",
         {{&I::shin, "10.05"}, {&I::ship2o5, "10.05"}},
         {{&O::chengpinn, "10.1"}, {&O::chengpinp2o5, "10.1"}, {&O::chengpinzong, "  20.1"}, {&O::chengpink2o, "-0.1"},
          {&O::shejishengsunlvpinjun, "   0.0"}}},
        {"a loss factor of zero keeps the average loss rate",
         {{&I::shin, "10.0"}, {&I::ship2o5, "10.0"}, {&I::shik2o, "10.0"}, {&I::shejishengsunlvp2o5, "-100"}},
         {{&O::chengpinp2o5, " 0.0"}, {&O::chengpinzong, "  20.0"}, {&O::shejishengsunlvpinjun, nullptr}}},
        {"an input total of zero keeps the average loss rate",
         {},
         {{&O::shizong, "   0.0"}, {&O::shejishengsunlvpinjun, nullptr}}},
        {"a total amount so small that the shares overflow: those steps keep their fields, K2O and the rate "
         "follow the texts as they stand",
         with({{&I::shuliang10, "1e-320"}, {&I::n10, "1e10"}, {&I::p2o510, "1"}}),
         {{&O::shizong, nullptr}, {&O::chengpinn, nullptr}, {&O::chengpinp2o5, nullptr}, {&O::chengpinzong, nullptr},
          {&O::chengpink2o, "10.0"}, {&O::chengpinyoujizhi, " 0.0"}, {&O::shejishengsunlvpinjun, "  -0.8"}}},
        {"a total amount beyond range: every step that reads it keeps its field, not the contents of the input",
         with({{&I::shuliang10, "1e999"}, {&I::n10, " 150.0"}, {&I::shin, "10.0"}, {&I::ship2o5, "10.0"},
               {&I::shik2o, "10.0"}, {&I::shiyoujizhi, "20.0"}}),
         {{&O::shizong, nullptr}, {&O::chengpinn, nullptr}, {&O::chengpinp2o5, nullptr}, {&O::chengpinzong, nullptr},
          {&O::chengpink2o, "10.0"}, {&O::chengpinyoujizhi, nullptr}, {&O::shejishengsunlvpinjun, "  -0.8"}}},
        {"an N loss rate beyond range: N, the total and the rate keep their fields",
         with({{&I::shin, "10.0"}, {&I::ship2o5, "10.0"}, {&I::shik2o, "10.0"}, {&I::shejishengsunlvn, "1e999"}}),
         {{&O::shizong, "  30.0"}, {&O::chengpinn, nullptr}, {&O::chengpinp2o5, "10.0"}, {&O::chengpinzong, nullptr},
          {&O::chengpink2o, "12.0"}, {&O::shejishengsunlvpinjun, nullptr}}},
        {"a product N that overflows keeps its field and the total's",
         with({{&I::shin, "1000"}, {&I::ship2o5, "10.0"}, {&I::shik2o, "10.0"}, {&I::shejishengsunlvn, "1.7e308"}}),
         {{&O::shizong, "1020.0"}, {&O::chengpinn, nullptr}, {&O::chengpinp2o5, "10.0"}, {&O::chengpinzong, nullptr},
          {&O::chengpink2o, "12.0"}, {&O::shejishengsunlvpinjun, " -96.4"}}},
    };
    for (const auto& c : cases) {
        DerivedInputs in;
        for (const auto& [field, text] : c.inputs)
            in.*field = S(text);
        const DerivedValues out = deriveSheetValues(in);
        for (const auto& [field, text] : c.expected) {
            if (text) {
                EXPECT_EQ(out.*field, S(text)) << c.what;
            } else {
                EXPECT_FALSE((out.*field).has_value()) << c.what << ": " << (out.*field).value_or(QString()).toStdString();
            }
        }
    }
}

TEST(DerivedTotals, AStepThatCannotBeComputedKeepsItsField)
{
    DerivedInputs in;
    in.biaon = S("15.0");
    in.biaop2o5 = S("1e999");  // beyond the range of a number
    in.huayan0 = S("1e999");
    const DerivedValues out = deriveSheetValues(in);
    EXPECT_FALSE(out.biaozong.has_value());
    EXPECT_FALSE(out.huayan4.has_value());
    EXPECT_FALSE(out.gradeLabel.has_value());  // not the grade of zero contents
    // Values that do not depend on the faulty texts are computed as usual.
    in.shejin = S("20.0");
    EXPECT_EQ(deriveSheetValues(in).shejizong, S("  20.0"));

    // A sum that overflows is such a step too.
    in = DerivedInputs{};
    in.biaon = in.biaop2o5 = S("1.7e308");
    EXPECT_FALSE(deriveSheetValues(in).gradeLabel.has_value());
    EXPECT_FALSE(deriveSheetValues(in).biaozong.has_value());

    // Applied to a sheet, the fields of those steps keep their texts.
    SheetValue sheet;
    sheet.biaon = S("15.0");
    sheet.biaop2o5 = S("1e999");
    sheet.biaozong = S("  45.0");
    sheet.shejin = S("20.0");
    sheet.shejizong = S("  99.9");
    const SheetValue after = withDerivedValues(sheet);
    EXPECT_EQ(after.biaozong, S("  45.0"));
    EXPECT_EQ(after.shejizong, S("  20.0"));
}

TEST(PriceAfterLoss, CostDividedByTheKeptShare)
{
    // 10.8 and 121.2 at 4.0 give quotients a hair above 11.25 and 126.25 as computed: not
    // exact halves, so they round up; -12.25 is an exact half and goes to the even tenth.
    const std::pair<const char*, const char*> inputs[] = {
        {"100.0", "4.0"},   {" 100.0", "4.0"}, {"250.0", "4.5"}, {"150.0", "9.0"}, {"100", "100"},
        {"123.4", ""},      {"123.4", "abc"},  {"", "4.0"},      {"0", "4.0"},     {"12.25", "0"},
        {"12.35", "0"},     {"0.05", "0"},     {"100", "150"},   {"99999", "0"},   {"1e308", "99.99999"},
        {"1e999", "4.0"},   {"100", "1e999"},  {"10.8", "4.0"},   {"121.2", "4.0"}, {"-12.25", "0"},
        {"960.0", "4.0"},
    };
    const char* expected[] = {
        " 104.2", " 104.2", " 261.8", " 164.8", "      ",  //
        " 123.4", " 123.4", "      ", "      ", "  12.2",  //
        "  12.4", "      ", "-200.0", "99999.0", nullptr, //
        nullptr,  nullptr,  "  11.3", " 126.3", " -12.2",
        "1000.0",
    };
    // nullptr: the price cannot be computed (a number beyond range, an overflow), and
    // the field keeps its text.
    static_assert(std::size(inputs) == std::size(expected));
    for (std::size_t i = 0; i < std::size(inputs); ++i) {
        const std::optional<QString> price = priceAfterLoss(S(inputs[i].first), S(inputs[i].second));
        if (expected[i]) {
            EXPECT_EQ(price, S(expected[i])) << inputs[i].first << " / " << inputs[i].second;
        } else {
            EXPECT_FALSE(price.has_value()) << inputs[i].first << " / " << inputs[i].second;
        }
    }
}

}  // namespace
}  // namespace talvenor
