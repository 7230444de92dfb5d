// The number formatting rules and the table of the pass.
#include "display/number_format.h"

#include "platform/vb_error_of.h"
#include "platform/vbnum.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

using namespace talvenor;
using talvenor::testing::vbErrorOf;

namespace {

// "·" in the expectations stands for a blank.
QString dots(const char* s) { return QString::fromUtf8(s).replace(QChar(0xB7), QChar(u' ')); }

// Finds the pass entry for a field and row index, where single boxes use -1. A pair that is not in
// the pass throws instead of formatting with some other entry.
const FormatPassField& entry(const char* field, int index)
{
    for (const FormatPassField& f : kFormatPass)
        if (std::string(f.field) == field && f.index == index) return f;
    throw std::runtime_error(std::string("no entry ") + field);
}

// Converts the input with the same dot rule as the expectations, so blanks can be written visibly
// on both sides.
QString fmt(const char* field, int index, const char* text) { return formatField(entry(field, index), dots(text)); }

struct FieldCase {
    const char* field;
    int index;
    const char* in;
    const char* out;
};

// Takes the literal array by reference so each test can pass its cases directly. Each failure
// names the field, index and input.
template <std::size_t N>
void expectFormatted(const FieldCase (&cases)[N])
{
    for (const FieldCase& c : cases)
        EXPECT_EQ(fmt(c.field, c.index, c.in), dots(c.out)) << c.field << "(" << c.index << ") " << c.in;
}

TEST(NumberFormat, Amounts)
{
    // Amounts are rounded to whole numbers and right-aligned in six places. An input that reads as
    // zero is blanked, but 0.4 rounds to 0 and is still shown. Only the second pass blanks that
    // written 0.
    const FieldCase cases[] = {
        {"shuliang", 0, "12.5", "····13"},
        {"shuliang", 3, "0.4", "·····0"},
        {"shuliang", 3, "·····0", "······"},  // second pass
        {"shuliang", 0, "", "······"},
        {"shuliang", 0, "abc", "······"},
        {"shuliang", 0, "0", "······"},
        {"shuliang", 0, "1·2", "····12"},
        {"shuliang", 9, "12345678", "12345678"},  // never cut
    };
    expectFormatted(cases);
}

// Contents take one decimal in width six, with halves going away from zero: 2.25 gives 2.3 and
// -2.25 gives -2.3.
TEST(NumberFormat, RowContents)
{
    const FieldCase cases[] = {
        {"n", 0, "2.25", "···2.3"},
        {"p2o5", 1, "0.15", "···0.2"},
        {"k2o", 2, "-2.25", "··-2.3"},
        {"jiage", 9, "45", "··45.0"},
        {"youjizhi", 4, "0.04", "···0.0"},
        {"youjizhi", 4, "···0.0", "······"},
        {"h2o", 4, "12345.67", "12345.7"},  // wider than its field, not cut
    };
    expectFormatted(cases);
}

// Standard fields never blank. An empty or unreadable text gives 0.0, and a leading number such as
// "5x" is read as 5.
TEST(NumberFormat, Standard)
{
    const FieldCase cases[] = {
        {"biaon", -1, "", "·0.0"},
        {"biaon", -1, "5x", "·5.0"},
        {"shejishengsunlvk2o", -1, "-1.25", "-1.3"},
        {"Frame1_baoxianzhi", -1, "", "···0.0"},
        {"Frame1_shin", -1, "abc", "·0.0"},
    };
    expectFormatted(cases);
}

// Lab results use width four and blank at zero. The reading accepts a hex "&H10" as 16 and an
// exponent "2.25e1" as 22.5, and 9.95 rounds up to 10.0, which widens the text.
TEST(NumberFormat, LabResultsBlankAtZeroInWidthFour)
{
    const FieldCase cases[] = {
        {"huayan", 0, "15.04", "15.0"},  {"huayan", 1, "", "····"},       {"huayan", 2, "0", "····"},
        {"huayan", 3, "0.04", "·0.0"},   {"huayan", 5, "·0.0", "····"},   {"huayan", 0, "-3", "-3.0"},
        {"huayan", 1, "5x", "·5.0"},     {"huayan", 2, "1·2", "12.0"},    {"huayan", 3, "abc", "····"},
        {"huayan", 5, "9.95", "10.0"},   {"huayan", 0, "100", "100.0"},   {"huayan", 1, "-12.34", "-12.3"},
        {"huayan", 2, "&H10", "16.0"},   {"huayan", 3, "2.25e1", "22.5"},
    };
    expectFormatted(cases);
}

TEST(NumberFormat, CorrectionPanel)
{
    const FieldCase cases[] = {
        // contents and lab results: a number, 0.0 when there is none
        {"Frame1_shin", -1, "", "·0.0"},          {"Frame1_ship2o5", -1, "12.25", "12.3"},
        {"Frame1_shiyoujizhi", -1, "1·2", "12.0"}, {"Frame1_huayann", -1, "", "·0.0"},
        {"Frame1_huayank2o", -1, "-0.25", "-0.3"}, {"Frame1_huayanyoujizhi", -1, "150", "150.0"},
        // the added content: a number in width six
        {"Frame1_baoxianzhi", -1, "0.25", "···0.3"}, {"Frame1_baoxianzhi", -1, "x", "···0.0"},
        // proposed contents and loss rates: kept as they are unless wholly a number
        {"Frame1_shejin", -1, "", "····"},         {"Frame1_shejip2o5", -1, "·15·", "15.0"},
        {"Frame1_shejishengsunlvn", -1, "-1.25", "-1.3"}, {"Frame1_shejishengsunlvk2o", -1, "1a", "··1a"},
    };
    expectFormatted(cases);
}

// In the totals row, index 10, a text that is wholly a number is formatted; anything else is kept
// and right-aligned in six. Zero is not blanked here: "·0·" becomes 0.0.
TEST(NumberFormat, TotalsRowKeepsWhatIsNotWhollyANumber)
{
    const FieldCase cases[] = {
        {"shuliang", 10, "1·2", "···1·2"}, {"shuliang", 10, "-12.5", "···-13"}, {"n", 10, "abc", "···abc"},
        {"jiage", 10, "2345.67", "2345.7"}, {"lvlizi", 10, "·0·", "···0.0"},   {"qitayangfen", 10, "-0.06", "··-0.1"},
        {"h2o", 10, "123456", "123456.0"},
    };
    expectFormatted(cases);
}

// The lab slip number keeps text such as "A12" but drops leading zeros from a number. Unlike row
// 0, the totals-row amount shows "0" rather than blanks.
TEST(NumberFormat, TextReading)
{
    const FieldCase cases[] = {
        {"huayandanhao", 0, "123", "·····123"},
        {"huayandanhao", 0, "00123", "·····123"},
        {"huayandanhao", 0, "A12", "·····A12"},
        {"huayandanhao", 0, "", "········"},
        {"shin", -1, "", "····"},
        {"shin", -1, "1a", "··1a"},
        {"shin", -1, "··", "····"},
        {"shin", -1, "·1.25·", "·1.3"},
        {"shuliang", 10, "", "······"},
        {"shuliang", 10, "0", "·····0"},
        {"shuliang", 10, "1000.5", "··1001"},
        {"shijiage", -1, "", "······"},
        {"shijiage", -1, "1234.56", "1234.6"},
        {"Frame1_shejik2o", -1, "15", "15.0"},
        {"n", 10, "12.34", "··12.3"},
    };
    expectFormatted(cases);
}

// Dates are trimmed and right-aligned in their field width without ever being cut. Names are only
// trimmed, so their inner blank stays.
TEST(NumberFormat, DatesAndHeaders)
{
    const FieldCase cases[] = {
        {"nian", -1, "22", "··22"},
        {"yue", -1, "3", "·3"},
        {"ri", -1, "", "··"},
        {"yue", -1, "12", "12"},
        {"yue", -1, "·3·", "·3"},
        {"nian", -1, "20222", "20222"},
        {"fuhefeimingcheng", -1, "··复合·肥··", "复合·肥"},
        {"peifangbianhao", -1, "·12·", "12"},
    };
    expectFormatted(cases);
    // Trimming removes neither a tab nor an ideographic space.
    EXPECT_EQ(formatHeader(QString::fromUtf8("\t名\u3000")), QString::fromUtf8("\t名\u3000"));
}

// A number beyond the double range stops formatting with error 6 rather than producing a text.
TEST(NumberFormat, Overflow)
{
    for (const char* field : {"shuliang", "n"})
        EXPECT_EQ(vbErrorOf([&] { fmt(field, 0, "1E999"); }), 6) << field;
    EXPECT_THROW(fmt("huayandanhao", 0, "1e400"), vb::Error);
    EXPECT_THROW(fmt("biaon", -1, "9e999"), vb::Error);
    // The trailing x makes the text not a number, so it is kept instead of overflowing.
    EXPECT_EQ(fmt("huayandanhao", 0, "1e400x"), dots("··1e400x"));  // not a number: stays
}

TEST(FormatPass, EveryFieldOfThePassIsAFieldOfTheSheetOnce)
{
    std::set<std::pair<std::string, int>> seen;
    for (const FormatPassField& f : kFormatPass) {
        EXPECT_TRUE(seen.insert({f.field, f.index}).second) << f.field;
        // Every entry of the pass must also have a place on the sheet.
        EXPECT_GE(sheetTextPlace(f.field, f.index), 0) << f.field;
    }
    // left alone
    for (const char* f : {"mingcheng", "chandi", "cunfangweizhi", "zhibiao", "beizhu_Text", "biaozong",
                          "Frame1_biaon", "Frame1_baoxianzhi_youjizhi", "shijiage2"})
        EXPECT_EQ(seen.count({f, -1}) + seen.count({f, 0}), 0u) << f;
    // Lab result 4 is left out of the pass, while the other lab results are in it.
    EXPECT_EQ(seen.count({"huayan", 4}), 0u);
}

TEST(FormatPass, AllOrNothing)
{
    SheetValue sheet;
    sheet.shuliang[0] = "12.5";
    sheet.n[0] = "2.25";
    sheet.nian = "22";
    sheet.chengpinn = "12.25";  // no field of the pass
    // The pass returns a formatted copy. Fields outside the pass, such as chengpinn, come back
    // unchanged, and shenghai stays a null string.
    const SheetValue formatted = formatSheet(sheet);
    EXPECT_EQ(formatted.shuliang[0], dots("····13"));
    EXPECT_EQ(formatted.n[0], dots("···2.3"));
    EXPECT_EQ(formatted.nian, dots("··22"));
    EXPECT_EQ(formatted.Frame1_shin, dots("·0.0"));
    EXPECT_EQ(formatted.chengpinn, QStringLiteral("12.25"));
    EXPECT_EQ(formatted.shenghai, QString());

    // A second pass over the written texts changes nothing but the zeros of blank-at-zero fields.
    EXPECT_EQ(formatSheet(formatted), formatted);

    // One overflowing box makes the whole pass throw, so no partly formatted sheet is returned.
    sheet.ri = "3";
    sheet.Frame1_shin = "1E400";
    EXPECT_EQ(vbErrorOf([&] { formatSheet(sheet); }), 6);
}

// A number beyond every double stops the pass at its box, which the message names as the
// sheet shows it, with the text it holds; a long text is cut.
TEST(FormatPass, AFailureNamesItsBoxAndQuotesItsText)
{
    // type writes one overflowing text into a fresh sheet. place is the expected message: a
    // newline, the box's heading with "第n行" for a row or "合计" for index 10, then the quoted text.
    const struct {
        std::function<void(SheetValue&)> type;
        const char* place;
    } cases[] = {
        {[](SheetValue& v) { v.jiage[0] = "1e309"; }, "\n单价(元/吨) 第1行:“1e309”"},
        {[](SheetValue& v) { v.n[9] = "-1e400"; }, "\nN% 第10行:“-1e400”"},
        {[](SheetValue& v) { v.shuliang[10] = "1e309"; }, "\n数量 合计:“1e309”"},
        {[](SheetValue& v) { v.huayan[1] = "9e999"; }, "\n化验结果 P2O5%:“9e999”"},
        {[](SheetValue& v) { v.shejik2o = "1e400"; }, "\n2.设计养分含量比(%) K2O:“1e400”"},
        {[](SheetValue& v) { v.shijiage = "1e309"; }, "\n7.原料投入成本(元/吨):“1e309”"},
        {[](SheetValue& v) { v.Frame1_huayank2o = "1e400"; }, "\n配方化验校正 4.化验结果(%) K2O:“1e400”"},
        // Only the first box of the pass is named: the amounts come before the prices.
        {[](SheetValue& v) {
             // Both overflow, and the amounts are visited before the prices, so row 4 of the
             // amounts is the one named.
             v.jiage[0] = "1e309";
             v.shuliang[3] = "2e308";
         },
         "\n数量 第4行:“2e308”"},
        {[](SheetValue& v) { v.biaon = "1e400" + QString(40, u'0'); }, "\n1.标准养分含量比(%) N:“1e400000000000000000…”"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        SheetValue sheet;
        c.type(sheet);
        // Only FormatPassError is caught, so any other exception escapes and fails the case.
        try {
            formatSheet(sheet);
            ADD_FAILURE() << "no failure";
        } catch (const FormatPassError& e) {
            EXPECT_EQ(e.number, vb::kOverflow);
            EXPECT_EQ(formatPassFailurePlace(e), QString::fromUtf8(c.place));
        }
    }
}

}  // namespace
