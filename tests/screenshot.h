#pragma once
// Pictures of windows: a test grabs a widget and compares it with the reference picture
// kept in tests/pictures/<name>.png. The windows draw on the offscreen platform at a fixed
// size with the fonts scripts/setup.sh installs, so the same build draws the same pixels;
// the tolerance only absorbs the odd anti-aliased edge. Every picture taken is also written
// to <build>/screenshots/<name>.png for a person to look at, and on a mismatch a
// <name>-difference.png beside it marks the pixels that differ in red.
//
// TALVENOR_UPDATE_PICTURES=1 writes the pictures taken as the new references instead of
// comparing (look at them before committing them).
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace talvenor::testing {

inline QString screenshotsFolder() { return QStringLiteral(TALVENOR_BIN_DIR) + QStringLiteral("/../screenshots"); }
inline QString referencePicturesFolder() { return QStringLiteral(TALVENOR_SOURCE_DIR) + QStringLiteral("/tests/pictures"); }

// Keeps `picture` as <build>/screenshots/<name>.png for a person to look at (not compared);
// false when it could not be written.
inline bool keepPicture(const QImage& picture, const QString& name)
{
    QDir().mkpath(screenshotsFolder());
    return picture.save(screenshotsFolder() + "/" + name + ".png");
}

inline bool updatingPictures()
{
    const char* v = std::getenv("TALVENOR_UPDATE_PICTURES");
    return v && *v && std::strcmp(v, "0") != 0;
}

// Share of pixels whose colour differs by more than `channelSlack` in some channel; 1 when
// the sizes differ. Pixels that differ are painted red into `difference` when it is given.
inline double differingShare(const QImage& a, const QImage& b, QImage* difference = nullptr, int channelSlack = 24)
{
    if (a.size() != b.size() || a.isNull()) return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (difference) *difference = y.convertToFormat(QImage::Format_ARGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
            if (d > channelSlack) {
                ++differing;
                if (difference) difference->setPixel(col, row, qRgb(255, 0, 0));
            }
        }
    }
    return double(differing) / (double(x.width()) * x.height());
}

// Compares `picture` with the reference `name` (or writes it as the reference when
// TALVENOR_UPDATE_PICTURES is set); a failure says how much differs and where to look.
inline ::testing::AssertionResult matchesPicture(const QImage& picture, const QString& name, double tolerance = 0.002)
{
    keepPicture(picture, name);
    const QString taken = screenshotsFolder() + "/" + name + ".png";
    const QString reference = referencePicturesFolder() + "/" + name + ".png";
    if (updatingPictures()) {
        QDir().mkpath(referencePicturesFolder());
        if (!picture.save(reference))
            return ::testing::AssertionFailure() << "cannot write " << reference.toStdString();
        return ::testing::AssertionSuccess();
    }
    const QImage expected(reference);
    if (expected.isNull())
        return ::testing::AssertionFailure() << "no reference picture " << reference.toStdString()
                                             << " (TALVENOR_UPDATE_PICTURES=1 writes it)";
    if (expected.size() != picture.size())
        return ::testing::AssertionFailure()
               << name.toStdString() << ": " << picture.width() << "x" << picture.height() << " against the reference's "
               << expected.width() << "x" << expected.height() << "; see " << taken.toStdString();
    QImage difference;
    const double share = differingShare(expected, picture, &difference);
    if (share <= tolerance) return ::testing::AssertionSuccess();
    const QString marked = screenshotsFolder() + "/" + name + "-difference.png";
    difference.save(marked);
    return ::testing::AssertionFailure() << name.toStdString() << ": " << share * 100 << "% of the pixels differ (at most "
                                         << tolerance * 100 << "% may); see " << taken.toStdString() << " and "
                                         << marked.toStdString();
}

inline ::testing::AssertionResult matchesPicture(QWidget* w, const QString& name, double tolerance = 0.002)
{
    return matchesPicture(w->grab().toImage(), name, tolerance);
}

}  // namespace talvenor::testing
