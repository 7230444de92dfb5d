#pragma once

// The solver layer's test fixture: a scratch folder for model files and a log, four
// registered cells, and one whole run of a script.

#include "platform/lingo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace lingo_test {

using namespace lingo;

// Multiplies cell 1 by cell 2 through an LP and writes the product into cell 3 and the
// status into cell 4.
inline constexpr const char* kProductModel = R"(
param cell{1..4};
var z >= 0, <= cell[1] * cell[2];
maximize o: z;
solve;
printf "@cell 3 = %.17g\n", z;
printf "@cell 4 = @status\n";
end;
)";

class LingoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString writeModel(const QString& name, const std::string& text)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.c_str());
        return path;
    }

    // One whole run: environment, log, the four cells, the script, close, delete.
    std::int32_t run(const std::string& script)
    {
        const std::int32_t env = LScreateEnvLng();
        EXPECT_NE(env, 0);
        EXPECT_EQ(LSopenLogFileLng(env, QFile::encodeName(logPath()).constData()), 0);
        std::int32_t count = 0;
        for (double& c : cells)
            EXPECT_EQ(LSsetPointerLng(env, &c, &count), 0);
        EXPECT_EQ(count, 4);
        const std::int32_t rc = LSexecuteScriptLng(env, script.c_str());
        EXPECT_EQ(LScloseLogFileLng(env), 0);
        EXPECT_EQ(LSdeleteEnvLng(env), 0);
        return rc;
    }

    static std::string scriptFor(const QString& model)
    {
        return "SET ECHOIN 1\nTAKE " + QFile::encodeName(model).toStdString()
               + "\nLOOK ALL\nGO\nQUIT\n";
    }

    QString logPath() const { return dir.filePath("lingo.log"); }
    QString log() const
    {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    std::array<double, 4> cells{6, 7, 0, -1};
};

}  // namespace lingo_test
