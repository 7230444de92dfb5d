/*
 * Measures and converts text between UTF-16 and GBK through two iconv handles opened once and
 * shared under one mutex. gbkCode remembers each basic-plane character's code in an atomic table,
 * so each character meets iconv at most once or twice. Byte lengths, double-byte counts and toGbk
 * walk the text character by character through gbkCode. fromGbk converts in chunks and puts one
 * "?" in place of each byte it cannot decode.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <mutex>

namespace talvenor {

namespace {

// Marks a slot not yet converted; every real code lies within -32768..255, so INT_MIN can never be
// mistaken for one.
constexpr int kUnknown = INT_MIN;
constexpr int kQuestion = '?';

// The converters, opened once and used under one lock (an iconv handle is not
// thread-safe).
struct Converters {
    std::mutex lock;
    iconv_t toGbk = iconv_open("GBK", "UTF-32LE");      // iconv_t(-1) when unavailable
    iconv_t fromGbk = iconv_open("UTF-32LE", "GBK");
};

Converters& converters()
{
    static Converters c;
    return c;
}

// The GBK code of every character of the basic plane, filled as characters are met.
struct CodeTable {
    std::array<std::atomic<int>, 0x10000> codes;
    CodeTable()
    {
        for (auto& a : codes) a.store(kUnknown, std::memory_order_relaxed);
    }
};

std::array<std::atomic<int>, 0x10000>& codeTable()
{
    static CodeTable table;
    return table.codes;
}

int convertOne(char32_t c)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        return kQuestion;
    Converters& cv = converters();
    if (cv.toGbk == iconv_t(-1))
        return kQuestion;
    // The code point as four little-endian bytes, the layout UTF-32LE asks for.
    unsigned char in[4] = {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
                           static_cast<unsigned char>((c >> 16) & 0xFF), static_cast<unsigned char>((c >> 24) & 0xFF)};
    unsigned char out[8];
    char* ip = reinterpret_cast<char*>(in);
    char* op = reinterpret_cast<char*>(out);
    size_t il = 4, ol = sizeof out;
    std::lock_guard<std::mutex> guard(cv.lock);
    // Resets the shared handle's shift state so a previous call cannot affect this one.
    iconv(cv.toGbk, nullptr, nullptr, nullptr, nullptr);
    size_t r = iconv(cv.toGbk, &ip, &il, &op, &ol);
    // Input left over means the character was not taken whole.
    if (r == size_t(-1) || il != 0)
        return kQuestion;
    size_t n = sizeof out - ol;
    if (n == 1)
        return out[0];
    if (n == 2)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>((out[0] << 8) | out[1]));
    return kQuestion;
}

}  // namespace

int gbkCode(char32_t c)
{
    if (c < 0x80)
        return int(c);
    if (c > 0xFFFF)
        return kQuestion;  // GBK has nothing outside the basic plane
    std::atomic<int>& slot = codeTable()[c];
    int v = slot.load(std::memory_order_relaxed);
    // Two threads may both convert the same character; each stores the same value, so relaxed
    // loads and stores suffice.
    if (v == kUnknown) {
        v = convertOne(c);
        slot.store(v, std::memory_order_relaxed);
    }
    return v;
}

bool isGbkDoubleByte(char32_t c)
{
    if (c < 0x80)
        return false;
    int code = gbkCode(c);
    // Negative codes are two-byte characters; 0..255, 128 included, take one byte.
    return code < 0 || code > 255;
}

namespace {
// Walks a text by characters (a surrogate pair is one) and counts the double-byte ones.
template <typename F>
void forEachChar(const QString& text, F f)
{
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p != end) {
        char16_t u = p->unicode();
        if (u < 0x80) {
            f(char32_t(u));
            ++p;
        } else if (QChar::isHighSurrogate(u) && p + 1 != end && QChar::isLowSurrogate(p[1].unicode())) {
            f(QChar::surrogateToUcs4(u, p[1].unicode()));
            p += 2;
        } else {
            f(char32_t(u));
            ++p;
        }
    }
}
}  // namespace

int gbkByteLength(const QString& text)
{
    int n = 0;
    forEachChar(text, [&](char32_t c) { n += isGbkDoubleByte(c) ? 2 : 1; });
    return n;
}

int gbkDoubleByteCount(const QString& text)
{
    int n = 0;
    forEachChar(text, [&](char32_t c) { n += isGbkDoubleByte(c) ? 1 : 0; });
    return n;
}

QByteArray toGbk(const QString& text)
{
    QByteArray out;
    // At most two bytes per UTF-16 unit.
    out.reserve(text.size() * 2);
    forEachChar(text, [&](char32_t c) {
        int code = gbkCode(c);
        if (code >= 0 && code <= 255) {
            out.append(char(code));
        } else {
            // The 16-bit pattern restores lead and trail bytes: -20319 becomes 0xB0A1, appended as
            // 0xB0 then 0xA1.
            unsigned v = static_cast<std::uint16_t>(code);
            out.append(char(v >> 8));
            out.append(char(v & 0xFF));
        }
    });
    return out;
}

QString fromGbk(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    Converters& cv = converters();
    // Held for the whole text, since the handle carries state from one chunk to the next.
    std::lock_guard<std::mutex> guard(cv.lock);
    const char* p = bytes.constData();
    size_t left = size_t(bytes.size());
    if (cv.fromGbk == iconv_t(-1)) {
        // Without a converter only ASCII bytes survive; each other byte becomes "?".
        for (char ch : bytes) out.append(static_cast<unsigned char>(ch) < 0x80 ? QChar(ch) : QChar(u'?'));
        return out;
    }
    iconv(cv.fromGbk, nullptr, nullptr, nullptr, nullptr);
    char32_t buf[256];
    while (left > 0) {
        char* ip = const_cast<char*>(p);
        char* op = reinterpret_cast<char*>(buf);
        size_t ol = sizeof buf;
        size_t r = iconv(cv.fromGbk, &ip, &left, &op, &ol);
        // Saved at once, before the QString calls below can change errno.
        int err = errno;
        size_t got = (sizeof buf - ol) / sizeof(char32_t);
        out.append(QString::fromUcs4(buf, qsizetype(got)));
        p = ip;
        // E2BIG only means the buffer filled, so the loop goes on; any other failure skips one
        // byte and resets the state.
        if (r == size_t(-1) && err != E2BIG) {
            // Not GBK here (or cut short at the end): one "?" for the byte, go on.
            out.append(QChar(u'?'));
            ++p;
            --left;
            iconv(cv.fromGbk, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

QString leftWhole(const QString& text, qsizetype count)
{
    if (count >= text.size())
        return text;
    // A cut between a surrogate pair drops the high half too; a negative count gives an empty
    // text.
    if (count > 0 && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(std::max<qsizetype>(count, 0));
}

}  // namespace talvenor
