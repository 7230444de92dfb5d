#include "calculation/engine.h"

#include "display/derived_values.h"
#include "platform/vbnum.h"

#include <QStringList>

#include <algorithm>
#include <cfenv>
#include <cmath>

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

// The rounding the integer programme is to respect: each item a whole number of its
// units, except the last with a fixed total, which takes the rest. False when no item is
// rounded.
bool withRoundingSteps(SolverInput& in, const std::array<float, 7>& unit, bool fixedTotal)
{
    bool any = false;
    for (int k = 0; k < in.n; ++k) {
        const bool rounded = !(fixedTotal && k == in.n - 1);
        in.step[static_cast<std::size_t>(k)] = rounded ? unit[static_cast<std::size_t>(k)] : 0.0;
        any = any || rounded;
    }
    return any;
}

// The batch totals per 1000 of product that the grid search's answer reaches with a free
// total: its grid points lie between 900 and 1080 per 1000, and the rounding search then
// moves each item up to h of its units either way, the total with them. The models keep
// to 900 .. 1100, so a mix that meets only where the rounding has carried the batch
// further is out of their reach; solved again over this range they find it too. False
// with a fixed total (which stays 1000) or a unit that is not a whole number of at least 1.
bool withRoundingReach(SolverInput& in, int halfWidth, const std::array<float, 7>& unit)
{
    if (in.fixedTotal || !(in.total > 0))
        return false;
    double units = 0;
    for (int k = 0; k < in.n; ++k) {
        if (!(unit[static_cast<std::size_t>(k)] >= 1))
            return false;
        units += unit[static_cast<std::size_t>(k)];
    }
    const double reach = 1000.0 / in.total * halfWidth * units;
    in.lowestTotal = std::max(0.0, 900.0 - reach);
    in.highestTotal = std::max(1100.0, 1080.0 + reach);
    return true;
}

bool widened(const SolverInput& in) { return in.highestTotal > 0; }

// The rounded amounts y as the scoring judges them.
Candidate scoredOnceRounded(const ScoreSetup& real, const std::array<float, 7>& y)
{
    Candidate c;
    scoreCandidate(real, y.data(), c);
    return c;
}

// The price model's answer once rounded: when its rounded amounts miss the tolerances, or
// cost more than `dearerBy` above the linear optimum's price, the search goes on with the
// integer programme on the rounding units, and the rounding search around its answer
// selects the cheapest mix there that meets them. That mix is taken when it meets and the
// first answer does not, or when both meet and it is cheaper; otherwise the first answer
// stays, with the run's counters and result lines as it left them. When no mix meets
// within the models' total range, the integer programme is solved once more over the
// totals the grid search's rounding reaches.
void searchOnToMeet(const SolverInput& linear, const std::array<double, 7>& linearX,
                    const RoundingPlan& plan, const ScoreSetup& real, float r, RunLines& lines,
                    Scorer& scorer, Pump& pump,
                    const std::function<SolverOutcome(const SolverInput&)>& solver,
                    std::array<float, 7>& y)
{
    SolverInput stepped = linear;
    if (!withRoundingSteps(stepped, plan.unit, plan.fixedTotal))
        return;
    // The linear optimum's price per unit of product.
    const double scale = 1000.0 / linear.total;
    double amount = scale * linear.amount10;
    double cost = scale * linear.price10;
    for (std::size_t k = 0; k < 7; ++k) {
        amount += linearX[k];
        cost += linearX[k] * (static_cast<int>(k) < linear.n ? linear.price[k] : 0.0);
    }
    const double linearPrice = amount > 0 ? cost / amount : 0.0;

    const Candidate first = scoredOnceRounded(real, y);
    if (first.meets && !(static_cast<double>(first.price) > linearPrice * (1 + dearerBy)))
        return;
    // With a free total the integer programme keeps to the linear optimum's price.
    stepped.referencePrice = linearPrice;
    const RunLines linesBefore = lines;
    const std::array<float, 7> yBefore = y;
    for (;;) {
        const SolverOutcome out = solver(stepped);
        std::feclearexcept(FE_ALL_EXCEPT);
        pump.now();
        if (out.kind == SolverOutcome::Kind::Accepted) {
            std::array<float, 7> x{};
            for (std::size_t k = 0; k < 7; ++k)
                x[k] = vb::CSng(out.x[k]) / r;
            scorer.begin(real);
            roundingSearch(plan, x, scorer, y);
            checkArithmetic();
            const Candidate second = scoredOnceRounded(real, y);
            if (second.meets && (!first.meets || second.price < first.price))
                return;
        }
        lines = linesBefore;
        y = yBefore;
        if (first.meets || widened(stepped) || !withRoundingReach(stepped, plan.halfWidth, plan.unit))
            return;
    }
}

}  // namespace

