#include "platform/recordset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include "platform/regular_file.h"
#include "platform/system_error.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>
#include <mutex>

namespace talvenor {

namespace {

// The column that carries each row's rowid through the source's own statement.
constexpr const char* kRowidColumn = "talvenor_rowid";

QString fromUtf8(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// The statement prepared on the file.
StatementPtr prepare(const Database& db, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &statement, nullptr);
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
        rc = sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        db.fail(rc);
}

void bindAll(const Database& db, sqlite3_stmt* stmt, const std::vector<FieldValue>& params)
{
    for (std::size_t i = 0; i < params.size(); ++i)
        bindValue(db, stmt, int(i + 1), params[i]);
}

// A value as text, at most `limit` characters of it when a limit is given (0: all). Only
// the bytes that can hold that many characters are converted.
FieldValue columnValue(sqlite3_stmt* stmt, int col, int limit = 0)
{
    if (sqlite3_column_type(stmt, col) == SQLITE_NULL)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    int bytes = sqlite3_column_bytes(stmt, col);
    if (limit <= 0)
        return QString::fromUtf8(text, bytes);
    // A character takes at most 4 bytes in UTF-8 and at most 2 UTF-16 units.
    const qint64 most = qint64(limit) * 4;
    if (bytes > most) {
        bytes = int(most);
        while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
            --bytes;   // not inside a character
    }
    QString value = QString::fromUtf8(text, bytes);
    if (value.size() > limit) {
        qsizetype cut = limit;
        if (value.at(cut - 1).isHighSurrogate())
            --cut;
        value.truncate(cut);
    }
    return value;
}

struct ProtectedFile {
    QString path;
    QString why;
};

std::vector<ProtectedFile>& protectedFiles()
{
    static std::vector<ProtectedFile> files;
    return files;
}

StoreFailureHook& storeFailureHook()
{
    static StoreFailureHook hook;
    return hook;
}

void failureAt(StoreStep step, const QString& file)
{
    if (const StoreFailureHook& hook = storeFailureHook())
        hook(step, file);
}

// The same file on disk: by its device and inode, else (when one cannot be read) by the
// path with every link and ".." resolved.
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Top-level words of an SQL text: position and upper-cased word, skipping literals,
// quoted identifiers, comments and everything inside parentheses.
struct Word {
    qsizetype pos;
    qsizetype end;
    QString upper;
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c.unicode() > 127; }

std::vector<Word> topLevelWords(const QString& sql)
{
    std::vector<Word> words;
    int depth = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto skipQuoted = [&](QChar close) {
        ++i;
        while (i < n) {
            if (sql[i] == close) {
                if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            skipQuoted(c);
        } else if (c == u'[') {
            skipQuoted(u']');
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype e = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            if (depth == 0)
                words.push_back({start, i, sql.mid(start, i - start).toUpper()});
        } else {
            ++i;
        }
    }
    return words;
}

// Ascending order of UTF-16 code units, a prefix first (case matters).
bool codeUnitLess(const QString& a, const QString& b)
{
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
}

QString stripTrailingSemicolons(QString s)
{
    s = s.trimmed();
    while (s.endsWith(u';'))
        s = s.left(s.size() - 1).trimmed();
    return s;
}

}  // namespace

StatementPtr prepareStatement(const Database& db, const QString& sql) { return prepare(db, sql); }

// ---------------------------------------------------------------------------------------

DbError::DbError(int number, const QString& message, const QString& file)
    : std::runtime_error(message.toStdString()), number_(number), message_(message), file_(file)
{
}

namespace {
QString ownFailureText(int number)
{
    switch (number) {
    case dberr::kUpdateWithoutEdit: return QStringLiteral("没有 AddNew 或 Edit 的更新");
    case dberr::kNoCurrentRecord: return QStringLiteral("无当前记录");
    case dberr::kReadOnly: return QStringLiteral("记录源不能更新");
    case dberr::kRecordDeleted: return QStringLiteral("记录已被删除");
    default: return QStringLiteral("数据库错误 %1").arg(number);
    }
}
}  // namespace

DbError::DbError(int number) : DbError(number, ownFailureText(number)) {}

QString dbFailureDetails(const DbError& e, const QString& file)
{
    const QString named = e.file().isEmpty() ? file : e.file();
    QString text;
    if (!named.isEmpty())
        text += QStringLiteral("\n数据库文件:") + QDir::toNativeSeparators(named);
    return text + u'\n' + e.message();
}

namespace {

// A scalar function of ours as the engine calls it, with the results it gave so far: a
// filter calls it for every record of a large table, and records mostly repeat the values
// of others (a product's name and contents).
struct RegisteredFunction {
    int argCount = 0;
    SqlFunction function;
    std::mutex mutex;
    QHash<QByteArray, std::optional<QByteArray>> results;   // by the arguments' bytes
};
// Enough for every distinct value of a large table; beyond it the results start afresh.
constexpr qsizetype kRememberedResults = 1 << 16;

std::map<QString, RegisteredFunction>& sqlFunctions()
{
    static std::map<QString, RegisteredFunction> functions;
    return functions;
}

void callSqlFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* f = static_cast<RegisteredFunction*>(sqlite3_user_data(context));
    // The arguments as one key: each one's length (-1 for NULL) and bytes. The buffer is
    // kept from call to call, as the engine calls once per row.
    thread_local QByteArray key;
    key.resize(0);
    for (int i = 0; i < argc; ++i) {
        const bool null = sqlite3_value_type(argv[i]) == SQLITE_NULL;
        const char* text = null ? nullptr : reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        const qint32 bytes = null ? -1 : sqlite3_value_bytes(argv[i]);
        key.append(reinterpret_cast<const char*>(&bytes), sizeof bytes);
        if (!null)
            key.append(text, bytes);
    }
    const auto give = [context](const std::optional<QByteArray>& result) {
        if (!result)
            sqlite3_result_null(context);
        else
            sqlite3_result_text(context, result->constData(), int(result->size()), SQLITE_TRANSIENT);
    };
    {
        const std::lock_guard<std::mutex> lock(f->mutex);
        const auto it = f->results.constFind(key);
        if (it != f->results.constEnd()) {
            give(*it);
            return;
        }
    }
    std::vector<FieldValue> args;
    args.reserve(std::size_t(argc));
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            args.emplace_back(std::nullopt);
        } else {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
            args.emplace_back(QString::fromUtf8(text, sqlite3_value_bytes(argv[i])));
        }
    }
    try {
        const FieldValue result = f->function(args);
        const std::optional<QByteArray> utf8 = result ? std::optional<QByteArray>(result->toUtf8()) : std::nullopt;
        {
            const std::lock_guard<std::mutex> lock(f->mutex);
            if (f->results.size() >= kRememberedResults)
                f->results.clear();
            f->results.insert(key, utf8);
        }
        give(utf8);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

}  // namespace

void registerSqlFunction(const QString& name, int argCount, SqlFunction function)
{
    RegisteredFunction& f = sqlFunctions()[name];
    const std::lock_guard<std::mutex> lock(f.mutex);
    f.argCount = argCount;
    f.function = std::move(function);
    f.results.clear();
}

void checkRecordSource(const QString& source)
{
    const QString sql = stripTrailingSemicolons(source);
    const auto refuse = [](const QString& why) { throw DbError(dberr::kSyntax, why); };
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'') {
            // A text literal: only the empty one, which stands for "no text".
            qsizetype j = i + 1;
            bool empty = true;
            while (j < n) {
                if (sql[j] == u'\'') {
                    if (j + 1 < n && sql[j + 1] == u'\'') {
                        empty = false;
                        j += 2;
                        continue;
                    }
                    break;
                }
                empty = false;
                ++j;
            }
            if (!empty || j >= n)
                refuse(QStringLiteral("记录源中含有文字值:输入的内容只能作为参数传入"));
            i = j + 1;
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype e = sql.indexOf(close, i + 1);
            i = e < 0 ? n : e + 1;
        } else if (c == u';') {
            refuse(QStringLiteral("记录源只能是一条查询语句"));
        } else if ((c == u'-' && i + 1 < n && sql[i + 1] == u'-') || (c == u'/' && i + 1 < n && sql[i + 1] == u'*')) {
            refuse(QStringLiteral("记录源中不能含有注释"));
        } else {
            ++i;
        }
    }
}

void StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

void protectFromRecordWrites(const QString& path, const QString& why)
{
    for (ProtectedFile& f : protectedFiles())
        if (f.path == path) {
            f.why = why;
            return;
        }
    protectedFiles().push_back({path, why});
}

QString recordWriteProtection(const QString& path)
{
    if (path.isEmpty())
        return QString();
    for (const ProtectedFile& f : protectedFiles())
        if (f.path == path || sameFile(f.path, path))
            return f.why;
    return QString();
}

void setStoreFailureHook(StoreFailureHook hook) { storeFailureHook() = std::move(hook); }

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QStringList listDatabaseFiles(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return names;
    const QStringList entries = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& name : entries) {
        if (name.contains(u'.'))
            continue;
        if (name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal")) ||
            name.endsWith(QLatin1String("-shm")))
            continue;
        names << name;
    }
    std::sort(names.begin(), names.end(), codeUnitLess);
    return names;
}

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString sqlConcat(const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral("ifnull(%1,'')").arg(quoteIdentifier(c));
    return parts.join(QStringLiteral("||"));
}

QString recordSourceQuery(const QString& source)
{
    const QString rowidColumn = QStringLiteral("rowid AS ") + quoteIdentifier(QString::fromLatin1(kRowidColumn));
    const QString sql = stripTrailingSemicolons(source);
    const std::vector<Word> words = topLevelWords(sql);
    if (words.empty() || words.front().pos != 0 || words.front().upper != QLatin1String("SELECT")) {
        // A table name, quoted or not.
        const QString table = (sql.startsWith(u'"') || sql.startsWith(u'[') || sql.startsWith(u'`'))
                                  ? sql
                                  : quoteIdentifier(sql);
        return QStringLiteral("SELECT %1, * FROM %2 ORDER BY rowid").arg(rowidColumn, table);
    }
    // The rowid goes first in the column list, after DISTINCT or ALL.
    qsizetype insertAt = words[0].end;
    if (words.size() > 1 && (words[1].upper == QLatin1String("DISTINCT") || words[1].upper == QLatin1String("ALL")))
        insertAt = words[1].end;
    // The rowid is the last key of the order, before any LIMIT.
    qsizetype orderAt = -1;
    for (std::size_t k = 0; k + 1 < words.size(); ++k)
        if (words[k].upper == QLatin1String("ORDER") && words[k + 1].upper == QLatin1String("BY"))
            orderAt = words[k].pos;
    qsizetype limitAt = -1;
    for (const Word& w : words)
        if (w.upper == QLatin1String("LIMIT") && w.pos > orderAt)
            limitAt = w.pos;
    const QString tail = orderAt >= 0 ? QStringLiteral(", rowid") : QStringLiteral(" ORDER BY rowid");
    QString out = sql;
    if (limitAt >= 0)
        out.insert(limitAt, tail.trimmed() + u' ');
    else
        out.append(tail);
    out.insert(insertAt, u' ' + rowidColumn + u',');
    return out;
}

