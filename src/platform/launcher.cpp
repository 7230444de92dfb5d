#include "platform/launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace talvenor {

namespace {
std::shared_ptr<Launcher>& current()
{
    static std::shared_ptr<Launcher> l = std::make_shared<DesktopLauncher>();
    return l;
}
}  // namespace

Launcher& launcher() { return *current(); }
void setLauncher(std::shared_ptr<Launcher> l) { current() = std::move(l); }

bool DesktopLauncher::openUrl(const QUrl& url) { return url.isValid() && QDesktopServices::openUrl(url); }

QString DesktopLauncher::findProgram(const QString& name) { return QStandardPaths::findExecutable(name); }

bool DesktopLauncher::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool RecordingLauncher::openUrl(const QUrl& url)
{
    opened.push_back(url);
    return opens && url.isValid();
}

QString RecordingLauncher::findProgram(const QString& name)
{
    return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
}

bool RecordingLauncher::startProgram(const QString& program, const QStringList& arguments)
{
    started << (arguments.isEmpty() ? program : program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
    return true;
}

ScopedRecordingLauncher::ScopedRecordingLauncher()
    : l_(std::make_shared<RecordingLauncher>()), previous_(current())
{
    setLauncher(l_);
}

ScopedRecordingLauncher::~ScopedRecordingLauncher() { setLauncher(previous_); }

}  // namespace talvenor
