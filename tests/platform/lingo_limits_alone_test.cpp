// The solver layer's limits on a model's memory, time and output. These runs race the
// layer's time limit, so they run alone, not beside tests that keep every core busy.
#include "platform/lingo_fixture.h"

#include <chrono>

namespace {

using namespace lingo;
using lingo_test::LingoTest;
using lingo_test::kProductModel;

// Models that would end or hang the process if they ran inside it: each run ends with its
// result, the cells untouched and the reason in the log, within the time limit, and the
// next run works as before.
TEST_F(LingoTest, AModelThatFaultsExhaustsMemoryOrRunsOnIsEndedAndTheProgramGoesOn)
{
    // Long lines, so that the output limit is reached in a fraction of the time limit.
#define X90 "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
#define X10 "\"" X90 "\",\"" X90 "\",\"" X90 "\",\"" X90 "\",\"" X90 "\",\"" X90 "\",\"" X90 "\",\"" X90 "\",\"" X90 "\",\"" X90 "\""
    const QString good = writeModel("good.lng", kProductModel);
    struct Case {
        const char* name;
        const char* model;
        std::int32_t rc;
        const char* logged;
    } cases[] = {
        {"an assertion inside the solver library",
         "param cell{1..4};\nvar y;\ns.t. c: -1 <= y <= 0 & 25;\nsolve;\nend;\n", kErrModel,
         "stopped on an error"},
        {"more memory than the library may take",
         "param cell{1..4};\n"
         "set S := setof{i in 1..2000000000} (i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i);\n"
         "check card(S) > 0;\nend;\n", kErrModel,
         "memory allocation limit exceeded"},
        {"a model that runs on",
         "param cell{1..4};\ncheck{i in 1..2000000000, j in 1..2000000000} i + j > 0;\nend;\n",
         kErrStopped, "stopped after running for 3 seconds"},
        {"a flood of output",
         "param cell{1..4};\nfor{i in 1..2000000000} printf \"%s%s%s%s%s%s%s%s%s%s\\n\", " X10 ";\nend;\n", kErrStopped,
         "more than 16 MiB of output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cells = {6, 7, 0, -1};
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(run(scriptFor(writeModel("bad.lng", c.model))), c.rc);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(cells, (std::array<double, 4>{6, 7, 0, -1}));
        bool logged = log().contains(QString::fromUtf8(c.logged));
#ifdef TALVENOR_SANITIZE
        // With the address checks every character the library prints passes through the
        // checked C library, several times more slowly: a flood of output may then meet
        // the time limit before the output limit. Either ends it.
        if (c.rc == kErrStopped)
            logged = logged || log().contains("stopped after running for");
#endif
        EXPECT_TRUE(logged) << log().right(2000).toStdString();

        EXPECT_EQ(run(scriptFor(good)), 0);
        EXPECT_DOUBLE_EQ(cells[2], 42);
    }
}

}  // namespace
