// Tables of cases for the VB number semantics (src/platform/vbnum.h).
#include "platform/vbnum.h"
#include "platform/vb_error_of.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cfloat>
#include <cstdint>
#include <string>

namespace {

using talvenor::testing::vbErrorOf;

struct ValCase {
    const char16_t* text;
    double value;
};

// Pins Val's reading: blanks, tabs and line feeds are skipped, even inside the number ("1\t2\n3"
// gives 123), but a carriage return or comma ends it. D is an exponent letter like E, and a
// dangling exponent is dropped. &H and &O read hex and octal; four hex digits wrap to a signed
// 16-bit value (&HFFFF is -1), while a trailing & or more digits widen it (&HFFFF& is 65535,
// &H10000 is 65536).
TEST(VbVal, Table)
{
    const ValCase cases[] = {
        {u"", 0},
        {u"   ", 0},
        {u"12.5abc", 12.5},
        {u"1 2", 12},
        {u" \t\n-3", -3},
        {u"- 3", -3},
        {u"1\t2\n3", 123},
        {u"1.2.3", 1.2},
        {u".5", 0.5},
        {u"-.5", -0.5},
        {u".", 0},
        {u"-", 0},
        {u"+7", 7},
        {u"+-7", 0},
        {u"--7", 0},
        {u"1e3", 1000},
        {u"1D3", 1000},
        {u"1d-2", 0.01},
        {u"1E", 1},
        {u"1E+", 1},
        {u"1Ex", 1},
        {u"2.5e 1", 25},
        {u"2.5 E - 1", 0.25},
        {u"007", 7},
        {u"&H10", 16},
        {u"&hff", 255},
        {u" & H 1 0", 16},
        {u"&HFFFF", -1},
        {u"&H8000", -32768},
        {u"&H7FFF", 32767},
        {u"&H10000", 65536},
        {u"&HFFFFFFFF", -1},
        {u"&HFFFF&", 65535},
        {u"&HFFg", 255},
        {u"&O17", 15},
        {u"&O178", 15},
        {u"&O177777", -1},
        {u"&O", 0},
        {u"&H", 0},
        {u"&X1", 0},
        {u"abc", 0},
        {u"A12", 0},
        {u"1,000", 1},
        {u"1\r2", 1},
        {u"\u30001", 0},  // the ideographic space is not skipped
        {u"1E-400", 0},
        {u"1.7976931348623157E308", 1.7976931348623157e308},
        {u"12345678901234567890", 12345678901234567890.0},
        {u"0.1", 0.1},
    };
    // The converted text is kept for the failure message, so a mismatch shows the text that was
    // read.
    for (const ValCase& c : cases) {
        QString t = QString::fromUtf16(c.text);
        EXPECT_EQ(vb::Val(t), c.value) << t.toStdString();
    }
}

// EXPECT_EQ cannot tell -0.0 from 0.0, since they compare equal, so signbit checks that Val gives
// positive zero for "-0".
TEST(VbVal, NegativeZeroReadsAsZero)
{
    EXPECT_FALSE(std::signbit(vb::Val("-0")));
    EXPECT_FALSE(std::signbit(vb::Val("-0.0")));
}

// Past the double range Val throws rather than returning infinity, and hex past 32 bits overflows
// too. Blanks inside the exponent still read, so "1 E 9 9 9" is 1E999. An underflowing exponent
// quietly gives zero, so vbErrorOf returns 0.
TEST(VbVal, Overflow)
{
    for (const char* t : {"1E309", "1e400", "-2D308", "&H100000000", "1 E 9 9 9"})
        EXPECT_EQ(vbErrorOf([&] { vb::Val(t); }), vb::kOverflow) << t;
    EXPECT_EQ(vbErrorOf([&] { vb::Val("1E-99999"); }), 0);
}

// ValUnbounded reads as Val does but returns HUGE_VAL where Val would throw, even for the negative
// "-2D308". A caller can then tell an out-of-range text from one that reads as 0, as "无" and ""
// do.
TEST(VbVal, UnboundedReadsAValueBeyondRangeAsANumberOtherThanZero)
{
    for (const char* t : {"1E309", "-2D308", "&H100000000"})
        EXPECT_EQ(vb::ValUnbounded(t), HUGE_VAL) << t;
    EXPECT_EQ(vb::ValUnbounded(" 12.5kg"), 12.5);
    EXPECT_EQ(vb::ValUnbounded("无"), 0);
    EXPECT_EQ(vb::ValUnbounded(""), 0);
}

// The text, whether all of it must count as a number, and the value written through the out
// pointer when it does.
struct WholeCase {
    const char* text;
    bool whole;
    double value;
};

// Stricter than Val: only spaces at the ends are allowed (a tab or newline refuses), nothing may
// follow the number, and hex prefixes, thousands separators, and a lone sign or point are refused.
// The -999 sentinel shows an unwritten value; it is checked only for accepted texts.
TEST(VbIsWholeNumber, Table)
{
    const WholeCase cases[] = {
        {" 00123 ", true, 123}, {"123", true, 123},   {"A12", false, 0},  {"1a", false, 0},
        {"", false, 0},         {"   ", false, 0},    {"1 2", false, 0},  {"+5", true, 5},
        {"-5.5", true, -5.5},   {".5", true, 0.5},    {"5.", true, 5},    {".", false, 0},
        {"-", false, 0},        {"1e5", true, 1e5},   {"1e", false, 0},   {"1E+", false, 0},
        {"1d2", true, 100},     {"\t5", false, 0},    {"5\n", false, 0},  {"&H10", false, 0},
        {"1.2.3", false, 0},    {"- 5", false, 0},    {"5-", false, 0},   {"1,000", false, 0},
        {"  -0.04  ", true, -0.04},
    };
    for (const WholeCase& c : cases) {
        double v = -999;
        EXPECT_EQ(vb::IsWholeNumber(c.text, &v), c.whole) << c.text;
        if (c.whole) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // A well-formed number too big for a double throws overflow. A text that fails as a number
    // first just returns false, so the form is checked before the range.
    EXPECT_EQ(vbErrorOf([] { vb::IsWholeNumber("1e999"); }), vb::kOverflow);
    EXPECT_EQ(vbErrorOf([] { vb::IsWholeNumber("1e999x"); }), 0);  // not a number at all
}

// CDbl accepts surrounding blanks and hex or octal prefixes like Val. Unlike Val, it refuses a
// text it cannot read entirely: a bad octal digit, a blank inside the hex, no digits, a trailing &
// or an unknown prefix each give kTypeMismatch.
TEST(VbConversions, CDblCSng)
{
    EXPECT_EQ(vb::CDbl("12.5"), 12.5);
    EXPECT_EQ(vb::CDbl(" 3 "), 3);
    EXPECT_EQ(vb::CDbl("&H10"), 16);
    EXPECT_EQ(vb::CDbl(" &hff "), 255);
    EXPECT_EQ(vb::CDbl("&HFFFF"), -1);
    EXPECT_EQ(vb::CDbl("&o17"), 15);
    for (const char* t : {"&O8", "&H1 F", "&HG", "&H", "&H10&", "&X1"})
        EXPECT_EQ(vbErrorOf([t] { vb::CDbl(t); }), vb::kTypeMismatch) << t;
    EXPECT_EQ(vb::CDbl("-1e2"), -100);
    EXPECT_EQ(vbErrorOf([] { vb::CDbl("abc"); }), vb::kTypeMismatch);
    EXPECT_EQ(vbErrorOf([] { vb::CDbl(""); }), vb::kTypeMismatch);
    EXPECT_EQ(vbErrorOf([] { vb::CDbl("1 2"); }), vb::kTypeMismatch);
    EXPECT_EQ(vbErrorOf([] { vb::CDbl("1e999"); }), vb::kOverflow);
    // From text, CSng checks against the float range: 3.4e38 fits, 1e39 overflows and a non-number
    // mismatches.
    EXPECT_EQ(vb::CSng(QString("0.1")), 0.1f);
    EXPECT_EQ(vb::CSng(QString("3.4e38")), 3.4e38f);
    EXPECT_EQ(vbErrorOf([] { vb::CSng(QString("1e39")); }), vb::kOverflow);
    EXPECT_EQ(vbErrorOf([] { vb::CSng(QString("x")); }), vb::kTypeMismatch);
    // From a double, tiny values flush to zero and the range edge follows round-to-nearest.
    // FLT_MAX is 2^128 - 2^104, so 2^128 - 2^103 is the midpoint to 2^128; it rounds up and
    // overflows. Taking off another 2^76 puts it below the midpoint, and it rounds down to
    // FLT_MAX.
    EXPECT_EQ(vb::CSng(1e-50), 0.0f);
    EXPECT_EQ(vb::CSng(double(FLT_MAX)), FLT_MAX);
    EXPECT_EQ(vb::CSng(std::ldexp(1.0, 128) - std::ldexp(1.0, 103) - std::ldexp(1.0, 76)), FLT_MAX);
    EXPECT_EQ(vbErrorOf([] { vb::CSng(std::ldexp(1.0, 128) - std::ldexp(1.0, 103)); }), vb::kOverflow);
    EXPECT_EQ(vbErrorOf([] { vb::CSng(1e39); }), vb::kOverflow);
    EXPECT_EQ(vbErrorOf([] { vb::CSng(-1e39); }), vb::kOverflow);
}

// Divide returns the plain quotient but throws where IEEE division would give infinity or NaN. A
// nonzero value over zero is kDivisionByZero, while 0/0 and a quotient past the double range
// (1e300 / 1e-300) are kOverflow.
TEST(VbArithmetic, DivisionFailsLikeTheOriginal)
{
    EXPECT_EQ(vb::Divide(14.7, 15.2), 14.7 / 15.2);
    EXPECT_EQ(vb::Divide(-3, 0.5), -6);
    const struct {
        double a, b;
        int error;
    } failures[] = {
        {15, 0, vb::kDivisionByZero},
        {-1, 0, vb::kDivisionByZero},
        {0, 0, vb::kOverflow},
        {1e300, 1e-300, vb::kOverflow},
    };
    for (const auto& f : failures)
        EXPECT_EQ(vbErrorOf([&] { vb::Divide(f.a, f.b); }), f.error) << f.a << " / " << f.b;
}

// Halves go to the even neighbour (2.5 to 2, 0.5 to 0) before the 16- or 32-bit range check. So
// 32767.5 overflows by rounding to 32768, while -32768.5 rounds to -32768 and fits; NaN overflows.
TEST(VbConversions, CIntCLngTiesToEven)
{
    EXPECT_EQ(vb::CInt(2.5), 2);
    EXPECT_EQ(vb::CInt(3.5), 4);
    EXPECT_EQ(vb::CInt(-2.5), -2);
    EXPECT_EQ(vb::CInt(-3.5), -4);
    EXPECT_EQ(vb::CInt(2.6), 3);
    EXPECT_EQ(vb::CInt(32767.4), 32767);
    EXPECT_EQ(vb::CInt(-32768.5), -32768);
    EXPECT_EQ(vbErrorOf([] { vb::CInt(32767.5); }), vb::kOverflow);
    EXPECT_EQ(vbErrorOf([] { vb::CInt(-32769); }), vb::kOverflow);
    EXPECT_EQ(vb::CLng(1.5), 2);
    EXPECT_EQ(vb::CLng(0.5), 0);
    EXPECT_EQ(vb::CLng(-2147483648.0), -2147483647 - 1);
    EXPECT_EQ(vbErrorOf([] { vb::CLng(2147483647.5); }), vb::kOverflow);
    EXPECT_EQ(vbErrorOf([] { vb::CLng(NAN); }), vb::kOverflow);
}

// Int floors toward minus infinity and Fix truncates toward zero. They differ only on negative
// fractions: -2.7 gives -3 from Int but -2 from Fix, and even -1e-300 floors to -1.
TEST(VbIntFix, Table)
{
    const double cases[][2] = {{2.7, 2}, {-2.7, -3}, {-0.5, -1}, {-2, -2}, {0, 0}, {0.999, 0}, {-1e-300, -1}};
    for (auto& c : cases) EXPECT_EQ(vb::Int(c[0]), c[1]) << c[0];
    EXPECT_EQ(vb::Int(-12.3f), -13.0f);
    EXPECT_EQ(vb::Int(2.9f), 2.0f);
    // The result report's flooring: Int(100 x value) with the product in single precision.
    EXPECT_EQ(vb::Int(static_cast<float>(100.0f * -0.123f)) / 100, -0.13f);
    // 0.29f is 0.28999999165..., and its float product with 100 rounds to exactly 29, being nearer
    // than half a float step there. It floors to 29, where a double product 28.9999991... would
    // floor to 28.
    EXPECT_EQ(vb::Int(static_cast<float>(100.0f * 0.29f)) / 100, 0.29f);
    // The product stays below one, so the floor is zero.
    EXPECT_EQ(vb::Int(static_cast<float>(100.0f * 0.009f)), 0.0f);
    EXPECT_EQ(vb::Fix(-2.7), -2);
    EXPECT_EQ(vb::Fix(2.7), 2);
}

struct RoundCase {
    double v;
    int digits;
    double result;
};

// Round first takes the value to 15 significant digits, so a double stored just under a written
// tie counts as the tie: 2.675 gives 2.68 and 0.1 + 0.2 gives 0.3. Ties then go to the even digit:
// 150.45 to 150.4, 0.0015 to 0.002.
TEST(VbRound, TiesToEvenOnFifteenDigits)
{
    const RoundCase cases[] = {
        {2.5, 0, 2},          {3.5, 0, 4},          {-2.5, 0, -2},       {-3.5, 0, -4},
        {2.51, 0, 3},         {150.25, 1, 150.2},   {150.35, 1, 150.4},  {150.45, 1, 150.4},
        {0.125, 2, 0.12},     {0.375, 2, 0.38},     {2.675, 2, 2.68},    {1.005, 2, 1.0},
        {0.15, 1, 0.2},       {0.25, 1, 0.2},       {0.35, 1, 0.4},      {2.25, 1, 2.2},
        {45.12, 1, 45.1},     {15.04, 1, 15.0},     {0.1 + 0.2, 1, 0.3}, {0.0005, 3, 0.0},
        {0.0015, 3, 0.002},   {123.456, 0, 123},    {999.95, 1, 1000.0}, {-0.04, 1, 0},
        {1e20, 2, 1e20},      {1.23456789, 4, 1.2346}, {0.04, 0, 0},     {0.5, 0, 0},
        {1.5, 0, 2},          {12345678901234.5, 0, 12345678901234.0},
    };
    for (const RoundCase& c : cases) EXPECT_EQ(vb::Round(c.v, c.digits), c.result) << c.v << " " << c.digits;
    // A negative value rounding to zero gives positive zero, seen only through signbit; a negative
    // digit count is kInvalidCall.
    EXPECT_FALSE(std::signbit(vb::Round(-0.04, 1)));
    EXPECT_EQ(vbErrorOf([] { vb::Round(1.0, -1); }), vb::kInvalidCall);
}

// The float overload decides on the float's own value: 150.25f, 2.5f and -0.25f are exact halves
// and go to the even digit.
TEST(VbRound, Single)
{
    EXPECT_EQ(vb::Round(150.25f, 1), 150.2f);
    EXPECT_EQ(vb::Round(2.5f, 0), 2.0f);
    EXPECT_EQ(vb::Round(15.04f, 1), 15.0f);
    // 15.05f lies above 15.05 (15.0500001907...), so it is no tie.
    EXPECT_EQ(vb::Round(15.05f, 1), 15.1f);
    EXPECT_EQ(vb::Round(-0.25f, 1), -0.2f);
}

struct FormatCase {
    double v;
    const char* pattern;
    const char* text;
};

// Format rounds halves away from zero (2.25 to 2.3, -0.5 to -1), unlike Round, and keeps the minus
// sign when a negative rounds to zero ("-0.0", "-0"). Integer digits grow past the # placeholders.
// A 0 forces a digit where # drops it, so 0.5 under "#.0" is ".5" and "#.#" leaves "5.".
TEST(VbFormat, Table)
{
    const FormatCase cases[] = {
        {2.25, "#0.0", "2.3"},
        {0.15, "#0.0", "0.2"},
        {2.35, "#0.0", "2.4"},
        {-2.25, "#0.0", "-2.3"},
        {1.45, "#0.0", "1.5"},
        {0.04, "#0.0", "0.0"},
        {0.05, "#0.0", "0.1"},
        {7, "#0.0", "7.0"},
        {45.06, "#0.0", "45.1"},
        {45, "###0.0", "45.0"},
        {99.95, "###0.0", "100.0"},
        {-0.04, "#0.0", "-0.0"},
        {0, "#0.0", "0.0"},
        {1e-300, "#0.0", "0.0"},
        {12345.67, "#0.0", "12345.7"},
        {12.5, "#####0", "13"},
        {0.5, "#####0", "1"},
        {0.4, "#####0", "0"},
        {-0.5, "#####0", "-1"},
        {-0.4, "#####0", "-0"},
        {2.5, "#####0", "3"},
        {999999.5, "#####0", "1000000"},
        {0.49999999999999994, "#####0", "1"},  // 15 digits: .500000000000000
        {123, "#######0", "123"},
        {123456789, "#######0", "123456789"},
        {1e20, "#####0", "100000000000000000000"},
        {5, "0.0", "5.0"},
        {5, "#.#", "5."},
        {0.5, "#.0", ".5"},
        {1.25, "0.##", "1.25"},
        {1.2, "0.##", "1.2"},
        {7, "00", "07"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(vb::Format(c.v, c.pattern).toStdString(), c.text) << c.v << " " << c.pattern;
    }
    // 1.5e300 is written out in full, 15 and then 299 zeros, while infinity cannot be written and
    // overflows.
    EXPECT_EQ(vb::Format(1.5e300, "#0.0").toStdString(), "15" + std::string(299, '0') + ".0");
    EXPECT_EQ(vbErrorOf([] { vb::Format(INFINITY, "#0.0"); }), vb::kOverflow);
}

struct StrCase {
    double v;
    const char* text;
};

// Str of a double keeps at most 15 significant digits, drops the zero before the point, writes
// -0.0 as "0", and pads the exponent to two digits. It switches to E notation from 1E+15 and for
// values as small as 1.5e-5, while .0001 stays fixed. 999999999999999.9 rounds at 15 digits to
// 1E+15.
TEST(VbStr, Double)
{
    const StrCase cases[] = {
        {0.5, ".5"},
        {-0.5, "-.5"},
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1234.5, "-1234.5"},
        {12.5, "12.5"},
        {100, "100"},
        {1e15, "1E+15"},
        {1.5e-5, "1.5E-05"},
        {0.0001, ".0001"},
        {0.00015, ".00015"},
        {123456789012345, "123456789012345"},
        {999999999999999.9, "1E+15"},
        {0.1 + 0.2, ".3"},
        {1.0 / 3, ".333333333333333"},
        {2.0 / 3, ".666666666666667"},
        {1e100, "1E+100"},
        {1.5e-300, "1.5E-300"},
        {-2.5e20, "-2.5E+20"},
    };
    for (const StrCase& c : cases) EXPECT_EQ(vb::Str(c.v).toStdString(), c.text) << c.v;
}

// The float overload keeps 7 significant digits: 1234567 stays whole, but 1e7f becomes 1E+07 and
// 16777216 becomes 1.677722E+07.
TEST(VbStr, Single)
{
    struct {
        float v;
        const char* text;
    } cases[] = {
        {0.1f, ".1"},     {1e7f, "1E+07"},       {1234567.0f, "1234567"}, {29.0f, "29"},
        {1.0f / 3, ".3333333"}, {-0.5f, "-.5"},  {150.2f, "150.2"},       {16777216.0f, "1.677722E+07"},
        {0.0f, "0"},      {1e-5f, "1E-05"},      {0.29f, ".29"},          {-12.3f, "-12.3"},
    };
    for (auto& c : cases) EXPECT_EQ(vb::Str(c.v).toStdString(), c.text) << c.v;
}

// youduiqi pads on the left with spaces to the width, counting each character once, so "尿素" takes
// two spaces to reach 4. A text already that long or longer, or a width of 0, comes back
// unchanged.
TEST(VbYouduiqi, Table)
{
    EXPECT_EQ(vb::youduiqi("13", 6), "    13");
    EXPECT_EQ(vb::youduiqi("", 4), "    ");
    EXPECT_EQ(vb::youduiqi("abcd", 4), "abcd");
    EXPECT_EQ(vb::youduiqi("12345678", 6), "12345678");
    EXPECT_EQ(vb::youduiqi(QString::fromUtf8("尿素"), 4), QString::fromUtf8("  尿素"));
    EXPECT_EQ(vb::youduiqi("x", 0), "x");
}

}  // namespace
