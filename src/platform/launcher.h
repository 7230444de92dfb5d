#pragma once
// Starting another program or opening a document: the program opens files and web
// addresses with the desktop's handler and starts programs detached; tests install a
// recording launcher, so nothing outside the test starts.
#include <QString>
#include <QStringList>
#include <QUrl>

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

// The desktop's own handlers and the programs on the PATH.
class DesktopLauncher : public Launcher {
public:
    bool openUrl(const QUrl& url) override;
    QString findProgram(const QString& name) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};

// Records every request; the programs named in `installed` are found (under /usr/bin).
class RecordingLauncher : public Launcher {
public:
    QStringList installed;
    bool opens = true;   // false: the desktop has no handler, every open fails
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
