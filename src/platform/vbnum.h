#pragma once
// The number semantics the formulas were always computed with: the leading number of a
// text, the strict conversions, Int, Round, the four format patterns, the default
// number-to-text forms and right alignment. Every number rule of the program goes
// through here, so a rounding question has one answer.
#include <QString>

#include <stdexcept>

namespace vb {

// A run-time error with the number the user sees in the messages
// (6 overflow, 11 division by zero, 13 type mismatch, 5 invalid argument).
struct Error : std::runtime_error {
    int number;
    explicit Error(int n);
};
inline constexpr int kOverflow = 6;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kInvalidCall = 5;

// Ordinary spaces (U+0020 only) removed at both ends; tabs and U+3000 stay.
QStringView trimSpaces(QStringView text);

// Val: the leading number of a text. Blanks, tabs and line feeds are skipped wherever
// they stand; an optional sign, digits with at most one ".", an optional exponent
// (E or D, either case); "&H"/"&O" start a hexadecimal/octal whole number. Reading stops
// at the first character that cannot continue the number; no number reads as 0.
// A value beyond the double range throws Error(6).
double Val(const QString& text);
// Val where only "a number, or none" matters: a value beyond the double range reads as
// +infinity, which counts as a number other than 0, instead of throwing.
double ValUnbounded(const QString& text);

// True when the text, with ordinary spaces before and after it allowed, is exactly one
// number in the form Val reads (sign, digits, one ".", exponent); the value goes to *value.
// Throws Error(6) when it is a number beyond the double range.
bool IsWholeNumber(const QString& text, double* value = nullptr);

// Strict conversions of a text (CDbl, CSng): the whole text must be a number, else
// Error(13); beyond range Error(6).
double CDbl(const QString& text);
float CSng(const QString& text);
// Conversions of a double to a whole number, ties to even; Error(6) out of range.
short CInt(double v);
int CLng(double v);
// A double narrowed to single precision; Error(6) when finite but beyond float range.
float CSng(double v);

// a / b of two doubles: a division by zero is Error(11), 0 / 0 and a quotient beyond the
// double range Error(6).
double Divide(double a, double b);

// Int: the greatest whole number not above v (towards minus infinity).
double Int(double v);
float Int(float v);
// Fix: towards zero.
double Fix(double v);

// Round(v, digits): ties to even, on the value's 15-significant-digit decimal form.
double Round(double v, int digits = 0);
float Round(float v, int digits = 0);

// Format(v, pattern) for the patterns "#####0", "#######0" (no decimals) and
// "###0.0", "#0.0" (one decimal): half away from zero on the value's 15-significant-digit
// decimal digits, "-" for a negative value, no grouping, at least one whole digit.
// A negative value that rounds to zero keeps its "-" ("-0.0"), as the original did.
QString Format(double v, const QString& pattern);

// The default number-to-text forms: single (7 significant digits) and double
// (15 significant digits); "0.5" is written ".5" and "-0.5" "-.5"; large and small
// values switch to the "1E+15" form like the original.
QString Str(float v);    // CStr of a Single
QString Str(double v);   // CStr of a Double

// youduiqi: right-aligns s to width w by leading blanks (Len counts characters);
// a text of w or more characters stays as it is.
QString youduiqi(const QString& s, int w);

}  // namespace vb
