#include "display/derived_values.h"

#include <gtest/gtest.h>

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

TEST(DerivedProduct, WithoutTotalAmountFromActualContents)
{
    DerivedInputs in;
    in.shin = S("10.0");
    in.ship2o5 = S("10.0");
    in.shik2o = S("10.0");
    in.shejishengsunlvn = S("-2.0");
    in.shejishengsunlvp2o5 = S("-3.0");
    in.shejishengsunlvk2o = S(" 0.0");
    in.shiyoujizhi = S("20.0");
    in.shejishengsunlvyoujizhi = S("-10.0");
    const DerivedValues out = deriveSheetValues(in);
    EXPECT_EQ(out.shizong, S("  30.0"));
    EXPECT_EQ(out.chengpinn, S(" 9.8"));
    EXPECT_EQ(out.chengpinp2o5, S(" 9.7"));
    EXPECT_EQ(out.chengpinzong, S("  29.5"));
    EXPECT_EQ(out.chengpink2o, S("10.0"));
    EXPECT_EQ(out.chengpinyoujizhi, S("18.0"));
    ASSERT_TRUE(out.shejishengsunlvpinjun.has_value());
    EXPECT_EQ(*out.shejishengsunlvpinjun, S("  -1.7"));
}

TEST(DerivedProduct, WithTotalAmountFromNutrientMasses)
{
    DerivedInputs in;
    in.shuliang10 = S("  1000");
    in.n10 = S(" 150.0");
    in.p2o510 = S(" 120.0");
    in.k2o10 = S(" 100.0");
    in.youjizhi10 = S(" 200.0");
    in.shejishengsunlvn = S("-2.0");
    // The actual contents are not used while there is a total amount.
    in.shin = in.ship2o5 = in.shik2o = S("99.0");
    const DerivedValues out = deriveSheetValues(in);
    EXPECT_EQ(out.shizong, S("  37.0"));
    EXPECT_EQ(out.chengpinn, S("14.7"));
    EXPECT_EQ(out.chengpinp2o5, S("12.0"));
    EXPECT_EQ(out.chengpinzong, S("  36.7"));
    EXPECT_EQ(out.chengpink2o, S("10.0"));
    EXPECT_EQ(out.chengpinyoujizhi, S("20.0"));
    ASSERT_TRUE(out.shejishengsunlvpinjun.has_value());
    EXPECT_EQ(*out.shejishengsunlvpinjun, S("  -0.8"));
}

TEST(DerivedProduct, PotashIsTheRemainderOfTheShownTexts)
{
    // N and P2O5 both round up, so a mix without K2O shows -0.1.
    DerivedInputs in;
    in.shin = S("10.05");
    in.ship2o5 = S("10.05");
    const DerivedValues out = deriveSheetValues(in);
    EXPECT_EQ(out.chengpinn, S("10.1"));
    EXPECT_EQ(out.chengpinp2o5, S("10.1"));
    EXPECT_EQ(out.chengpinzong, S("  20.1"));
    EXPECT_EQ(out.chengpink2o, S("-0.1"));
}

TEST(DerivedProduct, AverageLossRateKeptWhenItCannotBeComputed)
{
    DerivedInputs in;
    in.shin = in.ship2o5 = in.shik2o = S("10.0");
    in.shejishengsunlvp2o5 = S("-100");
    EXPECT_FALSE(deriveSheetValues(in).shejishengsunlvpinjun.has_value());

    DerivedInputs empty;  // input total 0.0
    EXPECT_FALSE(deriveSheetValues(empty).shejishengsunlvpinjun.has_value());
}

TEST(DerivedProduct, OverflowNeverReachesAField)
{
    // A total amount that is not zero but so small that the shares overflow.
    DerivedInputs in;
    in.shuliang10 = S("1e-320");
    in.n10 = S("1e10");
    in.p2o510 = S("1");
    in.biaon = S("15.0");
    in.biaop2o5 = S("1e999");  // beyond the range of a number
    in.huayan0 = S("1e999");
    const DerivedValues out = deriveSheetValues(in);
    EXPECT_EQ(out.shizong, S("   0.0"));
    EXPECT_EQ(out.chengpinn, S(" 0.0"));
    EXPECT_EQ(out.chengpinzong, S("   0.0"));
    EXPECT_EQ(out.chengpink2o, S(" 0.0"));
    EXPECT_FALSE(out.shejishengsunlvpinjun.has_value());
    EXPECT_EQ(out.biaozong, S("   0.0"));
    EXPECT_EQ(out.huayan4, QString());
    EXPECT_EQ(out.gradeLabel, S("0-0-0 NPK:0%"));
    // Values that do not depend on the faulty texts are computed as usual.
    in.shejin = S("20.0");
    EXPECT_EQ(deriveSheetValues(in).shejizong, S("  20.0"));
}

TEST(PriceAfterLoss, CostDividedByTheKeptShare)
{
    const std::pair<const char*, const char*> inputs[] = {
        {"100.0", "4.0"},   {" 100.0", "4.0"}, {"250.0", "4.5"}, {"150.0", "9.0"}, {"100", "100"},
        {"123.4", ""},      {"123.4", "abc"},  {"", "4.0"},      {"0", "4.0"},     {"12.25", "0"},
        {"12.35", "0"},     {"0.05", "0"},     {"100", "150"},   {"99999", "0"},   {"1e308", "99.99999"},
        {"1e999", "4.0"},   {"100", "1e999"},
    };
    const char* expected[] = {
        " 104.2", " 104.2", " 261.8", " 164.8", "      ",  //
        " 123.4", " 123.4", "      ", "      ", "  12.2",  //
        "  12.4", "      ", "-200.0", "99999.0", "      ", //
        "      ", "      ",
    };
    static_assert(std::size(inputs) == std::size(expected));
    for (std::size_t i = 0; i < std::size(inputs); ++i)
        EXPECT_EQ(priceAfterLoss(S(inputs[i].first), S(inputs[i].second)), S(expected[i]))
            << inputs[i].first << " / " << inputs[i].second;
}

}  // namespace
}  // namespace talvenor
