#pragma once
// What must hold for any input to the report file loader and the cell script evaluator;
// the fuzz targets and the quick regression test both check it. Each returns false when it
// does not hold.
#include "platform/report_file.h"
#include "platform/report_grid.h"
#include "platform/report_script.h"

namespace talvenor::report::testing {

// Any bytes as a report file: refused with a reason, or accepted and painted, and then
// saved to bytes that load to the same content.
inline bool reportBytesBehave(const QByteArray& bytes)
{
    const ReportParse r = parseReport(bytes);
    if (!r.content) return !r.error.isEmpty();
    ReportGrid g;
    g.setContent(*r.content);
    for (int row = 1; row <= g.rows(); ++row)
        for (int c = 1; c <= g.columns(); ++c) (void)g.displayText(c, row);
    const ReportParse again = parseReport(serializeReport(g));
    return again.content && again.content->cells == r.content->cells && again.content->merges == r.content->merges &&
           again.content->page == r.content->page;
}

// Any text as a script of a cell that other scripts refer to: refused with a reason, or
// accepted with a value; and written anew for a change of lines, still a script.
inline bool scriptBehaves(const QString& script)
{
    ReportGrid g;
    g.op114_newReport(4, 4);
    g.op87_text(1, 1, QStringLiteral("2"));
    g.op87_text(2, 1, QStringLiteral(" 0.5kg"));
    g.cellRef(3, 1).script = QStringLiteral("A1*B1");
    g.cellRef(4, 4).script = QStringLiteral("SUM(A1:C3)+D1");
    const QString why = g.setScript(4, 1, script);
    (void)g.displayText(4, 4);
    (void)scriptSyntaxError(script);
    // A script that can be typed and parses still parses after any change of the grid's
    // lines, however long its references grow.
    if (script.size() <= kMaxScriptLength && scriptSyntaxError(script).isEmpty())
        for (const LineChange change : {LineChange{false, 1, 1}, LineChange{true, 2, -1}, LineChange{false, 1, -3}})
            if (!scriptSyntaxError(scriptAfter(script, change)).isEmpty()) return false;
    if (!why.isEmpty() || script.trimmed().isEmpty()) return true;
    const auto v = g.scriptValue(4, 1);
    return v && v->error.isEmpty();
}

}  // namespace talvenor::report::testing
