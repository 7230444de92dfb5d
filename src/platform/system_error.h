#pragma once
// The system's error numbers (errno) told in the program's own language: every message
// that passes on a failure of the file system says it with these words, never with the
// C library's English text, and keeps the number.
#include <QString>

namespace talvenor {

// What went wrong, in words, followed by the number: "磁盘已满(系统错误号 28)". A number
// without words of its own gives "系统出错(系统错误号 N)"; 0 gives "未知的系统错误".
QString systemErrorText(int errorNumber);

// The words of a failure that the file layer gives as text (QFileDevice::errorString(),
// which is the C library's text of the number): the same words as systemErrorText when the
// text is that of a number; `fallback` when it is none (Qt's "Unknown error", an empty
// text), and the text itself when it is one of Qt's own (already in the user's words).
QString systemErrorTextOf(const QString& libraryText, const QString& fallback);

}  // namespace talvenor
