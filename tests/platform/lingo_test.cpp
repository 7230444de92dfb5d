// The GLPK solver layer: scripts, cells in and out, statuses, and every failure ending in
// a result code with the cells untouched.
#include "platform/lingo_fixture.h"

#include "unusual_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace lingo;
using lingo_test::LingoTest;
using lingo_test::kProductModel;

TEST_F(LingoTest, RunsTheModelOnTheCellsAndWritesBackThroughAPathWithBlanks)
{
    const QString model = writeModel("folder with blanks/模型 one.lng", kProductModel);
    testing::internal::CaptureStdout();
    ASSERT_EQ(run(scriptFor(model)), 0);
    const std::string terminal = testing::internal::GetCapturedStdout();

    EXPECT_DOUBLE_EQ(cells[2], 42);
    EXPECT_EQ(cells[3], kStatusOptimal);
    EXPECT_EQ(cells[0], 6);  // input cells keep their values
    // The log holds the echoed commands, the listing and the solver's output; nothing
    // goes to the program's own output.
    const QString text = log();
    EXPECT_TRUE(text.contains(": TAKE " + model)) << text.toStdString();
    EXPECT_TRUE(text.contains("    3] var z >= 0")) << text.toStdString();
    EXPECT_TRUE(text.contains("OPTIMAL")) << text.toStdString();
    EXPECT_EQ(terminal, "");
}

TEST_F(LingoTest, OneCellRegisteredUnderSeveralNumbersIsReadAndWrittenThroughAll)
{
    const QString model = writeModel("shared.lng", R"(
param cell{1..3};
solve;
printf "@cell 3 = %g\n", cell[1] + cell[2];
end;
)");
    double shared = 5;
    double out = 0;
    const std::int32_t env = LScreateEnvLng();
    std::int32_t count = 0;
    ASSERT_EQ(LSsetPointerLng(env, &shared, &count), 0);
    ASSERT_EQ(LSsetPointerLng(env, &shared, &count), 0);
    ASSERT_EQ(LSsetPointerLng(env, &out, &count), 0);
    EXPECT_EQ(count, 3);
    // No log opened: the run goes on all the same.
    EXPECT_EQ(LSexecuteScriptLng(env, scriptFor(model).c_str()), 0);
    EXPECT_EQ(LSdeleteEnvLng(env), 0);
    EXPECT_EQ(out, 10);
}

