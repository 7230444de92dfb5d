#pragma once
// The outside solver method: the calculation hands its working data over here when the
// method is one of the solver's ("新版价格", "新版养分", "新版价格变养分"); this fills the
// cell block (the 76 cells of the method and the model's further data), writes the
// five-line script, drives the solver library and returns the amounts per 1000 of the
// items, or what the run must do instead.
#include <QString>

#include <array>
#include <cstdint>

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
    QString programDir;                      // folder of the model files
    QString modelDir;                        // folder of the model files when not programDir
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

// One solver run: environment, log "lingo.log" in a fresh private temporary folder (see
// solverLogPath()), the cells, the script naming "lng_jiage.lng" (mode "新版价格") or
// "lng_yangfen.lng" (the other modes) in modelDir or else programDir, then the answer:
// the price model's is Accepted with status 0 or 6 and otherwise a Fallback; the nutrient
// model's is Accepted with status 0, 4 or 6 (it has found a mix) and otherwise a Failure,
// as is every failure of the library (the model file missing or not running included; a
// model name that holds a pipe, a device or a folder adds a line naming it). An answer
// that would be Accepted is a Failure all the same when an amount is not finite, below 0
// or above its item's bound (slots 45 .. 51). The log is closed and the environment
// deleted on every path.
// Expects n in 1..7. Throws vb::Error when a design loss-rate text is not a number,
// before the library is called.
SolverOutcome runOutsideSolver(const SolverInput& in);

// The log of the latest solver run of this program ("lingo.log" in a folder of its own
// that the next run replaces and the program's end removes); empty before the first run.
QString solverLogPath();

// The text of a solver failure.
inline constexpr const char16_t* kSolverFailureMessage =
    u"Lingo计算模块出现错误！请联系作者处理或者使用旧版！";

// The amount per 1000 at which one item alone would supply the whole target content of
// one of its nutrients, the least over its nutrients, raised to tens with a margin of 50
// and at most `cap` (also `cap` when it supplies no targeted nutrient). The solver bounds
// take it with a cap of 1000, the grid search's limits with 500. `content` and `target`
// by nutrient (0 N, 1 P2O5, 2 K2O, 3 organic matter).
float aloneBound(const std::array<float, 4>& content, const std::array<float, 4>& target, float cap);

// The solver bounds b(1)..b(8), amounts per 1000 of product, computed for every run
// whatever the method: each item's bound is where it alone would supply the whole target
// content of one of its nutrients (rounded up to tens with a margin, at most 1000), and
// bounds that together cannot fill the share left by the fixed rows are stretched in
// proportion until they can. `content` by nutrient (0 N, 1 P2O5, 2 K2O, 3 organic matter)
// and item, `target` the target contents t_X, amount10 the fixed rows' amount, total T.
std::array<float, 8> solverBounds(int n, const std::array<std::array<float, 7>, 4>& content,
                                  const std::array<float, 4>& target, float amount10,
                                  float total);

// The slots of the solver's pointer block, in registration order (slot s at index s - 1),
// as they stand before the call: slots 69..75 hold 0 and the status slot 76 holds -1.
// After the 76 cells of the method the models read:
//   77..80  1 for a designed nutrient (N, P2O5, K2O, organic matter), else 0: designed
//           exactly when the scoring counts it, its design content above 0
// Throws vb::Error when a design loss-rate text is not a number.
inline constexpr int kSolverSlots = 80;
std::array<double, kSolverSlots> solverBlock(const SolverInput& in);

// The cell a slot is registered with: slots 8, 9, 18, 19, 28, 29, 38 and 39 are one
// shared zero cell (that of slot 8); every other slot has a cell of its own. Returns the
// 1-based slot number whose cell is used.
int solverCellOfSlot(int slot);

// The six calls of the solver library the method makes; runOutsideSolver(in) uses the
// GLPK layer of platform/lingo.h, tests may hand in their own.
struct SolverLibrary {
    std::int32_t (*createEnv)();
    std::int32_t (*openLogFile)(std::int32_t env, const char* path);
    std::int32_t (*setPointer)(std::int32_t env, double* cell, std::int32_t* count);
    std::int32_t (*executeScript)(std::int32_t env, const char* script);
    std::int32_t (*closeLogFile)(std::int32_t env);
    std::int32_t (*deleteEnv)(std::int32_t env);
};
SolverOutcome runOutsideSolver(const SolverInput& in, const SolverLibrary& library);

}  // namespace talvenor::calc
