// Whole runs of the calculation on small sheets whose results are known by hand: one file
// per case in cases/, each a sheet in and what the run gives out.
//
// A case file is a JSON object:
//   "about"    why the run gives what it gives;
//   "rows"     rows 0.. of the sheet by field name (shuliang, n, p2o5, k2o, youjizhi, h2o,
//              lvlizi, qitayangfen, jiage as numbers, Check1 as 0 or 1); a field not named
//              holds 0, and the rows not given hold 0 throughout;
//   "design", "loss"  the design contents and loss rates of N, P2O5, K2O, organic matter;
//   "options"  the calculation strip: check2 .. check5, combo1, combo2, quzhengshu; with
//              check5 the run calls the outside solver on the project's own model files;
//   "expect"   what the run returns: end, gridPoints, countedPoints, evaluations,
//              descriptions; the texts shuliang, totals, actual, resultLines, wucha, label6
//              (an array compares all of them, an object {"index": text} the named ones);
//              resultLinesStart (index: the line's beginning); label6Colour (index: colour);
//              hooks (what the run showed: line0, line1, stopEnabled, lastProgress,
//              busyBegins, busyEnds); notDearerThanTheGridSearch (true: wherever the grid
//              search's rounded answer on the same sheet meets the tolerances, the run's
//              answer meets them too and costs no more per ton).
#include "calc_sheets.h"
#include "plant_sheets.h"

#include "calculation/engine.h"
#include "calculation/solver_method.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace talvenor;
using namespace talvenor::calc;
using namespace talvenor::calc::testing;

namespace {

QString casesFolder() { return QStringLiteral(TALVENOR_SOURCE_DIR "/tests/calculation/cases"); }

SheetInput sheetOf(const QJsonObject& c)
{
    SheetInput in = makeSheet({}, {0, 0, 0, 0});
    SheetValue& v = in.sheet;
    const QJsonArray rows = c.value(QStringLiteral("rows")).toArray();
    static const char* const numbers[] = {"shuliang", "n",      "p2o5",        "k2o",  "youjizhi",
                                          "h2o",      "lvlizi", "qitayangfen", "jiage"};
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        for (const char* name : numbers)
            *sheetText(v, name, i) = num(row.value(QLatin1String(name)).toDouble());
        v.Check1[std::size_t(i)] = row.value(QStringLiteral("Check1")).toInt();
        for (const QString& key : row.keys())
            EXPECT_TRUE(key == QLatin1String("Check1") || sheetTextPlace(key.toStdString(), i) >= 0) << key.toStdString();
    }
    const QJsonArray design = c.value(QStringLiteral("design")).toArray();
    const QJsonArray loss = c.value(QStringLiteral("loss")).toArray();
    for (Nutrient x : kNutrients) {
        v.design(x) = QString::number(design.at(int(x)).toDouble(), 'f', 1);
        v.designLoss(x) = QString::number(loss.at(int(x)).toDouble(), 'f', 1);
    }
    const QJsonObject options = c.value(QStringLiteral("options")).toObject();
    for (auto it = options.begin(); it != options.end(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("check2"))
            in.check2 = it->toInt();
        else if (key == QLatin1String("check3"))
            in.check3 = it->toInt();
        else if (key == QLatin1String("check4"))
            in.check4 = it->toInt();
        else if (key == QLatin1String("check5"))
            in.check5 = it->toInt();
        else if (key == QLatin1String("combo1"))
            in.combo1 = it->toString();
        else if (key == QLatin1String("combo2"))
            in.combo2 = it->toString();
        else if (key == QLatin1String("quzhengshu"))
            for (int k = 0; k < 7; ++k)
                in.quzhengshu[std::size_t(k)] = it->toArray().at(k).toDouble();
        else
            ADD_FAILURE() << "unknown option " << key.toStdString();
    }
    return in;
}

