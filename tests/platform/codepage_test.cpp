/*
 * Tests the GBK helpers. A character's code is negative when read as a signed 16-bit value for a
 * double-byte character, and '?' when GBK lacks it. Byte lengths count such a character as one
 * byte. Conversions go both ways, and a stray or cut-off byte reads back as '?'. One test times
 * the length of long texts, and another cuts a text without splitting a surrogate pair.
 */
#include "platform/codepage.h"
#include "utf8_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace {

TEST(Codepage, GbkCode)
{
    EXPECT_EQ(talvenor::gbkCode(QChar(u'A')), 65);
    EXPECT_EQ(talvenor::gbkCode(QChar(u' ')), 32);
    // The two GBK bytes, read as a signed 16-bit number, give a negative code, so 素 below needs
    // only its sign checked.
    EXPECT_EQ(talvenor::gbkCode(U'尿'), int(std::int16_t(0xC4F2)));
    EXPECT_LT(talvenor::gbkCode(U'素'), 0);
    EXPECT_EQ(talvenor::gbkCode(U'€'), 128);
    // A character outside GBK, or a lone surrogate, comes back as '?'. This is why it counts as
    // one byte below.
    EXPECT_EQ(talvenor::gbkCode(U'\U0001F600'), '?');
    EXPECT_EQ(talvenor::gbkCode(char32_t(0xD800)), '?');
    EXPECT_LT(talvenor::gbkCode(U'·'), 0);  // U+00B7 is A1A4 in GBK
    EXPECT_TRUE(talvenor::isGbkDoubleByte(U'氯'));
    EXPECT_FALSE(talvenor::isGbkDoubleByte(U'€'));
    EXPECT_FALSE(talvenor::isGbkDoubleByte(U'\U0001F600'));
}

TEST(Codepage, ByteLength)
{
    EXPECT_EQ(talvenor::gbkByteLength(""), 0);
    EXPECT_EQ(talvenor::gbkByteLength("abc 12"), 6);
    EXPECT_EQ(talvenor::gbkByteLength(u8("尿素")), 4);
    EXPECT_EQ(talvenor::gbkByteLength(u8("abc尿素氯")), 9);
    EXPECT_EQ(talvenor::gbkByteLength(u8("😀")), 1);
    EXPECT_EQ(talvenor::gbkByteLength(u8("a😀尿")), 4);
    EXPECT_EQ(talvenor::gbkByteLength(QString(QChar(0xD800))), 1);
    EXPECT_EQ(talvenor::gbkDoubleByteCount(u8("abc尿素氯😀")), 3);
}

TEST(Codepage, Conversions)
{
    QByteArray b = talvenor::toGbk(u8("a尿素"));
    EXPECT_EQ(b, QByteArray("a\xC4\xF2\xCB\xD8"));
    EXPECT_EQ(talvenor::toGbk(u8("a😀b")), QByteArray("a?b"));
    EXPECT_EQ(talvenor::fromGbk(b), u8("a尿素"));
    EXPECT_EQ(talvenor::fromGbk(talvenor::toGbk(u8("复合肥€ x"))), u8("复合肥€ x"));
    EXPECT_EQ(talvenor::fromGbk(QByteArray("\x81 b")), u8("? b"));
    EXPECT_EQ(talvenor::fromGbk(QByteArray("a\xC4")), u8("a?"));
    EXPECT_EQ(talvenor::fromGbk(QByteArray()), QString());
}

TEST(Codepage, ByteLengthIsFast)
{
    QString ascii(200000, u'x');
    QString chinese = u8("尿素氯化钾").repeated(40000);
    auto t0 = std::chrono::steady_clock::now();
    int total = 0;
    for (int i = 0; i < 10; ++i) total += talvenor::gbkByteLength(ascii) + talvenor::gbkByteLength(chinese);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    // 200000 ASCII units are one byte each, and 5 characters × 40000 are two bytes each (400000),
    // over 10 rounds.
    EXPECT_EQ(total, 10 * (200000 + 400000));
    EXPECT_LT(ms, 2000);
}

// A text cut to a length keeps whole characters: a character outside the basic plane (two
// UTF-16 units) is kept whole or left out whole.
TEST(LeftWhole, NeverEndsInHalfACharacter)
{
    const QString wide = QString::fromUcs4(U"a𠀀b");   // a, one character of two units, b
    const struct {
        qsizetype count;
        QString expected;
    } cases[] = {
        {0, QString()}, {1, QStringLiteral("a")}, {2, QStringLiteral("a")}, {3, QString::fromUcs4(U"a𠀀")},
        {4, wide},      {10, wide},
    };
    // A count of 2 would end between the two units of 𠀀, so only "a" is kept.
    for (const auto& c : cases)
        EXPECT_EQ(talvenor::leftWhole(wide, c.count), c.expected) << c.count;
}

}  // namespace
