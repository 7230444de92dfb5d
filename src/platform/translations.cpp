/*
 * Fixes the program's locale to Simplified Chinese of China, loads Qt's own translations for it,
 * and formats file types and sizes for file lists. The default locale is set before loading, so it
 * holds even when no translation is found.
 */
#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cmath>
#include <iterator>

namespace talvenor {

QString qtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

QLocale programLocale() { return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China); }

QString fileTypeName(const QString& fileName, bool folder)
{
    if (folder) return QStringLiteral("文件夹");
    static const struct {
        const char* extension;
        const char* type;
    } kKnown[] = {
        {"rpxe", "Talvenor 报表文件"},
        {"xlsx", "Excel 工作表"},
        {"pdf", "PDF 文档"},
    };
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // Because of dot > 0, a name that starts with its only dot, such as ".profile", has no
    // extension and reads as a plain file, and so does a name ending in a dot.
    const QString extension = dot > 0 ? fileName.mid(dot + 1) : QString();
    if (extension.isEmpty()) return QStringLiteral("文件");
    for (const auto& k : kKnown)
        if (extension.compare(QLatin1String(k.extension), Qt::CaseInsensitive) == 0) return QString::fromUtf8(k.type);
    return extension.toUpper() + QStringLiteral(" 文件");
}

QString fileSizeText(qint64 bytes)
{
    if (bytes < 1024) return QStringLiteral("%1 字节").arg(bytes);
    // Each unit 1,024 of the one before, as its name says; a size that would read 1024.00 of
    // a unit reads 1.00 of the next.
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    const auto shown = [](double v) { return std::round(v * 100) / 100; };
    double value = double(bytes) / 1024;
    std::size_t unit = 0;
    // Units advance on the rounded value: 1048571 bytes is 1023.9951 KB, which shows as 1024.00,
    // so it moves on and reads 1.00 MB. EB is the last unit, however large the value.
    while (unit + 1 < std::size(kUnits) && shown(value) >= 1024) {
        value /= 1024;
        ++unit;
    }
    return QString::number(shown(value), 'f', 2) + u' ' + QLatin1StringView(kUnits[unit]);
}

QTranslator* installQtTranslations(QCoreApplication& app)
{
    QLocale::setDefault(programLocale());
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), qtTranslationsFolder()) ||
        !QCoreApplication::installTranslator(translator)) {
        // The translator is deleted at once rather than left to the application, and nullptr tells
        // the caller that Qt's texts stay English.
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace talvenor
