#pragma once
// The rows of a record source (a table or a SELECT text) of an open database file, one
// current at a time: moves, a count and a position, and whole-record writes, each one
// transaction. The data control widget builds on it.
#include "platform/database.h"
#include "platform/statement.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace talvenor {

class Recordset;

// What a record set shows after the file at its database's name was found to be another
// file than the one it read (see Recordset::followFileAtName).
struct FileReplacement {
    enum class Shown {
        SameRecord,      // the same record (see Recordset::setIdentityColumns), as the new file holds it
        NearestRecord,   // the new file lacks it: the record next to where it would stand in the set's order
        NoRecord,        // the new file gives the set no record
    };
    QString file;                                       // the database's name
    Shown shown = Shown::SameRecord;
    // The change pending when the file was replaced, kept with every value set: an Edit is
    // checked against the new file's record when it is written, an AddNew goes into the new file.
    enum class Pending { None, Edit, Add };
    Pending pending = Pending::None;
    // Why what is now at the name cannot be read as the set's, in words (another file that is
    // no database, is empty or lacks the table; a folder); empty when it can. The set then
    // shows no record of either, and a pending change stays pending but cannot be written.
    QString unusable;
};

// What an Update checks inside its transaction, before it writes anything, so that nothing
// another program stores between the check and the write is overwritten.
struct RecordUpdateChecks {
    // An Edit is refused when the file no longer holds the record as it was read when it
    // last became current: kRecordDeleted when it is gone, kRecordChanged when it holds
    // other values (another program changed it, or the file was overwritten).
    bool recordUnchanged = false;
    // An Edit is refused (kRecordChanged) when the file holds, in a column the Edit writes,
    // another value than was read: another program's change there is not overwritten unseen,
    // and its changes to the other columns stay as they are.
    bool writtenColumnsUnchanged = false;
    // Runs last, inside the transaction: it may read the file, change the values to be
    // written (setValue) or refuse the write by throwing DbError.
    std::function<void(Recordset&)> beforeWrite;
};

// The rows of a record source, one current at a time.
//
// The source is a table name (rows in the table's own order) or a SELECT text; its
// parameters are bound to ?1, ?2, … so that text the user typed never becomes SQL (a
// source that could carry such text is refused: checkRecordSource).
// The rows are always ordered: after the source's own ORDER BY, the rowid decides every
// tie, and a source without ORDER BY gets the table's own order (the rowid).
//
// The set of records is fixed when the recordset is opened (or requeried): only their
// rowids are held, and the values of the current record are read from the file whenever
// it becomes current, so a move costs the same at any position of a large table. A record
// appended through the recordset joins the set at its end.
//
// Writing follows the pattern AddNew/Edit → setValue … → Update (or CancelUpdate). Each
// Update is one transaction. Moving while a change is pending discards the change.
//
// Another program may write the same file meanwhile. What the current record held when it
// was read is kept (a fingerprint of every column as the file held it, whatever the text
// limit), so that a write asked to can refuse a record the file no longer holds so.
class Recordset {
public:
    enum class EditMode { None, Edit, Add };

    using UpdateChecks = RecordUpdateChecks;

    // textLimit: see setTextReadLimit.
    Recordset(std::shared_ptr<Database> db, const QString& source,
              std::vector<FieldValue> params = {}, int textLimit = 0);
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Moves. MoveFirst/MoveLast on an empty set and a move from BOF back or EOF on
    // throw kNoCurrentRecord, as the original engine did.
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // n records forward (negative: back) from the current one; beyond the ends lands
    // on BOF or EOF.
    void move(int n);

    bool bof() const;
    bool eof() const;
    // True when there is a record to read (not BOF/EOF, not deleted).
    bool hasCurrent() const;
    int recordCount() const { return static_cast<int>(keys_.size()); }
    // 0-based position of the current record, -1 when there is none.
    int absolutePosition() const;

    // Field values of the current record (or of the pending change). Unknown names
    // throw kFieldNotFound; no current record throws kNoCurrentRecord.
    FieldValue value(const QString& column) const;
    QString text(const QString& column) const { return value(column).value_or(QString()); }
    bool isNull(const QString& column) const { return !value(column).has_value(); }

