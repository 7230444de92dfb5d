#pragma once
// Pictures of windows for a person to look at: a test grabs a widget into
// <build>/screenshots/<name>.png.
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace talvenor::testing {

// Writes a picture the test has made; true when the file was written.
inline bool savePicture(const QPixmap& picture, const QString& name)
{
    const QString folder = QStringLiteral(TALVENOR_BIN_DIR) + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    return picture.save(folder + "/" + name + ".png");
}

// Grabs `w` as it is drawn; true when the file was written.
inline bool saveScreenshot(QWidget* w, const QString& name) { return savePicture(w->grab(), name); }

}  // namespace talvenor::testing
