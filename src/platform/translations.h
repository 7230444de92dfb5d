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

}  // namespace talvenor
