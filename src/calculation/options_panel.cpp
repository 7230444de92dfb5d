/*
 * Builds the strip's fixed lists for the two combo boxes and the look that the solver option gives
 * the strip; none of it reads or keeps state.
 */
#include "calculation/options_panel.h"

namespace talvenor::calc {

QStringList totalItems()
{
    QStringList items;
    for (int v = 500; v <= 2000; v += 100)
        items << QString::number(v);
    for (int v = 3000; v <= 8000; v += 1000)
        items << QString::number(v);
    return items;
}

QStringList precisionItems() { return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}; }

StripLook stripLook(int check5)
{
    StripLook look;
    // Any value of Check5 other than 1 leaves StripLook's defaults as they are.
    if (check5 == 1) {
        look.gridOptionsEnabled = false;
        look.check4Colour = 0xC0C000;
        look.check3Colour = 0x808000;
        look.check5Colour = 0x808000;
        look.command2Back = 0xFFFFC0;
    }
    return look;
}

}  // namespace talvenor::calc
