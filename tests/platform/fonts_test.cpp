// The digit 0 of the sheet's and the reports' font has a dot in it, so that it is told
// apart from the letter O, while every width and line metric stays the CJK face's.
#include "platform/fonts.h"

#include <QFontMetricsF>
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

TEST(Fonts, TheZeroHasADotTheLetterONoneAndTheFaceKeepsItsMetrics)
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

        // The same metrics as the face alone: the sheet's layout does not move.
        const QFontMetricsF d(design), f(face);
        EXPECT_EQ(d.ascent(), f.ascent());
        EXPECT_EQ(d.descent(), f.descent());
        EXPECT_EQ(d.height(), f.height());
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

}  // namespace
}  // namespace talvenor
