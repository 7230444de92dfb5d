#pragma once
// Every test program runs with a home folder of its own, made fresh under the temporary
// folder and removed when the program ends, and with the per-user folders (configuration,
// cache, data, state) inside it: what the toolkit and the program keep for a user (the file
// dialog's history and its recent places, settings, caches) never reaches the user's own
// folders, and no run meets what another left there. The mains call useOwnHomeFolder before
// they make the application; the processes a test program starts keep its folders.
#include "child_half.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace talvenor::testing {

// The variables that name a user's folders, and where each lies below the home folder.
inline constexpr const char* kUserFolders[][2] = {
    {"HOME", ""},
    {"XDG_CONFIG_HOME", "/.config"},
    {"XDG_CACHE_HOME", "/.cache"},
    {"XDG_DATA_HOME", "/.local/share"},
    {"XDG_STATE_HOME", "/.local/state"},
};

// The environment with every user folder inside `home`.
inline void setUserFolders(QProcessEnvironment& env, const QString& home)
{
    for (const auto& [name, below] : kUserFolders)
        env.insert(QString::fromLatin1(name), home + QString::fromLatin1(below));
}

// Names the home folder a test program made, for the processes it starts: they keep it
// (a child half, the program under test), which the test program removes as it ends.
inline constexpr char kOwnHomeVariable[] = "TALVENOR_TEST_HOME";

inline void useOwnHomeFolder()
{
    const QByteArray inherited = qgetenv(kOwnHomeVariable);
    if (!inherited.isEmpty() && inherited == qgetenv("HOME") && QDir(QFile::decodeName(inherited)).exists())
        return;
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/talvenor-test-home-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "no home folder of the test's own under %s\n", qPrintable(QDir::tempPath()));
        std::exit(1);
    }
    for (const auto& [name, below] : kUserFolders)
        qputenv(name, QFile::encodeName(home.path() + QString::fromLatin1(below)));
    qputenv(kOwnHomeVariable, QFile::encodeName(home.path()));
}

// Runs the child half `half` of this test program as a user whose home folder (and every
// user folder in it) is a fresh one, and expects the child to pass and the folder to stay
// as it was: empty.
inline void expectHomeUntouchedBy(const char* half)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    setUserFolders(env, home.path());
    env.remove(QString::fromLatin1(kOwnHomeVariable));   // a user's session, not a test program's
    ASSERT_NO_FATAL_FAILURE(expectChildHalfPasses(half, env, 120000));
    QStringList written;
    QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        written << QDir(home.path()).relativeFilePath(it.next());
    EXPECT_TRUE(written.isEmpty()) << "written into the user's home folder: " << written.join(u' ').toStdString();
}

}  // namespace talvenor::testing