RunEnd endNamed(const QString& name)
{
    static const std::pair<const char*, RunEnd> ends[] = {
        {"Busy", RunEnd::Busy},         {"Refused", RunEnd::Refused},           {"Stopped", RunEnd::Stopped},
        {"Failed", RunEnd::Failed},     {"SolverFailed", RunEnd::SolverFailed}, {"Finished", RunEnd::Finished},
    };
    for (const auto& [n, end] : ends)
        if (name == QLatin1String(n))
            return end;
    ADD_FAILURE() << "unknown end " << name.toStdString();
    return RunEnd::Busy;
}

// Texts of the result against an array (all of them) or an object (the indices named).
template <std::size_t N>
void expectTexts(const char* what, const QJsonValue& expected, const std::array<QString, N>& actual)
{
    SCOPED_TRACE(what);
    if (expected.isArray()) {
        const QJsonArray a = expected.toArray();
        ASSERT_EQ(std::size_t(a.size()), N);
        for (std::size_t i = 0; i < N; ++i)
            EXPECT_EQ(actual[i], a.at(int(i)).toString()) << i;
        return;
    }
    const QJsonObject o = expected.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::size_t i = it.key().toUInt();
        ASSERT_LT(i, N);
        EXPECT_EQ(actual[i], it->toString()) << i;
    }
}

void expectHooks(const QJsonObject& expected, const RecordingHooks& hooks)
{
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QString key = it.key();
        SCOPED_TRACE(key.toStdString());
        if (key == QLatin1String("line0"))
            EXPECT_EQ(hooks.line0, it->toString());
        else if (key == QLatin1String("line1"))
            EXPECT_EQ(hooks.line1, it->toString());
        else if (key == QLatin1String("stopEnabled"))
            EXPECT_EQ(hooks.stopEnabled, it->toBool());
        else if (key == QLatin1String("lastProgress"))
            EXPECT_EQ(hooks.lastProgress, it->toString());
        else if (key == QLatin1String("busyBegins"))
            EXPECT_EQ(hooks.busyBegins, it->toInt());
        else if (key == QLatin1String("busyEnds"))
            EXPECT_EQ(hooks.busyEnds, it->toInt());
        else
            ADD_FAILURE() << "unknown hook";
    }
}

void expectRun(const QJsonObject& expected, const RunResult& r, const RecordingHooks& hooks)
{
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QString key = it.key();
        const std::string name = key.toStdString();
        SCOPED_TRACE(name);
        if (key == QLatin1String("end"))
            EXPECT_EQ(r.end, endNamed(it->toString())) << r.message.toStdString();
        else if (key == QLatin1String("gridPoints"))
            EXPECT_EQ(r.gridPoints, it->toInteger());
        else if (key == QLatin1String("countedPoints"))
            EXPECT_EQ(r.countedPoints, it->toInteger());
        else if (key == QLatin1String("evaluations"))
            EXPECT_EQ(r.evaluations, it->toInteger());
        else if (key == QLatin1String("descriptions"))
            EXPECT_EQ(r.descriptions, it->toInt());
        else if (key == QLatin1String("shuliang"))
            expectTexts("shuliang", *it, r.shuliang);
        else if (key == QLatin1String("totals"))
            expectTexts("totals", *it, r.totals);
        else if (key == QLatin1String("actual"))
            expectTexts("actual", *it, r.actual);
        else if (key == QLatin1String("resultLines"))
            expectTexts("resultLines", *it, r.resultLines);
        else if (key == QLatin1String("wucha"))
            expectTexts("wucha", *it, r.wucha);
        else if (key == QLatin1String("label6"))
            expectTexts("label6", *it, r.label6);
        else if (key == QLatin1String("resultLinesStart")) {
            const QJsonObject o = it->toObject();
            for (auto line = o.begin(); line != o.end(); ++line) {
                const QString& shown = r.resultLines.at(line.key().toUInt());
                EXPECT_TRUE(shown.startsWith(line->toString())) << shown.toStdString();
            }
        } else if (key == QLatin1String("label6Colour")) {
            const QJsonObject o = it->toObject();
            for (auto colour = o.begin(); colour != o.end(); ++colour)
                EXPECT_EQ(r.label6Colour.at(colour.key().toUInt()), std::uint32_t(colour->toInteger()))
                    << colour.key().toStdString();
        } else if (key == QLatin1String("hooks")) {
            expectHooks(it->toObject(), hooks);
        } else if (key == QLatin1String("notDearerThanTheGridSearch")) {
            // Compared in the case's test, which runs the grid search itself.
        } else {
            ADD_FAILURE() << "unknown expectation";
        }
    }
}

