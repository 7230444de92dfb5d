// The main of the rule tests: no widgets, only what the rules use of Qt Gui (fonts and
// colours) on the offscreen platform, in a home folder of its own (own_home.h).
#include "child_half.h"
#include "own_home.h"
#include "platform/fonts.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    talvenor::testing::useOwnHomeFolder();
    QGuiApplication app(argc, argv);
    talvenor::registerFontSubstitutions(QStringLiteral(TALVENOR_BIN_DIR "/fonts"));
    ::testing::InitGoogleTest(&argc, argv);
    talvenor::testing::selectChildHalves(argc, argv);
    return RUN_ALL_TESTS();
}