// Whether the rows of `source` come in the table's own order alone (recordSourceQuery
// gives it no order but the rowid's): no order of its own, no LIMIT that takes rows by
// that order, no compound of several selections.
bool inRowidOrderAlone(const QString& source)
{
    const QString sql = stripTrailingSemicolons(source);
    const std::vector<Word> words = topLevelWords(sql);
    if (words.empty() || words.front().pos != 0 || words.front().upper != QLatin1String("SELECT"))
        return true;  // a table name
    for (const Word& w : words)
        if (w.upper == QLatin1String("ORDER") || w.upper == QLatin1String("LIMIT") ||
            w.upper == QLatin1String("UNION") || w.upper == QLatin1String("INTERSECT") ||
            w.upper == QLatin1String("EXCEPT"))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------

Database::Database(sqlite3* db, const QString& path, Mode mode) : db_(db), path_(path), mode_(mode) {}

Database::~Database() { sqlite3_close_v2(db_); }

std::shared_ptr<Database> Database::open(const QString& path, Mode mode)
{
    failureAt(StoreStep::Open, path);
    const QFileInfo info(path);
    if (path.isEmpty())
        throw DbError(dberr::kFileNotFound, QStringLiteral("没有指定数据库文件"), path);
    if (!info.exists()) {
        if (info.isSymLink())
            throw DbError(dberr::kFileNotFound, QStringLiteral("数据库文件是一个指向不存在的文件的链接"), path);
        throw DbError(dberr::kFileNotFound, QStringLiteral("找不到数据库文件"), path);
    }
    if (info.isDir())
        throw DbError(dberr::kCannotOpen, QStringLiteral("这是一个文件夹,不是数据库文件"), path);
    if (!info.isFile())
        throw DbError(dberr::kCannotOpen, QStringLiteral("这不是一个普通文件(设备、管道等),不是数据库文件"), path);
    sqlite3* handle = nullptr;
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(handle);
        throw DbError(dberr::kCannotOpen, QStringLiteral("不能打开数据库文件(没有读写权限,或不是数据库)"), path);
    }
    sqlite3_extended_result_codes(handle, 1);
    std::shared_ptr<Database> db(new Database(handle, path, mode));
    db->writeProtection_ = recordWriteProtection(path);
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        db->device_ = std::uint64_t(st.st_dev);
        db->inode_ = std::uint64_t(st.st_ino);
    }
    sqlite3_busy_handler(handle, &Database::waitWhileLocked, db.get());
    for (auto& [name, f] : sqlFunctions()) {
        const QByteArray utf8 = name.toUtf8();
        sqlite3_create_function_v2(handle, utf8.constData(), f.argCount, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &f,
                                   &callSqlFunction, nullptr, nullptr, nullptr);
    }
    // The file's pages are read where the system caches them, not copied into the
    // engine's own cache: a large table is walked at the speed of memory. (A failure
    // leaves the ordinary reads, which serve as well.)
    sqlite3_exec(handle, "PRAGMA mmap_size=2147418112", nullptr, nullptr, nullptr);
    // SQLite reads the file lazily; read its schema now so that a file that is no
    // database fails here and not at the first record.
    char* err = nullptr;
    const int check = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
    sqlite3_free(err);
    if (check != SQLITE_OK)
        db->fail(check);
    return db;
}

