#include "platform/recordset.h"

#include "platform/database.h"
#include "platform/sql_text.h"
#include "platform/statement.h"
#include "platform/store_failures.h"
#include "platform/vbnum.h"

#include <QFile>
#include <QHashFunctions>
#include <QSet>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>

namespace talvenor {

namespace {

}  // namespace

Recordset::Recordset(std::shared_ptr<Database> db, const QString& source, std::vector<FieldValue> params,
                     int textLimit)
    : db_(std::move(db)), source_(source), params_(std::move(params)), textLimit_(textLimit)
{
    if (!db_)
        throw DbError(dberr::kCannotOpen, QStringLiteral("没有打开的数据库"));
    open();
}

void Recordset::open()
{
    checkRecordSource(source_);
    query_ = recordSourceQuery(source_);
    const StatementPtr st = prepareStatement(*db_, query_);
    sqlite3_stmt* s = st.get();
    const int paramCount = sqlite3_bind_parameter_count(s);
    if (std::size_t(paramCount) != params_.size())
        throw DbError(dberr::kSyntax, QStringLiteral("记录源的参数个数不符"), db_->path());
    const int count = sqlite3_column_count(s);
    columns_.clear();
    writeColumns_.clear();
    // Writes go to the table the rowid comes from, and only to its own columns.
    table_ = engineText(sqlite3_column_table_name(s, 0));
    for (int c = 1; c < count; ++c) {
        columns_ << engineText(sqlite3_column_name(s, c));
        const QString table = engineText(sqlite3_column_table_name(s, c));
        const QString origin = engineText(sqlite3_column_origin_name(s, c));
        writeColumns_ << ((!table_.isEmpty() && table == table_) ? origin : QString());
    }
    index_.clear();
    for (int i = columns_.size() - 1; i >= 0; --i)
        index_.insert(columns_[i], i);
    // The engine folds both statements below into the source's own: the set is read as
    // rowids alone (the sort carries no record), and a record is looked up by its rowid.
    const QString rowid = quoteIdentifier(QString::fromLatin1(kRowidColumn));
    fetchQuery_ = QStringLiteral("SELECT * FROM (%1) WHERE %2 = ?%3").arg(query_, rowid).arg(paramCount + 1);
    fetch_ = prepareStatement(*db_, fetchQuery_);
    keysQuery_ = QStringLiteral("SELECT %1 FROM (%2)").arg(rowid, query_);
    // A set in the table's own order reads its rowids in whatever order the engine finds
    // cheapest, from an index where the file has one (far smaller than the table, whose
    // records are read whole to find their rowids), and puts them in order here.
    static const QString rowidOrder = QStringLiteral(" ORDER BY rowid");
    sortKeys_ = inRowidOrderAlone(source_) && query_.endsWith(rowidOrder);
    if (sortKeys_)
        keysQuery_ = QStringLiteral("SELECT %1 FROM (%2)").arg(rowid, query_.chopped(rowidOrder.size()));
    load();
}

void Recordset::load()
{
    storeFailurePoint(StoreStep::Requery, db_->path());
    const StatementPtr st = prepareStatement(*db_, keysQuery_);
    bindAll(*db_, st.get(), params_);
    std::vector<std::int64_t> keys;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        keys.push_back(sqlite3_column_int64(st.get(), 0));
    if (rc != SQLITE_DONE)
        db_->fail(rc);
    if (sortKeys_ && !std::is_sorted(keys.begin(), keys.end()))
        std::sort(keys.begin(), keys.end());
    keys_ = std::move(keys);
    mode_ = EditMode::None;
    pending_.clear();
    dirty_.clear();
    deleted_ = false;
    pos_ = keys_.empty() ? -1 : 0;
    loadCurrent();
}

int Recordset::findFirst(const std::vector<std::pair<QString, QString>>& equal,
                         const std::vector<std::pair<QString, QString>>& equalExpressions) const
{
    QStringList conditions;
    std::vector<FieldValue> params = params_;
    for (const auto& [column, text] : equal) {
        if (!index_.contains(column))
            throw DbError(dberr::kFieldNotFound, QStringLiteral("没有这个字段:") + column, db_->path());
        params.push_back(text);
        // Compared as text, as the sheet reads every value: a column another tool declared
        // INTEGER or REAL holds numbers, which equal no text parameter as they are. Such a
        // number also equals a text that reads as the same number, as the sheet writes it
        // (right-aligned by blanks, "5" stored and read as 5).
        const QString quoted = quoteIdentifier(column);
        QString condition = QStringLiteral("ifnull(CAST(%1 AS TEXT),'')=?%2").arg(quoted).arg(params.size());
        bool number = false;
        text.trimmed().toDouble(&number);
        if (number) {
            params.push_back(text.trimmed());
            condition = QStringLiteral("(%1 OR (typeof(%2) IN ('integer','real') AND %2=CAST(?%3 AS REAL)))")
                            .arg(condition, quoted)
                            .arg(params.size());
        }
        conditions << condition;
    }
    for (const auto& [expression, text] : equalExpressions) {
        params.push_back(text);
        conditions << QStringLiteral("(%1)=?%2").arg(expression).arg(params.size());
    }
    storeFailurePoint(StoreStep::Bookmark, db_->path());
    const QString rowid = quoteIdentifier(QString::fromLatin1(kRowidColumn));
    QString sql = QStringLiteral("SELECT %1 FROM (%2)").arg(rowid, query_);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const StatementPtr st = prepareStatement(*db_, sql);
    bindAll(*db_, st.get(), params);
    QSet<std::int64_t> hits;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        hits.insert(sqlite3_column_int64(st.get(), 0));
    if (rc != SQLITE_DONE)
        db_->fail(rc);
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (hits.contains(keys_[i]))
            return int(i);
    return -1;
}

namespace {


// Adds one value as the engine holds it to a fingerprint: its type, its length and its
// bytes, so that no two different rows give the same fingerprint. A long value (one another
// tool wrote) adds two hashes of its bytes instead, which cost far less than the reading.
// A value's type and length, which a fingerprint holds ahead of its bytes (a NULL: no bytes).
void addValueHead(QByteArray& fingerprint, int type, qint64 size)
{
    fingerprint.append(char(type));
    fingerprint.append(reinterpret_cast<const char*>(&size), sizeof size);
}

void addToFingerprint(QByteArray& fingerprint, sqlite3_stmt* st, int c)
{
    constexpr qint64 kKeptWhole = 1024;
    const int type = sqlite3_column_type(st, c);
    const auto* bytes = static_cast<const char*>(type == SQLITE_NULL ? nullptr : sqlite3_column_blob(st, c));
    const qint64 size = type == SQLITE_NULL ? 0 : sqlite3_column_bytes(st, c);
    addValueHead(fingerprint, type, size);
    if (size <= kKeptWhole) {
        fingerprint.append(bytes, size);
        return;
    }
    for (const std::size_t seed : {std::size_t(0x9E3779B97F4A7C15ull), std::size_t(0xC2B2AE3D27D4EB4Full)}) {
        const std::size_t h = qHashBits(bytes, std::size_t(size), seed);
        fingerprint.append(reinterpret_cast<const char*>(&h), sizeof h);
    }
}

}  // namespace

QByteArrayView Recordset::Fingerprint::column(std::size_t i) const
{
    const qsizetype from = i == 0 ? 0 : ends[i - 1];
    return QByteArrayView(bytes).sliced(from, ends[i] - from);
}

std::optional<Recordset::Fingerprint> Recordset::fetchRecord(std::int64_t key, std::vector<FieldValue>* row,
                                                             std::vector<bool>* cut)
{
    db_->requireWhole();   // the statement was prepared before
    sqlite3_stmt* st = fetch_.get();
    sqlite3_reset(st);
    bindAll(*db_, st, params_);
    sqlite3_bind_int64(st, sqlite3_bind_parameter_count(st), key);
    const int rc = sqlite3_step(st);
    std::optional<Fingerprint> fingerprint;
    if (rc == SQLITE_ROW) {
        const int count = sqlite3_column_count(st);
        Fingerprint print;
        print.ends.reserve(std::size_t(count - 1));
        if (row) {
            row->clear();
            row->reserve(std::size_t(count - 1));
        }
        if (cut)
            cut->assign(std::size_t(count - 1), false);
        for (int c = 1; c < count; ++c) {
            addToFingerprint(print.bytes, st, c);
            print.ends.push_back(print.bytes.size());
            bool longer = false;
            if (row)
                row->push_back(columnValue(st, c, textLimit_, &longer));
            if (cut)
                (*cut)[std::size_t(c - 1)] = longer;
        }
        fingerprint = std::move(print);
    } else if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        db_->fail(rc);
    }
    // Done with the row: release the statement's read of the file.
    sqlite3_reset(st);
    return fingerprint;
}

