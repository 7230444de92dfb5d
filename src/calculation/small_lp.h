#pragma once
// A linear programme of a handful of variables, solved in double precision by the simplex
// method on a dense tableau: the relaxations the search for the cheapest rounded mix
// bounds its branches with. Minimises c·v subject to rows G v <= h and v >= 0. A solved
// programme takes a further row and solves again from its optimum, by the dual simplex
// method, in a few pivots where a new solve takes many: a branch of the search adds one
// bound to its parent's relaxation.
#include <array>

namespace talvenor::calc {

class SmallLinearProgramme {
public:
    static constexpr int kMaxVariables = 8;
    static constexpr int kMaxRows = 64;

    enum class Status {
        Optimal,
        Infeasible,
        Unbounded,
        Undecided,  // the pivots ran out before an answer (never seen; treated as no bound)
    };

    explicit SmallLinearProgramme(int variables) : n_(variables) {}
    // Copies take only the rows in use: a branch copies its parent's programme.
    SmallLinearProgramme(const SmallLinearProgramme& other) { *this = other; }
    SmallLinearProgramme& operator=(const SmallLinearProgramme& other);
    int rows() const { return m_; }
    // Adds the row g·v <= h before the programme is solved; false (the row not added) when
    // the table is full.
    bool addRow(const std::array<double, kMaxVariables>& g, double h);
    void setObjective(const std::array<double, kMaxVariables>& c) { c_ = c; }

    // Solves the programme; on Optimal, v holds an optimal point and value its objective.
    Status solve(std::array<double, kMaxVariables>& v, double& value);
    // After a solve that was Optimal: adds the row g·v <= h and solves again from the
    // optimum found. Undecided, the row not added, when the table is full.
    Status addRowAndSolve(const std::array<double, kMaxVariables>& g, double h,
                          std::array<double, kMaxVariables>& v, double& value);

private:
    // The tableau in slack form: row i < m holds basic variable basic[i] = t[i][n + 1] -
    // sum over j of t[i][j] x nonbasic[j]; row m the objective to maximise (-c·v), row
    // m + 1 that of the first phase (-x0, with x0 the auxiliary variable, number -1).
    // Variables 0 .. n - 1 are the programme's, n + i the slack of row i.
    struct Tableau {
        int m = 0, n = 0;
        std::array<std::array<double, kMaxVariables + 2>, kMaxRows + 2> t{};
        std::array<int, kMaxRows> basic{};
        std::array<int, kMaxVariables + 1> nonbasic{};

        void pivot(int r, int s);
        enum class Run { Done, Unbounded, Infeasible, OutOfPivots };
        Run primal(int objectiveRow, bool firstPhase);
        Run dual();
    };
    Status finish(Tableau::Run run, std::array<double, kMaxVariables>& v, double& value);

    int n_ = 0;
    int m_ = 0;
    std::array<std::array<double, kMaxVariables>, kMaxRows> g_{};
    std::array<double, kMaxRows> h_{};
    std::array<double, kMaxVariables> c_{};
    bool optimal_ = false;  // tab_ holds an optimal tableau of the rows so far
    Tableau tab_;
};

}  // namespace talvenor::calc