int Database::waitWhileLocked(void* self, int attempt)
{
    // About a second, then the lock is reported. The window's events go on meanwhile
    // (without the user's input, which waits its turn), so it repaints and its timers run.
    constexpr qint64 kLockWaitMs = 1000;
    auto* db = static_cast<Database*>(self);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (attempt == 0)
        db->lockWaitStart_ = now;
    if (now - db->lockWaitStart_ >= kLockWaitMs)
        return 0;
    static bool pumping = false;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!pumping && app && QThread::currentThread() == app->thread()) {
        pumping = true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        pumping = false;
    }
    QThread::msleep(10);
    return 1;
}

namespace {

const char kNotADatabase[] = "文件不是数据库,或已损坏";

// The engine's failures that always read the same, by its primary result code.
struct PlainFailure {
    int code;
    int number;
    const char* words;
};
constexpr PlainFailure kPlainFailures[] = {
    {SQLITE_NOTADB, dberr::kCannotOpen, kNotADatabase},
    {SQLITE_CORRUPT, dberr::kCannotOpen, kNotADatabase},
    {SQLITE_BUSY, dberr::kLocked, "数据库文件正被其他程序锁定,请稍后再试"},
    {SQLITE_LOCKED, dberr::kLocked, "数据库文件正被其他程序锁定,请稍后再试"},
    {SQLITE_FULL, dberr::kEngine, "磁盘已满,不能写入"},
    {SQLITE_PERM, dberr::kEngine, "没有访问数据库文件的权限"},
    {SQLITE_AUTH, dberr::kEngine, "没有访问数据库文件的权限"},
    {SQLITE_CONSTRAINT, dberr::kEngine, "记录不符合表的约束,没有写入"},
    {SQLITE_NOMEM, dberr::kEngine, "内存不足"},
};

// A failure as the message tells it: the error number and what went wrong in words
// (none: the engine's code alone).
struct Failure {
    int number = dberr::kEngine;
    QString words;
};

// A statement the engine could not take: a missing table or column, or a syntax error,
// told by the engine's own message `engine`.
Failure statementFailure(const QString& engine, const QString& path)
{
    // The name after "no such table: " or "no such column: ", without a schema prefix.
    const auto named = [&engine] {
        QString name = engine.mid(engine.indexOf(u':') + 1).trimmed();
        if (name.startsWith(QLatin1String("main.")))
            name = name.mid(5);
        return name;
    };
    if (engine.startsWith(QLatin1String("no such table"))) {
        QString words = QStringLiteral("数据库中没有表“%1”").arg(named());
        if (QFileInfo(path).size() == 0)
            words += QStringLiteral("(文件是空的,0 字节)");
        return {dberr::kTableNotFound, words};
    }
    if (engine.startsWith(QLatin1String("no such column")))
        return {dberr::kFieldNotFound, QStringLiteral("表中没有字段“%1”").arg(named())};
    if (engine.contains(QLatin1String("syntax error")) || engine.startsWith(QLatin1String("near ")))
        return {dberr::kSyntax, QStringLiteral("查询语句有误")};
    return {};
}

}  // namespace

