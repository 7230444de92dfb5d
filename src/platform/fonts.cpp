#include "platform/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

namespace talvenor {

QFont designFont(const QString& family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

bool registerFontSubstitutions(const QString& fontFolder)
{
    // The program's own fonts: the zero with a dot in it, so that the digit 0 and the
    // letter O differ ("P2O5", "K2O" against "205", "20"). It holds that one glyph with
    // the CJK face's width and line metrics; every other character comes from the face.
    const QDir fonts(fontFolder.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts"))
                                          : fontFolder);
    bool zero = false;
    for (const QString& file : fonts.entryList({QStringLiteral("*.otf")}, QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
        zero = zero || (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(QLatin1String(kZeroFamily)));
    }
    // 宋体's digits are fixed-width and a Chinese character is two digits wide, so numbers
    // right-aligned with blanks line up; the CJK monospace face keeps that.
    const QStringList mono = zero ? QStringList{QLatin1String(kZeroFamily), QLatin1String(kMonoFamily)}
                                  : QStringList{QLatin1String(kMonoFamily)};
    QFont::removeSubstitutions(QStringLiteral("宋体"));
    QFont::removeSubstitutions(QStringLiteral("SimSun"));
    QFont::insertSubstitutions(QStringLiteral("宋体"), mono);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), mono);
    QFont::insertSubstitution("Tahoma", "DejaVu Sans");
    return zero;
}

}  // namespace talvenor