    EditMode editMode() const { return mode_; }
    // Why no record can be written through this set now: its source is no table's, the
    // file is kept from record writes (protectFromRecordWrites) or cannot take a write now
    // (Database::writeRefusal); nothing when it can. AddNew, Edit, Update and Delete refuse
    // with it (kReadOnly), each before it changes anything.
    std::optional<DbError> writeRefusal() const;
    void addNew();
    void edit();
    void setValue(const QString& column, const FieldValue& v);
    // Writes the pending change in one transaction, after the checks asked for. After an
    // AddNew the new record joins the set at its end and the record current before it is
    // current again. An Edit that changed no field writes nothing; it is checked all the same.
    void update(const UpdateChecks& checks = {});
    void cancelUpdate();
    // Deletes the current record in one transaction; it stays current but unreadable
    // until the next move, which goes on from its place. With `recordUnchanged`, a record
    // the file holds otherwise than it was read is refused (kRecordChanged), as by update.
    void remove(bool recordUnchanged = false);
    // Reads the current record again (no change pending): when the file holds it otherwise
    // than it was read, its new values become what the fields show (the reposition
    // handler). False when the file no longer holds it (nothing is current then).
    bool rereadCurrent();
    // The rowid of the current record (nothing without one), and that of the record the
    // last Update or Delete wrote (nothing before the first): what a caller needs to read
    // back what a write changed.
    std::optional<std::int64_t> currentKey() const;
    std::optional<std::int64_t> lastWrittenKey() const { return lastWritten_; }
    // The position of the record with this rowid in this set, nothing when it is not in it.
    std::optional<int> positionOf(std::int64_t key) const;
    // The columns in which the file holds the record being edited (or the current one)
    // otherwise than it was read: another program's changes since. Throws kRecordDeleted
    // when the file no longer holds it.
    QStringList columnsChangedSinceRead();
    // Whether a pending Edit's record is one of the set's: false once the file met at the
    // database's name lacks it (followFileAtName), when its Update can only be refused.
    bool editedRecordInSet() const
    {
        return mode_ == EditMode::Edit && editInFile_ && !lost_ && positionOf(editKey_).has_value();
    }
    // Why a pending Edit's Update cannot be made, asked of the file as it is now without
    // writing: kRecordDeleted when the file no longer holds its record (a file met at the
    // name lacks it, or another program deleted it); nothing when it does, or when no Edit
    // is pending. A record another program changed is left to the Update's own check.
    std::optional<DbError> editedRecordRefusal();

    // The columns that name a record across files. In the file it was read from, a record is
    // its row; in another file met at the database's name (followFileAtName) it is the record
    // that holds the same texts in these columns (blanks around them aside), at whatever row
    // (the same row first when several do); none (the default): the record with the same rowid.
    void setIdentityColumns(const QStringList& columns) { identity_ = columns; }
    // Why the file now at the database's name cannot be read as this set's (see
    // followFileAtName); nothing while the set reads the file at the name.
    const std::optional<DbError>& unusableFileAtName() const { return lost_; }

    // The position of the first record, in this set's order, whose named columns hold the
    // given texts (no value counting as the empty text), -1 when none does. Asks the file
    // once and moves nothing, so no record is shown on the way.
    // `equalExpressions` are further tests of the program's own (never text the user typed):
    // an expression over the record's columns and the text it must give. One that an index
    // of the table holds lets the engine go straight to the records instead of reading all.
    int findFirst(const std::vector<std::pair<QString, QString>>& equal,
                  const std::vector<std::pair<QString, QString>>& equalExpressions = {}) const;

    // Runs the source again; the first record becomes current.
    void requery();

