// Where the main window opens, its tag, the start-up counter and the help texts.
#include "app/help_texts.h"
#include "app/startup_rules.h"
#include "platform/twips.h"

#include <gtest/gtest.h>

using namespace talvenor;

namespace {
const QRect kHuge(0, 0, 9000, 3000);
}

TEST(StartGeometry, ThresholdIsEightThousandPixelsInclusive)
{
    const StartGeometry at = startGeometry(8000, kHuge);
    EXPECT_TRUE(at.maximised);
    EXPECT_FALSE(at.placed);
    // Restores to the sheet's width and 35 twips below its height.
    EXPECT_EQ(at.normal.size(), QSize(twipsToPx(15900), twipsToPx(10105)));

    const StartGeometry above = startGeometry(8001, kHuge);
    EXPECT_FALSE(above.maximised);
    EXPECT_TRUE(above.placed);
    EXPECT_EQ(above.normal, QRect(twipsToPx(1300), twipsToPx(400), twipsToPx(15900), twipsToPx(10235)));

    // An ordinary screen (the threshold is 8000, not 800).
    EXPECT_TRUE(startGeometry(1920, QRect(0, 0, 1920, 1040)).maximised);
    EXPECT_TRUE(startGeometry(801, QRect(0, 0, 801, 560)).maximised);
}

TEST(StartGeometry, AScreenSmallerThanTheSheetOpensMaximisedAndRestoresInsideIt)
{
    // A very wide but low screen: the normal rectangle would reach below its edge.
    const QRect low(0, 0, 8100, 500);
    const StartGeometry g = startGeometry(8100, low);
    EXPECT_TRUE(g.maximised);
    EXPECT_TRUE(low.contains(g.normal)) << g.normal.x() << "," << g.normal.y() << " " << g.normal.width() << "x"
                                        << g.normal.height();

    // A small ordinary screen: the rectangle a maximised window restores to fits it.
    const QRect small(0, 0, 800, 560);
    const StartGeometry s = startGeometry(800, small);
    EXPECT_TRUE(s.maximised);
    EXPECT_LE(s.normal.width(), 800);
    EXPECT_LE(s.normal.height(), 560);
}

TEST(StartUpRules, PlatformTag)
{
    EXPECT_EQ(platformTag(1, QString()), QStringLiteral("Windows 98"));
    EXPECT_EQ(platformTag(2, QString()), QStringLiteral("Windows XP"));
    EXPECT_EQ(platformTag(0, QString()), QString());
    EXPECT_EQ(platformTag(3, QStringLiteral("Windows XP")), QStringLiteral("Windows XP"));
}

TEST(HelpTexts, VersionInTitleAndAboutBox)
{
    EXPECT_EQ(titleWithVersion({13, 6, 0}), QStringLiteral("Talvenor13.60"));
    EXPECT_EQ(aboutText({2, 1, 5}), QStringLiteral("  Talvenor\r\r  版本号: 2.15\r"));
}

TEST(HelpTexts, ContactBoxSaysTheDistributorFillsItIn)
{
    const Distributor d{"http://a.example/", "100000", "某人", "010-1", "x@a.example"};
    EXPECT_EQ(contactText(d), QStringLiteral("  软件主页:\r    http://a.example/\r\r  邮  编: 100000    姓  名: 某人\r"
                                             "  电  话: 010-1  \r  电子邮箱: x@a.example"));
    // As shipped every value is a placeholder, none an invented person or address.
    const QString shipped = contactText(kDistributor);
    EXPECT_EQ(shipped.count(QStringLiteral("由经销商填写")), 5);
    EXPECT_FALSE(shipped.contains(u'@'));
}

TEST(HelpTexts, FeatureTextBesideTheProgram)
{
    EXPECT_EQ(featureTextPath(QStringLiteral("/opt/talvenor")), QStringLiteral("/opt/talvenor/《Talvenor》功能介绍和购买办法.txt"));
    EXPECT_EQ(featureTextPath(QStringLiteral("/")), QStringLiteral("/《Talvenor》功能介绍和购买办法.txt"));
}
