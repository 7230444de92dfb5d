/*
 * Solves a small linear programme with a dense exchange-form simplex tableau. Rows 0..m-1 hold the
 * constraints g·v ≤ h, with their slacks basic at the start. Row m holds the costs and row m+1 the
 * first-phase objective. Column n is an auxiliary variable and column n+1 the right-hand sides.
 * solve builds the tableau from the stored rows, runs a first phase only when some h is below
 * -kEps, then the primal method, and finish reads the answer and records whether the tableau may
 * be reused. addRowAndSolve reuses an optimal tableau by expressing the new row in the current
 * nonbasic variables and repairing it with the dual method.
 */
#include "calculation/small_lp.h"

#include <algorithm>
#include <cmath>

namespace talvenor::calc {

namespace {

// Entries within this distance of 0 count as 0 in every sign test and pivot choice.
constexpr double kEps = 1e-9;
// Pivots by the steepest reduced cost first; past this many, by the smallest index (which
// cannot cycle on a degenerate vertex); past kPivotLimit, no answer.
constexpr int kSteepestPivots = 50;
constexpr int kPivotLimit = 2000;

}  // namespace

// Exchanges basic row r with nonbasic column s in place. For example, with a pivot of 2 and
// t[i][s] = 4, f is 2, row i loses twice row r, and t[i][s] becomes -2. Rows with 0 in column s
// are skipped because they would not change.
void SmallLinearProgramme::Tableau::pivot(int r, int s)
{
    const double inv = 1.0 / t[r][s];
    for (int i = 0; i < m + 2; ++i) {
        if (i == r || t[i][s] == 0)
            continue;
        const double f = t[i][s] * inv;
        for (int j = 0; j < n + 2; ++j)
            if (j != s)
                t[i][j] -= t[r][j] * f;
        t[i][s] = -f;
    }
    for (int j = 0; j < n + 2; ++j)
        if (j != s)
            t[r][j] *= inv;
    t[r][s] = inv;
    const int b = basic[r];
    basic[r] = nonbasic[s];
    nonbasic[s] = b;
}

// Minimises along objective row x: a column with a reduced cost below -kEps enters, and the
// least-ratio row leaves, ties going to the smaller basic index. The auxiliary column (nonbasic
// -1) may enter only in the first phase.
SmallLinearProgramme::Tableau::Run SmallLinearProgramme::Tableau::primal(int x, bool firstPhase)
{
    for (int pivots = 0; pivots < kPivotLimit; ++pivots) {
        const bool steepest = pivots < kSteepestPivots;
        int s = -1;
        for (int j = 0; j <= n; ++j) {
            if (!firstPhase && nonbasic[j] == -1)
                continue;
            if (!(t[x][j] < -kEps))
                continue;
            if (s == -1 || (steepest ? t[x][j] < t[x][s] : nonbasic[j] < nonbasic[s]))
                s = j;
        }
        if (s == -1)
            return Run::Done;
        int r = -1;
        double best = 0;
        for (int i = 0; i < m; ++i) {
            if (!(t[i][s] > kEps))
                continue;
            const double ratio = t[i][n + 1] / t[i][s];
            if (r == -1 || ratio < best || (ratio == best && basic[i] < basic[r])) {
                r = i;
                best = ratio;
            }
        }
        // No positive entry in the entering column means it can grow without limit.
        if (r == -1)
            return Run::Unbounded;
        pivot(r, s);
    }
    return Run::OutOfPivots;
}

// Expects every reduced cost to be 0 or more already, as after an optimal solve; only right-hand
// sides may be negative.
SmallLinearProgramme::Tableau::Run SmallLinearProgramme::Tableau::dual()
{
    for (int pivots = 0; pivots < kPivotLimit; ++pivots) {
        // The basic variable furthest below 0 leaves; of the columns that raise it, the one
        // whose reduced cost allows the least step enters, which keeps the others optimal.
        int r = -1;
        for (int i = 0; i < m; ++i)
            if (t[i][n + 1] < -kEps && (r == -1 || t[i][n + 1] < t[r][n + 1]))
                r = i;
        if (r == -1)
            return Run::Done;
        int s = -1;
        double best = 0;
        for (int j = 0; j <= n; ++j) {
            if (nonbasic[j] == -1 || !(t[r][j] < -kEps))
                continue;
            // Clamping at 0 treats a reduced cost slightly below 0 as 0, so no ratio is negative.
            const double ratio = std::max(0.0, t[m][j]) / -t[r][j];
            if (s == -1 || ratio < best || (ratio == best && nonbasic[j] < nonbasic[s])) {
                s = j;
                best = ratio;
            }
        }
        // No column can raise row r, so no point meets that row.
        if (s == -1)
            return Run::Infeasible;
        pivot(r, s);
    }
    return Run::OutOfPivots;
}

// Copies only the m_ rows in use, and the tableau only when it is optimal, since any other tableau
// is rebuilt by the next solve.
SmallLinearProgramme& SmallLinearProgramme::operator=(const SmallLinearProgramme& other)
{
    if (this == &other)
        return *this;
    n_ = other.n_;
    m_ = other.m_;
    c_ = other.c_;
    optimal_ = other.optimal_;
    std::copy(other.g_.begin(), other.g_.begin() + m_, g_.begin());
    std::copy(other.h_.begin(), other.h_.begin() + m_, h_.begin());
    if (optimal_) {
        const Tableau& t = other.tab_;
        tab_.m = t.m;
        tab_.n = t.n;
        std::copy(t.t.begin(), t.t.begin() + t.m + 2, tab_.t.begin());
        std::copy(t.basic.begin(), t.basic.begin() + t.m, tab_.basic.begin());
        tab_.nonbasic = t.nonbasic;
    }
    return *this;
}

// Adds nothing once kMaxRows rows are held. A new row clears optimal_, so the next addRowAndSolve
// solves from scratch.
bool SmallLinearProgramme::addRow(const std::array<double, kMaxVariables>& g, double h)
{
    if (m_ >= kMaxRows)
        return false;
    g_[static_cast<std::size_t>(m_)] = g;
    h_[static_cast<std::size_t>(m_)] = h;
    ++m_;
    optimal_ = false;
    return true;
}

SmallLinearProgramme::Status SmallLinearProgramme::finish(Tableau::Run run, std::array<double, kMaxVariables>& v,
                                                          double& value)
{
    // Cleared first, so every outcome but Optimal rules out reuse of the tableau.
    optimal_ = false;
    if (run == Tableau::Run::OutOfPivots)
        return Status::Undecided;
    if (run == Tableau::Run::Infeasible)
        return Status::Infeasible;
    if (run == Tableau::Run::Unbounded)
        return Status::Unbounded;
    Tableau& tab = tab_;
    v.fill(0);
    // Nonbasic variables are 0; only basic original variables (index below n) take their row's
    // right-hand side, while slacks and the auxiliary are skipped.
    for (int i = 0; i < tab.m; ++i)
        if (tab.basic[i] >= 0 && tab.basic[i] < tab.n)
            v[static_cast<std::size_t>(tab.basic[i])] = tab.t[i][tab.n + 1];
    value = -tab.t[tab.m][tab.n + 1];
    optimal_ = true;
    return Status::Optimal;
}

SmallLinearProgramme::Status SmallLinearProgramme::solve(std::array<double, kMaxVariables>& v, double& value)
{
    Tableau& tab = tab_;
    const int m = tab.m = m_;
    const int n = tab.n = n_;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j)
            tab.t[i][j] = g_[i][j];
        // The -1 in every row lets the auxiliary variable raise all slacks at once.
        tab.t[i][n] = -1;
        tab.t[i][n + 1] = h_[i];
        tab.basic[i] = n + i;
    }
    for (int i = m; i < m + 2; ++i)
        for (int j = 0; j < n + 2; ++j)
            tab.t[i][j] = 0;
    for (int j = 0; j < n; ++j) {
        tab.nonbasic[j] = j;
        tab.t[m][j] = c_[j];
    }
    // -1 marks the auxiliary variable wherever it sits in nonbasic or basic.
    tab.nonbasic[n] = -1;
    tab.t[m + 1][n] = 1;

    // The origin breaks a row: the first phase finds a point that keeps them all.
    int r = 0;
    for (int i = 1; i < m; ++i)
        if (tab.t[i][n + 1] < tab.t[r][n + 1])
            r = i;
    // With h values of -3 and -1, the -3 row is chosen; pivoting the auxiliary in at 3 makes every
    // right-hand side 0 or more.
    if (m > 0 && tab.t[r][n + 1] < -kEps) {
        tab.pivot(r, n);
        const Tableau::Run run = tab.primal(m + 1, true);
        if (run == Tableau::Run::OutOfPivots)
            return finish(run, v, value);
        // A first-phase value still below 0 means the auxiliary cannot reach 0, so no point meets
        // all rows.
        if (run == Tableau::Run::Unbounded || tab.t[m + 1][n + 1] < -kEps)
            return finish(Tableau::Run::Infeasible, v, value);
        // The auxiliary variable left in the basis at 0 goes out on its largest coefficient.
        for (int i = 0; i < m; ++i) {
            if (tab.basic[i] != -1)
                continue;
            int s = -1;
            for (int j = 0; j <= n; ++j)
                if (s == -1 || std::fabs(tab.t[i][j]) > std::fabs(tab.t[i][s]))
                    s = j;
            // An all-zero row cannot give up the auxiliary; this is reported as Undecided.
            if (!(std::fabs(tab.t[i][s]) > kEps))
                return finish(Tableau::Run::OutOfPivots, v, value);
            tab.pivot(i, s);
        }
    }
    return finish(tab.primal(m, false), v, value);
}

