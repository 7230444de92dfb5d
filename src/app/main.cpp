/*
 * Starts the program: names the application, registers the font substitutions and the Qt dialogs,
 * then runs the main window's start-up before showing it.
 */
#include "app/form1.h"
#include "platform/ui_controls.h"
#include "platform/ui_dialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvenor"));
    talvenor::registerFontSubstitutions();
    talvenor::setDialogs(std::make_shared<talvenor::QtDialogs>());

    talvenor::Form1 form;
    form.startUp();
    form.show();
    return app.exec();
}