// The case files, read when the test program starts, so that each case is a test of its own
// named by its file: --gtest_filter='Cases/CalculationRunCase.Run/two_items' runs one.
std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const QString& file : QDir(casesFolder()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        names.push_back(file.chopped(5).toStdString());
    return names;
}

class CalculationRunCase : public ::testing::TestWithParam<std::string> {};

TEST_P(CalculationRunCase, Run)
{
    QFile f(casesFolder() + QLatin1Char('/') + QString::fromStdString(GetParam()) + QStringLiteral(".json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject c = doc.object();
    EXPECT_FALSE(c.value(QStringLiteral("about")).toString().isEmpty());
    SheetInput in = sheetOf(c);
    QTemporaryDir programDir;
    ASSERT_TRUE(programDir.isValid());
    in.programDir = programDir.path();
    in.solver = [](const SolverInput& si) {
        SolverInput local = si;
        local.modelDir = QStringLiteral(TALVENOR_SOURCE_DIR "/models");
        return runOutsideSolver(local);
    };
    CalculationEngine engine;
    RecordingHooks hooks;
    const RunResult r = engine.run(in, hooks);
    const QJsonObject expected = c.value(QStringLiteral("expect")).toObject();
    expectRun(expected, r, hooks);
    if (expected.value(QStringLiteral("notDearerThanTheGridSearch")).toBool()) {
        SCOPED_TRACE("against the grid search");
        SheetInput byGrid = in;
        byGrid.check5 = 0;
        RecordingHooks gridHooks;
        const PriceAnswer grid = judged(byGrid, CalculationEngine().run(byGrid, gridHooks));
        const PriceAnswer answer = judged(in, r);
        if (grid.meets) {
            EXPECT_TRUE(answer.meets);
            EXPECT_LE(answer.price, grid.price);
        }
    }
    if (r.totals[0].isEmpty())
        return;  // the run ended before its write-back
    // The write-back on its own, outside any run, from the sheet and the amounts the run
    // found: it gives what the case records, and all that the run wrote back.
    SCOPED_TRACE("writeBack");
    const WriteBack w = writeBack(in.sheet, r.shuliang);
    auto recorded = [&](const char* key, const auto& texts) {
        if (expected.contains(QLatin1String(key)))
            expectTexts(key, expected.value(QLatin1String(key)), texts);
    };
    recorded("shuliang", w.shuliang);
    recorded("totals", w.totals);
    recorded("actual", w.actual);
    EXPECT_EQ(w.shuliang, r.shuliang);
    EXPECT_EQ(w.totals, r.totals);
    EXPECT_EQ(w.actual, r.actual);
    if (r.end == RunEnd::Finished) {  // a stopped run keeps no amounts for the closing checks
        EXPECT_EQ(w.amount, r.amount);
    }
}

// A case file is named with letters, digits and underscores only: its name is the test's.
INSTANTIATE_TEST_SUITE_P(Cases, CalculationRunCase, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// An empty or missing folder would otherwise pass with no case run at all.
TEST(CalculationRunCases, TheFolderHoldsCases) { EXPECT_FALSE(caseNames().empty()) << casesFolder().toStdString(); }

}  // namespace
