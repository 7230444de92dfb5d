#pragma once
// A test that needs a process of its own (the program ends it, or it is killed) comes in two
// halves: the parent test starts this test program again, and there the child half runs
// alone. A child half is a test of a suite whose name ends in "ChildHalf"; the test mains
// leave such tests out of every listing and run unless the program is started for one with
// --child-half=<Suite.Test>, so they never show as tests of their own.
#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace talvenor::testing {

inline constexpr std::string_view kChildHalfFlag = "--child-half=";

// Called by the test mains once gtest has read its own flags: the one child half asked
// for, or every test the filter selects but the child halves.
inline void selectChildHalves(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.starts_with(kChildHalfFlag)) {
            GTEST_FLAG_SET(filter, std::string(arg.substr(kChildHalfFlag.size())));
            return;
        }
    }
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    filter += "*ChildHalf.*";
    GTEST_FLAG_SET(filter, filter);
}

// Starts the child half `test` ("Suite.Test") in a new process of this test program.
inline void startChildHalf(QProcess& child, const char* test)
{
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChildHalfFlag.data(), qsizetype(kChildHalfFlag.size())) + QString::fromLatin1(test)});
}

// Runs the child half `test` ("Suite.Test") in a new process of this test program with the
// environment `env`, and expects it to pass within `timeoutMs`.
inline void expectChildHalfPasses(const char* test, const QProcessEnvironment& env, int timeoutMs = 60000)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    startChildHalf(child, test);
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(timeoutMs)) << "the child half did not end";
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
}

}  // namespace talvenor::testing
