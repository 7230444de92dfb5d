#pragma once
// A report grid that records the operations a report run makes on it, for the reports'
// layout tests.
#include "platform/report_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvenor::testing {

class TracedReport : public ::testing::Test {
protected:
    // Runs a report onto the grid with a fresh trace; the trace ends with the run, also
    // when it throws.
    template <typename Run>
    decltype(auto) traced(Run&& run)
    {
        trace.clear();
        g.setTrace(&trace);
        struct TraceOff {
            report::ReportGrid& g;
            ~TraceOff() { g.setTrace(nullptr); }
        } off{g};
        return run();
    }
    QString text(int c, int r) const { return g.cell(c, r).text; }

    report::ReportGrid g;
    std::vector<report::OpCall> trace;
};

}  // namespace talvenor::testing
