#pragma once
// Scoring of one candidate mix against the design contents, the selection of the best
// candidate of a search and the one-line description of a selected candidate.
//
// All working values are single precision: every arithmetic step is a float operation
// (a Single times a Single is a Single), stored as float, exactly as the formulas were
// always computed; only the tolerance bounds 0.25 and -0.1 are double constants.
#include "calculation/scoring_kernel.h"
#include "record/sheet_value.h"

#include <QString>

#include <array>
#include <cstdint>

namespace talvenor::calc {

// Nutrient order everywhere: the sheet's (Nutrient: 0 N, 1 P2O5, 2 K2O, 3 organic
// matter); the loops here count them as an int.
inline constexpr int kNutrientCount = int(talvenor::kNutrientCount);

// One row of the scoring copy.
struct ScoreRow {
    bool item = false;                // ticked row: receives the next candidate amount
    float amount = 0;                 // fixed rows only
    std::array<float, kNutrientCount> content{};
    float price = 0;
};

// What the scoring needs of the run; fixed for one search (r changes between searches).
struct ScoreSetup {
    std::array<ScoreRow, 10> rows{};
    int n = 0;                                 // item count 0..7
    float r = 1;                               // scale applied to the fixed rows
    std::array<float, kNutrientCount> design{};    // D_X
    std::array<float, kNutrientCount> factor{};    // f_X
    bool pricePriority = false;
};

// The candidate record.
struct Candidate {
    float total = 0;
    std::array<float, kNutrientCount> nutrientTotal{};
    float cost = 0;
    std::array<float, kNutrientCount> content{};   // C_X
    float price = 0;                           // p
    std::array<float, kNutrientCount> deviation{}; // d_X
    float npk = 0;                             // S
    float error = 0;                           // E
    int terms = 0;                             // m
    float absSum = 0;                          // A
    bool meets = false;
};

// Scores c[0..n-1] (the amounts of items 1..n) exactly as defined; the reference the
// batch kernel must equal bit for bit.
void scoreCandidate(const ScoreSetup& s, const float* c, Candidate& out);

// Round(v, 1) of a single-precision value: ties to even on the value's decimal form.
float round1(float v);

// Selection state of one search.
struct Selection {
    bool any = false;        // best error is "not yet set" (-1) while false
    float bestError = -1;
    float bestPrice = 0;
    bool priceRule = false;  // price rule in force

    // Records the selected candidate once it has been described.
    void keep(const Candidate& c)
    {
        any = true;
        bestError = c.error;
        bestPrice = c.price;
    }
};

// Applies the selection rule; true when the candidate is selected (the state is then
// updated, except the best error and price, which keep() records after the description).
bool selects(Selection& sel, float error, float price, bool meets);

// Run counters and the three result lines (index 0 oldest).
struct RunLines {
    std::int64_t evaluations = 0;
    int descriptions = 0;
    std::array<QString, 3> lines;
};

// Writes the description of a selected candidate into the result lines.
void describe(RunLines& lines, const Candidate& c, bool priceRule);

// Number texts of the result lines and reports.
QString plainSingle(float v, bool zeroBeforePoint);
QString plainDouble(double v, bool zeroBeforePoint);

// Block scoring (the kernels and their blocks: scoring_kernel.h): same results as
// scoreCandidate for error, meets and price (price only when the setup has price
// priority on).
struct BatchSetup {
    // Chain of rows in row order, with fixed rows of amount 0 dropped (they add nothing).
    struct Link {
        int item = -1;  // 0-based item, or -1 for a fixed row
        float amount = 0;                          // fixed: r x amount
        std::array<float, kNutrientCount> content{};   // item: X(i); fixed: amount x X(i) x r
        float price = 0;                           // item: price(i); fixed: amount x price x r
    };
    std::array<Link, 10> links{};
    int linkCount = 0;
    std::array<bool, kNutrientCount> scored{};
    std::array<float, kNutrientCount> design{};
    std::array<float, kNutrientCount> factor{};
    float weight = 3;
    bool pricePriority = false;
    float negativeNpkBound = 0;  // the largest float below -0.1
};

BatchSetup makeBatchSetup(const ScoreSetup& s);

// The setup as the kernels take it.
KernelSetup kernelSetup(const BatchSetup& b);

// Scores lanes 0 .. lanes - 1, lanes a multiple of kVectorLanes up to kBlockLanes.
void scoreBlock(const BatchSetup& b, const BlockIn& in, int lanes, BlockOut& out);

}  // namespace talvenor::calc
