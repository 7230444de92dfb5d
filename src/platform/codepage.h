#pragma once
// The GBK code page (the Chinese ANSI code page 936) as the original program saw it:
// the code of a character, byte lengths, and conversions. Converted with glibc iconv
// "GBK"; a character that GBK lacks becomes "?" (one byte), as it did on Windows.
#include <QByteArray>
#include <QChar>
#include <QString>

namespace talvenor {

// The code of one character in GBK read as a signed 16-bit number (VB's Asc): a
// single-byte character gives its byte (0..127, and 128 for "€"); a double-byte character
// has its lead byte (0x81..0xFE) in the high byte and so gives a negative number;
// a character GBK lacks, a lone surrogate included, gives 63 ("?").
int gbkCode(char32_t c);
inline int gbkCode(QChar c) { return gbkCode(char32_t(c.unicode())); }

// True when the character takes two bytes in GBK (its code is below 0 or above 255).
bool isGbkDoubleByte(char32_t c);

// Byte length of a text in GBK. A character outside the basic plane (a surrogate pair)
// is one character and, since GBK lacks it, one byte.
int gbkByteLength(const QString& text);
// Number of characters of the text that take two bytes in GBK.
int gbkDoubleByteCount(const QString& text);

// The first `count` UTF-16 units of a text, one fewer where the last would split a
// character outside the basic plane: a text cut to a length never ends in half a character.
QString leftWhole(const QString& text, qsizetype count);

// A text in GBK bytes; each character GBK lacks becomes "?".
QByteArray toGbk(const QString& text);
// GBK bytes as text; a byte sequence that is not GBK becomes "?" per byte.
QString fromGbk(const QByteArray& bytes);

}  // namespace talvenor