void Database::fail(int rc) const
{
    const int code = rc & 0xFF;
    Failure f;
    const auto plain = std::find_if(std::begin(kPlainFailures), std::end(kPlainFailures),
                                    [code](const PlainFailure& p) { return p.code == code; });
    if (plain != std::end(kPlainFailures)) {
        f = {plain->number, QString::fromUtf8(plain->words)};
    } else if (code == SQLITE_ERROR) {
        f = statementFailure(fromUtf8(sqlite3_errmsg(db_)), path_);
    } else if (code == SQLITE_CANTOPEN) {
        // The file or the journal beside it cannot be opened: say why when the file's
        // state tells it.
        f.words = fileStateWords();
        f.number = f.words.isEmpty() ? dberr::kCannotOpen : dberr::kReadOnly;
        if (f.words.isEmpty())
            f.words = QString::fromUtf8(kNotADatabase);
    } else if (code == SQLITE_READONLY) {
        f.number = dberr::kReadOnly;
        f.words = rc == SQLITE_READONLY_DIRECTORY ? QStringLiteral("数据库文件所在的文件夹是只读的,不能写入")
                                                  : fileStateWords();
        if (f.words.isEmpty())
            f.words = rc == SQLITE_READONLY_DBMOVED ? QStringLiteral("数据库文件已被移走、改名或删除")
                                                    : QStringLiteral("数据库文件是只读的,不能写入");
    } else if (code == SQLITE_IOERR) {
        f.words = fileStateWords();
        if (!f.words.isEmpty()) {
            f.number = dberr::kReadOnly;   // the file cannot be written where it was
        } else {
            const int e = sqlite3_system_errno(db_);
            f.words = QStringLiteral("读写数据库文件时出错");
            if (e != 0)
                f.words += QStringLiteral(":") + systemErrorText(e);
        }
    }
    if (f.words.isEmpty())
        f.words = QStringLiteral("数据库引擎出错(代码 %1)").arg(rc);
    throw DbError(f.number, f.words, path_);
}

QString Database::fileStateWords() const
{
    const QByteArray name = QFile::encodeName(path_);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        const int e = errno;
        struct stat link {};
        if (e == ELOOP)
            return QStringLiteral("数据库文件已被换成一个循环的链接");
        if (e == ENOENT && ::lstat(name.constData(), &link) == 0)
            return QStringLiteral("数据库文件已被换成一个指向不存在的文件的链接");
        if (e == ENOENT || e == ENOTDIR)
            return QStringLiteral("数据库文件已不存在(被删除、改名或移走)");
        return QStringLiteral("数据库文件不能访问:") + systemErrorText(e);
    }
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("数据库文件已被换成一个文件夹");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("数据库文件已被换成一个不是普通文件的东西");
    if (inode_ != 0 && (std::uint64_t(st.st_dev) != device_ || std::uint64_t(st.st_ino) != inode_))
        return QStringLiteral("数据库文件已被另一个文件替换(被移走或改名后,又放入了同名的文件)");
    if (const int e = files::writeDenied(name.constData()))
        return e == EROFS ? QStringLiteral("数据库文件所在的磁盘是只读的,不能写入")
                          : QStringLiteral("数据库文件是只读的,不能写入");
    const QByteArray folder = QFile::encodeName(QFileInfo(path_).absolutePath());
    if (files::writeDenied(folder.constData()))
        return QStringLiteral("数据库文件所在的文件夹是只读的,不能写入(写入时要在其中建立临时文件)");
    return QString();
}

std::optional<DbError> Database::writeRefusal() const
{
    const QString words = fileStateWords();
    if (words.isEmpty())
        return std::nullopt;
    return DbError(dberr::kReadOnly, words, path_);
}

bool Database::openedReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

void Database::execute(const QString& sql, const std::vector<FieldValue>& params)
{
    const StatementPtr st = prepare(*this, sql);
    bindAll(*this, st.get(), params);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(rc);
}

