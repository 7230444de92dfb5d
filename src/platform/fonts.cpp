#include "platform/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace talvenor {

QFont designFont(const QString& family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont largestFitting(const QFont& font, const std::function<bool(const QFont&)>& fits, int smallestPixelSize)
{
    if (fits(font)) return font;
    QFont f = font;
    for (int px = QFontInfo(font).pixelSize() - 1; px >= smallestPixelSize; --px) {
        f.setPixelSize(px);
        if (fits(f)) break;
    }
    return f;
}

QFont fontToFit(const QFont& font, int height, int width, const QString& widest)
{
    return largestFitting(font, [&](const QFont& f) {
        const QFontMetrics m(f);
        return m.ascent() + m.descent() <= height && (width < 0 || m.horizontalAdvance(widest) <= width);
    });
}

int narrowestPixelSize(const QFont& design)
{
    const int px = QFontInfo(design).pixelSize();
    return std::min(px, std::max(9, (2 * px + 2) / 3));
}

QFont fontShowingWhole(const QFont& design, int width, const QString& text)
{
    if (text.isEmpty()) return design;
    return largestFitting(
        design, [&](const QFont& f) { return int(std::ceil(QFontMetricsF(f).horizontalAdvance(text))) <= width; },
        narrowestPixelSize(design));
}

GlyphReach glyphReach(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    GlyphReach reach;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont face = run.rawFont();
        for (const quint32 glyph : run.glyphIndexes()) {
            const QRectF box = face.boundingRect(glyph);
            if (box.isEmpty())
                continue;   // a blank
            reach.above = std::max(reach.above, int(std::ceil(-box.top())));
            reach.below = std::max(reach.below, int(std::ceil(box.bottom())));
        }
    }
    return reach;
}

int wholeRowHeight(const QFont& font, const QString& text)
{
    const QFontMetrics line(font);
    const GlyphReach reach = glyphReach(font, text);
    const int beyond = std::max({0, reach.above - line.ascent(), reach.below - line.descent()});
    return line.ascent() + line.descent() + 2 * beyond;
}

bool registerFontSubstitutions(const QString& fontFolder)
{
    // The program's own fonts: the zero with a dot in it, so that the digit 0 and the
    // letter O differ ("P2O5", "K2O" against "205", "20"). It holds that one glyph with
    // the CJK face's width; every other character comes from the face.
    const QDir fonts(fontFolder.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts"))
                                          : fontFolder);
    QStringList families;
    for (const QString& file : fonts.entryList({QStringLiteral("*.otf")}, QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
        if (id >= 0) families << QFontDatabase::applicationFontFamilies(id);
    }
    // 宋体's digits are fixed-width and a Chinese character is two digits wide, so numbers
    // right-aligned with blanks line up; the CJK monospace face keeps that. Its line is
    // one em high, as 宋体's is, in the face made beside the program; the face as the
    // machine has it comes last, for a program without its fonts.
    const bool ours = families.contains(QLatin1String(kZeroFamily)) && families.contains(QLatin1String(kLineFamily));
    const QStringList mono = ours ? QStringList{QLatin1String(kZeroFamily), QLatin1String(kLineFamily), QLatin1String(kMonoFamily)}
                                  : QStringList{QLatin1String(kMonoFamily)};
    QFont::removeSubstitutions(QStringLiteral("宋体"));
    QFont::removeSubstitutions(QStringLiteral("SimSun"));
    QFont::insertSubstitutions(QStringLiteral("宋体"), mono);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), mono);
    QFont::insertSubstitution("Tahoma", "DejaVu Sans");
    return ours;
}

}  // namespace talvenor
