#pragma once
// The fonts the forms were designed with, on this machine.
#include <QFont>
#include <QString>

namespace talvenor {

// Font by the name the forms were designed with (宋体, Tahoma ...) and a size in points.
QFont designFont(const QString& family, double points, bool bold = false);
// Registers the substitutions of the design fonts with fonts this machine has.
void registerFontSubstitutions();

}  // namespace talvenor
