// What the query menu lists of the product labels: all of a plant's few hundred, the first
// ones of a longer list and how many it leaves out.
#include "database/query_menu_labels.h"

#include <gtest/gtest.h>

using namespace talvenor;

TEST(QueryMenuLabels, TheFirstLabelsInOrderAndHowManyAreLeftOut)
{
    const auto labels = [](qsizetype n) {
        QStringList out;
        for (qsizetype i = 0; i < n; ++i)
            out << QStringLiteral("肥%1(15-0-0-0)").arg(i, 5, 10, QChar(u'0'));
        return out;
    };
    struct Case {
        qsizetype count, shown, more;
    } cases[] = {
        {0, 0, 0},
        {1, 1, 0},
        {kQueryMenuLabels, kQueryMenuLabels, 0},
        {kQueryMenuLabels + 1, kQueryMenuLabels, 1},
        {20000, kQueryMenuLabels, 20000 - kQueryMenuLabels},
    };
    for (const Case& c : cases) {
        const QStringList all = labels(c.count);
        const QueryMenuLabels listed = queryMenuLabels(all);
        EXPECT_EQ(listed.shown, all.first(c.shown)) << c.count;
        EXPECT_EQ(listed.more, c.more) << c.count;
    }
    EXPECT_EQ(moreLabelsCaption(999700), "还有 999700 个名称…(按名称查询)");
}
