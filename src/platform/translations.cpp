#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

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
    const QString extension = dot > 0 ? fileName.mid(dot + 1) : QString();
    if (extension.isEmpty()) return QStringLiteral("文件");
    for (const auto& k : kKnown)
        if (extension.compare(QLatin1String(k.extension), Qt::CaseInsensitive) == 0) return QString::fromUtf8(k.type);
    return extension.toUpper() + QStringLiteral(" 文件");
}

QString fileSizeText(qint64 bytes) { return programLocale().formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat); }

QTranslator* installQtTranslations(QCoreApplication& app)
{
    QLocale::setDefault(programLocale());
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), qtTranslationsFolder()) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace talvenor
