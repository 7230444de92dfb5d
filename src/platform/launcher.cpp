/*
 * Holds the one Launcher the program uses, a DesktopLauncher until setLauncher() replaces it.
 * launch() starts a program detached, passing a fresh startup id built from userTime() whenever
 * that time is not zero, and then reports the pid, program and time to started(). launchedWindow()
 * picks the new window that belongs to a started process by walking parent pids, which
 * parentProcess() reads from /proc, and falls back to matching the program's name.
 * RecordingLauncher only records requests and answers from its flags, and ScopedRecordingLauncher
 * installs one and restores the previous launcher when it ends.
 */
#include "platform/launcher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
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

bool DesktopLauncher::openUrl(const QUrl& url)
{
    // An invalid URL is refused before anything is started.
    if (!url.isValid()) return false;
    // A local file opens with the desktop's own opener, as the desktop services would,
    // started as a program of ours so that the viewer's window can come to the front.
    const QString opener = url.isLocalFile() ? findProgram(QStringLiteral("xdg-open")) : QString();
    // When xdg-open starts but fails, false is returned with no fallback; desktop services are
    // used only when the URL is not local or no opener is found.
    if (!opener.isEmpty()) return launch(opener, {url.toLocalFile()});
    return QDesktopServices::openUrl(url);
}

QString DesktopLauncher::findProgram(const QString& name) { return QStandardPaths::findExecutable(name); }

bool DesktopLauncher::startProgram(const QString& program, const QStringList& arguments)
{
    return launch(program, arguments);
}

bool DesktopLauncher::launch(const QString& program, const QStringList& arguments)
{
    const quint32 time = userTime();
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited startup id is always dropped, so the child never reuses one; serial_ grows with
    // each launch, keeping ids distinct.
    environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    if (time != 0)
        environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"),
                           startupId(QCoreApplication::applicationPid(), ++serial_, time));
    process.setProcessEnvironment(environment);
    qint64 pid = 0;
    // On failure started() is not called.
    if (!process.startDetached(&pid)) return false;
    started(pid, program, time);
    return true;
}

QString startupId(qint64 ownPid, int serial, quint32 userTime)
{
    // pid 1234, serial 2 and time 5000 give "Talvenor1234-2_TIME5000".
    return QStringLiteral("Talvenor%1-%2_TIME%3").arg(ownPid).arg(serial).arg(userTime);
}

quint32 launchedWindow(const std::vector<ClientWindow>& appeared, qint64 started, const QString& program,
                       const std::function<qint64(qint64)>& parentOf)
{
    // The walk stops at pid 1 or at 0, which parentProcess returns on failure; window pid 300
    // whose parent is the started pid 200 matches.
    const auto descends = [&](qint64 pid) {
        // A chain of parents is short; the bound keeps a bad answer from looping.
        for (int depth = 0; pid > 1 && depth < 64; ++depth, pid = parentOf(pid))
            if (pid == started) return true;
        return false;
    };
    // Pid matches come first across all windows, and the name is tried only for windows that
    // report no pid.
    for (const ClientWindow& w : appeared)
        if (w.pid != 0 && descends(w.pid)) return w.id;
    // "/usr/bin/xdg-open" gives "xdg-open", compared with each window's instance.
    const QString name = QFileInfo(program).fileName();
    for (const ClientWindow& w : appeared)
        if (w.pid == 0 && !name.isEmpty() && w.instance == name) return w.id;
    return 0;
}

qint64 parentProcess(qint64 pid)
{
    // /proc/<pid>/stat: "pid (name) state ppid ...", where the name may hold blanks and
    // parentheses; the fields after the last ")" are plain.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // An unreadable or malformed file gives 0, which ends a walk of parents.
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return 0;
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    // After the ")" come the state and then the parent pid, so ") S 1 …" gives 1.
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

bool RecordingLauncher::openUrl(const QUrl& url)
{
    // Every URL is recorded, valid or not; the answer is false when `opens` is false.
    opened.push_back(url);
    return opens && url.isValid();
}

QString RecordingLauncher::findProgram(const QString& name)
{
    // A program listed in `installed` is reported at /usr/bin, and any other program as not found.
    return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
}

bool RecordingLauncher::startProgram(const QString& program, const QStringList& arguments)
{
    // Recorded as one line with the arguments joined by blanks.
    started << (arguments.isEmpty() ? program : program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
    return starts;
}

ScopedRecordingLauncher::ScopedRecordingLauncher()
    : l_(std::make_shared<RecordingLauncher>()), previous_(current())
{
    setLauncher(l_);
}

ScopedRecordingLauncher::~ScopedRecordingLauncher() { setLauncher(previous_); }

}  // namespace talvenor
