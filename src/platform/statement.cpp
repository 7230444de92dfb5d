/*
 * Wraps the SQLite calls that prepare, bind and read statements, and turns each failing return
 * code into the database's failure through db.fail. Statements live in a StatementPtr, so they are
 * finalized on every path. Values cross both ways as UTF-8 text, with NULL as no value.
 */
#include "platform/statement.h"

#include "platform/codepage.h"

#include <QByteArray>

#include <sqlite3.h>

namespace talvenor {

void StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

StatementPtr prepareStatement(const Database& db, const QString& sql)
{
    db.requireWhole();
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &statement, nullptr);
    // Owned before the return code is checked, so a statement that was made is finalized even when
    // fail throws.
    StatementPtr owned(statement);
    if (rc != SQLITE_OK)
        db.fail(rc);
    return owned;
}

void bindValue(const Database& db, sqlite3_stmt* stmt, int index, const FieldValue& v)
{
    int rc;
    if (!v) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        const QByteArray utf8 = v->toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes; utf8 is destroyed when this branch
        // ends.
        rc = sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        db.fail(rc);
}

void bindAll(const Database& db, sqlite3_stmt* stmt, const std::vector<FieldValue>& params)
{
    // Parameters number from 1, hence i + 1.
    for (std::size_t i = 0; i < params.size(); ++i)
        bindValue(db, stmt, int(i + 1), params[i]);
}

FieldValue columnValue(sqlite3_stmt* stmt, int col, int limit, bool* cut)
{
    if (cut)
        *cut = false;
    if (sqlite3_column_type(stmt, col) == SQLITE_NULL)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    int bytes = sqlite3_column_bytes(stmt, col);
    if (limit <= 0)
        return QString::fromUtf8(text, bytes);
    // A character takes at most 4 bytes in UTF-8 and at most 2 UTF-16 units.
    const qint64 most = qint64(limit) * 4;
    if (bytes > most) {
        // More bytes than `limit` characters can take: the text is longer than the limit.
        if (cut)
            *cut = true;
        bytes = int(most);
        // Backs off continuation bytes (10xxxxxx) so the cut never falls inside a character.
        while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
            --bytes;   // not inside a character
    }
    QString value = QString::fromUtf8(text, bytes);
    // Limit 3 on "abcdef" reads at most 12 bytes, all 6 here, then cuts to the limit with
    // leftWhole and sets cut.
    if (value.size() > limit) {
        if (cut)
            *cut = true;
        value = leftWhole(value, limit);
    }
    return value;
}

QString engineText(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

}  // namespace talvenor
