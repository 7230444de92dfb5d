#pragma once
// The fonts the forms were designed with, on this machine.
#include <QFont>
#include <QString>

namespace talvenor {

// The family of the font that gives the monospaced CJK face a dotted zero.
inline constexpr const char* kZeroFamily = "Talvenor Zero";
inline constexpr const char* kMonoFamily = "Noto Sans Mono CJK SC";

// Font by the name the forms were designed with (宋体, Tahoma ...) and a size in points.
QFont designFont(const QString& family, double points, bool bold = false);
// Registers the substitutions of the design fonts with fonts this machine has, and the
// program's own fonts in fontFolder (by default "fonts" beside the program). Returns
// whether the dotted zero is in force.
bool registerFontSubstitutions(const QString& fontFolder = QString());

}  // namespace talvenor
