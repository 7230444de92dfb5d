#include "calculation/cheapest_rounded_mix.h"

#include "calculation/small_lp.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace talvenor::calc {

namespace {

using Vector = std::array<double, SmallLinearProgramme::kMaxVariables>;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A box whose items other than its widest take at most this many combinations is walked
// mix by mix: for each combination, the widest item's amounts that can meet the tolerances
// follow from the relaxation's rows directly, and only those are scored.
constexpr double kWalkBoxesUpTo = 64;
// A number of units this close to a whole number counts as that number.
constexpr double kWhole = 1e-6;
// A branch is cut only when its bound lies above the best price by more than the scoring's
// single precision can move a price (relative).
constexpr double kPriceSlack = 4e-6;
// What single precision can move a nutrient's mass / 100 before the scoring rounds it to a
// tenth, beyond the half tenth of the rounding itself.
constexpr double kMassFuzz = 2e-3;

// A linear form in the relaxation's variables: the items' shares of the batch y(k) = x(k) / A
// and sigma = T / A (x the amounts, A the batch total, T the product total). Every
// tolerance and the price per ton are linear in them.
struct Form {
    std::array<double, 7> y{};
    double sigma = 0;
    double constant = 0;
};

// A form kept within lo .. hi.
struct Band {
    Form form;
    double lo = -kInfinity, hi = kInfinity;
};

// A box of the search: the number of units of each looping item, from lo to hi.
struct Box {
    std::array<std::int64_t, 7> lo{};
    std::array<std::int64_t, 7> hi{};
};

std::size_t at(int i) { return static_cast<std::size_t>(i); }

class Search {
public:
    Search(const ScoreSetup& real, const RoundingPlan& plan, float total, Pump& pump, double cheaperThan,
           std::int64_t branchLimit)
        : real_(real), plan_(plan), total_(total), pump_(pump), best_(cheaperThan), branchLimit_(branchLimit)
    {
    }
    CheapestRoundedMix run();

private:
    bool prepare(Box& box);
    // The form in the programme's variables v = (y(0) .. y(n - 2), w): the last item's
    // share is what the others and the fixed rows leave, y(n - 1) = 1 - q sigma - sum y(k),
    // and sigma = sigmaLo + w.
    void reduce(const Form& f, Vector& g, double& constant) const;
    void addBand(SmallLinearProgramme& lp, const Band& band) const;
    // The rows of a band's ends, g·v <= h, each handed to `row`.
    template <class Row>
    void rowsOf(const Band& band, Row&& row) const;
    // The band that keeps item k's amount at most (upper) or at least its bound in the box.
    Band boundOf(const Box& box, int k, bool upper) const;
    // The relaxation of the box, solved: the parent's with the box's new bounds added when
    // there is one (the branch's box, kept at depth - 1), else made anew.
    SmallLinearProgramme::Status relax(const Box& box, int depth, const Box* parent, Vector& v, double& value);
    // A tolerance of the relaxation, in the programme and in the walk of single mixes.
    void addTolerance(const Band& band);
    double priceBound() const { return best_ + kPriceSlack * (std::fabs(best_) + 1); }
    // Searches the box, whose mixes cost at least `bound` (the relaxation's price of the
    // box it was cut from, `parent`, whose relaxation is kept at depth - 1).
    void visit(const Box& box, double bound, int depth, const Box* parent);
    // Walks the box's mixes that can meet the tolerances: every combination of the other
    // items, and for each the amounts of item `widest` that the tolerances leave.
    void walk(const Box& box, int widest);
    // Scores the mix of `units` (looping items) and keeps it when it meets the tolerances
    // and is the cheapest so far. True when it meets them or costs more than the best
    // mix: either way, as the relaxation's cheapest mix of a box, it settles the box.
    bool scoreMix(const std::array<std::int64_t, 7>& units);
    void tick(int done);

    const ScoreSetup& real_;
    const RoundingPlan& plan_;
    const double total_;
    Pump& pump_;
    CheapestRoundedMix out_;
    double best_;
    const std::int64_t branchLimit_;

