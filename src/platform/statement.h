#pragma once
// A statement prepared on an open database file: made, given its parameters (a value the
// user typed is always one of them, never part of the text) and read, every value as text.
// A failure of any step is the file's DbError.
#include "platform/database.h"

#include <QString>

#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace talvenor {

// Finalizes a prepared statement when its owner lets it go.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// A statement prepared on the file; a statement the file cannot take throws its DbError.
StatementPtr prepareStatement(const Database& db, const QString& sql);

// A value bound to parameter `index` (?1 is 1), no value as NULL.
void bindValue(const Database& db, sqlite3_stmt* stmt, int index, const FieldValue& v);
// The values bound to ?1, ?2, … in their order.
void bindAll(const Database& db, sqlite3_stmt* stmt, const std::vector<FieldValue>& params);

// Column `col` of the current row as text (nothing for NULL), at most `limit` characters of
// it when a limit is given (0: all). Only the bytes that can hold that many characters are
// converted, so a huge stored text costs no more than its first characters. `cut`, when
// given, tells whether the stored text is longer than what was read.
FieldValue columnValue(sqlite3_stmt* stmt, int col, int limit = 0, bool* cut = nullptr);

// A text the engine gives (UTF-8; none gives the empty text).
QString engineText(const char* text);

}  // namespace talvenor