void Recordset::loadCurrent()
{
    row_.clear();
    cut_.clear();
    readFingerprint_ = {};
    readColumns_ = columns_;
    lackedSinceRead_.clear();
    carried_.clear();
    if (pos_ < 0 || pos_ >= recordCount() || deleted_)
        return;
    // Nothing: the record no longer matches (deleted from elsewhere): row_ stays empty.
    if (std::optional<Fingerprint> fingerprint = fetchRecord(keys_[std::size_t(pos_)], &row_, &cut_)) {
        readFingerprint_ = std::move(*fingerprint);
    } else {
        row_.clear();
        cut_.clear();
    }
}

bool Recordset::storedAsRead(const Fingerprint& stored) const
{
    if (columns_ == readColumns_ && lackedSinceRead_.isEmpty())
        return stored.bytes == readFingerprint_.bytes;
    return differingColumns(stored, false).isEmpty();
}

QStringList Recordset::differingColumns(const Fingerprint& stored, bool writtenOnly) const
{
    // The columns compare by name: a file met since the read may hold them in another order,
    // lack some (an older file) or have more (added by an upgrade).
    const bool sameColumns = columns_ == readColumns_;
    QByteArray none;
    addValueHead(none, SQLITE_NULL, 0);
    QStringList out;
    for (qsizetype c = 0; c < columns_.size(); ++c) {
        const QString& name = columns_[c];
        if (writtenOnly && !(std::size_t(c) < dirty_.size() && dirty_[std::size_t(c)]))
            continue;
        if (lackedSinceRead_.contains(name))
            continue;
        const qsizetype read = sameColumns ? c : readColumns_.indexOf(name);
        const QByteArrayView was = read < 0 ? QByteArrayView(none) : readFingerprint_.column(std::size_t(read));
        if (stored.column(std::size_t(c)) != was)
            out << name;
    }
    return out;
}

