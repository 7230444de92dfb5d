#pragma once
// The formula calculation without any widget: it takes the sheet's value and the options
// of the calculation strip, finds the amounts of the ticked rows (grid search or the
// outside solver, then the rounding search), and returns everything the window writes
// back and shows: amounts, totals row, actual contents, the result lines and labels, and
// the closing message.
#include "calculation/run_types.h"
#include "calculation/search.h"

#include <QString>

#include <array>
#include <cstdint>

namespace talvenor::calc {

// The sheet read into the run's working data, with everything the methods need before
// they start: the rows and the fixed part (index 10), the scoring copy with the loss
// factors, the grid limits and steps and the solver bounds worked out from the design
// contents net of loss, and the rounding half-width. Throws
// vb::Error on an arithmetic fault (a loss rate of -100, a number beyond range).
struct RowData {
    std::array<bool, 10> tick{};
    std::array<float, 11> amount{};
    std::array<std::array<float, 11>, 4> content{};
    std::array<float, 11> price{};
};
struct Prepared {
    int n = 0;
    std::array<int, 7> item{};
    float r = 1;
    RowData rows;
    ScoreSetup setup;
    GridPlan grid;
    std::array<float, 4> design{};
    std::array<float, 7> unit{};
    std::array<float, 8> bound{};
    int halfWidth = 1;
};
Prepared prepareRun(const SheetInput& in, float total);

// The rounding search's plan of a prepared run: whole units of each item, each unit at
// least 1 (else vb::Error), the last item taking the rest with "固定总量".
RoundingPlan roundingPlan(const SheetInput& in, const Prepared& prep, float total);

// The price model's answer, once rounded, gives way to the cheapest mix on the rounding
// units that meets the tolerances wherever that is cheaper or the rounded answer misses
// them, and a price model without an answer to that mix where there is one. On unless a
// test or the benchmark measures the answers without it.
inline bool searchRoundedAnswer = true;

class CalculationEngine {
public:
    // The whole run up to the closing checks. A run never starts while another one is
    // busy (it returns RunEnd::Busy), except the fallback of the price model.
    RunResult run(const SheetInput& in, RunHooks& hooks);
    // True from the start of a run until it returns.
    bool busy() const { return busy_; }

private:
    RunResult runOnce(const SheetInput& in, RunHooks& hooks, const QString& modeBefore);
    bool busy_ = false;
};

// What a run writes back once its amounts are found, worked out from the sheet alone: the
// amounts are `found` (the texts the rounding gave the items' rows; empty keeps the sheet's
// amount), the totals row and the actual contents are summed and rounded from them. Reads
// and changes nothing else; throws vb::Error on an arithmetic fault in its own sums.
struct WriteBack {
    std::array<QString, kSheetRows> shuliang;  // the found amounts as written; empty = unchanged
    std::array<QString, 9> totals;             // as RunResult::totals
    std::array<QString, 8> actual;             // as RunResult::actual
    std::array<float, 11> amount{};            // rows 0..9 and their sum, for the closing checks
};
WriteBack writeBack(const SheetValue& sheet, const std::array<QString, kSheetRows>& found);

// The run's new amounts written into the sheet: the rows it changed.
void writeAmounts(const RunResult& r, SheetValue& sheet);
// The totals row and the actual contents written into the sheet (after a finished run,
// or one stopped after its write-back).
void writeTotals(const RunResult& r, SheetValue& sheet);

// The product contents and design contents the closing checks compare, worked out from
// the sheet as the run left it (written back and formatted) the way the refresh works
// them out.
ContentFields productAndDesignContents(const SheetValue& sheet);
// The difference text of the closing checks.
QString differenceText(const ContentFields& f);
// The closing checks, after the window has written the result back.
Closing closingChecks(const RunResult& r, const ContentFields& f);

// The result lines spread over wucha(0..2) and Label6(0..7) with their colours.
void reportLabels(RunResult& r);
// The colours of Label6(1..7), judged on their captions as shown, and the caption of
// Label6(6) that follows from them.
void colourResultLabels(std::array<QString, 8>& label6, std::array<std::uint32_t, 8>& colour);

}  // namespace talvenor::calc
