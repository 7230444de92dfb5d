#pragma once
// The record sources the main window's data control presents table 配方 through: the
// four sort orders of the sort menu and the three searches. Each is a statement of our
// own; what the user searches for goes in only as a bound parameter.
#include "platform/database.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace talvenor {

// The items of the sort menu 数据库排序(&P) (3 is its separator).
inline constexpr int kSortByName = 0;
inline constexpr int kSortByNumber = 1;
inline constexpr int kSortByDate = 2;
inline constexpr int kSortTableOrder = 4;

// The ordering key of sort item 0, 1 or 2: the named columns joined end to end, a column
// without a value adding nothing (empty text for any other item).
QString sortKey(int index);
// The statement of sort item `index`: by name, number or date, or the table's own order
// (4). Any other index has none (empty text).
QString sortRecordSource(int index);

// The indexes of table 配方 that hold the keys of sort items 0, 1 and 2 (each on the very
// expression sortKey gives, so that the sorts read the table in index order instead of
// sorting it), in item order.
struct SortIndex {
    QString name;
    int sortItem;
};
const std::vector<SortIndex>& sortIndexes();
// Gives the formula database `path` the sort indexes and the largest-number pass's indexes
// (scanIndexes) it lacks, all in one transaction. They are made of the engine's own
// functions only, so that any program can still read and write the file. Reports nothing:
// a file that cannot be written (read-only, locked) or has no table 配方 is left as it is
// and is read without them, as files made before them are.
void addFormulaIndexes(const DatabaseFile& file);
// The same for the file a name leads to now.
void addFormulaIndexes(const QString& path);

// The columns that name a formula: a record of another file renamed over the database is
// the formula the user had only when it holds the same number and product name.
QStringList formulaIdentityColumns();

// A search: its statement and the value it looks for.
struct RecordSearch {
    QString source;
    std::vector<FieldValue> params;
};

// The records whose formula number contains the answer, leading and trailing blanks
// removed; nothing to search when that leaves nothing.
std::optional<RecordSearch> numberSearch(const QString& answer);
// The records whose product name contains the text as typed, blanks included.
std::optional<RecordSearch> nameSearch(const QString& typed);
// The records whose product label contains the menu item's label, blanks aside (the menu
// gives one item to labels that differ only in blanks).
std::optional<RecordSearch> labelSearch(const QString& label);

}  // namespace talvenor
