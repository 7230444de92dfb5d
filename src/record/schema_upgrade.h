#pragma once
// Brings a formula database's table 配方 up to the schema the program uses: the full
// column list, and (through the same step) the indexes the database rules add.
#include "platform/database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace talvenor {

// How one change of the schema takes a statement the engine refuses for what it asks (a
// column name the table holds under other letter case), as opposed to a file that cannot
// be written, which always ends the change with nothing written.
enum class RefusedStatement {
    Skip,     // the statement is left out; the others still go in
    GiveUp,   // nothing of the change goes in
};

// One change of the schema of table 配方 of the file `path`: the file is opened (never
// created), `missing` looks at it and gives the statements that add what the table lacks,
// and they run in one transaction, each in a savepoint of its own. Nothing to add writes
// nothing. A missing file, one that is no database or has no table 配方, or one that cannot
// be written (read-only, locked, full) is left as it is. Gives why the change could not be
// written (the file could not be opened for it, or refused the write), nothing when it was
// written or nothing was to be added; a missing file or one that is no database gives
// nothing, as the caller's own opening of the file meets it.
std::optional<DbError> changeFormulaSchema(const DatabaseFile& file, const std::function<QStringList(Database& db)>& missing,
                                           RefusedStatement refused);

// Appends, as text columns in canonical order, every column of kFormulaColumns that table
// 配方 of the file `path` lacks. Names compare exactly (case and every character count,
// so "水分1" and "水分10" are different columns); columns of the table's own stay.
// Existing rows hold no value in the new columns. A column the engine refuses is skipped
// and the following ones are still added. Gives why the columns the table lacks could not be
// added (see changeFormulaSchema), nothing when the table holds them all now.
std::optional<DbError> upgradeFormulaDatabase(const DatabaseFile& file);
// The same for the file a name leads to now.
std::optional<DbError> upgradeFormulaDatabase(const QString& path);
// Whether table 配方 of the open file lacks a column of kFormulaColumns that a record needs:
// one it holds under other letter case does not count as lacking.
bool lacksFormulaColumns(Database& db);

// The words of a failure to add the columns an older database lacks: the database is of an
// older format, and why it cannot be completed now. The columns themselves are not named.
QString olderFormatWords(const DbError& why);

}  // namespace talvenor