QStringList Recordset::columnsChangedSinceRead()
{
    const std::optional<std::int64_t> key = mode_ == EditMode::Edit ? std::optional<std::int64_t>(editKey_) : currentKey();
    const std::optional<Fingerprint> stored = key ? fetchRecord(*key, nullptr) : std::nullopt;
    if (!stored)
        throw DbError(dberr::kRecordDeleted);
    return differingColumns(*stored, false);
}

bool Recordset::requireStoredAsRead(std::int64_t key)
{
    const std::optional<Fingerprint> stored = fetchRecord(key, nullptr);
    if (stored && storedAsRead(*stored))
        return true;
    if (!stored) {
        // Not given by the source any more: gone from the table, or changed so that the
        // source no longer selects it.
        bool inTable = false;
        db_->forEachRawRow(QStringLiteral("SELECT 1 FROM %1 WHERE rowid=%2").arg(quoteIdentifier(table_)).arg(key), {},
                           [&inTable](const std::vector<Database::RawValue>&) { inTable = true; });
        if (!inTable)
            return false;
    }
    throw DbError(dberr::kRecordChanged, DbError(dberr::kRecordChanged).message(), db_->path());
}

namespace {

// What the name leads to: nothing, or a file, folder or other thing by its device and inode.
struct AtName {
    bool exists = false;
    bool plain = false;
    std::pair<std::uint64_t, std::uint64_t> id{0, 0};
    std::pair<std::int64_t, std::int64_t> written{0, 0};   // size and time of the last change
};

AtName atName(const QString& name)
{
    struct stat st {};
    if (::stat(QFile::encodeName(name).constData(), &st) != 0)
        return {};
    return {true, S_ISREG(st.st_mode), {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)},
            {std::int64_t(st.st_size), std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec}};
}

}  // namespace

