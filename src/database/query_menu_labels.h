#pragma once
// What the query-by-name menu lists of the product labels. A plant has a few hundred
// products, and the menu lists every label; a database with far more (a product of its own
// for every formula) would give a menu no one can go through, and one that costs time at
// every save: the menu then lists the first labels and one item that tells how many more
// there are and opens the name entry, through which every product is found.
#include <QString>
#include <QStringList>

namespace talvenor {

// The most labels the menu lists. A menu row is about 22 pixels high, so a 768-pixel
// screen shows some 33 rows at once: 300 labels are nine screens of rows, which the mouse
// wheel and the page keys still go through, and which hold every product of a plant of a
// few hundred. Beyond that many, typing a part of the name is the quicker way.
inline constexpr qsizetype kQueryMenuLabels = 300;

// The labels the menu lists, the first in its (ascending) order, and how many it leaves out.
struct QueryMenuLabels {
    QStringList shown;
    qsizetype more = 0;
};
QueryMenuLabels queryMenuLabels(const QStringList& labels);

// The caption of the item that stands for the labels left out and opens the name entry:
// "还有 N 个名称…(按名称查询)".
QString moreLabelsCaption(qsizetype more);

}  // namespace talvenor
