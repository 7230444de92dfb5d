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

}  // namespace
}  // namespace talvenor
