#pragma once
// Qt's own texts (the buttons of the message boxes, the standard dialogs) in Chinese, from
// the translations the system's Qt package installs, and its dates, sizes and units in the
// Chinese way, whatever the machine's language.
#include <QLocale>
#include <QString>

class QCoreApplication;
class QTranslator;

namespace talvenor {

// The language of the program's texts and of the toolkit's: Simplified Chinese of China.
QLocale programLocale();

// Makes the program's language the default locale and loads Qt's Simplified Chinese
// translations into the application (which owns the translator returned); nullptr when the
// system has none (Qt's texts then stay English).
QTranslator* installQtTranslations(QCoreApplication& app);
// Where Qt's translations lie on this system.
QString qtTranslationsFolder();

// The type a file list names a file or folder by, in the program's language: a folder
// "文件夹", the program's report files, spreadsheets and PDF files by their own names, any
// other file by its extension ("INI 文件"). Only the name counts, never the file's content
// (a report file is text that looks like another program's document).
QString fileTypeName(const QString& fileName, bool folder);

// A file's size as a file list shows it, in the program's language and in the units of the
// desktops its users know, each 1,024 of the one before: "592 字节", "40.50 KB", "3.00 MB".
QString fileSizeText(qint64 bytes);

// The headings of a file list's columns: the name, the size, the type and the date modified.
inline constexpr const char* kFileListHeadings[] = {"名称", "大小", "类型", "修改日期"};

}  // namespace talvenor