TEST_F(LingoTest, StatusTellsHowTheSolveEnded)
{
    struct Case {
        const char* name;
        const char* body;  // between the declarations and the output
        int status;
    } cases[] = {
        {"optimal", "var v >= 0, <= 3; maximize o: v;", kStatusOptimal},
        {"infeasible", "var v >= 0; s.t. a: v >= 5; s.t. b: v <= 2; maximize o: v;",
         kStatusInfeasible},
        {"unbounded", "var v >= 0; var u >= 0; s.t. a: v - u <= 1; maximize o: v + u;",
         kStatusUnbounded},
        {"integer", "var v integer >= 0; s.t. a: 2 * v <= 7; maximize o: v;", kStatusOptimal},
        {"integer infeasible",
         "var v integer >= 0; s.t. a: 2 * v = 3;  minimize o: v;", kStatusInfeasible},
        // Twelve even terms never make an odd sum, which branch and bound sees only after
        // far more subproblems than it may take: cut short, with the best integer solution
        // found by then (an odd v) or without one.
        {"integer search cut short with a solution",
         "var u{1..12} integer >= 0, <= 10; var v integer >= 0, <= 61;\n"
         "s.t. a: sum{i in 1..12} 2 * u[i] + v = 61; minimize o: v;",
         kStatusFeasible},
        {"integer search cut short without a solution",
         "var u{1..12} integer >= 0, <= 10; var v integer >= 0, <= 0;\n"
         "s.t. a: sum{i in 1..12} 2 * u[i] + v = 61; minimize o: v;",
         kStatusUndetermined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cells = {6, 7, 0, -1};
        const QString model = writeModel(
            "status.lng", std::string("param cell{1..4};\n") + c.body
                              + "\nsolve;\nprintf \"@cell 3 = %g\\n\", v;\n"
                                "printf \"@cell 4 = @status\\n\";\nend;\n");
        ASSERT_EQ(run(scriptFor(model)), 0);
        EXPECT_EQ(cells[3], c.status);
        if (std::string(c.name) == "integer") {
            EXPECT_EQ(cells[2], 3);
        }
        if (c.status == kStatusFeasible) {
            EXPECT_EQ(std::fmod(cells[2], 2), 1);
        }
    }
}

TEST_F(LingoTest, FailuresReturnTheirCodeAndLeaveTheCellsAlone)
{
    const QString good = writeModel("good.lng", kProductModel);
    struct Case {
        const char* name;
        std::string script;
        std::int32_t rc;
    } cases[] = {
        {"missing model", scriptFor(dir.filePath("none.lng")), kErrModelFile},
        {"model that is a folder", scriptFor(dir.path()), kErrModelFile},
        {"model file beyond a model's size",
         scriptFor(writeModel("huge.lng", "param cell{1..4};\n/*" + std::string(5 << 20, ' ') + "*/\nend;\n")),
         kErrModelFile},
        {"model does not translate",
         scriptFor(writeModel("bad.lng", "param cell{1..4};\nvar z >= ;\nend;\n")), kErrModel},
        {"model expects other cells",
         scriptFor(writeModel("five.lng", "param cell{1..5};\nsolve;\nprintf \"%g\", cell[5];\nend;\n")),
         kErrModel},
        {"model fails after the solve",
         scriptFor(writeModel("div.lng", "param cell{1..4};\nvar v >= 0, <= 1;\nmaximize o: v;\nsolve;\n"
                                         "printf \"@cell 3 = %g\\n\", 1 / (v - 1);\nend;\n")),
         kErrModel},
        {"result for a cell not registered",
         scriptFor(writeModel("far.lng", "param cell{1..4};\nsolve;\nprintf \"@cell 3 = 1\\n\";\n"
                                         "printf \"@cell 5 = 1\\n\";\nend;\n")),
         kErrWriteBack},
        {"result that is no number",
         scriptFor(writeModel("nan.lng", "param cell{1..4};\nsolve;\nprintf \"@cell 3 = x1\\n\";\nend;\n")),
         kErrWriteBack},
        {"unknown command", "SET ECHOIN 1\nSOLVE\n", kErrScript},
        {"go before take", "GO\n", kErrScript},
        {"take without a path", "TAKE \n", kErrScript},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cells = {6, 7, 0, -1};
        EXPECT_EQ(run(c.script), c.rc);
        EXPECT_EQ(cells, (std::array<double, 4>{6, 7, 0, -1}));
        EXPECT_TRUE(log().contains("error: ")) << log().toStdString();
    }
    // Lines after QUIT are not read; a carriage return before a line feed is ignored.
    EXPECT_EQ(run("TAKE " + QFile::encodeName(good).toStdString() + "\r\nGO\r\nQUIT\r\nBOGUS\r\n"), 0);
    EXPECT_DOUBLE_EQ(cells[2], 42);
}


// Switches LC_NUMERIC to a locale with a decimal comma: an installed one, or else one
// compiled for the test from the machine's locale sources.
bool useDecimalCommaLocale(const QTemporaryDir& scratch)
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name))
            return true;
    const QString compiled = scratch.filePath(QStringLiteral("locales"));
    QDir().mkpath(compiled);
    const QString command = QStringLiteral("localedef -i de_DE -f UTF-8 '%1/de_DE.UTF-8' >/dev/null 2>&1").arg(compiled);
    if (std::system(QFile::encodeName(command).constData()) != 0)
        return false;
    setenv("LOCPATH", QFile::encodeName(compiled).constData(), 1);
    const bool ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    return ok;
}

