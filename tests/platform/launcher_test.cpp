// Starting other programs: the startup id that carries the time of the user's request
// into a started program's environment, the process the launcher reports, a local file
// opened with the desktop's opener, and which window that appears belongs to the start.
#include "platform/launcher.h"
#include "scoped_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

#include <unistd.h>

namespace talvenor {
namespace {

TEST(StartupId, NamesThisProcessTheLaunchAndTheTime)
{
    EXPECT_EQ(startupId(4242, 1, 999545), "Talvenor4242-1_TIME999545");
    EXPECT_EQ(startupId(7, 12, 4294967295u), "Talvenor7-12_TIME4294967295");
}

TEST(LaunchedWindow, TheStartedProcessOrItsDescendantElseAWindowOfTheProgramsName)
{
    // Process 100 was started; 101 is its child (an opener that ran a viewer), 102 the
    // viewer's child; 200 belongs to someone else.
    const std::map<qint64, qint64> parents = {{100, 1}, {101, 100}, {102, 101}, {200, 1}, {201, 200}};
    const auto parentOf = [&parents](qint64 pid) {
        const auto found = parents.find(pid);
        return found == parents.end() ? qint64(0) : found->second;
    };
    const struct {
        const char* name;
        std::vector<ClientWindow> appeared;
        quint32 window;
    } cases[] = {
        {"none yet", {}, 0},
        {"its own window", {{7, 100, "galculator"}}, 7},
        {"a descendant's window", {{8, 200, "other"}, {9, 102, "mousepad"}}, 9},
        {"someone else's", {{8, 200, "other"}, {10, 201, "galculator"}}, 0},
        {"no process given, its name", {{11, 0, "xcalc"}}, 11},
        {"no process given, another name", {{12, 0, "xterm"}}, 0},
        {"the process before the name", {{11, 0, "xcalc"}, {13, 101, "xcalc"}}, 13},
        {"a process of unknown parentage", {{14, 555, "xcalc"}}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(launchedWindow(c.appeared, 100, QStringLiteral("/usr/bin/xcalc"), parentOf), c.window) << c.name;
    // A loop in the parents' answers ends.
    EXPECT_EQ(launchedWindow({{15, 300, "x"}}, 100, QStringLiteral("x"), [](qint64 pid) { return pid == 300 ? 301 : 300; }),
              0u);
}

TEST(ParentProcess, AsTheSystemTellsIt)
{
    EXPECT_EQ(parentProcess(getpid()), qint64(getppid()));
    EXPECT_EQ(parentProcess(0x7ffffff0), 0);
}

// A launcher that knows the user's time and records what it started.
class TimedLauncher : public DesktopLauncher {
public:
    quint32 time = 0;
    std::vector<std::pair<qint64, QString>> starts;

protected:
    quint32 userTime() const override { return time; }
    void started(qint64 pid, const QString& program, quint32) override { starts.emplace_back(pid, program); }
};

// What a started shell wrote, once it has (it moves the whole file into place): words
// separated by blanks.
QStringList written(const QString& path)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path) && waited.elapsed() < 10000) QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed().split(u' ');
}

TEST(DesktopLauncherStart, TheProgramHearsTheUsersTimeAndTheLauncherItsProcess)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("started");
    const QString script = QStringLiteral("echo \"$$ ${DESKTOP_STARTUP_ID:-none}\" > '%1.part' && mv '%1.part' '%1'").arg(out);
    // One of our own start is never passed on.
    const testing::ScopedEnvironment leftOver("DESKTOP_STARTUP_ID", "left-over");

    TimedLauncher launcher;
    launcher.time = 999545;
    ASSERT_TRUE(launcher.startProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}));
    QStringList words = written(out);
    ASSERT_EQ(words.size(), 2);
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(words[0].toLongLong(), launcher.starts[0].first);
    EXPECT_EQ(launcher.starts[0].second, "/bin/sh");
    EXPECT_EQ(words[1], startupId(QCoreApplication::applicationPid(), 1, 999545));

    // Without a known time the program gets no startup id.
    ASSERT_TRUE(QFile::remove(out));
    launcher.time = 0;
    ASSERT_TRUE(launcher.startProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}));
    words = written(out);
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[1], "none");

    EXPECT_FALSE(launcher.startProgram(dir.filePath("no-such-program"), {}));
    EXPECT_EQ(launcher.starts.size(), 2u);
}

TEST(DesktopLauncherOpen, ALocalFileOpensWithTheDesktopsOpenerAsAProgramOfOurs)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("opened");
    const QString opener = dir.filePath("xdg-open");
    {
        QFile f(opener);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"$$ $DESKTOP_STARTUP_ID $1\" > '%1.part' && mv '%1.part' '%1'\n")
                    .arg(out)
                    .toUtf8());
    }
    ASSERT_TRUE(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const testing::ScopedEnvironment openerFirst("PATH", QFile::encodeName(dir.path()) + ":" + qgetenv("PATH"));

    TimedLauncher launcher;
    launcher.time = 4711;
    const QString text = dir.filePath("功能介绍.txt");
    EXPECT_TRUE(launcher.openUrl(QUrl::fromLocalFile(text)));
    const QStringList words = written(out);
    ASSERT_EQ(words.size(), 3);
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(words[0].toLongLong(), launcher.starts[0].first);
    EXPECT_EQ(launcher.starts[0].second, opener);
    EXPECT_EQ(words[1], startupId(QCoreApplication::applicationPid(), 1, 4711));
    EXPECT_EQ(words[2], text);
    EXPECT_FALSE(launcher.openUrl(QUrl()));
}

}  // namespace
}  // namespace talvenor