bool Recordset::followFileAtName()
{
    const AtName at = atName(db_->path());
    const std::pair<std::uint64_t, std::uint64_t> read{db_->file().device, db_->file().inode};
    // Nothing at the name (deleted, or renamed away for a moment): the set stays on the file
    // it read, and every write is refused as writeRefusal says.
    if (!at.exists || (!lost_ && (at.id == read || !db_->file().found())))
        return false;
    // A file that could not serve is told of once, while it is there as it was; written
    // again in place (an emptied file given its tables back), it is tried again.
    if (lost_ && at.id == lostAt_ && at.written == lostWritten_)
        return false;
    if (lost_ && at.id == read) {
        // The file read is back at the name: read from it again, as it is.
        lost_.reset();
        readAgainFrom(db_, false);
        return true;
    }
    FileReplacement told;
    try {
        if (!at.plain)
            throw DbError(dberr::kCannotOpen, QString());
        told = readAgainFrom(Database::open(db_->path(), db_->mode()), true);
        lost_.reset();
    } catch (const DbError& e) {
        // A file its writer still holds is tried again at the next command; the set stays
        // on the file it read meanwhile, and writes are refused as writeRefusal says.
        if (e.number() == dberr::kLocked)
            return false;
        // The records of the file read are not those of the file at the name: none is shown,
        // and nothing is written or read again until a file that serves is there.
        const std::optional<DbError> state = db_->writeRefusal();
        lost_ = DbError(dberr::kCannotOpen,
                        at.plain || !state ? fileReplacedByUnusableWords(e.message()) : state->message(), db_->path());
        lostAt_ = at.id;
        lostWritten_ = at.written;
        told.file = db_->path();
        told.unusable = lost_->message();
        told.shown = FileReplacement::Shown::NoRecord;
        told.pending = mode_ == EditMode::Edit  ? FileReplacement::Pending::Edit
                       : mode_ == EditMode::Add ? FileReplacement::Pending::Add
                                                : FileReplacement::Pending::None;
        editInFile_ = false;
        if (mode_ == EditMode::None) {
            showNothing();
            notify();
        }
    }
    if (onReplaced_)
        onReplaced_(told);
    return true;
}

void Recordset::readColumnsAgain()
{
    // The connection learns of a schema another connection changed only when it next reads
    // the file: a read first, so that the source's statements are made with the new columns.
    db_->execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // What an Edit read stays what its check compares with; a column added since holds no
    // value in a record the file holds as it was read (storedAsRead).
    readAgainFrom(db_, false);
}

FileReplacement Recordset::readAgainFrom(std::shared_ptr<Database> db, bool anotherFile)
{
    // The set as the file gives it, made whole before anything of this one changes.
    const std::unique_ptr<Recordset> fresh = std::make_unique<Recordset>(std::move(db), source_, params_, textLimit_);
    const std::vector<std::int64_t> oldKeys = std::move(keys_);
    const QStringList oldColumns = columns_;
    // What the record shown (or being edited) held as it was read: what names it in the new
    // file, and where it would stand there.
    const std::vector<FieldValue> oldRow = deleted_ ? std::vector<FieldValue>() : row_;
    const std::optional<std::int64_t> key =
        mode_ == EditMode::Edit ? std::optional<std::int64_t>(editKey_)
        : (!deleted_ && pos_ >= 0 && pos_ < int(oldKeys.size())) ? std::optional<std::int64_t>(oldKeys[std::size_t(pos_)])
                                                                   : std::nullopt;
    db_ = std::move(fresh->db_);
    query_ = std::move(fresh->query_);
    keysQuery_ = std::move(fresh->keysQuery_);
    sortKeys_ = fresh->sortKeys_;
    fetchQuery_ = std::move(fresh->fetchQuery_);
    fetch_ = std::move(fresh->fetch_);
    index_ = std::move(fresh->index_);
    table_ = std::move(fresh->table_);
    columns_ = std::move(fresh->columns_);
    writeColumns_ = std::move(fresh->writeColumns_);
    keys_ = std::move(fresh->keys_);

    // The place: the same record, else the one next to where it would stand in the new
    // set's order, else (the order cannot be told from values) the nearest one of the old set
    // that the new one holds (those that followed it first), else the same position.
    FileReplacement told;
    told.file = db_->path();
    const auto at = [this](std::int64_t k) { return positionOf(k); };
    const bool byIdentity = anotherFile && !identity_.isEmpty();
    std::optional<int> place;
    if (byIdentity)
        place = oldRow.empty() ? std::nullopt : placeOfSame(identityOf(oldColumns, oldRow), key);
    else if (key)
        place = at(*key);
    if (mode_ == EditMode::Edit) {
        editInFile_ = place.has_value();
        if (place)
            editKey_ = keys_[std::size_t(*place)];
    }
    if (!place) {
        told.shown = FileReplacement::Shown::NearestRecord;
        if (const std::optional<int> before = oldRow.empty() ? std::nullopt : placeInOrder(oldColumns, oldRow, key);
            before && !keys_.empty())
            place = std::min(*before, recordCount() - 1);
        const int from = std::clamp(pos_, -1, int(oldKeys.size()));
        for (int i = from + (key ? 1 : 0); !byIdentity && !place && i < int(oldKeys.size()); ++i)
            if (i >= 0)
                place = at(oldKeys[std::size_t(i)]);
        for (int i = from - 1; !byIdentity && !place && i >= 0; --i)
            if (i < int(oldKeys.size()))
                place = at(oldKeys[std::size_t(i)]);
        if (!place && !keys_.empty())
            place = std::clamp(pos_, 0, recordCount() - 1);
    }
    if (keys_.empty())
        told.shown = FileReplacement::Shown::NoRecord;
    deleted_ = false;
    pos_ = place ? *place : -1;

    if (mode_ == EditMode::None) {
        loadCurrent();
        if (told.shown != FileReplacement::Shown::NoRecord && !hasCurrent())
            told.shown = FileReplacement::Shown::NoRecord;
        notify();
    } else {
        // The pending change keeps every value set, column by column; what the Edit read
        // stays what its check compares with.
        told.pending = mode_ == EditMode::Edit ? FileReplacement::Pending::Edit : FileReplacement::Pending::Add;
        std::vector<FieldValue> pending(std::size_t(columns_.size()));
        std::vector<bool> dirty(std::size_t(columns_.size()), false);
        std::vector<bool> cut(std::size_t(columns_.size()), false);
        for (int i = 0; i < oldColumns.size(); ++i) {
            const auto it = index_.constFind(oldColumns[i]);
            const bool wasCut = std::size_t(i) < cut_.size() && cut_[std::size_t(i)];
            if (it == index_.constEnd()) {
                // A column of the read this file lacks keeps the Edit's value (never the start
                // of a longer text) for when the file has the column again.
                if (mode_ == EditMode::Edit && !wasCut)
                    carried_.insert(oldColumns[i], pending_[std::size_t(i)]);
                continue;
            }
            const std::size_t at = std::size_t(it.value());
            pending[at] = pending_[std::size_t(i)];
            dirty[at] = dirty_[std::size_t(i)];
            cut[at] = wasCut;
        }
        for (qsizetype c = 0; c < columns_.size(); ++c) {
            const auto it = carried_.constFind(columns_[c]);
            if (it == carried_.constEnd())
                continue;
            pending[std::size_t(c)] = it.value();
            dirty[std::size_t(c)] = true;
            carried_.erase(it);
        }
        pending_ = std::move(pending);
        dirty_ = std::move(dirty);
        if (mode_ == EditMode::Edit) {
            // What the Edit read, in the new columns, for what a cancel shows until the
            // record is read again.
            std::vector<FieldValue> row(std::size_t(columns_.size()));
            for (int i = 0; i < oldColumns.size() && std::size_t(i) < row_.size(); ++i)
                if (const auto it = index_.constFind(oldColumns[i]); it != index_.constEnd())
                    row[std::size_t(it.value())] = row_[std::size_t(i)];
            if (!row_.empty())
                row_ = std::move(row);
            cut_ = std::move(cut);
        }
        // Which columns of the read the file met lacks: what an upgrade later puts in them is
        // no other program's change.
        if (anotherFile) {
            lackedSinceRead_.clear();
            for (const QString& name : std::as_const(readColumns_))
                if (!index_.contains(name))
                    lackedSinceRead_.insert(name);
        }
    }
    return told;
}