void Database::forEachRow(const QString& sql, const std::vector<FieldValue>& params,
                          const std::function<void(const std::vector<FieldValue>&)>& row)
{
    std::vector<FieldValue> values;
    forEachRawRow(sql, params, [&](const std::vector<RawValue>& raw) {
        values.resize(raw.size());
        for (std::size_t c = 0; c < raw.size(); ++c)
            values[c] = raw[c] ? FieldValue(QString::fromUtf8(*raw[c])) : std::nullopt;
        row(values);
    });
}

void Database::forEachRawRow(const QString& sql, const std::vector<FieldValue>& params,
                             const std::function<void(const std::vector<RawValue>&)>& row)
{
    const StatementPtr st = prepare(*this, sql);
    bindAll(*this, st.get(), params);
    const int count = sqlite3_column_count(st.get());
    std::vector<RawValue> values(static_cast<std::size_t>(count));
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        for (int c = 0; c < count; ++c) {
            if (sqlite3_column_type(st.get(), c) == SQLITE_NULL) {
                values[std::size_t(c)].reset();
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), c));
                values[std::size_t(c)] = QByteArrayView(text, sqlite3_column_bytes(st.get(), c));
            }
        }
        row(values);
    }
    if (rc != SQLITE_DONE)
        fail(rc);
}

bool Database::hasTable(const QString& table) const
{
    const StatementPtr st = prepare(*this, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"));
    bindValue(*this, st.get(), 1, table);
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(rc);
    return rc == SQLITE_ROW;
}

QStringList Database::tableColumns(const QString& table) const
{
    QStringList names;
    const StatementPtr st = prepare(*this, QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"));
    bindValue(*this, st.get(), 1, table);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        names << columnValue(st.get(), 0).value_or(QString());
    if (rc != SQLITE_DONE)
        fail(rc);
    return names;
}

Database::Transaction::Transaction(Database& db) : db_(db)
{
    if (db_.savepoints_ == 0)
        if (const std::optional<DbError> refusal = db_.writeRefusal())
            throw *refusal;
    name_ = QStringLiteral("talvenor_sp%1").arg(++db_.savepoints_);
    try {
        db_.execute(QStringLiteral("SAVEPOINT ") + name_);
    } catch (...) {
        --db_.savepoints_;
        throw;
    }
}

Database::Transaction::~Transaction()
{
    if (open_) {
        char* err = nullptr;
        // The outermost one ends the whole transaction unwritten, so the file stays as it
        // was to the byte; an inner one goes back to its start within the outer one.
        const bool outermost = db_.savepoints_ == 1 && !sqlite3_get_autocommit(db_.handle());
        const QByteArray sql = (outermost ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(name_)).toUtf8();
        sqlite3_exec(db_.handle(), sql.constData(), nullptr, nullptr, &err);
        sqlite3_free(err);
        --db_.savepoints_;
    }
}

void Database::Transaction::commit()
{
    db_.execute(QStringLiteral("RELEASE ") + name_);
    open_ = false;
    --db_.savepoints_;
}

// ---------------------------------------------------------------------------------------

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
    const StatementPtr st = prepare(*db_, query_);
    sqlite3_stmt* s = st.get();
    const int paramCount = sqlite3_bind_parameter_count(s);
    if (std::size_t(paramCount) != params_.size())
        throw DbError(dberr::kSyntax, QStringLiteral("记录源的参数个数不符"), db_->path());
    const int count = sqlite3_column_count(s);
    columns_.clear();
    writeColumns_.clear();
    // Writes go to the table the rowid comes from, and only to its own columns.
    table_ = fromUtf8(sqlite3_column_table_name(s, 0));
    for (int c = 1; c < count; ++c) {
        columns_ << fromUtf8(sqlite3_column_name(s, c));
        const QString table = fromUtf8(sqlite3_column_table_name(s, c));
        const QString origin = fromUtf8(sqlite3_column_origin_name(s, c));
        writeColumns_ << ((!table_.isEmpty() && table == table_) ? origin : QString());
    }
    index_.clear();
    for (int i = columns_.size() - 1; i >= 0; --i)
        index_.insert(columns_[i], i);
    // The engine folds both statements below into the source's own: the set is read as
    // rowids alone (the sort carries no record), and a record is looked up by its rowid.
    const QString rowid = quoteIdentifier(QString::fromLatin1(kRowidColumn));
    fetchQuery_ = QStringLiteral("SELECT * FROM (%1) WHERE %2 = ?%3").arg(query_, rowid).arg(paramCount + 1);
    fetch_ = prepare(*db_, fetchQuery_);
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
    failureAt(StoreStep::Requery, db_->path());
    const StatementPtr st = prepare(*db_, keysQuery_);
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
    failureAt(StoreStep::Bookmark, db_->path());
    const QString rowid = quoteIdentifier(QString::fromLatin1(kRowidColumn));
    QString sql = QStringLiteral("SELECT %1 FROM (%2)").arg(rowid, query_);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const StatementPtr st = prepare(*db_, sql);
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

void Recordset::loadCurrent()
{
    row_.clear();
    if (pos_ < 0 || pos_ >= recordCount() || deleted_)
        return;
    sqlite3_stmt* st = fetch_.get();
    sqlite3_reset(st);
    bindAll(*db_, st, params_);
    sqlite3_bind_int64(st, sqlite3_bind_parameter_count(st), keys_[pos_]);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const int count = sqlite3_column_count(st);
        row_.reserve(std::size_t(count - 1));
        for (int c = 1; c < count; ++c)
            row_.push_back(columnValue(st, c, textLimit_));
    } else if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        db_->fail(rc);
    }
    // Done with the row: release the statement's read of the file.
    sqlite3_reset(st);
    // SQLITE_DONE: the record no longer matches (deleted from elsewhere): row_ stays empty.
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
}

