// The rule tests leave the user's home folder alone: settings kept for the user lie in the
// test program's own home folder, never in the user's.
#include "own_home.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace talvenor {
namespace {

class OwnHomeChildHalf : public ::testing::Test {};

TEST_F(OwnHomeChildHalf, SettingsForTheUserAreWritten)
{
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.setValue(QStringLiteral("talvenor/written"), 1);
    settings.sync();
    EXPECT_EQ(settings.status(), QSettings::NoError);
    EXPECT_TRUE(QFile::exists(settings.fileName())) << settings.fileName().toStdString();
}

TEST(OwnHome, SettingsLeaveTheUsersHomeFolderAlone)
{
    testing::expectHomeUntouchedBy("OwnHomeChildHalf.SettingsForTheUserAreWritten");
}

}  // namespace
}  // namespace talvenor