bool Recordset::rereadCurrent()
{
    followFileAtName();
    if (mode_ != EditMode::None || deleted_ || pos_ < 0 || pos_ >= recordCount())
        return hasCurrent();
    const QByteArray before = readFingerprint_.bytes;
    const bool had = !row_.empty();
    loadCurrent();
    if (row_.empty() || !had || readFingerprint_.bytes != before)
        notify();
    return !row_.empty();
}

std::optional<int> Recordset::positionOf(std::int64_t key) const
{
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it == keys_.end())
        return std::nullopt;
    return int(it - keys_.begin());
}

std::vector<FieldValue> Recordset::identityOf(const QStringList& columns, const std::vector<FieldValue>& row) const
{
    std::vector<FieldValue> values;
    for (const QString& name : identity_) {
        FieldValue v;
        for (qsizetype c = 0; c < columns.size() && std::size_t(c) < row.size(); ++c)
            if (columns[c].compare(name, Qt::CaseInsensitive) == 0) {
                v = row[std::size_t(c)];
                break;
            }
        values.push_back(vb::trimSpaces(v.value_or(QString())).toString());
    }
    return values;
}

std::optional<int> Recordset::placeOfSame(const std::vector<FieldValue>& identity,
                                          std::optional<std::int64_t> preferred) const
{
    std::vector<FieldValue> params = params_;
    QStringList conditions;
    for (std::size_t i = 0; i < identity.size() && i < std::size_t(identity_.size()); ++i) {
        params.push_back(identity[i]);
        conditions << QStringLiteral("trim(ifnull(CAST(%1 AS TEXT),''),' ')=?%2")
                          .arg(quoteIdentifier(identity_[qsizetype(i)]))
                          .arg(params.size());
    }
    QSet<std::int64_t> hits;
    try {
        db_->forEachRawRow(QStringLiteral("SELECT %1 FROM (%2) WHERE %3")
                               .arg(quoteIdentifier(QString::fromLatin1(kRowidColumn)), query_,
                                    conditions.join(QStringLiteral(" AND "))),
                           params, [&hits](const std::vector<Database::RawValue>& row) {
                               if (row[0])
                                   hits.insert(row[0]->toLongLong());
                           });
    } catch (const DbError&) {
        return std::nullopt;   // the file lacks a column that names a record: none is the same
    }
    if (preferred && hits.contains(*preferred))
        return positionOf(*preferred);
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (hits.contains(keys_[i]))
            return int(i);
    return std::nullopt;
}

