#pragma once
// The outside solver method: the calculation hands its working data over here when the
// method is one of the solver's ("新版价格", "新版养分", "新版价格变养分"); this fills the
// 76-cell pointer block, writes the five-line script, drives the solver library and
// returns the amounts per 1000 of the items, or what the run must do instead.
#include <QString>

#include <array>

namespace talvenor::calc {

struct SolverInput {
    int n = 0;                               // item count, 1..7
    std::array<int, 7> item{};               // row index (0..9) of item k
    // Contents in percent of the item rows, by nutrient: 0 N, 1 P2O5, 2 K2O, 3 organic matter.
    std::array<std::array<double, 7>, 4> content{};
    std::array<double, 7> price{};           // price(item(k))
    double amount10 = 0;                     // fixed part: sum of the unticked rows' amounts
    std::array<double, 4> fixedContent{};    // fixed part: sum of amount x content, by nutrient
    double price10 = 0;                      // fixed part: sum of amount x price
    double total = 0;                        // T, the product total
    std::array<double, 4> design{};          // D_X, the design contents
    std::array<QString, 4> designLossText{}; // texts of the four design loss-rate boxes
    bool fixedTotal = false;                 // Check3 "固定总量"
    std::array<float, 8> bound{};            // solver bounds b(1)..b(8) of the run's step 17
    QString mode;                            // jisuanmoshi
    QString programDir;                      // folder of the model files and of the log
};

struct SolverOutcome {
    enum class Kind {
        Accepted,   // x holds the amounts per 1000; the run goes on with its rounding
        Fallback,   // the price model had no acceptable answer: run once more with the nutrient model
        Failure,    // the run ends with `message`
    };
    Kind kind = Kind::Failure;
    std::array<double, 7> x{};               // slots 69..75
    double status = -1;                      // slot 76 as the model left it
    QString message;                         // the failure message, for Kind::Failure
};

SolverOutcome runOutsideSolver(const SolverInput& in);

}  // namespace talvenor::calc
