// The sheet's and the reports' font: the digit 0 has a dot in it, so that it is told apart
// from the letter O, every width stays the CJK face's, and its line is one em high; a box
// too small for it takes a smaller size of the same face.
#include "platform/fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace talvenor {
namespace {

QFont sized(const QString& family)
{
    QFont f(family);
    f.setPixelSize(40);
    return f;
}

// Dark pixels in the middle fifth of a character drawn alone, 40 pixels high.
int inkInTheMiddle(const QFont& font, QChar c)
{
    QImage img(60, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    QRectF box;
    {
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 0, 60, 60), Qt::AlignCenter, QString(c), &box);
    }
    const QPointF mid = box.center();
    int n = 0;
    for (int y = int(mid.y() - box.height() / 10); y <= int(mid.y() + box.height() / 10); ++y)
        for (int x = int(mid.x() - box.width() / 10); x <= int(mid.x() + box.width() / 10); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}

TEST(Fonts, TheZeroHasADotTheLetterONoneAndTheFaceKeepsItsWidths)
{
    ASSERT_TRUE(registerFontSubstitutions(QStringLiteral(TALVENOR_BIN_DIR "/fonts")));
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        QFont design = sized(QStringLiteral("宋体")), face = sized(QLatin1String(kMonoFamily));
        design.setBold(bold);
        face.setBold(bold);
        EXPECT_GT(inkInTheMiddle(design, u'0'), 0);
        EXPECT_EQ(inkInTheMiddle(design, u'O'), 0);
        EXPECT_EQ(inkInTheMiddle(face, u'0'), 0);   // the face alone: 0 and O alike

        // The same widths as the face as the machine has it: numbers line up as before.
        const QFontMetricsF d(design), f(face);
        EXPECT_EQ(d.maxWidth(), f.maxWidth());
        for (const char* text : {"0123456789", " 100.0", "P2O5%", "中文0O", "0"})
            EXPECT_EQ(d.horizontalAdvance(QString::fromUtf8(text)), f.horizontalAdvance(QString::fromUtf8(text))) << text;
        // Digits stay monospaced, half a Chinese character wide.
        for (char digit = '0'; digit <= '9'; ++digit) {
            EXPECT_EQ(d.horizontalAdvance(QChar(digit)), d.horizontalAdvance(u'0'));
            EXPECT_NEAR(d.horizontalAdvance(QChar(digit)), d.horizontalAdvance(u'中') / 2, 0.1);
        }
    }
}

// 宋体's line is one em high, as the forms were designed for, and holds the Chinese
// characters whole; the face as the machine has it is nearly half as high again.
TEST(Fonts, TheLineIsOneEmHighAndHoldsTheCharactersWhole)
{
    ASSERT_TRUE(registerFontSubstitutions(QStringLiteral(TALVENOR_BIN_DIR "/fonts")));
    const QString text = QStringLiteral("过磷酸钙腐植酸氯化钾0.5");
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        QFont design = sized(QStringLiteral("宋体"));
        design.setBold(bold);
        const QFontMetricsF d(design), f(sized(QLatin1String(kMonoFamily)));
        EXPECT_NEAR(d.ascent() + d.descent(), 40, 0.01);
        EXPECT_GT(f.ascent() + f.descent(), 55);
        // The lines of a text of several lines stand a tenth of an em apart.
        EXPECT_NEAR(d.leading(), 4, 0.01);

        // A laid-out line of Chinese characters and digits (the zero from its own font)
        // is that high: no font of the text makes it higher.
        QTextLayout layout(text, design);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        EXPECT_NEAR(line.height(), 40, 0.01);

        // Drawn in the middle of a taller picture, the ink stays within the line.
        QImage img(600, 120, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.setPen(Qt::black);
            layout.draw(&p, QPointF(0, 40));
        }
        int top = -1, bottom = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 200) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        EXPECT_GE(top, 40);
        EXPECT_LT(bottom, 80);
        EXPECT_GT(bottom - top, 30);   // and fills most of it
    }
}