    int n_ = 0;
    int loops_ = 0;  // items on their units: n, or n - 1 with a fixed total
    std::array<double, 7> unit_{};
    double fixedAmount_ = 0;
    double lowest_ = 0, highest_ = 0;  // the batch totals of the search
    double q_ = 0;                     // fixed amount / T
    double sigmaLo_ = 0;
    SmallLinearProgramme base_{1};
    // The relaxations of the branches being searched, one for each depth.
    std::vector<std::unique_ptr<SmallLinearProgramme>> relaxations_;
    std::array<Band, 5> tolerances_{};
    int toleranceCount_ = 0;
    Form price_;
    double priceConstant_ = 0;  // the objective's constant part
};

void Search::reduce(const Form& f, Vector& g, double& constant) const
{
    g.fill(0);
    const double last = f.y[at(n_ - 1)];
    for (int k = 0; k + 1 < n_; ++k)
        g[at(k)] = f.y[at(k)] - last;
    const double sigma = f.sigma - last * q_;
    g[at(n_ - 1)] = sigma;
    constant = f.constant + last + sigma * sigmaLo_;
}

template <class Row>
void Search::rowsOf(const Band& band, Row&& row) const
{
    Vector g;
    double constant = 0;
    reduce(band.form, g, constant);
    if (band.hi < kInfinity)
        row(g, band.hi - constant);
    if (band.lo > -kInfinity) {
        for (double& v : g)
            v = -v;
        row(g, constant - band.lo);
    }
}

void Search::addBand(SmallLinearProgramme& lp, const Band& band) const
{
    rowsOf(band, [&lp](const Vector& g, double h) { lp.addRow(g, h); });
}

Band Search::boundOf(const Box& box, int k, bool upper) const
{
    // lo x sigma / T <= y(k) <= hi x sigma / T
    Band share;
    share.form.y[at(k)] = 1;
    share.form.sigma = -static_cast<double>(upper ? box.hi[at(k)] : box.lo[at(k)]) * unit_[at(k)] / total_;
    (upper ? share.hi : share.lo) = 0;
    return share;
}

SmallLinearProgramme::Status Search::relax(const Box& box, int depth, const Box* parent, Vector& v, double& value)
{
    while (relaxations_.size() <= at(depth))
        relaxations_.push_back(std::make_unique<SmallLinearProgramme>(n_));
    SmallLinearProgramme& lp = *relaxations_[at(depth)];
    if (parent && relaxations_[at(depth - 1)]->rows() + 2 <= SmallLinearProgramme::kMaxRows) {
        lp = *relaxations_[at(depth - 1)];
        SmallLinearProgramme::Status status = SmallLinearProgramme::Status::Optimal;
        auto add = [&](const Band& band) {
            rowsOf(band, [&](const Vector& g, double h) {
                if (status == SmallLinearProgramme::Status::Optimal)
                    status = lp.addRowAndSolve(g, h, v, value);
            });
        };
        for (int k = 0; k < loops_; ++k) {
            if (box.hi[at(k)] < parent->hi[at(k)])
                add(boundOf(box, k, true));
            if (box.lo[at(k)] > parent->lo[at(k)])
                add(boundOf(box, k, false));
        }
        return status;
    }
    lp = base_;
    for (int k = 0; k < loops_; ++k) {
        addBand(lp, boundOf(box, k, true));
        if (box.lo[at(k)] > 0)
            addBand(lp, boundOf(box, k, false));
    }
    return lp.solve(v, value);
}

void Search::addTolerance(const Band& band)
{
    addBand(base_, band);
    tolerances_[at(toleranceCount_++)] = band;
}

bool Search::prepare(Box& box)
{
    n_ = plan_.n;
    loops_ = plan_.fixedTotal ? n_ - 1 : n_;
    if (n_ < 1 || n_ > 7 || !(total_ > 0) || !std::isfinite(total_))
        return false;
    // The items in row order and the fixed rows summed, as the scoring walks them.
    std::array<std::array<double, 4>, 7> content{};
    std::array<double, 7> price{};
    std::array<double, 4> fixedMass{};
    double fixedCost = 0;
    int k = 0;
    for (const ScoreRow& row : real_.rows) {
        if (row.item) {
            if (k < 7) {
                for (int j = 0; j < 4; ++j)
                    content[at(k)][at(j)] = row.content[at(j)];
                price[at(k)] = row.price;
            }
            ++k;
        } else {
            fixedAmount_ += row.amount;
            for (int j = 0; j < 4; ++j)
                fixedMass[at(j)] += static_cast<double>(row.amount) * row.content[at(j)];
            fixedCost += static_cast<double>(row.amount) * row.price;
        }
    }
    if (k != n_)
        return false;
    double unitSum = 0;
    for (int i = 0; i < n_; ++i) {
        unit_[at(i)] = plan_.unit[at(i)];
        if (i < loops_) {
            if (!(unit_[at(i)] >= 1))
                return false;
            unitSum += unit_[at(i)];
        }
    }
    // The batch totals: the grid search's (900 .. 1080 per 1000) and the outside solver's
    // (900 .. 1100) moved by as far as the rounding search moves them: each looping item
    // up to h units up and just short of h + 1 units down. With a fixed total, T alone.
    const double T = total_;
    const int h = plan_.halfWidth;
    if (plan_.fixedTotal) {
        lowest_ = highest_ = T;
    } else {
        lowest_ = std::max(0.9 * T - (h + 1) * unitSum, 0.01 * T);
        highest_ = 1.1 * T + h * unitSum;
    }
    const double itemsUpTo = (plan_.fixedTotal ? static_cast<double>(plan_.freeTotal) : highest_) - fixedAmount_;
    // Amounts the scoring adds up in single precision with room to spare.
    if (!(itemsUpTo >= 0) || !(highest_ < 1e6))
        return false;
    for (int i = 0; i < loops_; ++i)
        box.hi[at(i)] = static_cast<std::int64_t>(std::floor(itemsUpTo / unit_[at(i)]));
    q_ = fixedAmount_ / T;
    sigmaLo_ = T / highest_;

    base_ = SmallLinearProgramme(n_);
    // The last item's share is not below 0; sigma within its range.
    Band lastShare;
    lastShare.form.y[at(n_ - 1)] = 1;
    lastShare.lo = 0;
    addBand(base_, lastShare);
    Band sigma;
    sigma.form.sigma = 1;
    sigma.hi = T / lowest_;
    addBand(base_, sigma);

    // Every designed nutrient's deviation f x C - D and the NPK deviation within their
    // tolerances, widened by what the scoring's rounding of a nutrient's mass / 100 to a
    // tenth can move them (0.05 x 100 / A times f, at the lowest batch) and a little more
    // for single precision. With a fixed total the batch is T, and a nutrient's rounded
    // mass must be a tenth within its tolerance, which bounds its mass more closely.
    const double halfTenth = (0.05 + kMassFuzz) * 100 / lowest_;  // in content, percent
    Band npk;
    npk.lo = -0.1;
    npk.hi = 0.25;
    bool anyNpk = false;
    for (int j = 0; j < 4; ++j) {
        const double design = real_.design[at(j)];
        if (!(design > 0))
            continue;
        const double factor = real_.factor[at(j)];
        Band deviation;
        for (int i = 0; i < n_; ++i)
            deviation.form.y[at(i)] = factor * content[at(i)][at(j)];
        deviation.form.sigma = factor * fixedMass[at(j)] / T;
        deviation.form.constant = -design;
        const double fuzz = 2e-5 * (1 + design);
        const double slack = std::fabs(factor) * halfTenth + fuzz;
        deviation.lo = -0.25 - slack;
        deviation.hi = 0.25 + slack;
        if (plan_.fixedTotal && factor > 0) {
            const double perTenth = factor * 10 / T;  // f x C of one tenth of mass / 100
            const double lowestTenth = std::ceil((design - 0.25) / perTenth - 1e-3);
            const double highestTenth = std::floor((design + 0.25) / perTenth + 1e-3);
            deviation.lo = (lowestTenth - 0.5 - kMassFuzz * 10) * perTenth - design - fuzz;
            deviation.hi = (highestTenth + 0.5 + kMassFuzz * 10) * perTenth - design + fuzz;
        }
        addTolerance(deviation);
        if (j < 3) {
            anyNpk = true;
            for (int i = 0; i < n_; ++i)
                npk.form.y[at(i)] += deviation.form.y[at(i)];
            npk.form.sigma += deviation.form.sigma;
            npk.form.constant -= design;
            npk.lo -= slack;
            npk.hi += slack;
        }
    }
    if (anyNpk)
        addTolerance(npk);
    // The price per ton: (sum price(k) x(k) + fixed cost) / A, the relaxations' objective.
    for (int i = 0; i < n_; ++i)
        price_.y[at(i)] = price[at(i)];
    price_.sigma = fixedCost / T;
    Vector objective;
    reduce(price_, objective, priceConstant_);
    base_.setObjective(objective);
    return true;
}

void Search::tick(int done)
{
    pump_.tick(done);
    if (pump_.stopRequested())
        throw StopRequest{};
}

bool Search::scoreMix(const std::array<std::int64_t, 7>& units)
{
    // The amounts as the rounding search builds them, in single precision.
    float c[7] = {};
    float rest = plan_.freeTotal;
    double sum = fixedAmount_;
    for (int k = 0; k < loops_; ++k) {
        const float a = static_cast<float>(unit_[at(k)]) * static_cast<float>(units[at(k)]);
        c[k] = a;
        rest = rest - a;
        sum += a;
    }
    if (plan_.fixedTotal) {
        if (rest < 0)
            return false;
        c[n_ - 1] = rest;
    } else if (sum < lowest_ || sum > highest_) {
        return false;
    }
    Candidate cand;
    scoreCandidate(real_, c, cand);
    if (!cand.meets)
        return false;
    if (static_cast<double>(cand.price) < best_) {
        best_ = cand.price;
        out_.found = true;
        out_.scored = cand;
        out_.amounts.fill(0);
        for (int k = 0; k < n_; ++k)
            out_.amounts[at(k)] = c[k];
    }
    return true;
}

void Search::walk(const Box& box, int widest)
{
    const std::size_t w = at(widest);
    std::array<std::int64_t, 7> units = box.lo;
    std::int64_t combinations = 0;
    for (;;) {
        ++combinations;
        // The amounts with item `widest` at t: x(t) = x0 + t d, the batch A(t) = A0 + t a.
        std::array<double, 7> x0{}, d{};
        double a0 = fixedAmount_, a = 0;
        for (int k = 0; k < loops_; ++k) {
            if (at(k) != w) {
                x0[at(k)] = static_cast<double>(units[at(k)]) * unit_[at(k)];
                a0 += x0[at(k)];
            }
        }
        d[w] = 1;
        if (plan_.fixedTotal) {
            x0[at(n_ - 1)] = plan_.freeTotal - (a0 - fixedAmount_);
            d[at(n_ - 1)] = -1;
            a0 = total_;
        } else {
            a = 1;
        }
        // Each row lo <= N(t) / A(t) + constant <= hi, N linear in t and A(t) > 0, and the
        // price not above the best's, leave t an interval.
        double tLo = 0, tHi = static_cast<double>(box.hi[w]) * unit_[w];
        auto keep = [&](double slope, double offset) {  // slope t + offset <= 0
            if (slope > 0)
                tHi = std::min(tHi, -offset / slope);
            else if (slope < 0)
                tLo = std::max(tLo, -offset / slope);
            else if (offset > 0)
                tHi = -kInfinity;
        };
        auto row = [&](const Form& f, double lo, double hi) {
            double n0 = f.sigma * total_, n1 = 0;
            for (int k = 0; k < n_; ++k) {
                n0 += f.y[at(k)] * x0[at(k)];
                n1 += f.y[at(k)] * d[at(k)];
            }
            // N(t) - (hi - constant) A(t) <= 0 and (lo - constant) A(t) - N(t) <= 0
            if (hi < kInfinity)
                keep(n1 - (hi - f.constant) * a, n0 - (hi - f.constant) * a0);
            if (lo > -kInfinity)
                keep((lo - f.constant) * a - n1, (lo - f.constant) * a0 - n0);
        };
        for (int b = 0; b < toleranceCount_; ++b)
            row(tolerances_[at(b)].form, tolerances_[at(b)].lo, tolerances_[at(b)].hi);
        row(price_, -kInfinity, priceBound());
        if (!plan_.fixedTotal) {
            keep(-1, lowest_ - a0);   // A(t) >= lowest
            keep(1, a0 - highest_);   // A(t) <= highest
        } else {
            keep(1, -x0[at(n_ - 1)]);  // the last item not below 0
        }
        if (tLo <= tHi) {
            // One unit more on either side: single precision decides at the ends.
            const std::int64_t from = std::max(box.lo[w], static_cast<std::int64_t>(std::ceil(tLo / unit_[w])) - 1);
            const std::int64_t to = std::min(box.hi[w], static_cast<std::int64_t>(std::floor(tHi / unit_[w])) + 1);
            for (std::int64_t m = from; m <= to; ++m) {
                units[w] = m;
                scoreMix(units);
            }
            units[w] = box.lo[w];
        }
        int k = loops_ - 1;
        while (k >= 0 && (at(k) == w || units[at(k)] == box.hi[at(k)])) {
            if (at(k) != w)
                units[at(k)] = box.lo[at(k)];
            --k;
        }
        if (k < 0)
            break;
        ++units[at(k)];
    }
    tick(static_cast<int>(std::min<std::int64_t>(combinations, 1 << 20)));
}

void Search::visit(const Box& box, double bound, int depth, const Box* parent)
{
    if (out_.branches >= branchLimit_) {
        out_.lowestPrice = out_.complete ? bound : std::min(out_.lowestPrice, bound);
        out_.complete = false;
        return;
    }
    ++out_.branches;
    int widest = 0;
    for (int k = 1; k < loops_; ++k)
        if (box.hi[at(k)] - box.lo[at(k)] > box.hi[at(widest)] - box.lo[at(widest)])
            widest = k;
    double others = 1;
    for (int k = 0; k < loops_; ++k)
        if (k != widest)
            others *= static_cast<double>(box.hi[at(k)] - box.lo[at(k)] + 1);
    if (others <= kWalkBoxesUpTo) {
        walk(box, widest);
        return;
    }
    tick(1);

    Vector v;
    double value = 0;
    const SmallLinearProgramme::Status status = relax(box, depth, parent, v, value);
    if (status == SmallLinearProgramme::Status::Infeasible)
        return;
    const double relaxed = status == SmallLinearProgramme::Status::Optimal ? value + priceConstant_ : bound;
    auto split = [&](int k, std::int64_t at, bool lowerFirst) {
        Box lower = box, upper = box;
        lower.hi[static_cast<std::size_t>(k)] = at;
        upper.lo[static_cast<std::size_t>(k)] = at + 1;
        visit(lowerFirst ? lower : upper, relaxed, depth + 1, &box);
        visit(lowerFirst ? upper : lower, relaxed, depth + 1, &box);
    };
    if (status != SmallLinearProgramme::Status::Optimal) {
        // No point to go by: the widest item's range in halves.
        split(widest, (box.lo[at(widest)] + box.hi[at(widest)]) / 2, true);
        return;
    }
    if (relaxed > priceBound())
        return;

    // The relaxation's optimum in units of each looping item.
    double sigma = sigmaLo_ + v[at(n_ - 1)];
    if (!(sigma > 0))
        sigma = sigmaLo_;
    double lastShare = 1 - q_ * sigma;
    for (int k = 0; k + 1 < n_; ++k)
        lastShare -= v[at(k)];
    std::array<double, 7> units{};
    for (int k = 0; k < loops_; ++k)
        units[at(k)] = (k + 1 < n_ ? v[at(k)] : lastShare) * total_ / sigma / unit_[at(k)];
    // Branch on the item furthest from a whole number of units, the nearer half first.
    int branchOn = -1;
    double furthest = kWhole;
    for (int k = 0; k < loops_; ++k) {
        if (box.lo[at(k)] == box.hi[at(k)])
            continue;
        const double off = std::fabs(units[at(k)] - std::round(units[at(k)]));
        if (off > furthest) {
            furthest = off;
            branchOn = k;
        }
    }
    if (branchOn >= 0) {
        const double u = units[at(branchOn)];
        split(branchOn, std::clamp(static_cast<std::int64_t>(std::floor(u)), box.lo[at(branchOn)], box.hi[at(branchOn)] - 1),
              u - std::floor(u) < 0.5);
        return;
    }
    // The relaxation's optimum is a mix on the units: the cheapest of the box when it meets.
    std::array<std::int64_t, 7> mix{};
    for (int k = 0; k < loops_; ++k)
        mix[at(k)] = std::clamp(static_cast<std::int64_t>(std::llround(units[at(k)])), box.lo[at(k)], box.hi[at(k)]);
    if (scoreMix(mix))
        return;
    // It misses once scored: the rest of the box around it, on the widest item.
    const std::size_t k = at(widest);
    Box below = box, just = box, above = box;
    below.hi[k] = mix[k] - 1;
    just.lo[k] = just.hi[k] = mix[k];
    above.lo[k] = mix[k] + 1;
    visit(just, relaxed, depth + 1, &box);
    if (below.lo[k] <= below.hi[k])
        visit(below, relaxed, depth + 1, &box);
    if (above.lo[k] <= above.hi[k])
        visit(above, relaxed, depth + 1, &box);
}

CheapestRoundedMix Search::run()
{
    Box box;
    if (!prepare(box))
        return out_;
    if (loops_ == 0) {
        // One item taking what a fixed total leaves: a single mix.
        scoreMix(box.lo);
        return out_;
    }
    visit(box, -kInfinity, 0, nullptr);
    return out_;
}

}  // namespace

CheapestRoundedMix cheapestRoundedMix(const ScoreSetup& real, const RoundingPlan& plan, float total, Pump& pump,
                                      double cheaperThan, std::int64_t branchLimit)
{
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    Search search(real, plan, total, pump, cheaperThan, branchLimit);
    CheapestRoundedMix out;
    try {
        out = search.run();
    } catch (...) {
        std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
        throw;
    }
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    return out;
}

}  // namespace talvenor::calc