    // The most characters a text value is read with (0: no limit, the default). A longer
    // stored text is read up to the limit, and only that much of it is converted, so a
    // huge value written by another tool slows no step; it stays whole in the file unless
    // a write sets the field.
    // The current record is read again with the new limit.
    void setTextReadLimit(int characters);
    int textReadLimit() const { return textLimit_; }
    // The columns, in the source's order, whose stored text the current record holds
    // longer than the limit let it be read (so value() has only its start). Also while an
    // Edit is pending: they are what the record was read with; none for an AddNew.
    QStringList cutColumns() const;
    bool isCut(const QString& column) const;

    // The open file the records come from.
    const std::shared_ptr<Database>& database() const { return db_; }

    // The file at the database's name is the one the set reads from. When the name has come
    // to lead to another file (one written beside it and renamed over it, as sync and backup
    // tools do; a link set to another file), that file is opened and the set read from it
    // again, with the same source: the record with the same rowid becomes current (the
    // nearest when the new file lacks it) and is read from the new file. A pending Edit or
    // AddNew stays pending with every value set; an Edit keeps what it read, so its Update
    // with `recordUnchanged` checks the new file's record against it. The replacement handler
    // is told what is shown, once. True when the set now reads another file; false when the
    // name leads to the file it read (or to nothing, or to a file that cannot be opened as
    // the set's: the set stays on the file it has, and writes are refused as writeRefusal
    // says). Every move, AddNew, Edit, Update, Delete, reread and requery asks it first.
    // The record shown is the same record by the identity columns (setIdentityColumns),
    // wherever the new file holds it; when it holds none such, the record next to where it
    // would stand in the set's order (the one that would follow it, else the one before).
    // Something at the name that cannot be read as the set's (an empty file, no database, no
    // such table, a folder) is told at once too (FileReplacement::unusable): the set shows no
    // record from then on, a pending change stays pending, and every write and requery is
    // refused with that reason until a file that serves is at the name; true then. Nothing at
    // the name (a file deleted, or renamed away for a moment) leaves the set as it is, and
    // its writes are refused as writeRefusal says.
    bool followFileAtName();
    // Reads the source's columns and the set again from the same file, after columns were
    // added to its table (by another connection): the current record stays current, read
    // again; a pending change stays pending with every value set, and what an Edit read
    // counts the added columns as holding no value, so that its check still finds another
    // program's change and only that.
    void readColumnsAgain();
    void setReplacementHandler(std::function<void(const FileReplacement&)> handler)
    {
        onReplaced_ = std::move(handler);
    }

    // Called whenever another record (or a new one) becomes what the fields show: after
    // every move, requery, AddNew, CancelUpdate and the Update of an AddNew. The data
    // control fills its bound fields from here.
    void setRepositionHandler(std::function<void()> handler) { onReposition_ = std::move(handler); }

private:
    void open();
    void load();
    void notify() const
    {
        if (onReposition_)
            onReposition_();
    }
    void loadCurrent();
    // What the file held in a record, column by column: each value's type, length and
    // bytes (hashes of a long one), so that a write can compare the record as the file holds
    // it now with what was read, in every column the file had then.
    struct Fingerprint {
        QByteArray bytes;
        std::vector<qsizetype> ends;   // where each column's part of `bytes` ends
        QByteArrayView column(std::size_t i) const;
    };
    // Reads the record with this rowid through the source: its values (with the text
    // limit) into `row` when given, with which of them the limit cut into `cut`, and the
    // fingerprint of everything the file holds in it. Nothing when the source does not
    // give it.
    std::optional<Fingerprint> fetchRecord(std::int64_t key, std::vector<FieldValue>* row,
                                           std::vector<bool>* cut = nullptr);
    // Whether `stored` (of the source's columns now) is the record as it was read: the same
    // in every column the file held when it was read and holds now, no value in a column
    // added since.
    bool storedAsRead(const Fingerprint& stored) const;
    // The columns (of the source now) in which `stored` is not the record as it was read;
    // with `writtenOnly`, only among those the pending change writes.
    QStringList differingColumns(const Fingerprint& stored, bool writtenOnly) const;
    // Inside a write's transaction: true when the file holds the current record as it was
    // read, false when it holds it no more; throws kRecordChanged when it holds it otherwise.
    bool requireStoredAsRead(std::int64_t key);
    // The set read again from `db` with the same source, on the same record (the nearest
    // when it is gone), a pending change kept; what is shown. `anotherFile`: `db` is a file
    // met in place of the one read, whose columns say which of the read it lacks. Throws
    // when the source cannot be read from `db`, leaving the set as it was.
    FileReplacement readAgainFrom(std::shared_ptr<Database> db, bool anotherFile);
    // The place in this set of the record holding the texts `identity` in the identity
    // columns: the one with the rowid `preferred` when it is such, else the first such in
    // the set's order; nothing when none is.
    std::optional<int> placeOfSame(const std::vector<FieldValue>& identity, std::optional<std::int64_t> preferred) const;
    // The identity columns' values of a record read with the columns `columns`.
    std::vector<FieldValue> identityOf(const QStringList& columns, const std::vector<FieldValue>& row) const;
    // How many records of this set come before a record holding `row` in `columns` in the
    // set's order (the place it would stand at); nothing when the order cannot be told from
    // the values (an order by position, a descending one, a column the file lacks). A set in
    // the table's own order places it by its rowid `key`.
    std::optional<int> placeInOrder(const QStringList& columns, const std::vector<FieldValue>& row,
                                    std::optional<std::int64_t> key) const;
    void discardPending();
    // The set holds no record (the file at the name cannot serve).
    void showNothing();
    void moveToEnd(bool last);
    void requireCurrent() const;
    // The start of every write: refused as writeRefusal says; a file the engine was given
    // for reading only (it could not be written then) is opened again once it can be.
    void prepareWrite();
    int columnIndex(const QString& column) const;

