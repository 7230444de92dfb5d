#pragma once
// The tests write their Chinese texts as UTF-8 literals; u8 makes one a QString.
#include <QString>

inline QString u8(const char* s) { return QString::fromUtf8(s); }
