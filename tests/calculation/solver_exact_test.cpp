// The price model, whose answer the calculation then rounds, against an exact solver: the
// same linear programme, built here from the cells and solved in rational arithmetic, has
// the optimum the model's answer reaches.
#include "calc_sheets.h"
#include "plant_sheets.h"

#include "calculation/engine.h"
#include "calculation/solver_method.h"

#include <QTemporaryDir>
#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace talvenor::calc;
using namespace talvenor::calc::testing;

const QString kModels = QStringLiteral(TALVENOR_SOURCE_DIR "/models");
constexpr double kMargin = 0.04;  // the price model's margin inside the tolerances

double cell(const std::array<double, kSolverSlots>& b, int s) { return b[static_cast<std::size_t>(s - 1)]; }

// The cheapest price per unit of product within the tolerances kept the margin inside,
// with the nearest batch to the nominal total among equal prices, in t = 1 / A and
// y(k) = x(k) / A, solved by GLPK's rational simplex. Columns: t, y(1..7), offNominal.
double exactOptimum(const std::array<double, kSolverSlots>& b)
{
    glp_term_out(GLP_OFF);
    glp_prob* P = glp_create_prob();
    glp_set_obj_dir(P, GLP_MIN);
    glp_add_cols(P, 9);
    for (int c = 1; c <= 9; ++c)
        glp_set_col_bnds(P, c, GLP_LO, 0, 0);
    glp_set_obj_coef(P, 1, cell(b, 68));
    for (int k = 1; k <= 7; ++k)
        glp_set_obj_coef(P, 1 + k, cell(b, 58 + k));
    glp_set_obj_coef(P, 9, 0.001);
    auto row = [P](const std::vector<std::pair<int, double>>& terms, int type, double lo, double hi) {
        const int r = glp_add_rows(P, 1);
        glp_set_row_bnds(P, r, type, lo, hi);
        std::vector<int> ind{0};
        std::vector<double> val{0};
        for (const auto& [c, v] : terms) {
            ind.push_back(c);
            val.push_back(v);
        }
        glp_set_mat_row(P, r, static_cast<int>(terms.size()), ind.data(), val.data());
    };
    std::vector<std::pair<int, double>> batch{{1, cell(b, 41)}};
    for (int k = 1; k <= 7; ++k)
        batch.push_back({1 + k, cell(b, 51 + k)});
    row(batch, GLP_FX, 1, 1);
    row({{1, cell(b, 44)}}, GLP_LO, 1, 0);
    row({{1, cell(b, 43)}}, GLP_UP, 0, 1);
    for (int k = 1; k <= 7; ++k)
        row({{1 + k, 1}, {1, -cell(b, 44 + k)}}, GLP_UP, 0, 0);
    std::vector<std::pair<int, double>> npk;
    for (int g = 0; g < 4; ++g) {
        if (cell(b, 77 + g) <= 0)
            continue;
        std::vector<std::pair<int, double>> dev{{1, cell(b, 10 * g + 10)}};
        for (int k = 1; k <= 7; ++k)
            dev.push_back({1 + k, cell(b, 10 * g + k)});
        row(dev, GLP_DB, -0.25 + kMargin, 0.25 - kMargin);
        if (g < 3)
            npk.insert(npk.end(), dev.begin(), dev.end());
    }
    if (!npk.empty()) {
        // Terms of the same column are summed.
        std::vector<std::pair<int, double>> summed;
        for (int c = 1; c <= 8; ++c) {
            double v = 0;
            for (const auto& [col, coef] : npk)
                if (col == c)
                    v += coef;
            summed.push_back({c, v});
        }
        row(summed, GLP_DB, -0.1 + kMargin, 0.25 - kMargin);
    }
    row({{9, 1}, {1, -cell(b, 42)}}, GLP_LO, -1, 0);
    row({{9, 1}, {1, cell(b, 42)}}, GLP_LO, 1, 0);
    glp_smcp parm;
    glp_init_smcp(&parm);
    glp_simplex(P, &parm);
    const int ret = glp_exact(P, &parm);
    const double optimum = ret == 0 && glp_get_status(P) == GLP_OPT ? glp_get_obj_val(P) : std::nan("");
    glp_delete_prob(P);
    return optimum;
}

// The same objective at the model's answer (amounts per 1000).
double objectiveAt(const std::array<double, kSolverSlots>& b, const std::array<double, 7>& x)
{
    double total = cell(b, 41);
    double cost = cell(b, 68);
    for (int k = 0; k < 7; ++k) {
        total += x[static_cast<std::size_t>(k)];
        cost += cell(b, 59 + k) * x[static_cast<std::size_t>(k)];
    }
    const double t = 1 / total;
    return cost * t + 0.001 * std::abs(cell(b, 42) * t - 1);
}

TEST(SolverExact, ThePriceModelReachesTheExactOptimum)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PlantSheets sheets(64);
    int compared = 0;
    for (int i = 0; i < 64; ++i) {
        SheetInput in = sheets.next();
        SCOPED_TRACE("sheet " + std::to_string(i));
        in.check5 = 1;
        in.programDir = dir.path();
        std::vector<std::pair<SolverInput, SolverOutcome>> calls;
        in.solver = [&](const SolverInput& si) {
            SolverInput local = si;
            local.modelDir = kModels;
            const SolverOutcome out = runOutsideSolver(local);
            calls.push_back({local, out});
            return out;
        };
        CalculationEngine engine;
        RecordingHooks hooks;
        ASSERT_EQ(engine.run(in, hooks).end, RunEnd::Finished);
        ASSERT_FALSE(calls.empty());
        const auto& [first, answer] = calls.front();
        const auto block = solverBlock(first);
        const double exact = exactOptimum(block);
        if (answer.kind != SolverOutcome::Kind::Accepted) {
            EXPECT_TRUE(std::isnan(exact)) << "the exact solver has an optimum: " << exact;
            continue;
        }
        ++compared;
        ASSERT_FALSE(std::isnan(exact));
        EXPECT_NEAR(objectiveAt(block, answer.x), exact, 1e-7 * exact);
    }
    EXPECT_GE(compared, 20);
}

}  // namespace
