#pragma once
// The fonts the forms were designed with, on this machine.
#include <QFont>
#include <QString>

#include <functional>

namespace talvenor {

// The family of the font that gives the monospaced CJK face a dotted zero.
inline constexpr const char* kZeroFamily = "Talvenor Zero";
// The monospaced CJK face as the machine has it, and the same face with the line of 宋体
// (one em high), which the program makes beside itself.
inline constexpr const char* kMonoFamily = "Noto Sans Mono CJK SC";
inline constexpr const char* kLineFamily = "Talvenor Mono";

// Font by the name the forms were designed with (宋体, Tahoma ...) and a size in points.
QFont designFont(const QString& family, double points, bool bold = false);
// The font when `fits` holds for it, else the same face at the largest pixel size below
// it for which `fits` holds, down to `smallestPixelSize` (that size when none does).
QFont largestFitting(const QFont& font, const std::function<bool(const QFont&)>& fits, int smallestPixelSize = 2);
// The font, or the same face at the largest pixel size below it whose line (ascent plus
// descent) fits `height` and, when `widest` is given, at which that text fits `width`: a
// box keeps its rectangle and shows its characters whole.
QFont fontToFit(const QFont& font, int height, int width = -1, const QString& widest = QString());
// The font a one-line text is drawn in where `width` pixels hold it: `design` when the text
// fits, else the same face at the largest pixel size below at which it fits, so that a
// number wider than its box shows its leading digits. Never below narrowestPixelSize: a
// text wider still is drawn at that size and scrolls, its characters readable.
QFont fontShowingWhole(const QFont& design, int width, const QString& text);
// The smallest size a text is narrowed to: two thirds of the design size, and no less
// than 9 pixels (the design size itself when it is smaller).
int narrowestPixelSize(const QFont& design);
// How far the glyphs of `text` in `font` reach above and below its baseline, in whole
// pixels, as the faces that draw them place them: the face that draws the Chinese
// characters (a fallback of a font that lacks them) reaches beyond the font's own ascent
// and descent.
struct GlyphReach {
    int above = 0;
    int below = 0;
};
GlyphReach glyphReach(const QFont& font, const QString& text);
// The height of a row that shows `text` in `font` whole, when the row centres the font's
// line (its ascent plus descent) in its height as lists and menus do: at least the line,
// and as much more above and below as the glyphs reach beyond it on either side.
int wholeRowHeight(const QFont& font, const QString& text);
// Registers the substitutions of the design fonts with fonts this machine has, and the
// program's own fonts in fontFolder (by default "fonts" beside the program). Returns
// whether the dotted zero and the line of 宋体 are in force.
bool registerFontSubstitutions(const QString& fontFolder = QString());

}  // namespace talvenor