std::optional<int> Recordset::placeInOrder(const QStringList& columns, const std::vector<FieldValue>& row,
                                           std::optional<std::int64_t> key) const
{
    const std::optional<QStringList> terms = recordSourceOrderTerms(source_);
    if (!terms)
        return std::nullopt;
    if (terms->isEmpty()) {
        if (!key || !sortKeys_)
            return std::nullopt;
        return int(std::lower_bound(keys_.begin(), keys_.end(), *key) - keys_.begin());
    }
    // The order's terms of the record as it was read, compared with those of every record
    // of the set: the ones that come before it.
    std::vector<FieldValue> params = params_;
    QStringList values;
    for (qsizetype c = 0; c < columns.size() && std::size_t(c) < row.size(); ++c) {
        params.push_back(row[std::size_t(c)]);
        values << QStringLiteral("?%1 AS %2").arg(params.size()).arg(quoteIdentifier(columns[c]));
    }
    const QString list = terms->join(u',');
    int before = -1;
    try {
        db_->forEachRawRow(QStringLiteral("SELECT count(*) FROM (%1) WHERE (%2) < (SELECT %2 FROM (SELECT %3))")
                               .arg(query_, list, values.join(u',')),
                           params, [&before](const std::vector<Database::RawValue>& r) {
                               if (r[0])
                                   before = int(r[0]->toLongLong());
                           });
    } catch (const DbError&) {
        return std::nullopt;
    }
    if (before < 0)
        return std::nullopt;
    return before;
}

std::optional<DbError> Recordset::editedRecordRefusal()
{
    followFileAtName();
    if (mode_ != EditMode::Edit || lost_)
        return std::nullopt;
    if (!editInFile_ || !positionOf(editKey_))
        return DbError(dberr::kRecordDeleted);
    // In the file it was read from a record is its row: one another program changed there is
    // still the record, and the Update's check tells the change.
    if (!fetchRecord(editKey_, nullptr))
        return DbError(dberr::kRecordDeleted);
    return std::nullopt;
}

bool Recordset::bof() const { return keys_.empty() || (pos_ < 0 && !deleted_); }
bool Recordset::eof() const { return keys_.empty() || (pos_ >= recordCount() && !deleted_); }

bool Recordset::hasCurrent() const
{
    return !deleted_ && pos_ >= 0 && pos_ < recordCount() && !row_.empty();
}

int Recordset::absolutePosition() const
{
    return (!deleted_ && pos_ >= 0 && pos_ < recordCount()) ? pos_ : -1;
}

void Recordset::discardPending()
{
    mode_ = EditMode::None;
    pending_.clear();
    dirty_.clear();
    carried_.clear();
    // Over a file at the name that cannot serve, no record of the file read is shown again.
    if (lost_)
        showNothing();
}

void Recordset::showNothing()
{
    keys_.clear();
    pos_ = -1;
    deleted_ = false;
    row_.clear();
    cut_.clear();
}

// MoveFirst and MoveLast: to the first or the last record of a set that is not empty.
void Recordset::moveToEnd(bool last)
{
    followFileAtName();
    discardPending();
    if (keys_.empty())
        throw DbError(dberr::kNoCurrentRecord);
    deleted_ = false;
    pos_ = last ? recordCount() - 1 : 0;
    loadCurrent();
    notify();
}

void Recordset::moveFirst() { moveToEnd(false); }
void Recordset::moveLast() { moveToEnd(true); }

void Recordset::moveNext()
{
    followFileAtName();
    discardPending();
    if (deleted_) {
        deleted_ = false;  // pos_ already names the record that followed the deleted one
    } else {
        if (eof())
            throw DbError(dberr::kNoCurrentRecord);
        ++pos_;
    }
    pos_ = std::min(pos_, recordCount());
    loadCurrent();
    notify();
}

