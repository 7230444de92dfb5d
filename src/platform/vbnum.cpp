#include "platform/vbnum.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include <locale.h>

namespace vb {

Error::Error(int n) : std::runtime_error("VB error " + std::to_string(n)), number(n) {}

namespace {

// --- decimal text <-> double, independent of the process locale -------------------------

// strtod in the "C" locale: the application's locale (QCoreApplication sets it from the
// environment) must not change the decimal point.
locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

// Converts a plain decimal text ("-123.45e-6", produced by this module) to a double.
// A value beyond the double range throws Error(6); an underflow gives the nearest value
// (0 or a subnormal), as the original did.
double parseDecimal(const std::string& s)
{
    double v = strtod_l(s.c_str(), nullptr, cLocale());
    if (std::isinf(v))
        throw Error(kOverflow);
    if (v == 0.0)
        v = 0.0;  // no negative zero: VB has none
    return v;
}

// The value's decimal form with 15 significant digits: |v| = 0.D * 10^(exp + 1), that is
// D[0] is the digit at the power 10^exp.
struct Dec15 {
    bool negative = false;
    char digits[15];
    int exp = 0;
    bool zero = true;
};

Dec15 dec15(double v)
{
    Dec15 d;
    d.negative = std::signbit(v) && v != 0.0;
    double a = std::fabs(v);
    if (a == 0.0) {
        for (char& c : d.digits) c = '0';
        d.zero = true;
        return d;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    *res.ptr = '\0';
    // "d.ddddddddddddddde+XX"
    d.digits[0] = buf[0];
    for (int i = 0; i < 14; ++i) d.digits[i + 1] = buf[2 + i];
    d.exp = std::atoi(buf + 17);
    d.zero = false;
    return d;
}

// The digits of round(|v| * 10^decimals) as a whole number (no leading zeros, "0" for
// zero), rounded on the value's 15-significant-digit decimal form: half away from zero,
// or, with tiesEven, a value exactly halfway goes to the even digit.
std::string scaledDigits(const Dec15& d, int decimals, bool tiesEven)
{
    if (d.zero)
        return "0";
    const long keep = long(d.exp) + 1 + decimals;  // digits of D before the cut
    std::string head;
    int r = 0;            // the first dropped digit
    bool restNonZero = false;
    if (keep >= 15) {
        head.assign(d.digits, 15);
        head.append(std::size_t(keep - 15), '0');
    } else if (keep >= 0) {
        head.assign(d.digits, std::size_t(keep));
        r = d.digits[keep] - '0';
        for (long i = keep + 1; i < 15; ++i)
            if (d.digits[i] != '0') restNonZero = true;
    } else {
        // Every digit lies below the first dropped position: far less than a half.
        r = 0;
    }
    bool up;
    if (tiesEven) {
        if (r > 5 || (r == 5 && restNonZero))
            up = true;
        else if (r == 5)
            up = !head.empty() && ((head.back() - '0') % 2 == 1);
        else
            up = false;
    } else {
        up = r >= 5;
    }
    if (up) {
        long i = long(head.size()) - 1;
        while (i >= 0 && head[std::size_t(i)] == '9') {
            head[std::size_t(i)] = '0';
            --i;
        }
        if (i < 0)
            head.insert(head.begin(), '1');
        else
            ++head[std::size_t(i)];
    }
    std::size_t nz = head.find_first_not_of('0');
    if (nz == std::string::npos)
        return "0";
    return head.substr(nz);
}

inline bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }
inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A cursor over a text that skips blanks, tabs and line feeds wherever they stand.
struct BlankSkipper {
    const QChar* p;
    const QChar* end;
    void skip()
    {
        while (p != end && isBlank(p->unicode())) ++p;
    }
    char16_t peek()
    {
        skip();
        return p == end ? u'\0' : p->unicode();
    }
    void next()
    {
        skip();
        if (p != end) ++p;
    }
};

// The base a literal's letter after its "&" names: 16 for H, 8 for O (either case), else 0.
int radixOf(char16_t letter)
{
    if (letter == u'h' || letter == u'H') return 16;
    if (letter == u'o' || letter == u'O') return 8;
    return 0;
}

// The value of c as a digit of the base (8 or 16), -1 when it is none.
int radixDigit(char16_t c, int base)
{
    int digit = -1;
    if (isDigit(c))
        digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
        digit = 10 + (c - u'a');
    else if (c >= u'A' && c <= u'F')
        digit = 10 + (c - u'A');
    return digit < base ? digit : -1;
}

// "&H..." / "&O..." after the "&": a whole number read as VB reads such a literal:
// up to 16 bits an Integer, up to 32 bits a Long (the top bit making it negative);
// a trailing "&" makes it a Long; more is an overflow.
double readRadix(BlankSkipper& in, int base)
{
    std::uint64_t value = 0;
    bool any = false;
    for (;;) {
        const int digit = radixDigit(in.peek(), base);
        if (digit < 0)
            break;
        in.next();
        any = true;
        value = value * std::uint64_t(base) + std::uint64_t(digit);
        if (value > 0xFFFFFFFFull)
            throw Error(kOverflow);
    }
    if (!any)
        return 0.0;
    bool asLong = in.peek() == u'&';
    if (!asLong && value <= 0xFFFFull)
        return double(std::int16_t(std::uint16_t(value)));
    return double(std::int32_t(std::uint32_t(value)));
}

// A cursor over a text that reads every character as it stands.
struct ExactCursor {
    const QChar* p;
    const QChar* end;
    char16_t peek() const { return p == end ? u'\0' : p->unicode(); }
    void next()
    {
        if (p != end) ++p;
    }
    bool atEnd() const { return p == end; }
};

// The plain decimal text of a number read from the cursor: sign, digits with at most one
// ".", an exponent that counts only when it has digits. Empty when no digit was read.
template <typename Cursor>
std::string readDecimal(Cursor& in)
{
    std::string s;
    char16_t c = in.peek();
    if (c == u'+' || c == u'-') {
        if (c == u'-') s += '-';
        in.next();
    }
    bool anyDigit = false;
    bool point = false;
    for (;;) {
        c = in.peek();
        if (isDigit(c)) {
            s += char(c);
            anyDigit = true;
            in.next();
        } else if (c == u'.' && !point) {
            s += '.';
            point = true;
            in.next();
        } else {
            break;
        }
    }
    if (!anyDigit)
        return {};
    c = in.peek();
    if (c == u'e' || c == u'E' || c == u'd' || c == u'D') {
        const Cursor save = in;
        in.next();
        std::string e = "e";
        c = in.peek();
        if (c == u'+' || c == u'-') {
            e += char(c);
            in.next();
        }
        bool expDigit = false;
        while (isDigit(in.peek())) {
            e += char(in.peek());
            expDigit = true;
            in.next();
        }
        if (expDigit)
            s += e;
        else
            in = save;
    }
    return s;
}

// The text of a double in printf's "%.<p>G" form, made VB-like: no "-0", no zero before
// the decimal point (".5", "-.5"), exponents "E+15", "E-05".
QString generalText(double v, int precision)
{
    if (std::isnan(v))
        return QStringLiteral("-1.#IND");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("1.#INF") : QStringLiteral("-1.#INF");
    if (v == 0.0)
        return QStringLiteral("0");
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    std::string s(buf, res.ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

struct Pattern {
    int minWhole = 0;     // '0' positions before the point
    int fixedDecimals = 0;  // '0' positions after the point
    int optDecimals = 0;    // '#' positions after them
    bool point = false;
    bool ok = true;
};

Pattern parsePattern(const QString& pattern)
{
    Pattern p;
    bool& point = p.point;
    for (QChar ch : pattern) {
        char16_t c = ch.unicode();
        if (c == u'.') {
            if (point) p.ok = false;
            point = true;
        } else if (c == u'0') {
            if (point) {
                if (p.optDecimals > 0) p.ok = false;
                ++p.fixedDecimals;
            } else {
                ++p.minWhole;
            }
        } else if (c == u'#') {
            if (point) ++p.optDecimals;
        } else {
            p.ok = false;
        }
    }
    return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------

QStringView trimSpaces(QStringView t)
{
    qsizetype b = 0, e = t.size();
    while (b < e && t[b] == u' ') ++b;
    while (e > b && t[e - 1] == u' ') --e;
    return t.mid(b, e - b);
}

double Val(const QString& text)
{
    BlankSkipper in{text.constData(), text.constData() + text.size()};
    if (in.peek() == u'&') {
        in.next();
        const int base = radixOf(in.peek());
        if (base == 0)
            return 0.0;
        in.next();
        return readRadix(in, base);
    }
    std::string s = readDecimal(in);
    if (s.empty())
        return 0.0;
    return parseDecimal(s);
}

double ValUnbounded(const QString& text)
{
    try {
        return Val(text);
    } catch (const Error&) {
        return HUGE_VAL;
    }
}

bool IsWholeNumber(const QString& text, double* value)
{
    const QStringView t = trimSpaces(text);
    ExactCursor in{t.constData(), t.constData() + t.size()};
    const std::string s = readDecimal(in);
    if (s.empty() || !in.atEnd())
        return false;
    double v = parseDecimal(s);
    if (value) *value = v;
    return true;
}

double CDbl(const QString& text)
{
    double v = 0.0;
    if (IsWholeNumber(text, &v))
        return v;
    // "&H1F" / "&O17" as a whole text.
    QStringView t = trimSpaces(text);
    if (t.size() > 2 && t[0] == u'&') {
        const int base = radixOf(t[1].unicode());
        if (base) {
            QString rest = t.mid(2).toString();
            BlankSkipper in{rest.constData(), rest.constData() + rest.size()};
            bool valid = true;
            for (QChar ch : rest)
                if (radixDigit(ch.unicode(), base) < 0) valid = false;
            if (valid)
                return readRadix(in, base);
        }
    }
    throw Error(kTypeMismatch);
}

float CSng(const QString& text) { return CSng(CDbl(text)); }

namespace {
// A double as a whole number of type T, ties to even (the default rounding mode);
// Error(6) when it is no number or the result lies outside T.
template <typename T>
T checkedWhole(double v)
{
    if (std::isnan(v))
        throw Error(kOverflow);
    const double r = std::nearbyint(v);
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        throw Error(kOverflow);
    return T(r);
}
}  // namespace

short CInt(double v) { return checkedWhole<short>(v); }
int CLng(double v) { return checkedWhole<int>(v); }

float CSng(double v)
{
    // FLT_MAX is 2^128 - 2^104; values up to half a unit (2^103) above it still round to
    // FLT_MAX, from 2^128 - 2^103 on they would round to infinity.
    static const double limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (std::isfinite(v) && std::fabs(v) >= limit)
        throw Error(kOverflow);
    return static_cast<float>(v);
}

double Divide(double a, double b)
{
    if (b == 0.0)
        throw Error(a == 0.0 || std::isnan(a) ? kOverflow : kDivisionByZero);
    const double q = a / b;
    if (!std::isfinite(q))
        throw Error(kOverflow);
    return q;
}

double Int(double v) { return std::floor(v); }
float Int(float v) { return std::floor(v); }
double Fix(double v) { return std::trunc(v); }

double Round(double v, int digits)
{
    if (digits < 0)
        throw Error(kInvalidCall);
    if (!std::isfinite(v) || v == 0.0)
        return v == 0.0 ? 0.0 : v;
    Dec15 d = dec15(v);
    if (long(d.exp) + 1 + digits >= 15)
        return v;  // nothing to round away
    std::string s = scaledDigits(d, digits, true);
    if (s == "0")
        return 0.0;
    std::string t = (d.negative ? "-" : "") + s + "e-" + std::to_string(digits);
    return parseDecimal(t);
}

float Round(float v, int digits)
{
    return static_cast<float>(Round(static_cast<double>(v), digits));
}

QString Format(double v, const QString& pattern)
{
    Pattern p = parsePattern(pattern);
    if (!p.ok)
        throw Error(kInvalidCall);
    if (!std::isfinite(v))
        throw Error(kOverflow);
    Dec15 d = dec15(v);
    const int decimals = p.fixedDecimals + p.optDecimals;
    std::string s = scaledDigits(d, decimals, false);
    if (s.size() < std::size_t(decimals))
        s.insert(0, std::size_t(decimals) - s.size(), '0');
    std::string whole = s.substr(0, s.size() - std::size_t(decimals));
    std::string frac = s.substr(s.size() - std::size_t(decimals));
    // Optional decimals drop their trailing zeros.
    while (frac.size() > std::size_t(p.fixedDecimals) && frac.back() == '0')
        frac.pop_back();
    // Whole digits: no leading zeros, but at least minWhole digits.
    std::size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? std::string() : whole.substr(nz);
    if (whole.size() < std::size_t(p.minWhole))
        whole.insert(0, std::size_t(p.minWhole) - whole.size(), '0');
    std::string out = d.negative ? "-" : "";
    out += whole;
    if (p.point)
        out += "." + frac;  // VB keeps the point of "#.#" for a whole value ("5.")
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString Str(float v) { return generalText(static_cast<double>(v), 7); }
QString Str(double v) { return generalText(v, 15); }

QString youduiqi(const QString& s, int w)
{
    if (s.size() >= w)
        return s;
    return QString(w - s.size(), u' ') + s;
}

}  // namespace vb