    std::shared_ptr<Database> db_;
    QString source_;
    std::vector<FieldValue> params_;
    QString query_;                    // the statement run: the source with the rowid and its order
    QString keysQuery_;                // the rowids of query_, in its order
    bool sortKeys_ = false;            // keysQuery_ has no order: its rowids are sorted after
    QString fetchQuery_;               // one record of query_ by its rowid
    StatementPtr fetch_;               // fetchQuery_ prepared, kept for the life of the set
    QHash<QString, int> index_;        // column name → position
    QString table_;                    // the table writes go to; empty when the source cannot be written
    QStringList columns_;              // names as the source gives them
    QStringList writeColumns_;         // the table column each one writes to ("" = none)
    std::vector<std::int64_t> keys_;   // rowids in order
    std::optional<std::int64_t> lastWritten_;
    int pos_ = -1;                     // -1 BOF, keys_.size() EOF
    bool deleted_ = false;             // the record at pos_ was deleted; pos_ is its successor
    std::vector<FieldValue> row_;      // values of the current record
    std::vector<bool> cut_;            // which of them are the start of a longer stored text
    Fingerprint readFingerprint_;      // what the file held in it when it was read
    QStringList readColumns_;          // the columns readFingerprint_ covers
    // Columns of the read that the file now at the name lacked when it was met (an older
    // file renamed over the one read): whatever the upgrade puts in them later is no change
    // of another program's. Emptied by every read.
    QSet<QString> lackedSinceRead_;
    // The values a pending Edit holds in such columns, written into them once the file has
    // them again, so that the file holds what the edit shows.
    QHash<QString, FieldValue> carried_;
    EditMode mode_ = EditMode::None;
    std::vector<FieldValue> pending_;
    std::vector<bool> dirty_;
    std::function<void()> onReposition_;
    std::function<void(const FileReplacement&)> onReplaced_;
    std::int64_t editKey_ = 0;         // the rowid of the record a pending Edit changes
    bool editInFile_ = true;           // the set's file holds that record (false: a file met since lacks it)
    QStringList identity_;             // the columns that name a record across files
    // Why the file at the name cannot be read as the set's, and that file (device, inode),
    // while it is there: told once, and the set shows no record.
    std::optional<DbError> lost_;
    std::pair<std::uint64_t, std::uint64_t> lostAt_{0, 0};
    std::pair<std::int64_t, std::int64_t> lostWritten_{0, 0};   // its size and time then
    int textLimit_ = 0;
};

}  // namespace talvenor
