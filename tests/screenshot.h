#pragma once
// Pictures of windows for a person to look at: a test grabs a widget into
// <build>/screenshots/<name>.png.
#include <QDir>
#include <QString>
#include <QWidget>

namespace talvenor::testing {

// Grabs `w` as it is drawn; true when the file was written.
inline bool saveScreenshot(QWidget* w, const QString& name)
{
    const QString folder = QStringLiteral(TALVENOR_BIN_DIR) + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    return w->grab().save(folder + "/" + name + ".png");
}

}  // namespace talvenor::testing
