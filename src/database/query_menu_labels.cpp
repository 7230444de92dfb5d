/*
 * Splits the label list into the first kQueryMenuLabels shown in the menu and a count of the rest,
 * and formats that count's caption.
 */
#include "database/query_menu_labels.h"

#include <algorithm>

namespace talvenor {

QueryMenuLabels queryMenuLabels(const QStringList& labels)
{
    QueryMenuLabels view;
    // The min keeps short lists whole: 450 labels show 300 with 150 more, while 10 show all 10
    // with 0 more.
    view.shown = labels.first(std::min(labels.size(), kQueryMenuLabels));
    view.more = labels.size() - view.shown.size();
    return view;
}

QString moreLabelsCaption(qsizetype more)
{
    return QStringLiteral("还有 %1 个名称…(按名称查询)").arg(more);
}

}  // namespace talvenor
