// A balloon tooltip on a control: what Create accepts and keeps, the font, and the
// balloon itself.
#include "platform/window/ui_tooltip.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace talvenor;

namespace {

// The tip is declared after the owner, so it is destroyed before the widget it was created on;
// each test gets a fresh pair.
class TooltipTest : public ::testing::Test {
protected:
    QWidget owner;
    cToolTip tip;
};

TEST_F(TooltipTest, BeforeAnyCreate)
{
    // Before any Create, Style reads -1, no balloon exists, and SubstituteFont returns 0 because
    // there is no tip to change.
    EXPECT_EQ(tip.Style(), -1);
    EXPECT_FALSE(tip.Centered());
    EXPECT_EQ(tip.SubstituteFont(QStringLiteral("宋体"), 10), 0u);
    EXPECT_EQ(tip.FontName(), QString());
    EXPECT_EQ(tip.balloon(), nullptr);
}

TEST_F(TooltipTest, CreateRefusesUnknownStylesIconsAndNoControl)
{
    // Each row is one refused call: styles 2, 3 and 130, icons 4 and -1, or no parent. Every
    // refusal must leave Style at -1 and no balloon.
    const struct {
        QWidget* parent;
        int style;
        int icon;
    } refused[] = {{&owner, 2, 0}, {&owner, 3, 0}, {&owner, 128 + 2, 0}, {&owner, 65, 4},
                   {&owner, 65, -1}, {nullptr, 65, 0}};
    for (const auto& r : refused) {
        EXPECT_EQ(tip.Create(r.parent, QStringLiteral("说明"), r.style, false, r.icon), 0u) << r.style << " " << r.icon;
        EXPECT_EQ(tip.Style(), -1);
        EXPECT_EQ(tip.balloon(), nullptr);
    }
}

TEST_F(TooltipTest, CreateKeepsTheCloseBitAndTheBalloonsLook)
{
    owner.resize(120, 30);
    EXPECT_NE(tip.Create(&owner, QStringLiteral("一|二|"), 192, true, 1, QStringLiteral("标题"), 255, 65535, 0, 30000), 0u);
    EXPECT_EQ(tip.Style(), 192);
    EXPECT_TRUE(tip.Centered());
    // The "|" separators come back as "\r\n" in Text, while the balloon's label shows plain "\n"
    // (checked below).
    EXPECT_EQ(tip.Text(), QStringLiteral("一\r\n二\r\n"));
    EXPECT_EQ(tip.HoverTime(), 50);
    EXPECT_EQ(tip.PopupTime(), 30000);
    // The tool is the owner's area when the tip was made.
    owner.resize(300, 60);
    EXPECT_EQ(tip.toolRect(), QRect(0, 0, 120, 30));
    // Red text on yellow, under the title.
    QWidget* balloon = tip.balloon();
    ASSERT_NE(balloon, nullptr);
    QStringList texts;
    for (const QLabel* l : balloon->findChildren<QLabel*>()) {
        texts << l->text();
        if (!l->text().isEmpty()) {
            EXPECT_EQ(l->palette().color(l->foregroundRole()), QColor(255, 0, 0));
        }
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("标题")));
    EXPECT_TRUE(texts.contains(QStringLiteral("一\n二\n")));
    // Create's own default font.
    EXPECT_EQ(tip.FontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(tip.FontSize(), 9);
}

TEST_F(TooltipTest, ASecondCreateReplacesTheWindowAndKeepsTheFirstTexts)
{
    tip.Create(&owner, QStringLiteral("第一"), 65, false, 0, QStringLiteral("一"));
    // A QPointer turns null once its widget is deleted, so this shows the second Create destroying
    // the first balloon.
    QPointer<QWidget> first = tip.balloon();
    tip.Create(&owner, QStringLiteral("第二"), 65, false, 0, QStringLiteral("二"));
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(tip.balloon(), nullptr);
    EXPECT_EQ(tip.Text(), QStringLiteral("第二"));
    // InitialText and InitialTitle keep the first Create's values, while Text follows the latest
    // call.
    EXPECT_EQ(tip.InitialText(), QStringLiteral("第一"));
    EXPECT_EQ(tip.InitialTitle(), QStringLiteral("一"));
}

TEST_F(TooltipTest, FontNameTrimmedAndSizeHeld)
{
    tip.Create(&owner, QStringLiteral("说明"));
    // Each pair is a requested size and the size held: 7 comes back as 8, 40 as 36, and 10 is
    // kept.
    const std::pair<int, int> sizes[] = {{7, 8}, {40, 36}, {10, 10}};
    for (auto [in, out] : sizes) {
        EXPECT_NE(tip.SubstituteFont(QStringLiteral("  宋体  "), in, true, false), 0u);
        EXPECT_EQ(tip.FontSize(), out);
    }
    EXPECT_EQ(tip.FontName(), QStringLiteral("宋体"));
    EXPECT_TRUE(tip.FontBold());
    EXPECT_FALSE(tip.FontItalic());
    // The last call, size 10, reaches the balloon's own font, not only FontSize.
    EXPECT_EQ(tip.balloon()->font().pointSizeF(), 10.0);
}

}  // namespace
