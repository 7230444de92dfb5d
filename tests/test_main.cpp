// The main of the window tests: a QApplication on the offscreen platform, so that windows
// can be made and nothing ever needs a display, in a home folder of its own (own_home.h).
#include "child_half.h"
#include "own_home.h"
#include "platform/fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    talvenor::testing::useOwnHomeFolder();
    QApplication app(argc, argv);
    talvenor::registerFontSubstitutions(QStringLiteral(TALVENOR_BIN_DIR "/fonts"));
    ::testing::InitGoogleTest(&argc, argv);
    talvenor::testing::selectChildHalves(argc, argv);
    return RUN_ALL_TESTS();
}
