// Byte lengths and the character limits of the free-text boxes 
#include "record/byte_limits.h"

#include "platform/codepage.h"
#include "platform/vkeys.h"
#include "utf8_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

using namespace talvenor;

namespace {

// Finds a box by its field name and index with a linear search. An unknown pair throws with the
// field name, so a mistyped box fails the test instead of indexing past the table.
std::size_t boxIndex(const char* field, int index)
{
    for (std::size_t i = 0; i < kByteBudgetBoxes.size(); ++i)
        if (std::string(kByteBudgetBoxes[i].field) == field && kByteBudgetBoxes[i].index == index) return i;
    throw std::runtime_error(field);
}

TEST(ByteLimits, Zifuchangdu)
{
    EXPECT_EQ(zifuchangdu(""), 0);
    EXPECT_EQ(zifuchangdu("ab 12"), 5);
    // ASCII characters count one and these Chinese characters two each, so "abc尿素氯" gives 3 + 3 ×
    // 2 = 9. The emoji is expected to count one.
    EXPECT_EQ(zifuchangdu(u8("尿素")), 4);
    EXPECT_EQ(zifuchangdu(u8("abc尿素氯")), 9);
    EXPECT_EQ(zifuchangdu(u8("😀")), 1);
    EXPECT_EQ(gbkDoubleByteCount(u8("abc尿素氯")), 3);
}

TEST(ByteLimits, NameBoxLimits)
{
    const ByteBudgetBox& name = kByteBudgetBoxes[boxIndex("mingcheng", 0)];
    const int digitKey = 0x31;
    // The expectations fall by one for each further double-byte character. With the digit key they
    // are 8, 7, 6, 5, 4 for zero to four such characters, and the IME process key gives one less.
    // Key 0 gives 8 whatever the text.
    EXPECT_EQ(characterLimit(name, u8("尿素"), digitKey), 6);
    EXPECT_EQ(characterLimit(name, u8("尿素"), kVkProcessKey), 5);
    EXPECT_EQ(characterLimit(name, u8("尿素氯"), digitKey), 5);
    EXPECT_EQ(characterLimit(name, u8("尿素氯"), kVkProcessKey), 4);
    EXPECT_EQ(characterLimit(name, u8("尿素氯化"), digitKey), 4);
    EXPECT_EQ(characterLimit(name, u8("尿素氯化"), kVkProcessKey), 3);
    EXPECT_EQ(characterLimit(name, "abc", kVkProcessKey), 7);
    EXPECT_EQ(characterLimit(name, u8("尿素氯化"), 0), 8);
}

TEST(ByteLimits, Zifuchangdukongzhi)
{
    // std::map::operator[] inserts an empty text for any box not listed, so unlisted boxes are
    // checked with empty contents.
    std::map<std::pair<std::string, int>, QString> texts;
    texts[{"mingcheng", 3}] = u8("尿素");
    texts[{"beizhu_Text", -1}] = u8("备注备注x");
    texts[{"zhibiao", -1}] = u8("张三");
    auto lookup = [&](const char* f, int i) { return texts[{f, i}]; };

    // With key 0 every limit is the box's own baseLimit, whatever text it holds.
    auto base = zifuchangdukongzhi(lookup, 0);
    for (std::size_t i = 0; i < base.size(); ++i) EXPECT_EQ(base[i], kByteBudgetBoxes[i].baseLimit);
    EXPECT_EQ(base[boxIndex("chandi", 5)], 6);
    EXPECT_EQ(base[32], 160);

    auto digit = zifuchangdukongzhi(lookup, 0x31);
    auto ime = zifuchangdukongzhi(lookup, kVkProcessKey);
    // For every box, the IME process key gives exactly one less than a digit key.
    for (std::size_t i = 0; i < digit.size(); ++i) EXPECT_EQ(ime[i], digit[i] - 1);
    EXPECT_EQ(digit[boxIndex("mingcheng", 3)], 6);
    EXPECT_EQ(digit[boxIndex("mingcheng", 4)], 8);
    EXPECT_EQ(ime[boxIndex("chandi", 0)], 5);
    EXPECT_EQ(digit[boxIndex("zhibiao", -1)], 8);
    EXPECT_EQ(digit[boxIndex("beizhu_Text", -1)], 156);
    EXPECT_EQ(digit[0], 10);
}

TEST(ByteLimits, QtMaxLength)
{
    // A limit above zero is kept as given. At zero or below, the text's own length in characters
    // is expected instead: 5 and 8 here.
    EXPECT_EQ(qtMaxLength(6, u8("尿素")), 6);
    EXPECT_EQ(qtMaxLength(0, u8("尿素尿素尿")), 5);
    EXPECT_EQ(qtMaxLength(-2, u8("尿素尿素尿素尿素")), 8);
}

}  // namespace
