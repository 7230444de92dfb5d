#pragma once
// The record store: database files opened through SQLite, and recordsets that present
// the rows of a record source (a table or a SELECT text) one at a time with a current
// record, moves, a count and a position, and whole-record writes.
//
// Plain C++ over the sqlite3 C API; the data control widget builds on it.
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace talvenor {

// A field value: no value (NULL) is told apart from the empty text.
using FieldValue = std::optional<QString>;

// Every failure of the record store. The numbers are those the messages show; the
// message says in words what went wrong (never the statement that was run), and the file
// names the database concerned when it is known.
class DbError : public std::runtime_error {
public:
    DbError(int number, const QString& message, const QString& file = QString());
    // One of the record store's own failures with its one text: kUpdateWithoutEdit,
    // kNoCurrentRecord, kReadOnly (a source that cannot be written) or kRecordDeleted.
    explicit DbError(int number);
    int number() const { return number_; }
    QString message() const { return message_; }
    QString file() const { return file_; }

private:
    int number_;
    QString message_;
    QString file_;
};

// What a message shows of a database failure after its own lead: the file (the error's
// own, else `file`) and what went wrong, each on a line of its own.
QString dbFailureDetails(const DbError& e, const QString& file = QString());

namespace dberr {
inline constexpr int kUpdateWithoutEdit = 3020;   // Update/CancelUpdate with no AddNew or Edit
inline constexpr int kNoCurrentRecord = 3021;     // BOF or EOF, or the record is gone
inline constexpr int kFileNotFound = 3024;        // the database file does not exist
inline constexpr int kReadOnly = 3027;            // the file or the record source cannot be written
inline constexpr int kCannotOpen = 3049;          // not a database, or unreadable
inline constexpr int kTableNotFound = 3078;       // no such table
inline constexpr int kSyntax = 3075;              // the record source is not a valid statement, or one that
                                                  // holds a value instead of taking it as a parameter
inline constexpr int kFieldNotUpdatable = 3164;   // the field is not a column of the table
inline constexpr int kRecordDeleted = 3167;       // the current record was deleted
inline constexpr int kLocked = 3218;              // another user holds the file
inline constexpr int kFieldNotFound = 3265;       // no field of that name
inline constexpr int kEngine = 3146;              // any other failure of the engine
}  // namespace dberr

// folder + "/" + name, with no "/" added when the folder already ends in one
// (an empty folder gives the name alone).
QString joinPath(const QString& folder, const QString& name);

// The formula database files of a folder: plain, visible files whose name holds no "."
// and is not one of SQLite's side files (…-journal, …-wal, …-shm), in ascending order of
// their UTF-16 code units. A folder that cannot be read lists nothing.
QStringList listDatabaseFiles(const QString& folder);

// Jet's "a & b & …" on SQLite: the texts joined end to end, a NULL counting as empty.
QString sqlConcat(const QStringList& columns);

// An identifier quoted for SQL ("配方" → "\"配方\"").
QString quoteIdentifier(const QString& name);

// Refuses (kSyntax) a record source that could carry text the user typed: one holding a
// text literal other than the empty one (''), a comment, or more than one statement.
// Values always go in as parameters; a recordset also refuses a source whose parameters
// (?1, ?2, …) are not exactly the values it was given.
void checkRecordSource(const QString& source);

// A function of our own that SQL statements may call: every database opened after its
// registration knows it. Arguments and result are field values (NULL as no value); a
// failure inside it fails the statement. It must give the same result for the same
// arguments: a statement calls it for every row, and results are remembered by their
// arguments, so that rows alike cost it one call.
using SqlFunction = std::function<FieldValue(const std::vector<FieldValue>& args)>;
void registerSqlFunction(const QString& name, int argCount, SqlFunction function);

// Files that no record may be written to (the template every new database is copied
// from, the database shown before the start-up): a recordset on such a file reads, but
// refuses AddNew, Edit, Update and Delete (kReadOnly with `why`). A file counts as
// protected under any name that leads to it (a link, "..", another spelling of the
// folder), as long as it is the same file on disk.
void protectFromRecordWrites(const QString& path, const QString& why);
// Why records may not be written to the file at `path`; empty when they may.
QString recordWriteProtection(const QString& path);

// The steps of the record store at which a test can make a failure happen: opening a
// file, reading a set of records again, finding a record by its values, and the three
// writes. A write's failure comes inside its transaction, after its statement ran, so
// that the rollback is what is tested.
enum class StoreStep { Open, Requery, Bookmark, Append, Store, Delete };
// Called at every step with the file concerned; a failure it throws is the step's. Tests
// only; nullptr (the default) makes no failure.
using StoreFailureHook = std::function<void(StoreStep step, const QString& file)>;
void setStoreFailureHook(StoreFailureHook hook);

// Finalizes a prepared statement when its owner lets it go.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// An open database file. Shared by the recordsets made on it; closed with the last.
class Database {
public:
    enum class Mode { ReadWrite, ReadOnly };
    // Opens an existing file; never creates one. A missing file throws kFileNotFound,
    // a file that is no database throws kCannotOpen. A file that another program holds
    // locked is waited for about a second (the window's events go on meanwhile), then
    // throws kLocked.
    static std::shared_ptr<Database> open(const QString& path, Mode mode = Mode::ReadWrite);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString path() const { return path_; }
    sqlite3* handle() const { return db_; }

    bool hasTable(const QString& table) const;
    // Column names of a table, in the table's order (empty when there is no such table).
    QStringList tableColumns(const QString& table) const;
    // Runs one statement with its parameters bound (?1, ?2, …); throws on failure.
    void execute(const QString& sql, const std::vector<FieldValue>& params = {});
    // Runs one query with its parameters bound and hands the values of each row to `row`,
    // in the query's order; throws on failure.
    void forEachRow(const QString& sql, const std::vector<FieldValue>& params,
                    const std::function<void(const std::vector<FieldValue>&)>& row);
    // The same with each value as the engine holds it, its UTF-8 bytes (nullopt for NULL),
    // for a pass over many rows that converts only what it needs. The views last until
    // `row` returns.
    using RawValue = std::optional<QByteArrayView>;
    void forEachRawRow(const QString& sql, const std::vector<FieldValue>& params,
                       const std::function<void(const std::vector<RawValue>&)>& row);

    // Everything done between begin and commit is written whole or not at all.
    // Nested use is allowed (savepoints). The destructor rolls back what was not committed.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Database& db_;
        QString name_;
        bool open_ = true;
    };

    // The engine's failure as our error: its number, what went wrong in words, this file.
    [[noreturn]] void fail(int rc) const;
    // Why records may not be written to this file (see protectFromRecordWrites); empty
    // when they may.
    QString writeProtection() const { return writeProtection_; }
    // Why nothing can be written into the file now (kReadOnly: it is gone or was replaced,
    // it, its folder or its disk is read-only, by permissions or by its mode bits alone);
    // nothing when it can. Asked at every write, not only when the file was opened, so a
    // file made read-only while it is open is not written, whoever runs the program.
    // Every outermost Transaction asks it before it begins.
    std::optional<DbError> writeRefusal() const;
    // Whether the engine holds the file for reading only: it was opened so, or could not
    // be written when it was opened.
    bool openedReadOnly() const;
    Mode mode() const { return mode_; }

private:
    Database(sqlite3* db, const QString& path, Mode mode);
    // What became of the file since it was opened, in words, when that explains a failure
    // or refuses a write (gone, replaced, turned into a folder, read-only, in a read-only
    // folder or on a read-only disk); else empty.
    QString fileStateWords() const;
    static int waitWhileLocked(void* self, int attempt);
    sqlite3* db_;
    QString path_;
    Mode mode_;
    int savepoints_ = 0;
    qint64 lockWaitStart_ = 0;   // when the wait for the current lock began (ms)
    QString writeProtection_;
    std::uint64_t device_ = 0;   // the file opened, by its device and inode
    std::uint64_t inode_ = 0;
};

