#pragma once
// The text layer of the PDF files the program writes. The PDF writer names each glyph's
// character in a map of its own; a glyph that a CJK font shares between an ideograph and
// its look-alike radical (方 and ⽅, 页 and ⻚) is named by the radical, whose code comes
// first, so copied or searched text would read radicals. These functions name the
// ideograph instead, leaving every other byte of the file as it was.
#include <QByteArray>
#include <QString>

namespace talvenor::report {

// The ideograph a Kangxi or CJK supplement radical stands for, or the character itself.
char16_t ideographOfRadical(char16_t c);
// The PDF with every character map naming ideographs where it named radicals.
QByteArray withIdeographTextLayer(QByteArray pdf);
// Does the same to a PDF file in place; returns the reason it failed, empty on success.
QString mendPdfTextLayer(const QString& path);

}  // namespace talvenor::report
