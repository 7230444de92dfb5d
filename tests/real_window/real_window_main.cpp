// The main of the real-window test: a QApplication on the display the wrapper started
// (the xcb platform), never offscreen. Started as "--stand-in-window TITLE" it is instead
// a program the test has the main window start: one window titled TITLE that, like some
// programs' windows, asks not to take the focus when it maps; it ends after two minutes.
#include "own_home.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv)
{
    talvenor::testing::useOwnHomeFolder();
    QApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--stand-in-window") == 0) {
        QWidget window;
        window.setWindowTitle(QString::fromLocal8Bit(argv[2]));
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        window.resize(320, 200);
        window.show();
        QTimer::singleShot(120000, &app, &QApplication::quit);
        return app.exec();
    }
    // The program's own fonts, which lie beside the program in the build's bin folder.
    talvenor::registerFontSubstitutions(QStringLiteral(TALVENOR_BIN_DIR "/fonts"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
