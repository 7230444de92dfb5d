// The main of the real-window test: a QApplication on the display the wrapper started
// (the xcb platform), never offscreen.
#include "platform/fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program's own fonts, which lie beside the program in the build's bin folder.
    talvenor::registerFontSubstitutions(QStringLiteral(TALVENOR_BIN_DIR "/fonts"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