// A box lower or narrower than the design font needs takes the largest pixel size at
// which a line and its widest entry fit; a box with room keeps the design font.
TEST(Fonts, ABoxTakesTheLargestSizeAtWhichItsLineAndWidestEntryFit)
{
    ASSERT_TRUE(registerFontSubstitutions(QStringLiteral(TALVENOR_BIN_DIR "/fonts")));
    const QFont design = designFont(QStringLiteral("宋体"), 10.5);   // 14 pixels
    const struct {
        int height, width;
        const char* widest;
        int pixels;   // 0: the design font unchanged
    } cases[] = {
        {17, -1, "", 0},           {14, -1, "", 0},           {13, -1, "", 13},
        {11, -1, "", 11},          {17, 66, "0000000000", 13}, {17, 70, "0000000000", 0},
        {17, 66, "磷酸钙镁硼", 13}, {11, 66, "0000000000", 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.height << " x " << c.width << " " << c.widest);
        const QFont fit = fontToFit(design, c.height, c.width, QString::fromUtf8(c.widest));
        if (c.pixels == 0) {
            EXPECT_EQ(fit, design);
            continue;
        }
        EXPECT_EQ(QFontInfo(fit).pixelSize(), c.pixels);
        EXPECT_EQ(fit.family(), design.family());
        const QFontMetrics m(fit);
        EXPECT_LE(m.ascent() + m.descent(), c.height);
        EXPECT_LE(m.horizontalAdvance(QString::fromUtf8(c.widest)), std::max(c.width, 0));
    }
}

// A one-line text wider than its room takes the largest size of the same face at which it
// fits, down to the narrowest readable size; a text that fits keeps the design font.
TEST(Fonts, AWideTextTakesTheLargestSizeAtWhichItFitsAndNoSmallerThanReadable)
{
    ASSERT_TRUE(registerFontSubstitutions(QStringLiteral(TALVENOR_BIN_DIR "/fonts")));
    const QFont design = designFont(QStringLiteral("宋体"), 10.5);   // 14 pixels
    ASSERT_EQ(QFontInfo(design).pixelSize(), 14);
    const auto width = [](const QFont& f, const QString& t) { return int(std::ceil(QFontMetricsF(f).horizontalAdvance(t))); };
    const struct {
        const char* text;
        int room;
        bool design;   // the design font unchanged
        bool fits;     // else the narrowest size, the text still wider
    } cases[] = {
        {"  46.0", 42, true, true},   {"", 42, true, true},          {"12000.0", 42, false, true},
        {"999999.0", 42, false, true}, {"12000.0", 49, true, true},  {"1234567890123", 42, false, false},
        {"磷酸二铵", 42, false, true},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(::testing::Message() << c.text << " in " << c.room);
        const QFont shown = fontShowingWhole(design, c.room, text);
        EXPECT_EQ(shown.family(), design.family());
        if (c.design) {
            EXPECT_EQ(shown, design);
            continue;
        }
        const int px = QFontInfo(shown).pixelSize();
        EXPECT_LT(px, 14);
        EXPECT_GE(px, narrowestPixelSize(design));
        if (!c.fits) {
            EXPECT_EQ(px, narrowestPixelSize(design));
            EXPECT_GT(width(shown, text), c.room);
            continue;
        }
        EXPECT_LE(width(shown, text), c.room);
        QFont larger = shown;
        larger.setPixelSize(px + 1);
        EXPECT_GT(width(larger, text), c.room);
    }
    // Two thirds of the design size, at least 9 pixels, and never above the design size.
    for (const auto& [pixels, narrowest] : {std::pair{14, 10}, {21, 14}, {12, 9}, {8, 8}}) {
        QFont f = design;
        f.setPixelSize(pixels);
        EXPECT_EQ(narrowestPixelSize(f), narrowest) << pixels;
    }
}

}  // namespace
}  // namespace talvenor