Prepared prepareRun(const SheetInput& in, float total)
{
    Prepared p;
    p.r = 1000.0f / total;
    const SheetValue& sheet = in.sheet;
    int n = 0;
    for (int i = 0; i < 10 && n < 7; ++i)
        if (sheet.Check1[i] == 1)
            p.item[n++] = i;
    p.n = n;

    // The rows.
    RowData& rows = p.rows;
    for (int i = 0; i < 10; ++i) {
        rows.tick[i] = sheet.Check1[i] == 1;
        if (!rows.tick[i])
            rows.amount[i] = single(sheet.shuliang[i]);
        for (Nutrient x : kNutrients)
            rows.content[x][i] = single(sheet.content(x)[i]);
        rows.price[i] = single(sheet.jiage[i]);
    }

    // Targets and loss factors.
    std::array<float, 4>& design = p.design;
    std::array<float, 4> target{};
    std::array<float, 4> loss{}, factor{};
    for (Nutrient x : kNutrients) {
        design[x] = single(sheet.design(x));
        loss[x] = single(sheet.designLoss(x));
    }
    for (int j = 0; j < 4; ++j) {
        const float divisor = loss[j] / 100.0f + 1.0f;
        if (divisor == 0)
            throw vb::Error(design[j] == 0 ? vb::kOverflow : vb::kDivisionByZero);
        target[j] = design[j] / divisor;
    }
    // The loss factor is worked out from the box's text in double precision and held as a
    // Single only as a whole: a loss of 9 % gives the Single nearest 0.91, which the Single
    // steps -9 / 100 + 1 would miss by one unit in the last place.
    for (Nutrient x : kNutrients)
        factor[x] = vb::CSng(vb::CDbl(sheet.designLoss(x)) / 100 + 1);

    std::array<float, 7>& unit = p.unit;
    for (int k = 0; k < 7; ++k)
        unit[k] = vb::CSng(in.quzhengshu[k]);

    // The fixed part.
    for (int i = 0; i < 10; ++i) {
        if (rows.tick[i])
            continue;
        rows.amount[10] = rows.amount[10] + rows.amount[i];
        for (int j = 0; j < 4; ++j)
            rows.content[j][10] = rows.content[j][10] + rows.amount[i] * rows.content[j][i];
        rows.price[10] = rows.price[10] + rows.amount[i] * rows.price[i];
    }

    // The scoring copy.
    ScoreSetup& setup = p.setup;
    for (int i = 0; i < 10; ++i) {
        setup.rows[i].item = rows.tick[i];
        setup.rows[i].amount = rows.tick[i] ? 0.0f : rows.amount[i];
        for (int j = 0; j < 4; ++j)
            setup.rows[i].content[j] = rows.content[j][i];
        setup.rows[i].price = rows.price[i];
    }
    setup.n = n;
    setup.r = p.r;
    setup.design = design;
    setup.factor = factor;
    setup.pricePriority = in.check4 != 0;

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
        grid.limit[k] = gridLimit(content, target);
        grid.step[k] = gridStep(grid.limit[k], n, k + 1, in.check2 != 0, grid.fixedTotal, precision);
    }
    p.bound = solverBounds(n, itemContent, target, rows.amount[10], total);
    p.halfWidth = roundingHalfWidth(n);
    checkArithmetic();
    return p;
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
    try {
        hooks.clearStop();

        // The total: its whole part, then the range check.
        const QString normalised = wholeText(vb::Int(vb::Val(in.combo1)));
        hooks.total(normalised);
        const double totalValue = vb::Val(normalised);
        if (totalValue < 10 || totalValue > 99999) {
            res.end = RunEnd::Refused;
            res.message = QStringLiteral("总量必须在 10-99999 之间，请重新输入！");
            res.focusCombo1 = true;
            return res;
        }
        const float total = vb::CSng(totalValue);

        const int n = static_cast<int>(std::count(in.sheet.Check1.begin(), in.sheet.Check1.end(), 1));
        if (n > 7) {
            res.end = RunEnd::Refused;
            res.message = QStringLiteral("选择项数不能超过 7 项，请重新选择!");
            return res;
        }
        res.n = n;

        hooks.busyBegin();
        busyShown = true;
        std::feclearexcept(FE_ALL_EXCEPT);
        Pump pump(hooks);

        const Prepared prep = prepareRun(in, total);
        res.item = prep.item;
        const RowData& rows = prep.rows;
        const ScoreSetup& setup = prep.setup;
        const GridPlan& grid = prep.grid;
        const std::array<float, 4>& design = prep.design;
        const std::array<float, 7>& unit = prep.unit;
        const std::array<float, 8>& bound = prep.bound;
        const int halfWidth = prep.halfWidth;

        const Pump::Clock::time_point start = Pump::Clock::now();

        // The method.
        QString mode;
        if (in.check5 == 0)
            mode = kModeGrid;
        else if (in.check4 == 0)
            mode = kModeNutrient;
        else if (modeBefore == kModeFallback)
            mode = modeBefore;
        else
            mode = kModePrice;
        besideTheRun([&] {
            if (mode == kModeGrid)
                hooks.panel(QStringLiteral("正在计算，请等待...(按Esc键停止计算)"), QStringLiteral("正在计算预计剩余时间..."), true);
            else
                hooks.panel(QStringLiteral("正在计算，请等待..."), QString(), false);
        });
        pump.now();

        std::array<float, 7> x{}, y{};
        SolverInput si;
        std::array<double, 7> solverX{};
        if (mode.startsWith(kSolverPrefix) && n > 0) {
            si.n = n;
            for (int k = 0; k < n; ++k) {
                const int i = res.item[k];
                si.item[k] = i;
                for (int j = 0; j < 4; ++j)
                    si.content[j][k] = rows.content[j][i];
                si.price[k] = rows.price[i];
            }
            si.amount10 = rows.amount[10];
            for (int j = 0; j < 4; ++j) {
                si.fixedContent[j] = rows.content[j][10];
                si.design[j] = design[j];
                si.designLossText[j] = in.sheet.designLoss(Nutrient(j));
            }
            si.price10 = rows.price[10];
            si.total = total;
            si.fixedTotal = in.check3 == 1;
            si.bound = bound;
            si.mode = mode;
            si.programDir = in.programDir;
            if (!in.solver)
                throw vb::Error(53);  // no solver library
            SolverOutcome out = in.solver(si);
            std::feclearexcept(FE_ALL_EXCEPT);
            // No mix within the price model's total range: the range the grid search's
            // rounding reaches may hold one, before the nutrient model is taken instead.
            if (out.kind == SolverOutcome::Kind::Fallback && searchRoundedAnswer) {
                SolverInput wide = si;
                if (withRoundingReach(wide, halfWidth, unit)) {
                    SolverOutcome second = in.solver(wide);
                    std::feclearexcept(FE_ALL_EXCEPT);
                    if (second.kind == SolverOutcome::Kind::Accepted) {
                        out = second;
                        si = wide;
                    }
                }
            }
            if (out.kind == SolverOutcome::Kind::Fallback) {
                // The nutrient model runs as a run of its own; this one ends with it.
                RunResult nested = runOnce(in, hooks, kModeFallback);
                hooks.busyEnd();
                return nested;
            }
            if (out.kind == SolverOutcome::Kind::Failure) {
                hooks.busyEnd();
                res.end = RunEnd::SolverFailed;
                res.message = out.message.isEmpty() ? QString::fromUtf16(kSolverFailureMessage) : out.message;
                return res;
            }
            for (int k = 0; k < 7; ++k)
                x[k] = vb::CSng(out.x[k]);
            solverX = out.x;
            pump.now();
        }

        RunLines lines;
        Scorer scorer(lines, pump);
        if (n > 0) {
            if (!mode.startsWith(kSolverPrefix)) {
                const std::int64_t counted = countGridPoints(grid);
                std::atomic<std::int64_t> visited{0};
                const bool parallel = n >= 2 && counted >= parallelFromPoints;
                GridProgress progress{counted, &visited, start, &hooks, QString()};
                pump.setBeforePump(&GridProgress::update, &progress);
                const std::int64_t before = lines.evaluations;
                if (!(parallel && gridSearch(grid, setup, lines, pump, visited, x, gridThreads())))
                    gridSearch(grid, setup, lines, pump, visited, x, 0);
                res.gridPoints = lines.evaluations - before;
                pump.setBeforePump(nullptr, nullptr);
                res.countedPoints = counted;
                checkArithmetic();
            }
            // Back to real amounts, then whole units.
            for (int k = 0; k < 7; ++k)
                x[k] = x[k] / prep.r;
            besideTheRun([&] { hooks.progress(QStringLiteral("计算完毕,正在进行取整...")); });
            pump.now();
            RoundingPlan plan;
            plan.n = n;
            plan.halfWidth = halfWidth;
            plan.unit = unit;
            for (int k = 0; k < n; ++k)
                if (!(unit[k] >= 1))
                    throw vb::Error(vb::kInvalidCall);
            plan.fixedTotal = in.check3 != 0;
            plan.freeTotal = total - rows.amount[10];
            ScoreSetup real = setup;
            real.r = 1;
            scorer.begin(real);
            roundingSearch(plan, x, scorer, y);
            checkArithmetic();
            if (mode == kModePrice && searchRoundedAnswer) {
                searchOnToMeet(si, solverX, plan, real, prep.r, lines, scorer, pump, in.solver, y);
                // A price answer found only over the wider range that still misses once
                // rounded gives way to the nutrient model, as the price model's failure
                // within its own range always has.
                if (widened(si) && !scoredOnceRounded(real, y).meets) {
                    RunResult nested = runOnce(in, hooks, kModeFallback);
                    hooks.busyEnd();
                    return nested;
                }
            }
            for (int k = 0; k < n; ++k)
                res.shuliang[res.item[k]] = singleText(y[k]);
        }

        besideTheRun([&] { hooks.busyEnd(); });
        busyShown = false;

        // The write-back, from the sheet as it now stands.
        std::array<float, 11> amount{};
        std::array<std::array<float, 11>, 7> sub{};
        std::array<float, 11> price{};
        const SheetValue& sheet = in.sheet;
        // The contents summed into the totals row, in its order.
        const RowTextsWithTotal* contents[7] = {&sheet.n,        &sheet.p2o5,  &sheet.k2o,        &sheet.youjizhi,
                                                &sheet.h2o,      &sheet.lvlizi, &sheet.qitayangfen};
        for (int i = 0; i < 10; ++i) {
            amount[i] = single(res.shuliang[i].isEmpty() ? sheet.shuliang[i] : res.shuliang[i]);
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
        for (int k = 0; k < n; ++k)
            res.shuliang[res.item[k]] = singleText(amount[res.item[k]]);
        res.totals[0] = singleText(amount[10]);
        for (int j = 0; j < 7; ++j)
            res.totals[j + 1] = singleText(sub[j][10]);
        res.totals[8] = singleText(price[10]);
        for (int j = 0; j < 8; ++j)
            res.actual[j] = singleText(actual[j]);
        res.amount = amount;
        writtenBack = true;

        if (n == 0) {
            const float none[7] = {};
            scorer.scoreAndDescribe(setup, none);
        }

        res.resultLines = lines.lines;
        res.evaluations = lines.evaluations;
        res.descriptions = lines.descriptions;
        reportLabels(res);
        res.end = RunEnd::Finished;
        return res;
    } catch (const StopRequest&) {
        if (busyShown)
            hooks.busyEnd();
        RunResult stopped;
        stopped.end = RunEnd::Stopped;
        stopped.message = QStringLiteral("配方计算被停止！");
        if (writtenBack) {
            // Stopped at the scoring of the sheet without items: the write-back has
            // already been made and stays on the sheet.
            stopped.n = res.n;
            stopped.shuliang = res.shuliang;
            stopped.totals = res.totals;
            stopped.actual = res.actual;
        }
        return stopped;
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
