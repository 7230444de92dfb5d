#pragma once
// An open database file of the record store, through SQLite: opened without ever being
// made, its statements run with their parameters bound, its transactions written whole or
// not at all, asked at every write whether it can take one, and every failure told as our
// DbError, in words, with the file it concerns.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace talvenor {

// A field value: no value (NULL) is told apart from the empty text.
using FieldValue = std::optional<QString>;

// Every failure of the record store. The numbers are those the messages show; the
// message says in words what went wrong (never the statement that was run), and the file
// names the database concerned when it is known.
class DbError : public std::runtime_error {
public:
    DbError(int number, const QString& message, const QString& file = QString(), bool refusedStatement = false);
    // One of the record store's own failures with its one text: kUpdateWithoutEdit,
    // kNoCurrentRecord, kReadOnly (a source that cannot be written), kRecordDeleted or
    // kRecordChanged.
    explicit DbError(int number);
    int number() const { return number_; }
    QString message() const { return message_; }
    QString file() const { return file_; }
    // The engine refused the statement for what it asks (a name the table already holds, a
    // missing table or column, a syntax error), not for the state of the file.
    bool refusedStatement() const { return refusedStatement_; }

private:
    int number_;
    QString message_;
    QString file_;
    bool refusedStatement_ = false;
};

// What a message shows of a database failure after its own lead: the file (the error's
// own, else `file`) and what went wrong, each on a line of its own.
QString dbFailureDetails(const DbError& e, const QString& file = QString());

// The first lines of the notice that the file at a database's name `file` was found to be
// another file than the one read (renamed over it): that the new file is used now, and the
// file. What it means for what is shown follows on a line of its own.
QString fileReplacedLead(const QString& file);
// Why nothing can be read or written through a database whose name now leads to another
// file that cannot serve as it: that it was replaced, and what the new file is (`why`).
QString fileReplacedByUnusableWords(const QString& why);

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
inline constexpr int kRecordChanged = 3197;       // another program changed the record since it was read
inline constexpr int kLocked = 3218;              // another user holds the file
inline constexpr int kFieldNotFound = 3265;       // no field of that name
inline constexpr int kEngine = 3146;              // any other failure of the engine
}  // namespace dberr

// A database file as its name leads to it, resolved once so that every check of it and its
// opening mean the same file: the name as given, the file every link of it leads to, and
// that file's device and inode. A link to a file in another folder is the file there: its
// journal, its folder and its name are those of the file it leads to.
struct DatabaseFile {
    QString name;              // as given
    QString real;              // absolute, every link followed; the name made absolute when nothing is there
    std::uint64_t device = 0;  // the file found, by its device and inode (both 0: nothing was found)
    std::uint64_t inode = 0;
    bool found() const { return device != 0 || inode != 0; }
    // Whether the name leads to another file now (replaced by renaming over it, a link set
    // to another file): false when it leads to this one, or to nothing or no plain file.
    bool replacedAtName() const;
};
// Resolves the name. Throws kCannotOpen (the path-too-long message with its length) when
// the name, made absolute, is longer than the system takes, also for a relative name in a
// folder whose own path the system can no longer tell (a program started deep down through
// a relative path).
DatabaseFile resolveDatabaseFile(const QString& name);

// An open database file. Shared by the recordsets made on it; closed with the last.
class Database {
public:
    enum class Mode { ReadWrite, ReadOnly };
    // Opens an existing file; never creates one. A missing file throws kFileNotFound,
    // a file that is no database throws kCannotOpen. A file that another program holds
    // locked is waited for about a second (the window's events go on meanwhile), then
    // throws kLocked.
    // A write cut short (a hot journal beside the file) is undone first, also for a file
    // opened for reading, when the program may write the file (writeDenied: file and
    // folder); when it may not, the file is not read and kReadOnly says that a cut write
    // waits to be undone and why it cannot be. A file the program may not write is held
    // for reading only in either mode.
    // A path longer than the engine takes (512 bytes with the journal's name) is opened
    // relative to its folder; one longer than the system takes, whole (a relative name with
    // its folder's path), throws kCannotOpen.
    // The name is resolved once (resolveDatabaseFile); every check above is of the file it
    // leads to, which the engine is given. A file resolved before is opened as resolved.
    static std::shared_ptr<Database> open(const QString& path, Mode mode = Mode::ReadWrite);
    static std::shared_ptr<Database> open(const DatabaseFile& file, Mode mode = Mode::ReadWrite);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString path() const { return path_; }
    // The file opened, as its name was resolved when it was opened.
    const DatabaseFile& file() const { return file_; }
    // Whether the name now leads to another plain file than the one open (see
    // DatabaseFile::replacedAtName).
    bool replacedAtName() const { return file_.replacedAtName(); }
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
    // it, its folder or its disk is read-only, by permissions or by its mode bits alone, or
    // its name leaves no room for its journal's in the file system);
    // nothing when it can. Asked at every write, not only when the file was opened, so a
    // file made read-only while it is open is not written, whoever runs the program.
    // Every outermost Transaction asks it before it begins.
    std::optional<DbError> writeRefusal() const;
    // The file cut short by another program since it was written (its header, or the pages
    // its header counts, no longer whole), as kCannotOpen with how long it is and should
    // be; nothing when it is whole, empty, or another program holds it locked (writing).
    // The engine reads the part of a page that is gone as zeros, without a failure:
    // every statement and every write asks this first.
    std::optional<DbError> cutShort() const;
    void requireWhole() const;   // throws cutShort()
    // Whether the engine holds the file for reading only: it was opened so, or could not
    // be written when it was opened.
    bool openedReadOnly() const;
    Mode mode() const { return mode_; }

private:
    Database(sqlite3* db, const DatabaseFile& file, Mode mode);
    // One connection to the file `file`, given to the engine as `engineName` through the
    // file layer `vfs` (nullptr: the engine's own) with the engine's open flags; its schema
    // is read (a cut write undone) before it is returned.
    static std::shared_ptr<Database> connect(const DatabaseFile& file, const QByteArray& engineName, const char* vfs,
                                             Mode mode, int flags);
    // What became of the file since it was opened, in words, when that explains a failure
    // or refuses a write (gone, replaced, turned into a folder, read-only, in a read-only
    // folder or on a read-only disk, or a name too long for its journal); else empty.
    QString fileStateWords() const;
    // A write cut short waits to be undone beside the file, and why it cannot be (the
    // file's state, the journal itself); empty when no journal lies beside the file.
    QString interruptedWriteWords() const;
    static int waitWhileLocked(void* self, int attempt);
    sqlite3* db_;
    QString path_;
    DatabaseFile file_;
    Mode mode_;
    int savepoints_ = 0;
    qint64 lockWaitStart_ = 0;   // when the wait for the current lock began (ms)
    QString writeProtection_;
};

}  // namespace talvenor
