/*
 * Turns a print choice into the page numbers painted, in order: the asked-for pages clipped to the
 * report, reversed if last-first, then repeated once per copy.
 */
#include "platform/print_choice.h"

#include <algorithm>

namespace talvenor {

std::vector<int> pagesToPaint(int pageCount, const PrintChoice& choice, bool deviceMakesCopies)
{
    std::vector<int> once;
    if (choice.pages.empty()) {
        for (int p = 1; p <= pageCount; ++p) once.push_back(p);
    } else {
        // Each span is clipped to 1..pageCount, so a span wholly outside the report adds nothing.
        for (const PageSpan& s : choice.pages)
            for (int p = std::max(1, s.from); p <= std::min(pageCount, s.to); ++p) once.push_back(p);
    }
    if (choice.lastFirst) std::reverse(once.begin(), once.end());
    const int copies = deviceMakesCopies ? 1 : std::max(1, choice.copies);
    std::vector<int> out;
    out.reserve(once.size() * std::size_t(copies));
    if (choice.collate) {
        for (int c = 0; c < copies; ++c) out.insert(out.end(), once.begin(), once.end());
    } else {
        // Uncollated, pages 1,2 at 2 copies give 1,1,2,2; collated gives 1,2,1,2.
        for (int p : once) out.insert(out.end(), std::size_t(copies), p);
    }
    return out;
}

}  // namespace talvenor
