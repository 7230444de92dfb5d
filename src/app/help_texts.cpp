/*
 * Builds the help menu's texts and paths: fixed messages with the given name or path appended, the
 * About and contact boxes from the version and distributor, the demo and feature-text paths under
 * the program folder, and the calculator programs to try.
 */
#include "app/help_texts.h"

#include "platform/regular_file.h"

namespace talvenor {

QString aboutText(const ProgramVersion& version)
{
    // Lines break with carriage returns: the text has an empty line after the title and ends with
    // a break.
    return QStringLiteral("  Talvenor\r\r  版本号: ") + versionText(version) + QLatin1Char('\r');
}

QString contactText(const Distributor& d)
{
    const QStringList lines{
        QStringLiteral("  软件主页:"),
        QStringLiteral("    ") + QString::fromUtf8(d.homePage),
        QString(),
        QStringLiteral("  邮  编: ") + QString::fromUtf8(d.postalCode) + QStringLiteral("    姓  名: ") +
            QString::fromUtf8(d.contactName),
        QStringLiteral("  电  话: ") + QString::fromUtf8(d.telephone) + QStringLiteral("  "),
        QStringLiteral("  电子邮箱: ") + QString::fromUtf8(d.email),
    };
    // The empty entry gives a blank line between the home page and the postal-code line.
    return lines.join(QLatin1Char('\r'));
}

QString homePageNotSetText()
{
    return QStringLiteral("软件主页尚未设置，请向经销商询问。");
}

QString cannotOpenText(const QString& what)
{
    return QStringLiteral("没有可以打开它的程序：\r") + what;
}

QString missingFileText(const QString& path)
{
    return QStringLiteral("找不到文件：\r") + path;
}

QString demoProgramPath(const QString& programDir)
{
    return joinPath(programDir, QStringLiteral("Talvenor帮助演示/Talvenor演示.exe"));
}

QString demoNotStartedText(const QString& path)
{
    return QStringLiteral("演示程序是Windows程序，在本系统上不能运行：\r") + path;
}

QString featureTextPath(const QString& programDir)
{
    return joinPath(programDir, QStringLiteral("《Talvenor》功能介绍和购买办法.txt"));
}

QStringList calculatorPrograms()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("galculator"), QStringLiteral("kcalc"),
            QStringLiteral("xcalc")};
}

QString noCalculatorText(const QStringList& tried)
{
    // The names tried are joined with the Chinese enumeration comma.
    return QStringLiteral("没有找到计算器程序：\r") + tried.join(QStringLiteral("、"));
}

QString calculatorNotStartedText(const QString& program)
{
    return QStringLiteral("计算器程序不能启动：\r") + program;
}

}  // namespace talvenor
