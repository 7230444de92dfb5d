#pragma once
// The SQL texts of the record store: identifiers quoted, Jet's concatenation, the check
// that refuses a record source which could carry text the user typed, and the statement a
// record source runs as, with the rowid that names each of its rows. Text the user typed
// never becomes part of any of these texts: it goes in only as a bound parameter.
#include <QString>
#include <QStringList>

#include <optional>

namespace talvenor {

// An identifier quoted for SQL ("配方" → "\"配方\"").
QString quoteIdentifier(const QString& name);

// Jet's "a & b & …" on SQLite: the texts joined end to end, a NULL counting as empty.
QString sqlConcat(const QStringList& columns);

// Refuses (DbError kSyntax) a record source that could carry text the user typed: one
// holding a text literal other than the empty one (''), a comment, or more than one
// statement. Values always go in as parameters; a record set also refuses a source whose
// parameters (?1, ?2, …) are not exactly the values it was given.
void checkRecordSource(const QString& source);

// The column that carries each row's rowid through a record source's statement.
inline constexpr const char* kRowidColumn = "talvenor_rowid";

// The statement a record source runs as: "rowid" (as kRowidColumn) first, then the
// source's own columns, ordered by the source's order and then the rowid. A source is a
// table name (quoted or not) or a SELECT text.
QString recordSourceQuery(const QString& source);

// The terms of the order `source` gives its rows (before the rowid that breaks its ties),
// each an expression over its columns, ascending: none for a table name or a SELECT without
// ORDER BY. Nothing when its order cannot be told by comparing those expressions: a term
// that is a column's position, a descending term, NULLS FIRST or LAST, a compound of
// several selections.
std::optional<QStringList> recordSourceOrderTerms(const QString& source);

// Whether the rows of `source` come in the table's own order alone (recordSourceQuery
// gives it no order but the rowid's): no order of its own, no LIMIT that takes rows by
// that order, no compound of several selections.
bool inRowidOrderAlone(const QString& source);

}  // namespace talvenor
