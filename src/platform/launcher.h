#pragma once
// Starting another program or opening a document: the program opens files and web
// addresses with the desktop's handler and starts programs detached; tests install a
// recording launcher, so nothing outside the test starts.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace talvenor {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens a document or a web address with the handler the desktop has for it; false
    // when it could not be opened.
    virtual bool openUrl(const QUrl& url) = 0;
    // The path of an installed program by its name, or the empty text.
    virtual QString findProgram(const QString& name) = 0;
    // Starts a program without waiting for it; false when it did not start.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {}) = 0;
};

Launcher& launcher();
void setLauncher(std::shared_ptr<Launcher> l);

// The desktop's own handlers and the programs on the PATH. A program started, and the
// handler of a local file, are told the time of the user's request (the startup
// notification's DESKTOP_STARTUP_ID), so that their window may take the focus; a window
// system that can do more brings their window to the front itself (started()).
class DesktopLauncher : public Launcher {
public:
    bool openUrl(const QUrl& url) override;
    QString findProgram(const QString& name) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;

protected:
    // The time of the user's last input as the window system counts it; 0 when unknown.
    virtual quint32 userTime() const { return 0; }
    // A program started as process `pid`, on the user's request made at `time`.
    virtual void started(qint64 pid, const QString& program, quint32 time)
    {
        (void)pid, (void)program, (void)time;
    }

private:
    bool launch(const QString& program, const QStringList& arguments);
    int serial_ = 0;
};

// The startup-notification id a started program is given, naming this process and the
// launch and carrying the time of the user's request: "Talvenor<pid>-<serial>_TIME<time>".
QString startupId(qint64 ownPid, int serial, quint32 userTime);

// A window that the window manager lists: its id, its process as the window gives it
// (_NET_WM_PID, 0 when it gives none) and its class's instance name (WM_CLASS).
struct ClientWindow {
    quint32 id = 0;
    qint64 pid = 0;
    QString instance;
};

// The window of a program started as process `started` (file name `program`), among the
// windows that appeared since: one whose process is the started one or descends from it
// (parentOf gives a process's parent, 0 when unknown); else one that gives no process and
// whose instance name is the program's file name. 0 when there is none yet.
quint32 launchedWindow(const std::vector<ClientWindow>& appeared, qint64 started, const QString& program,
                       const std::function<qint64(qint64)>& parentOf);

// A process's parent as the system tells it; 0 when unknown.
qint64 parentProcess(qint64 pid);

// Records every request; the programs named in `installed` are found (under /usr/bin).
class RecordingLauncher : public Launcher {
public:
    QStringList installed;
    bool opens = true;    // false: the desktop has no handler, every open fails
    bool starts = true;   // false: a program found does not start
    std::vector<QUrl> opened;
    QStringList started;
    bool openUrl(const QUrl& url) override;
    QString findProgram(const QString& name) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};

// Installs a fresh RecordingLauncher for the lifetime of this object (tests).
class ScopedRecordingLauncher {
public:
    ScopedRecordingLauncher();
    ~ScopedRecordingLauncher();
    RecordingLauncher* operator->() { return l_.get(); }

private:
    std::shared_ptr<RecordingLauncher> l_;
    std::shared_ptr<Launcher> previous_;
};

}  // namespace talvenor
