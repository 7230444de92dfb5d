// The outside solver method: the solver bounds, the slot block, the calls it makes
// and how it judges the answer, and the two models against a brute-force grid.
#include "calc_sheets.h"
#include "random_sheets.h"
#include "solver_sheets.h"
#include "unusual_files.h"

#include "calculation/engine.h"
#include "calculation/search.h"
#include "calculation/solver_method.h"
#include "platform/vbnum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace talvenor::calc;
using Kind = SolverOutcome::Kind;
using talvenor::calc::testing::makeSheet;
using talvenor::calc::testing::RowSpec;
using talvenor::calc::testing::Row;
using talvenor::calc::testing::Sheet;
using talvenor::calc::testing::inputOf;
using talvenor::calc::testing::sevenItems;

const QString kPrice = QStringLiteral("新版价格");
const QString kNutrient = QStringLiteral("新版养分");
const QString kNutrientAfterPrice = QStringLiteral("新版价格变养分");
const QString kSourceModels = QStringLiteral(TALVENOR_SOURCE_DIR "/models");

double slot(const std::array<double, kSolverSlots>& block, int s)
{
    return block[static_cast<std::size_t>(s - 1)];
}

// ---------------------------------------------------------------------------------------
// Solver bounds

TEST(SolverBounds, BoundEachItemAndStretchThemToFillTheFreeShare)
{
    struct Case {
        const char* name;
        int n;
        std::array<std::array<float, 7>, 4> content;  // by nutrient, by item
        std::array<float, 4> target;
        float amount10;
        float total;
        std::array<float, 8> expected;
    } cases[] = {
        {"one item at 260, no fixed rows: stretched to fill 1000",
         1, {{{50}, {}, {}, {}}}, {10.5f, 0, 0, 0}, 0, 1000,
         {1001, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
        {"fixed rows reach the total: no stretching",
         1, {{{50}, {}, {}, {}}}, {10.5f, 0, 0, 0}, 1000, 1000,
         {260, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
        {"an item without the nutrients keeps 1000",
         1, {{{0}, {0}, {0}, {0}}}, {15, 15, 15, 20}, 0, 1000,
         {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
        {"rounding up past 1000 is cut to 1000",
         1, {{{20}, {}, {}, {}}}, {19.6f, 0, 0, 0}, 0, 1000,
         {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
        {"smallest over the nutrients, stretched in proportion",
         2, {{{46, 11}, {0, 44}, {}, {}}}, {15, 15, 15, 0}, 0, 1000,
         {487, 514, 1000, 1000, 1000, 1000, 1000, 1000}},
        {"together above the free share: kept",
         3, {{{46, 11, 0}, {0, 44, 0}, {0, 0, 60}, {}}}, {15, 15, 15, 0}, 300, 2000,
         {370, 390, 300, 1000, 1000, 1000, 1000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(solverBounds(c.n, c.content, c.target, c.amount10, c.total), c.expected);
    }
}

// ---------------------------------------------------------------------------------------
// The block

Sheet threeItems()
{
    Sheet s;
    s.rows = {{{46, 0, 0, 0}, 2200},
              {{11, 44, 0, 0}, 3300},
              {{0, 0, 60, 0}, 2600},
              {{10, 0, 0, 30}, 500, false, 123.5f}};
    s.design = {15, 15, 15, 20};
    s.loss = {"2.0", "0.0", "0.0", "0.0"};
    return s;
}

TEST(SolverBlock, ThreeItemsFillTheirSlotsAndLeaveTheOthersAtTheNotDesignedValue)
{
    const SolverInput in = inputOf(threeItems());
    const auto block = solverBlock(in);

    EXPECT_DOUBLE_EQ(slot(block, 1), 1.02 * 46 - 15);
    EXPECT_DOUBLE_EQ(slot(block, 2), 1.02 * 11 - 15);
    EXPECT_DOUBLE_EQ(slot(block, 12), 44 - 15);
    EXPECT_DOUBLE_EQ(slot(block, 23), 60 - 15);
    EXPECT_DOUBLE_EQ(slot(block, 31), -20);
    for (int k = 4; k <= 7; ++k) {
        EXPECT_EQ(slot(block, k), -15) << k;
        EXPECT_EQ(slot(block, 10 + k), -15) << k;
        EXPECT_EQ(slot(block, 20 + k), -15) << k;
        EXPECT_EQ(slot(block, 30 + k), -20) << k;
        EXPECT_EQ(slot(block, 44 + k), 0) << k;
        EXPECT_EQ(slot(block, 58 + k), 0) << k;
    }
    // Constants: loss factor x scaled fixed content - design x fixed amount x r.
    EXPECT_NEAR(slot(block, 10), 1.02 * 1235 - 15 * 123.5, 1e-3);
    EXPECT_NEAR(slot(block, 20), 0 - 15 * 123.5, 1e-3);
    EXPECT_NEAR(slot(block, 40), 123.5 * 30 - 20 * 123.5, 1e-3);
    for (int s : {8, 9, 18, 19, 28, 29, 38, 39, 66, 67})
        EXPECT_EQ(slot(block, s), 0) << s;
    EXPECT_EQ(slot(block, 41), 124);  // 123.5 rounds up
    EXPECT_EQ(slot(block, 42), 1000);
    EXPECT_EQ(slot(block, 43), 900);
    EXPECT_EQ(slot(block, 44), 1100);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(slot(block, 45 + k), vb::Int(in.bound[static_cast<std::size_t>(k)] / 1000.0f * 1100.0f));
    for (int s = 52; s <= 58; ++s)
        EXPECT_EQ(slot(block, s), 1) << s;
    EXPECT_EQ(slot(block, 59), 2200);
    EXPECT_EQ(slot(block, 61), 2600);
    EXPECT_DOUBLE_EQ(slot(block, 68), static_cast<double>(123.5f * 500));
    for (int s = 69; s <= 75; ++s)
        EXPECT_EQ(slot(block, s), 0) << s;
    EXPECT_EQ(slot(block, 76), -1);
    // The models' further data: all four nutrients designed.
    for (int s = 77; s <= 80; ++s)
        EXPECT_EQ(slot(block, s), 1) << s;
}

// A nutrient is designed for the models exactly when the scoring counts it, its design
// content above 0, whatever its coefficients.
TEST(SolverBlock, DesignedNutrientsAreDataOfTheModels)
{
    Sheet s = threeItems();
    s.design = {15, 0, -0.5f, 0.1f};
    s.total = 500;
    const auto block = solverBlock(inputOf(s));
    EXPECT_EQ(slot(block, 77), 1);
    EXPECT_EQ(slot(block, 78), 0);
    EXPECT_EQ(slot(block, 79), 0);
    EXPECT_EQ(slot(block, 80), 1);

    // Seven items that all hold the nutrient designed below 0: its coefficients are all
    // +0.5, yet it is not designed.
    Sheet seven = sevenItems();
    seven.design = {15, 10, 12, -0.5f};
    const auto sevenBlock = solverBlock(inputOf(seven));
    for (int k = 31; k <= 37; ++k)
        EXPECT_EQ(slot(sevenBlock, k), 0.5) << k;
    EXPECT_EQ(slot(sevenBlock, 80), 0);
}

TEST(SolverBlock, EdgeCasesOfTheSlots)
{
    {
        SCOPED_TRACE("fixed amount per 1000 of 123.4 rounds down");
        Sheet s = threeItems();
        s.rows[3].amount = 123.4f;
        EXPECT_EQ(slot(solverBlock(inputOf(s)), 41), 123);
    }
    {
        SCOPED_TRACE("design N of 0: its group is all 0, the others are unaffected");
        Sheet s = threeItems();
        s.design[0] = 0;
        const auto block = solverBlock(inputOf(s));
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(slot(block, k), 0) << k;
        EXPECT_EQ(slot(block, 12), 29);
    }
    {
        SCOPED_TRACE("a negative design content is not designed: -D everywhere, constant 0");
        Sheet s = threeItems();
        s.design[3] = -2;
        const auto block = solverBlock(inputOf(s));
        for (int k = 31; k <= 37; ++k)
            EXPECT_EQ(slot(block, k), 2) << k;
        EXPECT_EQ(slot(block, 40), 0);
    }
    {
        SCOPED_TRACE("one item bounded to 260, no fixed rows");
        Sheet s;
        s.rows = {{{50, 0, 0, 0}, 1000}};
        s.design = {10.5f, 0, 0, 0};
        const SolverInput in = inputOf(s);
        EXPECT_EQ(in.bound[0], 1001);
        EXPECT_EQ(slot(solverBlock(in), 45), 1101);
    }
    {
        SCOPED_TRACE("an item without nutrients, with and without the fixed total");
        Sheet s;
        s.rows = {{{0, 0, 0, 0}, 300}};
        s.design = {15, 15, 15, 0};
        EXPECT_EQ(slot(solverBlock(inputOf(s)), 45), 1100);
        s.fixedTotal = true;
        const auto block = solverBlock(inputOf(s));
        EXPECT_EQ(slot(block, 43), 1000);
        EXPECT_EQ(slot(block, 44), 1000);
        EXPECT_EQ(slot(block, 45), 1000);
    }
    {
        SCOPED_TRACE("a loss-rate text that is no number is the run's error");
        Sheet s = threeItems();
        s.loss[1] = "abc";
        EXPECT_THROW(solverBlock(inputOf(s)), vb::Error);
    }
}

// ---------------------------------------------------------------------------------------
// The calls, with a library that records them

struct FakeLibrary {
    static inline std::vector<std::string> calls;
    static inline std::vector<double*> pointers;
    static inline std::vector<double> registeredValues;
    static inline std::string script;
    static inline std::string logPath;
    static inline std::int32_t createResult = 7;
    static inline std::int32_t openResult = 0;
    static inline int failPointerAt = 0;  // slot whose registration fails, 0 none
    static inline std::int32_t executeResult = 0;
    static inline std::function<void(const std::vector<double*>&)> onExecute;

    static void reset()
    {
        calls.clear();
        pointers.clear();
        registeredValues.clear();
        script.clear();
        logPath.clear();
        createResult = 7;
        openResult = 0;
        failPointerAt = 0;
        executeResult = 0;
        onExecute = nullptr;
    }

    static SolverLibrary library()
    {
        return {
            [] { calls.push_back("create"); return createResult; },
            [](std::int32_t, const char* path) {
                calls.push_back("open");
                logPath = path;
                return openResult;
            },
            [](std::int32_t, double* cell, std::int32_t* count) -> std::int32_t {
                if (static_cast<int>(pointers.size()) + 1 == failPointerAt) {
                    calls.push_back("pointer failed");
                    return 1;
                }
                pointers.push_back(cell);
                registeredValues.push_back(*cell);
                *count = static_cast<std::int32_t>(pointers.size());
                return 0;
            },
            [](std::int32_t, const char* text) {
                calls.push_back("execute");
                script = text;
                if (onExecute)
                    onExecute(pointers);
                return executeResult;
            },
            [](std::int32_t) { calls.push_back("close"); return std::int32_t{0}; },
            [](std::int32_t) { calls.push_back("delete"); return std::int32_t{0}; },
        };
    }
};

class SolverCalls : public ::testing::Test {
protected:
    void SetUp() override { FakeLibrary::reset(); }
    void TearDown() override { FakeLibrary::reset(); }

    SolverOutcome run(const QString& mode)
    {
        Sheet s = threeItems();
        s.mode = mode;
        return runOutsideSolver(inputOf(s, QStringLiteral("/opt/my programs/talvenor")), FakeLibrary::library());
    }

    static void answer(double status, std::array<double, 7> x = {100, 200, 300, 0, 0, 0, 0})
    {
        FakeLibrary::onExecute = [status, x](const std::vector<double*>& cells) {
            for (int k = 0; k < 7; ++k)
                *cells[static_cast<std::size_t>(68 + k)] = x[static_cast<std::size_t>(k)];
            *cells[75] = status;
        };
    }
};

TEST_F(SolverCalls, RegistersTheBlockInSlotOrderWithOneSharedZeroCell)
{
    answer(0);
    const SolverOutcome out = run(kNutrient);
    ASSERT_EQ(out.kind, Kind::Accepted);
    EXPECT_EQ(out.x, (std::array<double, 7>{100, 200, 300, 0, 0, 0, 0}));
    EXPECT_EQ(FakeLibrary::calls,
              (std::vector<std::string>{"create", "open", "execute", "close", "delete"}));
    // The log goes into a fresh folder of its own in the temporary folder, never the
    // program's folder, which may be read-only or hold anything under the log's name.
    EXPECT_EQ(QString::fromStdString(FakeLibrary::logPath), solverLogPath());
    const QFileInfo log(QString::fromStdString(FakeLibrary::logPath));
    EXPECT_EQ(log.fileName(), QStringLiteral("lingo.log"));
    EXPECT_EQ(log.absoluteDir().absolutePath(),
              QDir(QDir::tempPath()).filePath(log.absoluteDir().dirName()));
    struct stat folder {};
    ASSERT_EQ(::lstat(QFile::encodeName(log.absolutePath()).constData(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(FakeLibrary::script,
              "SET ECHOIN 1\nTAKE /opt/my programs/talvenor/lng_yangfen.lng\nLOOK ALL\nGO\nQUIT\n");

    // The values as the block gives them, each in place when it was registered.
    const auto block = solverBlock(inputOf(threeItems()));
    ASSERT_EQ(FakeLibrary::pointers.size(), 80u);
    EXPECT_EQ(FakeLibrary::registeredValues, std::vector<double>(block.begin(), block.end()));

    const std::set<int> shared{8, 9, 18, 19, 28, 29, 38, 39};
    std::set<double*> distinct;
    for (int s = 1; s <= 80; ++s) {
        double* p = FakeLibrary::pointers[static_cast<std::size_t>(s - 1)];
        if (shared.count(s)) {
            EXPECT_EQ(p, FakeLibrary::pointers[7]) << s;
        } else {
            EXPECT_TRUE(distinct.insert(p).second) << s;
        }
    }
    EXPECT_EQ(distinct.size(), 72u);
    EXPECT_EQ(distinct.count(FakeLibrary::pointers[7]), 0u);
}

TEST_F(SolverCalls, PriceModelFileForThePriceMethodAndAFolderEndingInASeparator)
{
    answer(0);
    Sheet s = threeItems();
    s.mode = kPrice;
    EXPECT_EQ(runOutsideSolver(inputOf(s, QStringLiteral("/")), FakeLibrary::library()).kind, Kind::Accepted);
    EXPECT_EQ(QString::fromStdString(FakeLibrary::logPath), solverLogPath());
    EXPECT_NE(FakeLibrary::script.find("\nTAKE /lng_jiage.lng\n"), std::string::npos);
}

TEST_F(SolverCalls, TheAnswerIsJudgedByModelAndStatus)
{
    constexpr double kUntouched = -99;  // the model writes nothing
    struct Case {
        QString mode;
        double status;
        Kind kind;
    } cases[] = {
        {kPrice, 0, Kind::Accepted},
        {kPrice, 6, Kind::Accepted},
        {kPrice, 4, Kind::Fallback},
        {kPrice, 1, Kind::Fallback},
        {kPrice, kUntouched, Kind::Fallback},
        {kNutrient, 0, Kind::Accepted},
        {kNutrient, 4, Kind::Accepted},
        {kNutrient, 6, Kind::Accepted},
        {kNutrient, 1, Kind::Failure},
        {kNutrient, kUntouched, Kind::Failure},
        {kNutrientAfterPrice, 0, Kind::Accepted},
        {kNutrientAfterPrice, kUntouched, Kind::Failure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.mode + " " + QString::number(c.status)).toStdString());
        FakeLibrary::reset();
        if (c.status != kUntouched)
            answer(c.status);
        const SolverOutcome out = run(c.mode);
        EXPECT_EQ(out.kind, c.kind);
        EXPECT_EQ(out.status, c.status == kUntouched ? -1 : c.status);
        if (c.kind == Kind::Failure) {
            EXPECT_EQ(out.message, QString::fromUtf16(kSolverFailureMessage));
        }
    }
}

// What a model writes back becomes the run's amounts only when each is a finite amount
// within its item's bound; a value beyond it by the solver's rounding is taken at the end.
TEST_F(SolverCalls, AmountsThatAreNoAmountOrBeyondTheirBoundAreASolverFailure)
{
    const auto block = solverBlock(inputOf(threeItems()));
    const double bound1 = slot(block, 45);
    ASSERT_GT(bound1, 0);
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::array<double, 7> x;
        bool accepted;
        std::array<double, 7> taken;
    } cases[] = {
        {"within the bounds", {bound1, 200, 0, 0, 0, 0, 0}, true, {bound1, 200, 0, 0, 0, 0, 0}},
        {"not a number", {kNaN, 200, 300, 0, 0, 0, 0}, false, {}},
        {"infinite", {100, kInf, 300, 0, 0, 0, 0}, false, {}},
        {"negative", {100, 200, -0.5, 0, 0, 0, 0}, false, {}},
        {"above the item's bound", {bound1 + 0.5, 200, 300, 0, 0, 0, 0}, false, {}},
        {"an amount for an item not in the run", {100, 200, 300, 0, 0, 1, 0}, false, {}},
        {"the solver's rounding around 0 and the bound", {-1e-9, 200, 300, 1e-12, 0, 0, 0}, true,
         {0, 200, 300, 0, 0, 0, 0}},
        {"the solver's rounding above the bound", {bound1 + 1e-9, 200, 300, 0, 0, 0, 0}, true,
         {bound1, 200, 300, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (const QString& mode : {kPrice, kNutrient}) {
            SCOPED_TRACE(std::string(c.name) + " " + mode.toStdString());
            FakeLibrary::reset();
            answer(0, c.x);
            const SolverOutcome out = run(mode);
            if (c.accepted) {
                ASSERT_EQ(out.kind, Kind::Accepted);
                EXPECT_EQ(out.x, c.taken);
            } else {
                EXPECT_EQ(out.kind, Kind::Failure);
                EXPECT_EQ(out.message, QString::fromUtf16(kSolverFailureMessage));
            }
            EXPECT_EQ(FakeLibrary::calls.back(), "delete");
        }
    }
}

TEST_F(SolverCalls, EveryLibraryFailureIsASolverFailureAndClosesWhatWasOpened)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> calls;
    } cases[] = {
        {"no environment", [] { FakeLibrary::createResult = 0; }, {"create"}},
        {"log not opened", [] { FakeLibrary::openResult = 3; }, {"create", "open", "delete"}},
        {"a cell not registered", [] { FakeLibrary::failPointerAt = 30; },
         {"create", "open", "pointer failed", "close", "delete"}},
        {"script failed", [] { FakeLibrary::executeResult = 5; answer(0); },
         {"create", "open", "execute", "close", "delete"}},
    };
    for (const Case& c : cases) {
        for (const QString& mode : {kPrice, kNutrient}) {
            SCOPED_TRACE(std::string(c.name) + " " + mode.toStdString());
            FakeLibrary::reset();
            c.arrange();
            const SolverOutcome out = run(mode);
            EXPECT_EQ(out.kind, Kind::Failure);
            EXPECT_EQ(out.message, QString::fromUtf16(kSolverFailureMessage));
            EXPECT_EQ(FakeLibrary::calls, c.calls);
            if (FakeLibrary::failPointerAt != 0) {
                EXPECT_EQ(FakeLibrary::pointers.size(), 29u);  // registration stops there
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// With GLPK and the models

bool logStillOpen(const QString& logPath)
{
    const QString log = QFileInfo(logPath).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (!log.isEmpty() && fd.symLinkTarget() == log)
            return true;
    return false;
}

class SolverRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        programDir = dir.filePath(QStringLiteral("program folder"));
        ASSERT_TRUE(QDir().mkpath(programDir));
    }

    // A model file of our own in a folder of its own.
    QString modelFolderWith(const QString& name, const char* text)
    {
        const QString folder = dir.filePath(QStringLiteral("models"));
        QDir().mkpath(folder);
        QFile f(QDir(folder).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return folder;
    }

    SolverOutcome run(Sheet s, const QString& mode, const QString& modelDir = kSourceModels)
    {
        s.mode = mode;
        SolverInput in = inputOf(s, programDir);
        in.modelDir = modelDir;
        const SolverOutcome out = runOutsideSolver(in);
        EXPECT_FALSE(logStillOpen(solverLogPath()));
        EXPECT_TRUE(QFileInfo::exists(solverLogPath()));
        EXPECT_FALSE(QFileInfo::exists(QDir(programDir).filePath("lingo.log")));
        return out;
    }

    QTemporaryDir dir;
    QString programDir;
};

// A model file that is missing or that cannot run gives the solver failure, whatever it
// does inside the solver library, and the next run works as before.
TEST_F(SolverRun, AModelFileMissingOrUnfitToRunIsASolverFailure)
{
    struct Case {
        const char* name;
        const char* model;  // nullptr: no model files at all
    } cases[] = {
        {"missing", nullptr},
        {"not a model", "this is no model\n"},
        {"does not translate", "param cell{1..80};\nvar x >= ;\n"},
        {"stops the solver library on an assertion",
         "param cell{1..80};\nvar y;\ns.t. c: -1 <= y <= 0 & 25;\nsolve;\nend;\n"},
        {"asks for more memory than the library may take",
         "param cell{1..80};\n"
         "set S := setof{i in 1..2000000000} (i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i,i);\n"
         "check card(S) > 0;\nend;\n"},
    };
    for (const Case& c : cases) {
        const QString folder = dir.filePath(QString::fromUtf8(c.name));
        QDir().mkpath(folder);
        for (const char* file : {"lng_jiage.lng", "lng_yangfen.lng"}) {
            QFile f(QDir(folder).filePath(QString::fromUtf8(file)));
            if (c.model) {
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(c.model);
            }
        }
        for (const QString& mode : {kPrice, kNutrient}) {
            SCOPED_TRACE(std::string(c.name) + " " + mode.toStdString());
            const SolverOutcome out = run(threeItems(), mode, folder);
            EXPECT_EQ(out.kind, Kind::Failure);
            EXPECT_EQ(out.message, QString::fromUtf16(kSolverFailureMessage));
            EXPECT_EQ(run(threeItems(), kNutrient).kind, Kind::Accepted);
        }
    }
}

// The program's folder may be read-only, or hold a pipe or a link under the log's name:
// the log is written elsewhere, so the calculation works and nothing there is touched.
TEST_F(SolverRun, TheProgramsFolderIsNeverWrittenNorItsLogNameFollowed)
{
    // A folder that no one, root included, can write into: it lies below a plain file.
    const QString blocker = dir.filePath(QStringLiteral("a file"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    SolverInput unwritable = inputOf(threeItems(), blocker + QStringLiteral("/program folder"));
    unwritable.mode = kNutrient;
    unwritable.modelDir = kSourceModels;
    EXPECT_EQ(runOutsideSolver(unwritable).kind, Kind::Accepted);

    // A FIFO and a link named like the log.
    const QString precious = dir.filePath(QStringLiteral("precious.txt"));
    {
        QFile f(precious);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    const QString withFifo = dir.filePath(QStringLiteral("with a fifo"));
    const QString withLink = dir.filePath(QStringLiteral("with a link"));
    ASSERT_TRUE(QDir().mkpath(withFifo));
    ASSERT_TRUE(QDir().mkpath(withLink));
    const QString fifo = QDir(withFifo).filePath(QStringLiteral("lingo.log"));
    ASSERT_TRUE(unusual_files::makeFifo(fifo));
    ASSERT_TRUE(unusual_files::makeSymlink(precious, QDir(withLink).filePath(QStringLiteral("lingo.log"))));
    for (const QString& folder : {withFifo, withLink}) {
        SCOPED_TRACE(folder.toStdString());
        SolverInput in = inputOf(threeItems(), folder);
        in.mode = kNutrient;
        in.modelDir = kSourceModels;
        // The GLPK run itself takes its time on a loaded machine; a blocked open would never end.
        const auto [inTime, out] = unusual_files::returnsWithin(std::chrono::seconds(60), fifo,
                                                                [&] { return runOutsideSolver(in); });
        EXPECT_TRUE(inTime);
        EXPECT_EQ(out.kind, Kind::Accepted);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("lingo.log")});
    }
    EXPECT_TRUE(unusual_files::isFifo(fifo));
    QFile kept(precious);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "precious");
}

// Every run has a fresh folder of its own for its log; the one before is removed.
TEST_F(SolverRun, EveryRunWritesItsLogIntoAFreshFolderAndRemovesTheLastOne)
{
    ASSERT_EQ(run(threeItems(), kNutrient).kind, Kind::Accepted);
    const QString first = solverLogPath();
    ASSERT_EQ(run(threeItems(), kNutrient).kind, Kind::Accepted);
    const QString second = solverLogPath();
    EXPECT_NE(QFileInfo(first).absolutePath(), QFileInfo(second).absolutePath());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(first).absolutePath()));
    EXPECT_TRUE(QFileInfo(second).isFile());
    EXPECT_EQ(QDir(QFileInfo(second).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("lingo.log")});
}

// A model name that holds a pipe, a device or a folder is the solver failure at once, and
// the message names the file.
TEST_F(SolverRun, AModelNameThatHoldsNoPlainFileIsRefusedAtOnceWithItsName)
{
    const QString folder = dir.filePath(QStringLiteral("models"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = QDir(folder).filePath(QStringLiteral("lng_yangfen.lng"));
    ASSERT_TRUE(unusual_files::makeFifo(fifo));
    ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral("lng_jiage.lng"))));
    const struct {
        QString mode;
        QString file;
        const char* words;
    } cases[] = {
        {kNutrient, fifo, "是一个管道(FIFO),不是普通文件"},
        {kPrice, QDir(folder).filePath(QStringLiteral("lng_jiage.lng")), "是一个文件夹,不是文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        Sheet s = threeItems();
        s.mode = c.mode;
        SolverInput in = inputOf(s, programDir);
        in.modelDir = folder;
        const auto [inTime, out] = unusual_files::returnsWithin(unusual_files::kAtOnce, fifo,
                                                                [&] { return runOutsideSolver(in); });
        EXPECT_TRUE(inTime);
        EXPECT_EQ(out.kind, Kind::Failure);
        EXPECT_EQ(out.message, QString::fromUtf16(kSolverFailureMessage) + QStringLiteral("\r\n模型文件“")
                                   + c.file + QStringLiteral("”") + QString::fromUtf8(c.words));
    }
    EXPECT_TRUE(unusual_files::isFifo(fifo));
}

TEST_F(SolverRun, AModelThatWritesNothingFallsBackOrFails)
{
    const char* silent = "param cell{1..80};\nvar x >= 0, <= 1;\nmaximize o: x;\nsolve;\nend;\n";
    modelFolderWith("lng_jiage.lng", silent);
    const QString folder = modelFolderWith("lng_yangfen.lng", silent);

    const SolverOutcome price = run(threeItems(), kPrice, folder);
    EXPECT_EQ(price.kind, Kind::Fallback);
    EXPECT_EQ(price.status, -1);
    const SolverOutcome nutrient = run(threeItems(), kNutrientAfterPrice, folder);
    EXPECT_EQ(nutrient.kind, Kind::Failure);
    EXPECT_EQ(nutrient.status, -1);
}

TEST_F(SolverRun, NoMixWithinTheTotalRange)
{
    // The fixed rows alone exceed the fixed total: neither model has a mix.
    Sheet s = threeItems();
    s.rows[3].amount = 1200;
    s.fixedTotal = true;
    const SolverOutcome nutrient = run(s, kNutrient);
    EXPECT_EQ(nutrient.kind, Kind::Failure);
    EXPECT_EQ(nutrient.status, 1);
    EXPECT_EQ(run(s, kPrice).kind, Kind::Fallback);
}

TEST_F(SolverRun, PriceModelWithoutAMixWithinTheTolerancesFallsBack)
{
    // Straight fertilizers without filler overshoot 15-15-15 by far.
    Sheet s = threeItems();
    s.rows.pop_back();
    s.design = {15, 15, 15, 0};
    const SolverOutcome out = run(s, kPrice);
    EXPECT_EQ(out.kind, Kind::Fallback);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(run(s, kNutrient).kind, Kind::Accepted);
}

// A sheet with a filler among the fixed rows, so that 15-15-15 can be met.
Sheet gridSheet()
{
    Sheet s = threeItems();
    s.rows[3] = {{1, 0, 0, 0}, 400, false, 300};
    s.design = {15, 15, 15, 0};
    s.loss = {"-2.0", "0.0", "0.0", "0.0"};
    s.total = 2000;
    return s;
}

// Deviations of a mix (per 1000) as the block's linear forms give them.
struct Mix {
    double total;
    std::array<double, 4> d;
    double npk;
    double price;
};

Mix evaluate(const std::array<double, kSolverSlots>& block, const std::array<double, 7>& x,
             const std::array<float, 4>& design)
{
    Mix m{slot(block, 41), {}, 0, slot(block, 68)};
    for (int k = 0; k < 7; ++k) {
        m.total += x[static_cast<std::size_t>(k)];
        m.price += slot(block, 59 + k) * x[static_cast<std::size_t>(k)];
    }
    m.price /= m.total;
    for (int g = 0; g < 4; ++g) {
        if (design[static_cast<std::size_t>(g)] <= 0)
            continue;
        double dev = slot(block, 10 * g + 10);
        for (int k = 0; k < 7; ++k)
            dev += slot(block, 10 * g + k + 1) * x[static_cast<std::size_t>(k)];
        m.d[static_cast<std::size_t>(g)] = dev / m.total;
        if (g < 3)
            m.npk += dev / m.total;
    }
    return m;
}

double nutrientObjective(const Mix& m, int n)
{
    return std::abs(m.d[0]) + std::abs(m.d[1]) + std::abs(m.d[2]) + std::abs(m.d[3])
           + (n == 1 ? 6 : 3) * std::abs(m.npk);
}

bool meetsTolerances(const Mix& m, double slack = 0)
{
    for (double d : m.d)
        if (std::abs(d) > 0.25 + slack)
            return false;
    return m.npk >= -0.1 - slack && m.npk <= 0.25 + slack;
}

TEST_F(SolverRun, ModelsDoAtLeastAsWellAsABruteForceGrid)
{
    const Sheet sheet = gridSheet();
    const SolverInput in = inputOf(sheet);
    const auto block = solverBlock(in);
    const double low = slot(block, 43), high = slot(block, 44), fixed = slot(block, 41);

    double bestDeviation = 1e300;
    double cheapest = 1e300;
    long meeting = 0;
    const double step = 2;
    for (double a = 0; a <= slot(block, 45); a += step) {
        for (double b = 0; b <= slot(block, 46); b += step) {
            for (double c = 0; c <= slot(block, 47); c += step) {
                const double total = a + b + c + fixed;
                if (total < low || total > high)
                    continue;
                const Mix m = evaluate(block, {a, b, c, 0, 0, 0, 0}, sheet.design);
                bestDeviation = std::min(bestDeviation, nutrientObjective(m, 3));
                if (meetsTolerances(m)) {
                    ++meeting;
                    cheapest = std::min(cheapest, m.price);
                }
            }
        }
    }
    ASSERT_GT(meeting, 0);

    auto withinBounds = [&](const std::array<double, 7>& x) {
        double total = fixed;
        for (int k = 0; k < 7; ++k) {
            EXPECT_GE(x[static_cast<std::size_t>(k)], -1e-9);
            EXPECT_LE(x[static_cast<std::size_t>(k)], slot(block, 45 + k) + 1e-6);
            total += x[static_cast<std::size_t>(k)];
        }
        EXPECT_GE(total, low - 1e-6);
        EXPECT_LE(total, high + 1e-6);
    };

    const SolverOutcome nutrient = run(sheet, kNutrient);
    ASSERT_EQ(nutrient.kind, Kind::Accepted);
    EXPECT_EQ(nutrient.status, 0);
    withinBounds(nutrient.x);
    EXPECT_LE(nutrientObjective(evaluate(block, nutrient.x, sheet.design), 3), bestDeviation + 1e-4);

    const SolverOutcome price = run(sheet, kPrice);
    ASSERT_EQ(price.kind, Kind::Accepted);
    withinBounds(price.x);
    const Mix mix = evaluate(block, price.x, sheet.design);
    EXPECT_TRUE(meetsTolerances(mix, 1e-6));
    EXPECT_LE(mix.price, cheapest * 1.005);
}

// The sheet as the window hands it to the calculation.
SheetInput sheetInputOf(const Sheet& s, int check2, const char* precision)
{
    std::vector<RowSpec> rows;
    for (const Row& r : s.rows)
        rows.push_back({r.amount, r.content[0], r.content[1], r.content[2], r.content[3], r.price, r.ticked});
    SheetInput in = makeSheet(rows, {s.design[0], s.design[1], s.design[2], s.design[3]});
    for (talvenor::Nutrient x : talvenor::kNutrients)
        in.sheet.designLoss(x) = s.loss[x];
    in.combo1 = QString::number(static_cast<double>(s.total));
    in.check2 = check2;
    in.combo2 = QString::fromLatin1(precision);
    in.check3 = s.fixedTotal ? 1 : 0;
    in.check4 = 1;
    return in;
}

// The calculation's own grid search on the same sheets: by the nutrient model's objective
// its mix is no worse than the grid's selected point, and the price model's mix costs no
// more than the cheapest grid point that meets the tolerances (within 0.5 %, as the
// scoring rounds the nutrient totals).
TEST_F(SolverRun, ModelsDoAtLeastAsWellAsTheCalculationsGridSearch)
{
    Sheet fourItems = gridSheet();
    fourItems.rows.insert(fourItems.rows.begin() + 3, Row{{0, 16, 0, 0}, 800});
    struct Case {
        const char* name;
        Sheet sheet;
        int check2;
        const char* precision;
        bool gridMeets;  // some grid point meets the tolerances
    } cases[] = {
        {"three items: the coarse grid has no point within the tolerances", gridSheet(), 0, "2", false},
        {"three items, exact mode", gridSheet(), 1, "5", true},
        {"four items, fixed total", fourItems, 1, "3", true},
    };
    cases[2].sheet.fixedTotal = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SolverInput in = inputOf(c.sheet);
        const auto block = solverBlock(in);
        const SheetInput sheetIn = sheetInputOf(c.sheet, c.check2, c.precision);
        const Prepared prep = prepareRun(sheetIn, c.sheet.total);
        ASSERT_EQ(prep.n, in.n);

        // The point the grid search selects without price priority (smallest error, the
        // earliest of equal ones) and the cheapest point that meets the tolerances.
        ScoreSetup setup = prep.setup;
        float bestError = -1;
        std::array<double, 7> best{};
        double cheapest = 1e300;
        long points = 0;
        auto sink = [&](const float* point) {
            Candidate cand;
            scoreCandidate(setup, point, cand);
            ++points;
            if (bestError < 0 || cand.error < bestError) {
                bestError = cand.error;
                for (int k = 0; k < 7; ++k)
                    best[static_cast<std::size_t>(k)] = k < prep.n ? point[k] : 0.0;
            }
            if (cand.meets)
                cheapest = std::min(cheapest, static_cast<double>(cand.price));
        };
        walkPasses(prep.grid, 1, prep.n, sink);
        ASSERT_GT(points, 0);

        const int n = in.n;
        const SolverOutcome nutrient = run(c.sheet, kNutrient);
        ASSERT_EQ(nutrient.kind, Kind::Accepted);
        EXPECT_LE(nutrientObjective(evaluate(block, nutrient.x, c.sheet.design), n),
                  nutrientObjective(evaluate(block, best, c.sheet.design), n) + 1e-6);

        const SolverOutcome price = run(c.sheet, kPrice);
        EXPECT_EQ(cheapest < 1e300, c.gridMeets);
        if (cheapest < 1e300) {
            ASSERT_EQ(price.kind, Kind::Accepted);
            EXPECT_LE(evaluate(block, price.x, c.sheet.design).price, cheapest * 1.005);
        }
    }
}

// Every ticked item holds 20 % N against a design of 15-10-10: every mix is 5 points high
// in N. The N group's coefficients are then one and the same positive value with a
// constant of 0, which must still count as designed. The price model has no mix within
// the tolerances; the nutrient model's best is to bring P2O5 + K2O 5 points low, so that
// the NPK deviation is 0: |5| + 2.5 + 2.5 = 10 (20 if N were left out of the objective).
Sheet allTwentyPercentN(int items)
{
    Sheet s;
    const std::vector<Row> rows = {{{20, 0, 0, 0}, 1000},  {{20, 20, 0, 0}, 3000}, {{20, 0, 20, 0}, 2800},
                                   {{20, 10, 10, 0}, 2500}, {{20, 5, 0, 0}, 1500},  {{20, 0, 5, 0}, 1400},
                                   {{20, 15, 15, 0}, 3200}};
    s.rows.assign(rows.begin(), rows.begin() + items);
    s.design = {15, 10, 10, 0};
    return s;
}

TEST_F(SolverRun, ANutrientEveryItemHoldsAlikeIsStillDesigned)
{
    for (int items : {7, 6}) {
        SCOPED_TRACE(std::to_string(items) + " items");
        const Sheet sheet = allTwentyPercentN(items);
        const auto block = solverBlock(inputOf(sheet));

        const SolverOutcome price = run(sheet, kPrice);
        EXPECT_EQ(price.kind, Kind::Fallback);
        EXPECT_EQ(price.status, 1);

        const SolverOutcome nutrient = run(sheet, kNutrient);
        ASSERT_EQ(nutrient.kind, Kind::Accepted);
        const Mix mix = evaluate(block, nutrient.x, sheet.design);
        EXPECT_NEAR(mix.d[0], 5, 1e-6);
        EXPECT_NEAR(nutrientObjective(mix, items), 10, 1e-6);
    }
}

// Nutrients without a design are left out, told through the price model's tolerances
// (the 10-10 of P2O5 and K2O alone can be met): a design of 0, with seven items as with
// fewer, and one below 0 beside an unused item. A designed nutrient that every item meets
// exactly has a deviation of 0 whichever way it is taken.
TEST_F(SolverRun, NutrientsWithoutADesignAreLeftOut)
{
    struct Case {
        const char* name;
        int items;
        std::array<float, 4> design;
    } cases[] = {
        {"seven items, N not designed", 7, {0, 10, 10, 0}},
        {"six items, N not designed", 6, {0, 10, 10, 0}},
        {"six items, N designed below 0", 6, {-15, 10, 10, 0}},
        {"seven items, N designed at what every item holds", 7, {20, 10, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet = allTwentyPercentN(c.items);
        sheet.design = c.design;
        const SolverOutcome out = run(sheet, kPrice);
        EXPECT_EQ(out.kind, Kind::Accepted);
        EXPECT_EQ(out.status, 0);
    }
}

TEST_F(SolverRun, SevenItemsGiveAnOptimalMixForBothModels)
{
    for (const QString& mode : {kNutrient, kPrice}) {
        SCOPED_TRACE(mode.toStdString());
        const SolverOutcome out = run(sevenItems(), mode);
        ASSERT_EQ(out.kind, Kind::Accepted);
        EXPECT_EQ(out.status, 0);
        double total = 0;
        for (double x : out.x)
            total += x;
        EXPECT_GT(total, 800);  // with the 50 of the fixed row, within 900 .. 1100
    }
    // The log records the run.
    QFile log(solverLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("lng_jiage.lng")) << text.constData();
    EXPECT_TRUE(text.contains("OPTIMAL")) << text.constData();
}

// Whatever numbers a sheet holds, the solver answers with finite amounts or fails with
// its message: it never stops the program.
TEST_F(SolverRun, ExtremeNumbersGiveAnAnswerOrAFailure)
{
    struct Case {
        const char* name;
        std::array<float, 4> content;
        float price;
        std::array<float, 4> design;
    } cases[] = {
        {"huge contents", {1e20f, 0, 0, 0}, 2000, {15, 15, 15, 0}},
        {"tiny contents", {1e-30f, 1e-30f, 0, 0}, 2000, {15, 15, 15, 0}},
        {"huge prices", {46, 0, 0, 0}, 1e30f, {15, 15, 15, 0}},
        {"huge design", {46, 0, 0, 0}, 2000, {1e15f, 15, 15, 0}},
    };
    for (const Case& c : cases) {
        for (const QString& mode : {kPrice, kNutrient}) {
            SCOPED_TRACE((QString::fromUtf8(c.name) + " " + mode).toStdString());
            Sheet s = threeItems();
            s.rows[0].content = c.content;
            s.rows[0].price = c.price;
            s.design = c.design;
            const SolverOutcome out = run(s, mode);
            if (out.kind == Kind::Failure)
                EXPECT_EQ(out.message, QString::fromUtf16(kSolverFailureMessage));
            else
                for (double x : out.x)
                    EXPECT_TRUE(std::isfinite(x));
        }
    }
}

using talvenor::calc::testing::RandomSheet;
using talvenor::calc::testing::RandomSheets;
using talvenor::calc::testing::RecordingHooks;

// A whole calculation run with price priority on the outside solver, as the window starts
// it: whether the price model's answer was taken (no fallback) and whether the rounded
// amounts meet the tolerances, as the result labels judge them.
struct PriceRun {
    RunEnd end = RunEnd::Busy;
    bool priceAccepted = false;
    bool meets = false;
    QString labels;
};

PriceRun runWithPricePriority(const RandomSheet& s, const QString& programDir, const QString& modelDir)
{
    std::vector<RowSpec> rows;
    for (const auto& r : s.rows)
        rows.push_back({r.amount, r.content[0], r.content[1], r.content[2], r.content[3], r.price, r.ticked});
    SheetInput in = makeSheet(rows, s.design, s.loss);
    in.combo1 = QString::number(s.total);
    in.check3 = s.fixedTotal ? 1 : 0;
    in.check4 = 1;
    in.check5 = 1;
    in.programDir = programDir;
    PriceRun out;
    bool first = true;
    in.solver = [&](const SolverInput& si) {
        SolverInput local = si;
        local.modelDir = modelDir;
        const SolverOutcome o = runOutsideSolver(local);
        if (first)
            out.priceAccepted = si.mode == kPrice && o.kind == Kind::Accepted;
        first = false;
        return o;
    };
    CalculationEngine engine;
    RecordingHooks hooks;
    RunResult r = engine.run(in, hooks);
    out.end = r.end;
    std::array<std::uint32_t, 8> colour{};
    colourResultLabels(r.label6, colour);
    out.meets = r.label6[6] == QStringLiteral("是否符合价格优先条件:是");
    for (int k = 1; k <= 5; ++k)
        out.labels += r.label6[static_cast<std::size_t>(k)] + u' ';
    return out;
}

// Sheets on which the price model's optimum, taken right at the ends of the tolerances,
// left no rounded mix that meets them (the nutrient, or the NPK deviation, on the far side
// of its end after rounding).
const RandomSheet kEdgeSheets[] = {
    {{{0, {46.5, 0, 0, 0}, 2140, true}, {0, {20.8, 0, 0, 0}, 940, true}, {0, {18.1, 45.3, 0, 0}, 4030, true},
      {0, {0, 15.8, 0, 0}, 650, true}, {0, {0, 0, 59.5, 0}, 2940, true}, {0, {0, 0, 0, 0}, 150, true}},
     {26.1, 10, 12.3, 0}, {-0.8, -0.3, 0.5, 0}, 1000, true},
    {{{0, {44.8, 0, 0, 0}, 2190, true}, {0, {20.1, 0, 0, 0}, 1250, true}, {0, {10.7, 43.3, 0, 0}, 3520, true},
      {0, {0, 16.2, 0, 0}, 770, true}, {0, {0, 0, 60.4, 0}, 2570, true}, {0, {0, 0, 0, 0}, 260, true},
      {6, {0, 0, 0, 0}, 2950, false}},
     {18.5, 8.4, 14, 0}, {-2.3, -0.4, 0.1, 0}, 1000, true},
    {{{0, {47.2, 0, 0, 0}, 2190, true}, {0, {25.1, 0, 0, 0}, 990, true}, {0, {10.8, 44.9, 0, 0}, 3580, true},
      {0, {0, 16.4, 0, 0}, 660, true}, {0, {0, 0, 60.2, 0}, 2690, true}, {0, {1.5, 1.5, 1.5, 44.6}, 570, true},
      {130, {0, 0, 0, 0}, 180, false}},
     {12.2, 6.2, 7.3, 15}, {-2.4, -0.3, 0, -1.2}, 1000, true},
    {{{0, {45.3, 0, 0, 0}, 2170, true}, {0, {20.2, 0, 0, 0}, 1270, true}, {0, {11, 43.9, 0, 0}, 3250, true},
      {0, {0, 16.3, 0, 0}, 880, true}, {0, {0, 0, 60.5, 0}, 2640, true}, {0, {0, 0, 0, 0}, 150, true},
      {7, {0, 0, 0, 0}, 1860, false}},
     {20, 10.3, 10.5, 0}, {-0.6, -0.4, 0.4, 0}, 2000, true},
};

TEST_F(SolverRun, APriceModelAnswerStillMeetsTheTolerancesOnceRounded)
{
    // The price model as it would be without its margin, to show what the sheets do.
    QFile shipped(kSourceModels + QStringLiteral("/lng_jiage.lng"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray text = shipped.readAll();
    const QByteArray margin = "param margin := 0.04;";
    ASSERT_TRUE(text.contains(margin));
    const QString unmargined = modelFolderWith("lng_jiage.lng", text.replace(margin, "param margin := 0;").constData());

    for (std::size_t i = 0; i < std::size(kEdgeSheets); ++i) {
        SCOPED_TRACE("sheet " + std::to_string(i));
        // The linear optimum's rounded neighbourhood alone, without the search that goes
        // on after a miss.
        searchRoundedAnswer = false;
        const PriceRun without = runWithPricePriority(kEdgeSheets[i], programDir, unmargined);
        searchRoundedAnswer = true;
        ASSERT_TRUE(without.priceAccepted);
        EXPECT_FALSE(without.meets) << without.labels.toStdString();
        // With it, the search for the cheapest rounded mix finds one that meets them.
        const PriceRun searchedOn = runWithPricePriority(kEdgeSheets[i], programDir, unmargined);
        EXPECT_TRUE(searchedOn.priceAccepted);
        EXPECT_TRUE(searchedOn.meets) << searchedOn.labels.toStdString();

        const PriceRun with = runWithPricePriority(kEdgeSheets[i], programDir, kSourceModels);
        EXPECT_EQ(with.end, RunEnd::Finished);
        EXPECT_TRUE(with.priceAccepted);
        EXPECT_TRUE(with.meets) << with.labels.toStdString();
    }

    // Sheets as they come: every run whose price model answer is taken meets them.
    RandomSheets sheets(1);
    int accepted = 0;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("random sheet " + std::to_string(i));
        const PriceRun run = runWithPricePriority(sheets.next(), programDir, kSourceModels);
        EXPECT_EQ(run.end, RunEnd::Finished);
        if (run.priceAccepted) {
            ++accepted;
            EXPECT_TRUE(run.meets) << run.labels.toStdString();
        }
    }
    EXPECT_GE(accepted, 12);  // most of them: the check is not an empty one
}

}  // namespace
