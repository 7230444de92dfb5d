/*
 * compactQuickNames works on its own copy of the six columns and makes one pass down the rows. At
 * each blank row it pulls up the next entry below that is not blank and clears that entry's old
 * row. Product names and preset formulas move as a pair, while the other four columns move
 * independently. quickNameLimit feeds a group's byte budget to characterLimit.
 */
#include "record/quick_names.h"

#include "platform/vbnum.h"
#include "record/byte_limits.h"

namespace talvenor {

namespace {

bool blank(const QString& text) { return vb::trimSpaces(text).isEmpty(); }

// Row i takes the first entry below it that is not blank; -1 when there is none.
int nextEntry(const QuickNameColumn& column, int i)
{
    for (int j = i + 1; j < kSettingsGroupSize; ++j)
        if (!blank(column[std::size_t(j)]))
            return j;
    return -1;
}

}  // namespace

QuickNameColumns compactQuickNames(QuickNameColumns c)
{
    QuickNameColumn& products = c[kProductNames];
    QuickNameColumn& formulas = c[kPresetFormulas];
    // Example: products ["", "A", "", "B"] become ["A", "B", "", ""]. Each moved entry's old row
    // is cleared, so later rows find it blank and the order holds.
    for (int i = 0; i < kSettingsGroupSize; ++i) {
        const auto at = std::size_t(i);
        if (blank(products[at])) {
            const int j = nextEntry(products, i);
            if (j >= 0) {
                products[at] = products[std::size_t(j)];
                formulas[at] = formulas[std::size_t(j)];
                products[std::size_t(j)].clear();
                formulas[std::size_t(j)].clear();
            } else {
                // A formula is cleared only when no product name follows below its row.
                formulas[at].clear();   // a formula without a product name goes
            }
        }
        // The four remaining columns are compacted each on its own, so their rows do not stay
        // aligned with the products.
        for (int g : {kMaterialNames, kOrigins, kStoragePlaces, kTableMakers}) {
            QuickNameColumn& column = c[std::size_t(g)];
            if (!blank(column[at]))
                continue;
            const int j = nextEntry(column, i);
            if (j >= 0) {
                column[at] = column[std::size_t(j)];
                column[std::size_t(j)].clear();
            }
        }
    }
    return c;
}

int quickNameLimit(int group, const QString& text, int keyCode)
{
    const int budget = kSettingsGroups[std::size_t(group)].byteBudget;
    // Both of the box's limits are the group's byte budget; the box has no name and index -1.
    return characterLimit(ByteBudgetBox{"", -1, budget, budget}, text, keyCode);
}

}  // namespace talvenor