// A statement prepared on the file; a statement the file cannot take throws its DbError.
StatementPtr prepareStatement(const Database& db, const QString& sql);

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
class Recordset {
public:
    enum class EditMode { None, Edit, Add };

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
    // Writes the pending change in one transaction. After an AddNew the new record joins
    // the set at its end and the record current before it is current again.
    void update();
    void cancelUpdate();
    // Deletes the current record in one transaction; it stays current but unreadable
    // until the next move, which goes on from its place.
    void remove();
    // The rowid of the current record (nothing without one), and that of the record the
    // last Update or Delete wrote (nothing before the first): what a caller needs to read
    // back what a write changed.
    std::optional<std::int64_t> currentKey() const;
    std::optional<std::int64_t> lastWrittenKey() const { return lastWritten_; }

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

    // The open file the records come from.
    const std::shared_ptr<Database>& database() const { return db_; }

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
    void discardPending();
    void moveToEnd(int pos);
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
    EditMode mode_ = EditMode::None;
    std::vector<FieldValue> pending_;
    std::vector<bool> dirty_;
    std::function<void()> onReposition_;
    int textLimit_ = 0;
};

// The statement a record source runs as: "rowid" first, then the source's own columns,
// ordered by the source's order and then the rowid. Exposed for its tests.
QString recordSourceQuery(const QString& source);

}  // namespace talvenor
