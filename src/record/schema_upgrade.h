#pragma once
// Brings an older formula database up to the full column list of table 配方.
#include "platform/recordset.h"

#include <QString>

#include <memory>

namespace talvenor {

// The file at `path` opened to change the schema of its table 配方 (its columns, its
// indexes); nothing when it holds no such table. Never creates a file: a missing one, or
// one that is no database, throws DbError.
std::shared_ptr<Database> openFormulaTableForChange(const QString& path);

// Appends, as text columns in canonical order, every column of kFormulaColumns that table
// 配方 of the file `path` lacks. Names compare exactly (case and every character count,
// so "水分1" and "水分10" are different columns); columns of the table's own stay.
// Existing rows hold no value in the new columns.
//
// Reports nothing and never creates a file: a missing file, one that is no database, or
// one without table 配方 is left as it is. A column the engine refuses (a name it already
// holds under other letter case) is skipped and the following ones are still added. The
// columns are added in one transaction, so a file that cannot be written (read-only,
// locked) keeps its old table whole.
void upgradeFormulaDatabase(const QString& path);

}  // namespace talvenor
