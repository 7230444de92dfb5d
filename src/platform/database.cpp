#include "platform/database.h"

#include "platform/regular_file.h"
#include "platform/sql_functions.h"
#include "platform/statement.h"
#include "platform/store_failures.h"
#include "platform/system_error.h"
#include "platform/write_protection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace talvenor {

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

Database::Database(sqlite3* db, const QString& path, Mode mode) : db_(db), path_(path), mode_(mode) {}

Database::~Database() { sqlite3_close_v2(db_); }

std::shared_ptr<Database> Database::open(const QString& path, Mode mode)
{
    storeFailurePoint(StoreStep::Open, path);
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
    giveSqlFunctions(handle);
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
        f = statementFailure(engineText(sqlite3_errmsg(db_)), path_);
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
    const StatementPtr st = prepareStatement(*this, sql);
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
    const StatementPtr st = prepareStatement(*this, sql);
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
    const StatementPtr st = prepareStatement(*this, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"));
    bindValue(*this, st.get(), 1, table);
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(rc);
    return rc == SQLITE_ROW;
}

QStringList Database::tableColumns(const QString& table) const
{
    QStringList names;
    const StatementPtr st = prepareStatement(*this, QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"));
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

}  // namespace talvenor