SmallLinearProgramme::Status SmallLinearProgramme::addRowAndSolve(const std::array<double, kMaxVariables>& g,
                                                                  double h, std::array<double, kMaxVariables>& v,
                                                                  double& value)
{
    // No room for another row: nothing is stored.
    if (m_ >= kMaxRows)
        return Status::Undecided;
    if (!optimal_) {
        addRow(g, h);
        return solve(v, value);
    }
    g_[static_cast<std::size_t>(m_)] = g;
    h_[static_cast<std::size_t>(m_)] = h;
    ++m_;
    // The new row's slack h - g·v in the nonbasic variables: each basic variable replaced by
    // its row. The objective rows move down one place to make room.
    Tableau& tab = tab_;
    const int m = tab.m, n = tab.n;
    // Rows are moved from the last one up, so each is copied before being overwritten.
    tab.t[m + 2] = tab.t[m + 1];
    tab.t[m + 1] = tab.t[m];
    std::array<double, kMaxVariables + 2>& row = tab.t[m];
    row.fill(0);
    row[n + 1] = h;
    for (int j = 0; j <= n; ++j)
        if (tab.nonbasic[j] >= 0 && tab.nonbasic[j] < n)
            row[j] = g[static_cast<std::size_t>(tab.nonbasic[j])];
    for (int i = 0; i < m; ++i) {
        const int b = tab.basic[i];
        if (b < 0 || b >= n || g[static_cast<std::size_t>(b)] == 0)
            continue;
        const double coefficient = g[static_cast<std::size_t>(b)];
        for (int j = 0; j <= n; ++j)
            row[j] -= coefficient * tab.t[i][j];
        row[n + 1] -= coefficient * tab.t[i][n + 1];
    }
    // The new slack is numbered n + m, as solve numbers slacks.
    tab.basic[m] = n + m;
    tab.m = m + 1;
    // The previous basis keeps its reduced costs, so only the new row can break feasibility, which
    // is what the dual method repairs.
    const Tableau::Run run = tab.dual();
    if (run != Tableau::Run::Done)
        return finish(run, v, value);
    // Rounding may leave a reduced cost a hair below 0: the primal method ends the work.
    return finish(tab.primal(tab.m, false), v, value);
}

}  // namespace talvenor::calc
