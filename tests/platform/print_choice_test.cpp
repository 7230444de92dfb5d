// The pages a print paints for the print dialog's choices: the pages asked for, their order,
// the copies and their collation, and what is left to a device that makes copies itself.
#include "platform/print_choice.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

// Checks pagesToPaint against a table of print dialog choices on a report of three pages,
// comparing the page numbers painted in order. Ranges are clipped to the pages the report has, and
// a list keeps the order it was asked in. Collated copies repeat the whole run, and uncollated
// ones repeat each page. lastFirst reverses the run, and a device that makes copies itself gets
// one run.
TEST(PagesToPaint, EveryChoiceOfTheDialogOnAReportOfThreePages)
{
    // An empty page list stands for every page, so choice({}) paints 1, 2, 3. The defaults give
    // one collated copy in the report's order.
    const auto choice = [](std::vector<PageSpan> pages, int copies = 1, bool collate = true, bool lastFirst = false) {
        PrintChoice c;
        c.pages = std::move(pages);
        c.copies = copies;
        c.collate = collate;
        c.lastFirst = lastFirst;
        return c;
    };
    const struct {
        const char* name;
        PrintChoice choice;
        bool deviceCopies;
        // Page numbers from 1 in painting order; for example, {{2, 3}} with three copies
        // uncollated gives 2, 2, 2, 3, 3, 3.
        std::vector<int> painted;
    } cases[] = {
        {"every page", choice({}), false, {1, 2, 3}},
        {"2 to 2", choice({{2, 2}}), false, {2}},
        {"1 to 2", choice({{1, 2}}), false, {1, 2}},
        {"3 to 3", choice({{3, 3}}), false, {3}},
        {"the list 1,3", choice({{1, 1}, {3, 3}}), false, {1, 3}},
        {"the list 3,1 in the report's order as asked", choice({{3, 3}, {1, 1}}), false, {3, 1}},
        {"2 to 5: the pages the report has", choice({{2, 5}}), false, {2, 3}},
        {"4 to 5: none the report has", choice({{4, 5}}), false, {}},
        {"two copies collated", choice({}, 2, true), false, {1, 2, 3, 1, 2, 3}},
        {"two copies uncollated", choice({}, 2, false), false, {1, 1, 2, 2, 3, 3}},
        {"2 to 3, three copies uncollated", choice({{2, 3}}, 3, false), false, {2, 2, 2, 3, 3, 3}},
        {"last page first", choice({}, 1, true, true), false, {3, 2, 1}},
        {"last page first, two copies collated", choice({}, 2, true, true), false, {3, 2, 1, 3, 2, 1}},
        {"1 to 2 last first, two copies uncollated", choice({{1, 2}}, 2, false, true), false, {2, 2, 1, 1}},
        {"no copies asked counts as one", choice({}, 0), false, {1, 2, 3}},
        {"a device making two copies gets one", choice({{2, 3}}, 2, false), true, {2, 3}},
        {"a device making copies, last first", choice({}, 2, true, true), true, {3, 2, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(pagesToPaint(3, c.choice, c.deviceCopies), c.painted) << c.name;
}

// With zero pages there is nothing to repeat, so even two copies paint no page.
TEST(PagesToPaint, AReportWithoutPagesPaintsNone)
{
    PrintChoice c;
    c.copies = 2;
    EXPECT_TRUE(pagesToPaint(0, c, false).empty());
}

}  // namespace
}  // namespace talvenor
