#include "calculation/engine.h"

#include "calculation/cheapest_rounded_mix.h"

#include "display/derived_values.h"
#include "platform/vbnum.h"

#include <QStringList>

#include <cfenv>
#include <cmath>
#include <limits>

namespace talvenor::calc {

namespace {

const QString kModeGrid = QStringLiteral("旧版");
const QString kModeNutrient = QStringLiteral("新版养分");
const QString kModePrice = QStringLiteral("新版价格");
const QString kModeFallback = QStringLiteral("新版价格变养分");
const QString kSolverPrefix = QStringLiteral("新版");

// A number read leniently from a field, held in single precision.
float single(const QString& text) { return vb::CSng(vb::Val(text)); }

QString wholeText(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    if (std::fabs(v) < 1e15)
        return QString::number(v, 'f', 0);
    return plainDouble(v, true);
}

// A value written into the sheet: the plain number text of a Single, which has no 0
// before the decimal point on either side of zero (.5, -.5).
QString singleText(float v)
{
    QString text = plainSingle(v, false);
    if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

// Calls into the window (panel texts, the end of the busy state) do arithmetic of their
// own; the run's faults are checked before them and theirs are not taken for the run's.
template <class F>
void besideTheRun(F&& call)
{
    checkArithmetic();
    call();
    std::feclearexcept(FE_ALL_EXCEPT);
}

// The rounded amounts y as the scoring judges them.
Candidate scoredOnceRounded(const ScoreSetup& real, const std::array<float, 7>& y)
{
    Candidate c;
    scoreCandidate(real, y.data(), c);
    return c;
}

// The price model's answer once rounded, against the cheapest mix on the rounding units
// that meets the tolerances: when there is one cheaper than the rounded answer (or the
// rounded answer misses them), the rounding search runs again around it and selects it,
// or a mix as cheap, from its window. Otherwise the rounded answer stays, with the run's
// counters and result lines as it left them.
void goOnToTheCheapestRoundedMix(const RoundingPlan& plan, const ScoreSetup& real, float total, Scorer& scorer, Pump& pump,
                    std::array<float, 7>& y)
{
    const Candidate first = scoredOnceRounded(real, y);
    const double cheaperThan = first.meets ? static_cast<double>(first.price) : std::numeric_limits<double>::infinity();
    const CheapestRoundedMix cheapest = cheapestRoundedMix(real, plan, total, pump, cheaperThan);
    if (!cheapest.found)
        return;
    scorer.begin(real);
    roundingSearch(plan, cheapest.amounts, scorer, y);
    checkArithmetic();
}

// The rows ticked for the calculation, at most seven, into `item`; returns their number.
int tickedItems(const SheetValue& sheet, std::array<int, 7>& item)
{
    int n = 0;
    for (int i = 0; i < 10 && n < 7; ++i)
        if (sheet.Check1[i] == 1)
            item[n++] = i;
    return n;
}

// The rows as the run reads them: the amounts of the rows not ticked, every row's contents
// and price. The fixed part (index 10) is summed afterwards.
RowData readRows(const SheetValue& sheet)
{
    RowData rows;
    for (int i = 0; i < 10; ++i) {
        rows.tick[i] = sheet.Check1[i] == 1;
        if (!rows.tick[i])
            rows.amount[i] = single(sheet.shuliang[i]);
        for (Nutrient x : kNutrients)
            rows.content[x][i] = single(sheet.content(x)[i]);
        rows.price[i] = single(sheet.jiage[i]);
    }
    return rows;
}

// The design contents, the targets net of loss they set, and the loss factors.
struct DesignTargets {
    std::array<float, 4> design{};
    std::array<float, 4> target{};
    std::array<float, 4> factor{};
};

DesignTargets designTargets(const SheetValue& sheet)
{
    DesignTargets d;
    std::array<float, 4> loss{};
    for (Nutrient x : kNutrients) {
        d.design[x] = single(sheet.design(x));
        loss[x] = single(sheet.designLoss(x));
    }
    for (int j = 0; j < 4; ++j) {
        const float divisor = loss[j] / 100.0f + 1.0f;
        if (divisor == 0)
            throw vb::Error(d.design[j] == 0 ? vb::kOverflow : vb::kDivisionByZero);
        d.target[j] = d.design[j] / divisor;
    }
    // The loss factor is worked out from the box's text in double precision and held as a
    // Single only as a whole: a loss of 9 % gives the Single nearest 0.91, which the Single
    // steps -9 / 100 + 1 would miss by one unit in the last place.
    for (Nutrient x : kNutrients)
        d.factor[x] = vb::CSng(vb::CDbl(sheet.designLoss(x)) / 100 + 1);
    return d;
}

// The rows not ticked summed into the fixed part (index 10): amount, nutrient masses, cost.
void addFixedPart(RowData& rows)
{
    for (int i = 0; i < 10; ++i) {
        if (rows.tick[i])
            continue;
        rows.amount[10] = rows.amount[10] + rows.amount[i];
        for (int j = 0; j < 4; ++j)
            rows.content[j][10] = rows.content[j][10] + rows.amount[i] * rows.content[j][i];
        rows.price[10] = rows.price[10] + rows.amount[i] * rows.price[i];
    }
}

// The scoring's copy of the rows: the ticked rows are the items, with no amount of their own.
ScoreSetup scoringCopy(const RowData& rows, int n, float r, const DesignTargets& d, bool pricePriority)
{
    ScoreSetup setup;
    for (int i = 0; i < 10; ++i) {
        setup.rows[i].item = rows.tick[i];
        setup.rows[i].amount = rows.tick[i] ? 0.0f : rows.amount[i];
        for (int j = 0; j < 4; ++j)
            setup.rows[i].content[j] = rows.content[j][i];
        setup.rows[i].price = rows.price[i];
    }
    setup.n = n;
    setup.r = r;
    setup.design = d.design;
    setup.factor = d.factor;
    setup.pricePriority = pricePriority;
    return setup;
}

// What the outside solver is given: the items' contents and prices, the fixed part, the
// design contents with the texts of their loss rates, the total and the bounds.
SolverInput solverInput(const SheetInput& in, const Prepared& prep, float total, const QString& mode)
{
    const RowData& rows = prep.rows;
    SolverInput si;
    si.n = prep.n;
    for (int k = 0; k < prep.n; ++k) {
        const int i = prep.item[k];
        si.item[k] = i;
        for (int j = 0; j < 4; ++j)
            si.content[j][k] = rows.content[j][i];
        si.price[k] = rows.price[i];
    }
    si.amount10 = rows.amount[10];
    for (int j = 0; j < 4; ++j) {
        si.fixedContent[j] = rows.content[j][10];
        si.design[j] = prep.design[j];
        si.designLossText[j] = in.sheet.designLoss(Nutrient(j));
    }
    si.price10 = rows.price[10];
    si.total = total;
    si.fixedTotal = in.check3 == 1;
    si.bound = prep.bound;
    si.mode = mode;
    si.programDir = in.programDir;
    return si;
}

// The method of a run: the grid search unless the new version is on, else the price model
// with price priority (or the nutrient model it fell back to), the nutrient model without.
QString methodOf(const SheetInput& in, const QString& modeBefore)
{
    if (in.check5 == 0)
        return kModeGrid;
    if (in.check4 == 0)
        return kModeNutrient;
    return modeBefore == kModeFallback ? modeBefore : kModePrice;
}

// The start checks: the total, normalised into its box first, in range, and at most seven
// ticked rows. False with `res` set to the refusal when one fails.
bool passesStartChecks(const SheetInput& in, RunHooks& hooks, RunResult& res, float& total)
{
    const QString normalised = wholeText(vb::Int(vb::Val(in.combo1)));
    hooks.total(normalised);
    const double totalValue = vb::Val(normalised);
    if (totalValue < 10 || totalValue > 99999) {
        res.end = RunEnd::Refused;
        res.message = QStringLiteral("总量必须在 10-99999 之间，请重新输入！");
        res.focusCombo1 = true;
        return false;
    }
    total = vb::CSng(totalValue);
    const int n = tickedRows(in.sheet);
    if (n > 7) {
        res.end = RunEnd::Refused;
        res.message = QStringLiteral("选择项数不能超过 7 项，请重新选择!");
        return false;
    }
    res.n = n;
    return true;
}

// A run the user stopped. Stopped at the scoring of the sheet without items, the
// write-back has already been made and stays on the sheet.
RunResult stoppedRun(const RunResult& res, bool writtenBack)
{
    RunResult stopped;
    stopped.end = RunEnd::Stopped;
    stopped.message = QStringLiteral("配方计算被停止！");
    if (writtenBack) {
        stopped.n = res.n;
        stopped.shuliang = res.shuliang;
        stopped.totals = res.totals;
        stopped.actual = res.actual;
    }
    return stopped;
}

// The steps of one run after its start checks, in order: prepare (on construction), solve,
// round and, after the write-back, finish. They share the window's hooks and the pump, the
// prepared data and the result lines the scoring writes.
class RunSteps {
public:
    // How a step leaves the run: going on, to be run again with the nutrient model, or
    // ended by the solver's failure (the result holds its message).
    enum class Next { Go, FallBack, SolverFailed };

    // Prepares the run and shows the panel of its method.
    RunSteps(const SheetInput& in, RunHooks& hooks, float total, const QString& modeBefore);
    const Prepared& prepared() const { return prep_; }

    // The items' amounts per 1000 of product, by the outside solver or the grid search.
    Next solve(RunResult& res);
    // The amounts back to real ones in whole units: their texts go into res.shuliang.
    Next round(RunResult& res);
    // The result lines and labels; a sheet without items is scored as it stands.
    void finish(RunResult& res);

private:
    Next solveByModel(RunResult& res);
    void searchGrid(RunResult& res);
    // The scoring copy with the scale 1: amounts in real units, as the rounding scores them.
    ScoreSetup realSetup() const
    {
        ScoreSetup real = prep_.setup;
        real.r = 1;
        return real;
    }

    const SheetInput& in_;
    RunHooks& hooks_;
    const float total_;
    Pump pump_;
    const Prepared prep_;
    const Pump::Clock::time_point start_;
    const QString mode_;
    RunLines lines_;
    Scorer scorer_;
    std::array<float, 7> x_{};         // the amounts found, per 1000 then real
    bool searchedToTheCheapest_ = false;  // the amounts are the cheapest rounded mix already
};

RunSteps::RunSteps(const SheetInput& in, RunHooks& hooks, float total, const QString& modeBefore)
    : in_(in), hooks_(hooks), total_(total), pump_(hooks), prep_(prepareRun(in, total)),
      start_(Pump::Clock::now()), mode_(methodOf(in, modeBefore)), scorer_(lines_, pump_)
{
    besideTheRun([&] {
        if (mode_ == kModeGrid)
            hooks_.panel(QStringLiteral("正在计算，请等待...(按Esc键停止计算)"), QStringLiteral("正在计算预计剩余时间..."), true);
        else
            hooks_.panel(QStringLiteral("正在计算，请等待..."), QString(), false);
    });
    pump_.now();
}

RunSteps::Next RunSteps::solve(RunResult& res)
{
    if (prep_.n == 0)
        return Next::Go;
    if (mode_.startsWith(kSolverPrefix))
        return solveByModel(res);
    searchGrid(res);
    return Next::Go;
}

RunSteps::Next RunSteps::round(RunResult& res)
{
    if (prep_.n == 0)
        return Next::Go;
    for (int k = 0; k < 7; ++k)
        x_[k] = x_[k] / prep_.r;
    besideTheRun([&] { hooks_.progress(QStringLiteral("计算完毕,正在进行取整...")); });
    pump_.now();
    const RoundingPlan plan = roundingPlan(in_, prep_, total_);
    const ScoreSetup real = realSetup();
    scorer_.begin(real);
    std::array<float, 7> y{};
    roundingSearch(plan, x_, scorer_, y);
    checkArithmetic();
    if (mode_ == kModePrice && searchRoundedAnswer && !searchedToTheCheapest_)
        goOnToTheCheapestRoundedMix(plan, real, total_, scorer_, pump_, y);
    for (int k = 0; k < prep_.n; ++k)
        res.shuliang[prep_.item[k]] = singleText(y[k]);
    return Next::Go;
}

void RunSteps::finish(RunResult& res)
{
    if (prep_.n == 0) {
        const float none[7] = {};
        scorer_.scoreAndDescribe(prep_.setup, none);
    }
    res.resultLines = lines_.lines;
    res.evaluations = lines_.evaluations;
    res.descriptions = lines_.descriptions;
    reportLabels(res);
    res.end = RunEnd::Finished;
}

RunSteps::Next RunSteps::solveByModel(RunResult& res)
{
    const SolverInput solverIn = solverInput(in_, prep_, total_, mode_);
    if (!in_.solver)
        throw vb::Error(53);  // no solver library
    const SolverOutcome out = in_.solver(solverIn);
    std::feclearexcept(FE_ALL_EXCEPT);
    if (out.kind == SolverOutcome::Kind::Fallback) {
        // No mix within the price model's tolerances kept inside their ends and its total
        // range: the cheapest mix on the rounding units that meets the tolerances themselves,
        // within the totals the grid search's rounding reaches, before the nutrient model.
        if (!searchRoundedAnswer)
            return Next::FallBack;
        const CheapestRoundedMix cheapest =
            cheapestRoundedMix(realSetup(), roundingPlan(in_, prep_, total_), total_, pump_,
                               std::numeric_limits<double>::infinity());
        if (!cheapest.found)
            return Next::FallBack;
        for (int k = 0; k < 7; ++k)
            x_[k] = cheapest.amounts[k] * prep_.r;
        searchedToTheCheapest_ = true;
        pump_.now();
        return Next::Go;
    }
    if (out.kind == SolverOutcome::Kind::Failure) {
        res.end = RunEnd::SolverFailed;
        res.message = out.message.isEmpty() ? QString::fromUtf16(kSolverFailureMessage) : out.message;
        return Next::SolverFailed;
    }
    for (int k = 0; k < 7; ++k)
        x_[k] = vb::CSng(out.x[k]);
    pump_.now();
    return Next::Go;
}

void RunSteps::searchGrid(RunResult& res)
{
    const std::int64_t counted = countGridPoints(prep_.grid);
    std::atomic<std::int64_t> visited{0};
    const bool parallel = prep_.n >= 2 && counted >= parallelFromPoints;
    GridProgress progress{counted, &visited, start_, &hooks_, QString()};
    pump_.setBeforePump(&GridProgress::update, &progress);
    const std::int64_t before = lines_.evaluations;
    if (!(parallel && gridSearch(prep_.grid, prep_.setup, lines_, pump_, visited, x_, gridThreads(), counted)))
        gridSearch(prep_.grid, prep_.setup, lines_, pump_, visited, x_, 0, counted);
    res.gridPoints = lines_.evaluations - before;
    pump_.setBeforePump(nullptr, nullptr);
    res.countedPoints = counted;
    checkArithmetic();
}

}  // namespace

Prepared prepareRun(const SheetInput& in, float total)
{
    Prepared p;
    p.r = 1000.0f / total;
    const int n = p.n = tickedItems(in.sheet, p.item);
    p.rows = readRows(in.sheet);
    const DesignTargets d = designTargets(in.sheet);
    p.design = d.design;
    for (int k = 0; k < 7; ++k)
        p.unit[k] = vb::CSng(in.quzhengshu[k]);
    addFixedPart(p.rows);
    const RowData& rows = p.rows;
    p.setup = scoringCopy(rows, n, p.r, d, in.check4 != 0);

    // Method preparation: grid limits and steps, solver bounds, rounding half-width.
    GridPlan& grid = p.grid;
    grid.n = n;
    grid.fixedTotal = in.check3 == 1;
    grid.fixedScaled = p.r * rows.amount[10];
    const double precision = vb::Val(in.combo2);
    std::array<std::array<float, 7>, 4> itemContent{};
    for (int k = 0; k < n; ++k) {
        const int i = p.item[k];
        std::array<float, 4> content{};
        for (int j = 0; j < 4; ++j)
            content[j] = itemContent[j][k] = rows.content[j][i];
        grid.limit[k] = gridLimit(content, d.target);
        grid.step[k] = gridStep(grid.limit[k], n, k + 1, in.check2 != 0, grid.fixedTotal, precision);
    }
    p.bound = solverBounds(n, itemContent, d.target, rows.amount[10], total);
    p.halfWidth = roundingHalfWidth(n);
    checkArithmetic();
    return p;
}

RoundingPlan roundingPlan(const SheetInput& in, const Prepared& prep, float total)
{
    RoundingPlan plan;
    plan.n = prep.n;
    plan.halfWidth = prep.halfWidth;
    plan.unit = prep.unit;
    for (int k = 0; k < prep.n; ++k)
        if (!(prep.unit[k] >= 1))
            throw vb::Error(vb::kInvalidCall);
    plan.fixedTotal = in.check3 != 0;
    plan.freeTotal = total - prep.rows.amount[10];
    return plan;
}

WriteBack writeBack(const SheetValue& sheet, const std::array<QString, kSheetRows>& found)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    std::array<float, 11> amount{};
    std::array<std::array<float, 11>, 7> sub{};
    std::array<float, 11> price{};
    // The contents summed into the totals row, in its order.
    const RowTextsWithTotal* contents[7] = {&sheet.n,   &sheet.p2o5,   &sheet.k2o,        &sheet.youjizhi,
                                            &sheet.h2o, &sheet.lvlizi, &sheet.qitayangfen};
    for (int i = 0; i < 10; ++i) {
        amount[i] = single(found[i].isEmpty() ? sheet.shuliang[i] : found[i]);
        for (int j = 0; j < 7; ++j)
            sub[j][i] = single((*contents[j])[i]);
        price[i] = single(sheet.jiage[i]);
    }
    for (int i = 0; i < 10; ++i) {
        amount[10] = amount[10] + amount[i];
        for (int j = 0; j < 7; ++j)
            sub[j][10] = sub[j][10] + amount[i] * sub[j][i];
        price[10] = price[10] + amount[i] * price[i] / 10.0f;
    }
    for (int j = 0; j < 7; ++j)
        sub[j][10] = vb::Round(sub[j][10] / 100.0f, 1);
    price[10] = vb::Round(price[10] / 100.0f, 1);
    std::array<float, 8> actual{};
    if (amount[10] != 0)
        for (int j = 0; j < 4; ++j)
            actual[j] = sub[j][10] / amount[10] * 100.0f;
    // K2O takes what the rounded N + P2O5 + K2O leaves, so the three add up to their total.
    const float sN = actual[0], sP = actual[1], sK = actual[2];
    actual[0] = vb::Round(sN, 1);
    actual[1] = vb::Round(sP, 1);
    actual[2] = vb::Round(sN + sP + sK, 1) - vb::Round(sN, 1) - vb::Round(sP, 1);
    actual[3] = vb::Round(actual[3], 1);
    if (amount[10] != 0) {
        for (int j = 4; j < 7; ++j)
            actual[j] = vb::Round(sub[j][10] / amount[10] * 100.0f, 1);
        actual[7] = vb::Round(price[10] / amount[10] * 1000.0f, 1);
    }
    checkArithmetic();