void Recordset::movePrevious()
{
    followFileAtName();
    discardPending();
    if (!deleted_ && bof())
        throw DbError(dberr::kNoCurrentRecord);
    deleted_ = false;
    pos_ = std::max(pos_ - 1, -1);
    loadCurrent();
    notify();
}

void Recordset::move(int n)
{
    followFileAtName();
    discardPending();
    if (deleted_) {
        if (n == 0)
            throw DbError(dberr::kRecordDeleted);
        deleted_ = false;
        pos_ = n > 0 ? pos_ + n - 1 : pos_ + n;
    } else {
        if (absolutePosition() < 0)
            throw DbError(dberr::kNoCurrentRecord);
        pos_ += n;
    }
    pos_ = std::clamp(pos_, -1, recordCount());
    loadCurrent();
    notify();
}

void Recordset::requireCurrent() const
{
    if (deleted_)
        throw DbError(dberr::kRecordDeleted);
    if (pos_ < 0 || pos_ >= recordCount())
        throw DbError(dberr::kNoCurrentRecord);
    if (row_.empty())
        throw DbError(dberr::kRecordDeleted);
}

int Recordset::columnIndex(const QString& column) const
{
    // Column names compare as the engine compares them: ASCII letters without case.
    const auto it = index_.constFind(column);
    if (it != index_.constEnd())
        return it.value();
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    throw DbError(dberr::kFieldNotFound, QStringLiteral("没有字段 '%1'").arg(column));
}

FieldValue Recordset::value(const QString& column) const
{
    const int i = columnIndex(column);
    if (mode_ != EditMode::None)
        return pending_[std::size_t(i)];
    requireCurrent();
    return row_[std::size_t(i)];
}

QStringList Recordset::cutColumns() const
{
    QStringList out;
    if (mode_ == EditMode::Add)
        return out;
    for (std::size_t i = 0; i < cut_.size() && i < std::size_t(columns_.size()); ++i)
        if (cut_[i])
            out << columns_[qsizetype(i)];
    return out;
}

bool Recordset::isCut(const QString& column) const
{
    const int i = columnIndex(column);
    return mode_ != EditMode::Add && std::size_t(i) < cut_.size() && cut_[std::size_t(i)];
}

std::optional<DbError> Recordset::writeRefusal() const
{
    if (lost_)
        return lost_;
    if (table_.isEmpty())
        return DbError(dberr::kReadOnly);
    const QString why = db_->writeProtection();
    if (!why.isEmpty())
        return DbError(dberr::kReadOnly, why, db_->path());
    return db_->writeRefusal();
}

void Recordset::prepareWrite()
{
    if (const std::optional<DbError> refusal = writeRefusal())
        throw *refusal;
    if (db_->mode() != Database::Mode::ReadWrite || !db_->openedReadOnly())
        return;
    // The file could not be written when it was opened and can be now: the engine is given
    // it again, for writing. The set and its current record stay as they are.
    std::shared_ptr<Database> again = Database::open(db_->path());
    if (again->openedReadOnly())
        return;   // the write meets the engine's own refusal
    fetch_ = prepareStatement(*again, fetchQuery_);
    db_ = std::move(again);
}

void Recordset::addNew()
{
    followFileAtName();
    prepareWrite();
    discardPending();
    mode_ = EditMode::Add;
    pending_.assign(std::size_t(columns_.size()), std::nullopt);
    dirty_.assign(std::size_t(columns_.size()), false);
    notify();
}

void Recordset::edit()
{
    followFileAtName();
    prepareWrite();
    if (mode_ == EditMode::Add)
        discardPending();
    if (mode_ == EditMode::Edit)
        return;
    requireCurrent();
    mode_ = EditMode::Edit;
    editKey_ = keys_[std::size_t(pos_)];
    editInFile_ = true;
    pending_ = row_;
    dirty_.assign(std::size_t(columns_.size()), false);
}

void Recordset::setValue(const QString& column, const FieldValue& v)
{
    const int i = columnIndex(column);
    if (mode_ == EditMode::None)
        throw DbError(dberr::kUpdateWithoutEdit);
    if (writeColumns_[i].isEmpty())
        throw DbError(dberr::kFieldNotUpdatable, QStringLiteral("字段 '%1' 不能更新").arg(column));
    pending_[std::size_t(i)] = v;
    dirty_[std::size_t(i)] = true;
}