TEST_F(LingoTest, NumbersCrossAsTextWhateverTheProgramsDecimalComma)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    QTemporaryDir scratch;
    if (!useDecimalCommaLocale(scratch))
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    cells = {2.5, 0.5, 0, -1};
    const std::int32_t rc = run(scriptFor(writeModel("comma.lng", kProductModel)));
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(rc, 0);
    EXPECT_DOUBLE_EQ(cells[2], 1.25);
}

TEST_F(LingoTest, CallsOnUnknownEnvironmentsOrWithoutArgumentsFail)
{
    double cell = 0;
    std::int32_t count = 0;
    EXPECT_EQ(LSsetPointerLng(0, &cell, &count), kErrNoEnvironment);
    EXPECT_EQ(LSexecuteScriptLng(12345678, "QUIT\n"), kErrNoEnvironment);
    EXPECT_EQ(LSdeleteEnvLng(12345678), kErrNoEnvironment);

    const std::int32_t env = LScreateEnvLng();
    EXPECT_EQ(LSsetPointerLng(env, nullptr, &count), kErrArgument);
    EXPECT_EQ(LSopenLogFileLng(env, QFile::encodeName(dir.filePath("no/such/folder/x.log")).constData()),
              kErrLogFile);
    EXPECT_EQ(LScloseLogFileLng(env), kErrLogFile);  // nothing open
    ASSERT_EQ(LSopenLogFileLng(env, QFile::encodeName(logPath()).constData()), 0);
    EXPECT_EQ(LSopenLogFileLng(env, QFile::encodeName(logPath()).constData()), kErrLogFile);
    // Deleting closes a log left open.
    EXPECT_EQ(LSdeleteEnvLng(env), 0);
    EXPECT_EQ(LScloseLogFileLng(env), kErrNoEnvironment);
}

// A log named by a link is not followed (its target would be overwritten) and one named by
// a pipe, a device or a folder is refused at once; a model name holding a pipe, a device
// or a folder is refused at once too, and nothing under those names changes.
TEST_F(LingoTest, LogAndModelFilesAreOpenedOnlyWhenTheyArePlainFiles)
{
    const QString target = writeModel("precious.txt", "precious");
    const QString link = dir.filePath("link.log");
    ASSERT_TRUE(unusual_files::makeSymlink(target, link));
    const QString fifo = dir.filePath("fifo");
    ASSERT_TRUE(unusual_files::makeFifo(fifo));
    QDir().mkpath(dir.filePath("folder"));

    for (const QString& log : {link, fifo, dir.filePath("folder"), QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(log.toStdString());
        const std::int32_t env = LScreateEnvLng();
        const auto [inTime, rc] = unusual_files::returnsWithin(unusual_files::kAtOnce, fifo, [&] {
            return LSopenLogFileLng(env, QFile::encodeName(log).constData());
        });
        EXPECT_TRUE(inTime);
        EXPECT_EQ(rc, kErrLogFile);
        EXPECT_EQ(LScloseLogFileLng(env), kErrLogFile);  // nothing was opened
        EXPECT_EQ(LSdeleteEnvLng(env), 0);
    }
    for (const QString& model : {fifo, dir.filePath("folder"), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(model.toStdString());
        const auto [inTime, rc] = unusual_files::returnsWithin(unusual_files::kAtOnce, fifo,
                                                               [&] { return run(scriptFor(model)); });
        EXPECT_TRUE(inTime);
        EXPECT_EQ(rc, kErrModelFile);
        EXPECT_TRUE(log().contains("is missing or no plain file")) << log().toStdString();
        EXPECT_EQ(cells[2], 0);
    }
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "precious");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(unusual_files::isFifo(fifo));

    // A link to a model is followed: only what is written never goes through a link.
    const QString modelLink = dir.filePath("model link.lng");
    ASSERT_TRUE(unusual_files::makeSymlink(writeModel("real.lng", kProductModel), modelLink));
    EXPECT_EQ(run(scriptFor(modelLink)), 0);
    EXPECT_DOUBLE_EQ(cells[2], 42);
}

}  // namespace