// MoveFirst and MoveLast: to the record at `pos`, an end of a set that is not empty.
void Recordset::moveToEnd(int pos)
{
    discardPending();
    if (keys_.empty())
        throw DbError(dberr::kNoCurrentRecord);
    deleted_ = false;
    pos_ = pos;
    loadCurrent();
    notify();
}

void Recordset::moveFirst() { moveToEnd(0); }
void Recordset::moveLast() { moveToEnd(recordCount() - 1); }

void Recordset::moveNext()
{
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

std::optional<DbError> Recordset::writeRefusal() const
{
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
    fetch_ = prepare(*again, fetchQuery_);
    db_ = std::move(again);
}

void Recordset::addNew()
{
    prepareWrite();
    discardPending();
    mode_ = EditMode::Add;
    pending_.assign(std::size_t(columns_.size()), std::nullopt);
    dirty_.assign(std::size_t(columns_.size()), false);
    notify();
}

void Recordset::edit()
{
    prepareWrite();
    if (mode_ == EditMode::Add)
        discardPending();
    requireCurrent();
    if (mode_ == EditMode::Edit)
        return;
    mode_ = EditMode::Edit;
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

void Recordset::update()
{
    if (mode_ == EditMode::None)
        throw DbError(dberr::kUpdateWithoutEdit);
    prepareWrite();
    QStringList names;
    std::vector<FieldValue> values;
    for (int i = 0; i < columns_.size(); ++i) {
        if (!dirty_[std::size_t(i)])
            continue;
        names << quoteIdentifier(writeColumns_[i]);
        values.push_back(pending_[std::size_t(i)]);
    }
    if (mode_ == EditMode::Edit) {
        requireCurrent();
        if (!names.isEmpty()) {
            QStringList sets;
            for (int k = 0; k < names.size(); ++k)
                sets << QStringLiteral("%1=?%2").arg(names[k]).arg(k + 1);
            Database::Transaction tx(*db_);
            db_->execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=%3")
                             .arg(quoteIdentifier(table_), sets.join(u','))
                             .arg(keys_[pos_]),
                         values);
            if (sqlite3_changes(db_->handle()) != 1)
                throw DbError(dberr::kRecordDeleted);
            failureAt(StoreStep::Store, db_->path());
            tx.commit();
        }
        lastWritten_ = keys_[pos_];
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
    std::int64_t rowid;
    {
        Database::Transaction tx(*db_);
        db_->execute(sql, values);
        rowid = sqlite3_last_insert_rowid(db_->handle());
        failureAt(StoreStep::Append, db_->path());
        tx.commit();
    }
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

void Recordset::remove()
{
    prepareWrite();
    discardPending();
    requireCurrent();
    {
        Database::Transaction tx(*db_);
        db_->execute(QStringLiteral("DELETE FROM %1 WHERE rowid=%2").arg(quoteIdentifier(table_)).arg(keys_[pos_]));
        failureAt(StoreStep::Delete, db_->path());
        tx.commit();
    }
    lastWritten_ = keys_[pos_];
    keys_.erase(keys_.begin() + pos_);
    deleted_ = true;
    row_.clear();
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
    discardPending();
    load();
    notify();
}

}  // namespace talvenor