    WriteBack w;
    for (std::size_t i = 0; i < kSheetRows; ++i)
        if (!found[i].isEmpty())
            w.shuliang[i] = singleText(amount[i]);
    w.totals[0] = singleText(amount[10]);
    for (int j = 0; j < 7; ++j)
        w.totals[j + 1] = singleText(sub[j][10]);
    w.totals[8] = singleText(price[10]);
    for (int j = 0; j < 8; ++j)
        w.actual[j] = singleText(actual[j]);
    w.amount = amount;
    return w;
}

RunResult CalculationEngine::run(const SheetInput& in, RunHooks& hooks)
{
    if (busy_) {
        RunResult r;
        r.end = RunEnd::Busy;
        return r;
    }
    busy_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{busy_};
    return runOnce(in, hooks, QString());
}

RunResult CalculationEngine::runOnce(const SheetInput& in, RunHooks& hooks, const QString& modeBefore)
{
    RunResult res;
    bool busyShown = false;
    bool writtenBack = false;  // the totals and actual contents stand in res
    auto failed = [&](int number) {
        if (busyShown)
            hooks.busyEnd();
        res.end = RunEnd::Failed;
        res.message = QStringLiteral("计算_出现错误!错误号:") + QString::number(number);
        return res;
    };
    // The nutrient model runs as a run of its own; this one ends with it.
    auto fallBack = [&] {
        RunResult nested = runOnce(in, hooks, kModeFallback);
        hooks.busyEnd();
        return nested;
    };
    try {
        hooks.clearStop();
        float total = 0;
        if (!passesStartChecks(in, hooks, res, total))
            return res;

        hooks.busyBegin();
        busyShown = true;
        std::feclearexcept(FE_ALL_EXCEPT);
        RunSteps steps(in, hooks, total, modeBefore);
        res.item = steps.prepared().item;
        using Next = RunSteps::Next;
        Next next = steps.solve(res);
        if (next == Next::Go)
            next = steps.round(res);
        if (next == Next::FallBack)
            return fallBack();
        if (next == Next::SolverFailed) {
            hooks.busyEnd();
            return res;
        }
        besideTheRun([&] { hooks.busyEnd(); });
        busyShown = false;

        // The write-back, from the sheet as it now stands.
        const WriteBack w = writeBack(in.sheet, res.shuliang);
        res.shuliang = w.shuliang;
        res.totals = w.totals;
        res.actual = w.actual;
        res.amount = w.amount;
        writtenBack = true;

        steps.finish(res);
        return res;
    } catch (const StopRequest&) {
        if (busyShown)
            hooks.busyEnd();
        return stoppedRun(res, writtenBack);
    } catch (const vb::Error& e) {
        return failed(e.number);
    } catch (const std::bad_alloc&) {
        return failed(7);  // out of memory
    } catch (const std::exception&) {
        return failed(vb::kInvalidCall);
    }
}

void reportLabels(RunResult& r)
{
    const QString count = QString::number(r.evaluations);
    QStringList newest;
    for (int j = 0; j < 3; ++j) {
        QString line = r.resultLines[j];
        line.replace(QStringLiteral("当前:"), QStringLiteral("总次数:") + count + QStringLiteral(" 当前:"));
        const QStringList pieces = (line + QStringLiteral("###")).split(QStringLiteral("###"));
        r.wucha[j] = pieces.value(0);
        if (j == 2)
            newest = pieces;
    }
    if (newest.size() < 9) {
        r.label6.fill(QString());
    } else {
        r.label6[0] = QStringLiteral("结果");
        for (int k = 1; k <= 7; ++k)
            r.label6[k] = newest[k];
    }
    colourResultLabels(r.label6, r.label6Colour);
}

void colourResultLabels(std::array<QString, 8>& label6, std::array<std::uint32_t, 8>& colour)
{
    static const char* const prefixes[5] = {"N差:", "P差:", "K差:", "有机质差:", "NPK差:"};
    bool fails = false;
    for (int k = 1; k <= 5; ++k) {
        QString caption = label6[k];
        caption.replace(QString::fromUtf8(prefixes[k - 1]), QString());
        const double v = vb::Val(caption);
        const bool red = k < 5 ? std::fabs(v) > 0.25 : (v > 0.25 || v < -0.1);
        if (red)
            fails = true;
        colour[k] = red ? kRed : kGreen;
    }
    label6[6] = fails ? QStringLiteral("是否符合价格优先条件:否") : QStringLiteral("是否符合价格优先条件:是");
    colour[6] = fails ? kRed : kGreen;
    colour[7] = label6[7].contains(QStringLiteral("价格优先是否作用:否")) ? kRed : kGreen;
}

void writeAmounts(const RunResult& r, SheetValue& sheet)
{
    for (std::size_t i = 0; i < kSheetRows; ++i)
        if (!r.shuliang[i].isEmpty())
            sheet.shuliang[i] = r.shuliang[i];
}

void writeTotals(const RunResult& r, SheetValue& sheet)
{
    RowTextsWithTotal* const columns[9] = {&sheet.shuliang, &sheet.n,      &sheet.p2o5,        &sheet.k2o,  &sheet.youjizhi,
                                           &sheet.h2o,      &sheet.lvlizi, &sheet.qitayangfen, &sheet.jiage};
    for (std::size_t j = 0; j < 9; ++j)
        (*columns[j])[kTotalsRow] = r.totals[j];
    QString* const actual[8] = {&sheet.shin, &sheet.ship2o5,   &sheet.shik2o,         &sheet.shiyoujizhi,
                                &sheet.shih2o, &sheet.shilvlizi, &sheet.shiqitayangfen, &sheet.shijiage};
    for (std::size_t j = 0; j < 8; ++j)
        *actual[j] = r.actual[j];
}

ContentFields productAndDesignContents(const SheetValue& sheet)
{
    const SheetValue shown = withDerivedValues(sheet);
    ContentFields f;
    f.product = {shown.chengpinn, shown.chengpinp2o5, shown.chengpink2o, shown.chengpinzong, shown.chengpinyoujizhi};
    f.design = {shown.shejin, shown.shejip2o5, shown.shejik2o, shown.shejizong, shown.shejiyoujizhi};
    return f;
}

QString differenceText(const ContentFields& f)
{
    static const char* const labels[5] = {
        "“N”计算成品含量和设计含量差值为：", "“P2O5”计算成品含量和设计含量差值为：",
        "“K2O”计算成品含量和设计含量差值为：", "“总养分”计算成品含量和设计含量差值为：",
        "“有机质”计算成品含量和设计含量差值为："};
    QString text;
    for (int j = 0; j < 5; ++j) {
        const double d = vb::Val(f.product[j]) - vb::Val(f.design[j]);
        // Cut to tenths on the decimal value of the difference, so that 2.3 - 2.0 counts
        // as the 0.3 it is and not as the 0.29999... of its binary form.
        const double tenths = vb::Int(vb::Round(std::fabs(d) * 10, 6));
        if (tenths >= 3) {
            text += QString::fromUtf8(labels[j]);
            if (d < 0)
                text += QLatin1Char('-');
            text += vb::Format(tenths / 10, QStringLiteral("###0.0")) + QStringLiteral("\r\n");
        }
    }
    return text;
}

Closing closingChecks(const RunResult& r, const ContentFields& f)
{
    Closing c;
    if (r.end != RunEnd::Finished)
        return c;
    if (r.amount[10] > 99999) {
        c.message = QStringLiteral("\r合计数量太大!请检查...");
        return c;
    }
    if (r.amount[10] < 0) {
        c.message = QStringLiteral("\r合计数量为负值!请检查...");
        return c;
    }
    for (int k = 0; k < r.n; ++k) {
        if (r.amount[r.item[k]] < 0) {
            c.message = QStringLiteral("数值出现为负值!请检查...");
            return c;
        }
    }
    const QString diff = differenceText(f);
    if (!diff.isEmpty()) {
        c.message = diff + QStringLiteral("\r\n") +
                    (r.n >= 6 ? QStringLiteral("可能原因：原料投放不合理或者计算时选择项太多，请检查...")
                              : QStringLiteral("可能原因：原料投放不合理或者计算时选择项太少，请检查..."));
        return c;
    }
    c.beep = true;
    return c;
}

}  // namespace talvenor::calc