void Recordset::update(const UpdateChecks& checks)
{
    if (mode_ == EditMode::None)
        throw DbError(dberr::kUpdateWithoutEdit);
    followFileAtName();
    prepareWrite();
    // An Edit writes the record it began on, by its rowid, whatever the set holds now.
    if (mode_ == EditMode::Edit && (deleted_ || row_.empty() || !editInFile_))
        throw DbError(dberr::kRecordDeleted);
    // The checks and the write in one transaction: no other program's write comes between.
    // An Edit that changed no field is checked all the same: a save must not report as
    // stored a record that another program has deleted or changed meanwhile.
    Database::Transaction tx(*db_);
    if (mode_ == EditMode::Edit && checks.recordUnchanged && !requireStoredAsRead(editKey_))
        throw DbError(dberr::kRecordDeleted);
    if (mode_ == EditMode::Edit && checks.writtenColumnsUnchanged) {
        const std::optional<Fingerprint> stored = fetchRecord(editKey_, nullptr);
        if (!stored)
            throw DbError(dberr::kRecordDeleted);
        if (!differingColumns(*stored, true).isEmpty())
            throw DbError(dberr::kRecordChanged, DbError(dberr::kRecordChanged).message(), db_->path());
    }
    if (checks.beforeWrite)
        checks.beforeWrite(*this);
    QStringList names;
    std::vector<FieldValue> values;
    for (int i = 0; i < columns_.size(); ++i) {
        if (!dirty_[std::size_t(i)])
            continue;
        names << quoteIdentifier(writeColumns_[i]);
        values.push_back(pending_[std::size_t(i)]);
    }
    if (mode_ == EditMode::Edit) {
        if (!names.isEmpty()) {
            QStringList sets;
            for (int k = 0; k < names.size(); ++k)
                sets << QStringLiteral("%1=?%2").arg(names[k]).arg(k + 1);
            db_->execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=%3")
                             .arg(quoteIdentifier(table_), sets.join(u','))
                             .arg(editKey_),
                         values);
            if (sqlite3_changes(db_->handle()) != 1)
                throw DbError(dberr::kRecordDeleted);
            storeFailurePoint(StoreStep::Store, db_->path());
        }
        tx.commit();
        lastWritten_ = editKey_;
        discardPending();
        loadCurrent();
        return;
    }
    // AddNew
    QString sql;
    if (names.isEmpty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(table_));
    } else {
        QStringList marks;
        for (int k = 0; k < names.size(); ++k)
            marks << QStringLiteral("?%1").arg(k + 1);
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoteIdentifier(table_), names.join(u','), marks.join(u','));
    }
    db_->execute(sql, values);
    const std::int64_t rowid = sqlite3_last_insert_rowid(db_->handle());
    storeFailurePoint(StoreStep::Append, db_->path());
    tx.commit();
    lastWritten_ = rowid;
    const bool atEnd = pos_ >= recordCount();
    keys_.push_back(rowid);
    if (atEnd && !deleted_)
        pos_ = recordCount();
    discardPending();
    loadCurrent();
    notify();
}

void Recordset::cancelUpdate()
{
    if (mode_ == EditMode::None)
        throw DbError(dberr::kUpdateWithoutEdit);
    discardPending();
    notify();
}

void Recordset::remove(bool recordUnchanged)
{
    followFileAtName();
    prepareWrite();
    discardPending();
    requireCurrent();
    {
        Database::Transaction tx(*db_);
        // A record already gone needs no deleting: the delete goes on and finds nothing.
        if (recordUnchanged)
            requireStoredAsRead(keys_[std::size_t(pos_)]);
        db_->execute(QStringLiteral("DELETE FROM %1 WHERE rowid=%2").arg(quoteIdentifier(table_)).arg(keys_[pos_]));
        storeFailurePoint(StoreStep::Delete, db_->path());
        tx.commit();
    }
    lastWritten_ = keys_[pos_];
    keys_.erase(keys_.begin() + pos_);
    deleted_ = true;
    row_.clear();
    cut_.clear();
}

std::optional<std::int64_t> Recordset::currentKey() const
{
    if (!hasCurrent())
        return std::nullopt;
    return keys_[std::size_t(pos_)];
}

void Recordset::setTextReadLimit(int characters)
{
    if (characters == textLimit_)
        return;
    textLimit_ = characters;
    if (mode_ == EditMode::None)
        loadCurrent();
}

void Recordset::requery()
{
    followFileAtName();
    if (lost_)
        throw *lost_;
    discardPending();
    load();
    notify();
}

}  // namespace talvenor
