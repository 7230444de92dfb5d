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

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

namespace talvenor {

DbError::DbError(int number, const QString& message, const QString& file, bool refusedStatement)
    : std::runtime_error(message.toStdString()), number_(number), message_(message), file_(file),
      refusedStatement_(refusedStatement)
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
    case dberr::kRecordChanged: return QStringLiteral("记录已被其他程序修改");
    default: return QStringLiteral("数据库错误 %1").arg(number);
    }
}
}  // namespace

DbError::DbError(int number) : DbError(number, ownFailureText(number)) {}

namespace {

QString replacedWords() { return QStringLiteral("数据库文件已被另一个文件替换(被移走或改名后,又放入了同名的文件)"); }

}  // namespace

QString fileReplacedLead(const QString& file)
{
    QString text = replacedWords() + QStringLiteral(",现在使用的是这个名称下的新文件。");
    if (!file.isEmpty())
        text += QStringLiteral("\n数据库文件:") + QDir::toNativeSeparators(file);
    return text;
}

QString fileReplacedByUnusableWords(const QString& why)
{
    return replacedWords() + QStringLiteral(",新文件不能使用:") + why;
}

QString dbFailureDetails(const DbError& e, const QString& file)
{
    const QString named = e.file().isEmpty() ? file : e.file();
    QString text;
    if (!named.isEmpty())
        text += QStringLiteral("\n数据库文件:") + QDir::toNativeSeparators(named);
    return text + u'\n' + e.message();
}

Database::Database(sqlite3* db, const DatabaseFile& file, Mode mode) : db_(db), path_(file.name), file_(file), mode_(mode) {}

Database::~Database() { sqlite3_close_v2(db_); }

namespace {

// The journal the engine keeps beside a file while it writes into it: the old pages, from
// which a write cut short (its program killed, its machine stopped) is undone.
constexpr char kJournalSuffix[] = "-journal";

// A journal that holds a write lies beside the file. Unless its writer is still at work, the
// engine must undo that write before the file can be read, and can only do so on a
// connection that may write the file.
bool journalBeside(const QByteArray& file)
{
    struct stat st {};
    return ::stat((file + kJournalSuffix).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// Whether the program may write into the file by its own rule: the file and the folder it
// lies in (the one a link leads into) take a write, their mode bits counting also for a
// process that permissions do not stop.
bool programMayWrite(const DatabaseFile& file)
{
    return files::writeDenied(QFile::encodeName(file.real).constData()) == 0 &&
           files::writeDenied(QFile::encodeName(QFileInfo(file.real).absolutePath()).constData()) == 0;
}

// ------------------------------------------------------------------ long paths
//
// The engine's file layer takes paths of up to mxPathname bytes (512 in the library Debian
// ships, and in the engine's own sources for Unix), and must be able to form the journal's
// name too, the file's path and "-journal": a program folder deep in a user's folders
// passes that. A longer path is opened relative to its folder: the folder is held open by a
// descriptor, and the engine is given the file's name inside the folder the system offers
// for that descriptor, "/proc/self/fd/<n>/<name>", which is short. The journal is then made
// and removed beside the file through the same folder. A file layer of ours, in all else the
// engine's own, keeps such a name as it is instead of resolving the link "/proc/self/fd/<n>"
// into the long path again; every name the engine's layer itself sees stays short.

constexpr char kFolderVfs[] = "talvenor-folder";
constexpr char kFolderPrefix[] = "/proc/self/fd/";

sqlite3_vfs* engineVfs = nullptr;

int keepFolderName(sqlite3_vfs*, const char* name, int size, char* out)
{
    if (std::strncmp(name, kFolderPrefix, sizeof kFolderPrefix - 1) == 0) {
        const std::size_t n = std::strlen(name);
        if (n + 1 > std::size_t(size))
            return SQLITE_CANTOPEN;
        std::memcpy(out, name, n + 1);
        return SQLITE_OK;
    }
    return engineVfs->xFullPathname(engineVfs, name, size, out);
}

// The file layer that keeps folder names, registered once; nullptr when it cannot be.
const char* folderVfs()
{
    static const bool registered = [] {
        static sqlite3_vfs vfs;
        engineVfs = sqlite3_vfs_find(nullptr);
        if (!engineVfs)
            return false;
        vfs = *engineVfs;
        vfs.zName = kFolderVfs;
        vfs.pNext = nullptr;
        vfs.xFullPathname = keepFolderName;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return registered ? kFolderVfs : nullptr;
}

// A descriptor of the folder, -1 when it cannot be had. Each stays open for the life of the
// program: a connection names it until its last write, and a descriptor closed and given
// out again would send that name into another folder. A folder replaced since (its device
// and inode changed) gets a new one.
int folderHandle(const QByteArray& folder)
{
    static std::mutex guard;
    static std::map<QByteArray, int> handles;
    const std::lock_guard<std::mutex> lock(guard);
    struct stat now {};
    if (::stat(folder.constData(), &now) != 0)
        return -1;
    if (const auto held = handles.find(folder); held != handles.end()) {
        struct stat st {};
        if (::fstat(held->second, &st) == 0 && st.st_dev == now.st_dev && st.st_ino == now.st_ino)
            return held->second;
    }
    const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        handles[folder] = fd;
    return fd;
}

// The file at `path` with every link resolved, as the engine names it and its journal; the
// path made absolute when it cannot be resolved (nothing is there yet).
QFileInfo resolvedFile(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return QFileInfo(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

// The longest path the engine's file layer takes.
int engineMaxPathname()
{
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return vfs ? vfs->mxPathname : 512;
}

QString pathTooLongText(qsizetype bytes, qsizetype limit)
{
    return QStringLiteral("数据库文件的路径太长(%1 字节),超过了能打开的 %2 字节;请把程序放到路径较短的文件夹中")
        .arg(bytes)
        .arg(limit);
}

// How the engine is given the file at `path`: the path itself, or for one longer than the
// engine takes, the file's name in its folder (see above), with the file layer to use.
struct EngineName {
    QByteArray name;
    const char* vfs = nullptr;
};

EngineName engineName(const DatabaseFile& file)
{
    // The engine is given the file the links lead to, and names its journal after it.
    const QFileInfo real(file.real);
    const QString& path = file.name;
    const QByteArray full = QFile::encodeName(real.filePath());
    const qsizetype limit = qsizetype(engineMaxPathname()) - qsizetype(sizeof kJournalSuffix - 1);
    if (full.size() <= limit)
        return {full, nullptr};
    const char* vfs = folderVfs();
    const int fd = vfs && ::access("/proc/self/fd", X_OK) == 0 ? folderHandle(QFile::encodeName(real.absolutePath())) : -1;
    if (fd < 0)
        throw DbError(dberr::kCannotOpen, pathTooLongText(full.size(), limit), path);
    return {kFolderPrefix + QByteArray::number(fd) + '/' + QFile::encodeName(real.fileName()), vfs};
}

// The bytes of the path of the current folder, also when it is longer than the system gives
// out (getcwd fails then): counted by walking up from it, name by name, to the root; -1
// when even that cannot be done.
qsizetype currentFolderBytes()
{
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here))
        return qsizetype(std::strlen(here));
    if (errno != ENAMETOOLONG && errno != ERANGE)
        return -1;
    int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    qsizetype bytes = 0;
    while (fd >= 0) {
        struct stat st {};
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat up {};
        if (parent < 0 || ::fstat(fd, &st) != 0 || ::fstat(parent, &up) != 0) {
            if (parent >= 0)
                ::close(parent);
            ::close(fd);
            return -1;
        }
        ::close(fd);
        fd = -1;
        if (st.st_dev == up.st_dev && st.st_ino == up.st_ino) {   // the root
            ::close(parent);
            return bytes == 0 ? 1 : bytes;
        }
        // This folder's name in its parent, by its device and inode.
        const int listing = ::dup(parent);
        DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
        qsizetype name = -1;
        while (dir && name < 0) {
            const dirent* entry = ::readdir(dir);
            if (!entry)
                break;
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            struct stat child {};
            if (::fstatat(parent, entry->d_name, &child, AT_SYMLINK_NOFOLLOW) == 0 && child.st_dev == st.st_dev &&
                child.st_ino == st.st_ino)
                name = qsizetype(std::strlen(entry->d_name));
        }
        if (dir)
            ::closedir(dir);
        else if (listing >= 0)
            ::close(listing);
        if (name < 0) {
            ::close(parent);
            return -1;
        }
        bytes += 1 + name;
        fd = parent;
    }
    return -1;
}

}  // namespace

bool DatabaseFile::replacedAtName() const
{
    struct stat st {};
    if (!found() || name.isEmpty() || ::stat(QFile::encodeName(name).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return std::uint64_t(st.st_dev) != device || std::uint64_t(st.st_ino) != inode;
}

DatabaseFile resolveDatabaseFile(const QString& name)
{
    DatabaseFile file;
    file.name = name;
    if (name.isEmpty())
        return file;
    // Longer than the system takes at all, as a whole path: no name of it reaches the file.
    // A relative name counts with the folder it is taken in.
    const QByteArray bytes = QFile::encodeName(name);
    qsizetype whole = bytes.size();
    if (!name.startsWith(u'/')) {
        const qsizetype folder = currentFolderBytes();
        if (folder >= 0)
            whole += folder + 1;
    }
    if (whole >= PATH_MAX)
        throw DbError(dberr::kCannotOpen, pathTooLongText(whole, PATH_MAX - 1), name);
    file.real = resolvedFile(name).filePath();
    struct stat st {};
    if (::stat(bytes.constData(), &st) == 0) {
        file.device = std::uint64_t(st.st_dev);
        file.inode = std::uint64_t(st.st_ino);
    }
    return file;
}

std::shared_ptr<Database> Database::open(const QString& path, Mode mode)
{
    return open(resolveDatabaseFile(path), mode);
}

std::shared_ptr<Database> Database::open(const DatabaseFile& file, Mode mode)
{
    const QString& path = file.name;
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
    if (!info.isReadable() || (info.permissions() & (QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)) == 0)
        throw DbError(dberr::kCannotOpen, QStringLiteral("数据库文件不能读取(没有读取它的权限)"), path);
    const EngineName engine = engineName(file);
    // A file the program may not write is held for reading only, whatever the mode asks, so
    // that the engine writes nothing into it either (not even the undoing of a cut write).
    const bool mayWrite = programMayWrite(file);
    // A write cut short is undone before anything is decided about the file: on a connection
    // that may write it, also when the file is to be read only (a read-only connection
    // cannot undo it and takes the file for read-only). One the program may not write meets
    // the engine's refusal, which the message tells with its reason.
    if (mode == Mode::ReadOnly && mayWrite && journalBeside(QFile::encodeName(file.real)))
        connect(file, engine.name, engine.vfs, Mode::ReadWrite, SQLITE_OPEN_READWRITE);
    return connect(file, engine.name, engine.vfs, mode,
                   mode == Mode::ReadOnly || !mayWrite ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
}

std::shared_ptr<Database> Database::connect(const DatabaseFile& file, const QByteArray& engineName, const char* vfs,
                                            Mode mode, int flags)
{
    const QString& path = file.name;
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(engineName.constData(), &handle, flags, vfs);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(handle);
        throw DbError(dberr::kCannotOpen, QStringLiteral("不能打开数据库文件(没有读写权限,或不是数据库)"), path);
    }
    sqlite3_extended_result_codes(handle, 1);
    std::shared_ptr<Database> db(new Database(handle, file, mode));
    db->writeProtection_ = recordWriteProtection(path);
    // The file the engine has open: the one the links led to, as it is now.
    struct stat st {};
    if (::stat(QFile::encodeName(file.real).constData(), &st) == 0) {
        db->file_.device = std::uint64_t(st.st_dev);
        db->file_.inode = std::uint64_t(st.st_ino);
    }
    sqlite3_busy_handler(handle, &Database::waitWhileLocked, db.get());
    giveSqlFunctions(handle);
    // The file is read with ordinary reads, never mapped into memory: another program may
    // cut a file short at any moment, and a read of a mapped page past the file's new end
    // ends the process (SIGBUS), which nothing can catch. A file found short is told as
    // cut (requireWhole, asked before every statement and write). Set whatever the
    // engine's default, so that no build of the library maps the file.
    sqlite3_exec(handle, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
    // SQLite reads the file lazily; read its schema now so that a file that is no
    // database fails here and not at the first record (and a cut write is undone here).
    char* err = nullptr;
    const int check = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
    sqlite3_free(err);
    if (check != SQLITE_OK)
        db->fail(check);
    db->requireWhole();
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

namespace {

// The bytes every database file begins with.
constexpr char kFileHeader[] = "SQLite format 3";   // and its terminating zero: 16 bytes

// What another program made of the content of the file the engine has open: emptied, no
// database any more, cut short in place (the start of the engine's header and nothing
// after it, or a header whose pages the file no longer holds whole); Whole for a whole
// file and for one that cannot be read. The file is read through the engine's own handle
// of it: a handle of ours closed again would let go of every lock the engine holds on the
// file (the system's locks are the process's).
struct FileContent {
    enum Kind { Whole, Empty, Foreign, Cut } kind = Whole;
    QString words;   // why the file cannot be read, in words; empty when Whole
};

// `real`: the file's name, to look beside it for the journal of an interrupted write, whose
// undoing at the engine's next reading gives the file back the pages the header counts.
FileContent fileContent(sqlite3* db, const QByteArray& real)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return {};
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < 0)
        return {};
    if (size == 0)
        return {FileContent::Empty, QStringLiteral("数据库文件是空的(0 字节),不再是数据库")};
    unsigned char head[100] = {};
    const int got = int(std::min<sqlite3_int64>(size, sizeof head));
    if (file->pMethods->xRead(file, head, got, 0) != SQLITE_OK)
        return {};
    const std::size_t magic = sizeof kFileHeader;   // with its zero
    if (std::memcmp(head, kFileHeader, std::min(std::size_t(got), magic)) != 0)
        return {FileContent::Foreign, QStringLiteral("数据库文件已不是数据库(内容已被截短或改写,现在 %1 字节)").arg(size)};
    if (got < int(sizeof head))
        return {FileContent::Cut,
                QStringLiteral("数据库文件不完整,已被截短:现在只有 %1 字节,连文件头(100 字节)也不完整").arg(size)};
    const auto word = [&head](int at) {
        return quint32(head[at]) << 24 | quint32(head[at + 1]) << 16 | quint32(head[at + 2]) << 8 | quint32(head[at + 3]);
    };
    // A file in write-ahead mode takes its pages from the log at checkpoints, which another
    // program makes without the lock looked at below: its size is no measure of a cut.
    if (head[18] == 2 || head[19] == 2)
        return {};
    const quint32 stored = quint32(head[16]) << 8 | head[17];
    const qint64 pageSize = stored == 1 ? 65536 : stored;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return {};
    // The header's count of pages holds when it was written by the same change as the
    // counter beside it; bytes after the pages it counts are not read. Without it, the
    // file's last page is whole or not.
    const qint64 whole = word(92) == word(24) ? qint64(word(28)) * pageSize : 0;
    if (whole > 0 ? size >= whole : size % pageSize == 0)
        return {};
    // Another program writing the file (holding the engine's reserved lock or more) may
    // have written the header's new count before the pages it counts.
    int writing = 0;
    if ((file->pMethods->xCheckReservedLock(file, &writing) == SQLITE_OK && writing) || journalBeside(real))
        return {};
    QString words = QStringLiteral("数据库文件不完整,已被截短:现在只有 %1 字节").arg(size);
    if (whole > 0)
        words += QStringLiteral(",应有 %1 字节").arg(whole);
    else
        words += QStringLiteral(",最后一页不完整(每页 %1 字节)").arg(pageSize);
    return {FileContent::Cut, words};
}

}  // namespace

std::optional<DbError> Database::cutShort() const
{
    const FileContent content = fileContent(db_, QFile::encodeName(file_.real));
    if (content.kind != FileContent::Cut)
        return std::nullopt;
    return DbError(dberr::kCannotOpen, content.words, path_);
}

void Database::requireWhole() const
{
    if (std::optional<DbError> cut = cutShort())
        throw *cut;
}

void Database::fail(int rc) const
{
    const int code = rc & 0xFF;
    Failure f;
    // A file cut short reads as damaged or as no database, or fails a read: say that it
    // was cut.
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_IOERR)
        if (std::optional<DbError> cut = cutShort())
            throw *cut;
    const auto plain = std::find_if(std::begin(kPlainFailures), std::end(kPlainFailures),
                                    [code](const PlainFailure& p) { return p.code == code; });
    if (plain != std::end(kPlainFailures)) {
        f = {plain->number, QString::fromUtf8(plain->words)};
        // A file that reads as no database: say so when another program emptied it.
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            if (const FileContent content = fileContent(db_, QFile::encodeName(file_.real)); content.kind == FileContent::Empty)
                f.words = content.words;
    } else if (code == SQLITE_ERROR) {
        f = statementFailure(engineText(sqlite3_errmsg(db_)), path_);
    } else if (code == SQLITE_CANTOPEN) {
        // The file or the journal beside it cannot be opened: say why when the file's
        // state tells it.
        f.words = interruptedWriteWords();
        if (f.words.isEmpty())
            f.words = fileStateWords();
        f.number = f.words.isEmpty() ? dberr::kCannotOpen : dberr::kReadOnly;
        if (f.words.isEmpty())
            f.words = QString::fromUtf8(kNotADatabase);
    } else if (code == SQLITE_READONLY) {
        f.number = dberr::kReadOnly;
        f.words = rc == SQLITE_READONLY_DIRECTORY ? QStringLiteral("数据库文件所在的文件夹是只读的,不能写入")
                  : rc == SQLITE_READONLY_ROLLBACK ? interruptedWriteWords()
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
    throw DbError(f.number, f.words, path_, code == SQLITE_ERROR);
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
    if (file_.found() && (std::uint64_t(st.st_dev) != file_.device || std::uint64_t(st.st_ino) != file_.inode))
        return replacedWords();
    // The rest is asked of the file the links lead to, where the engine writes.
    const QByteArray real = QFile::encodeName(file_.real);
    // Unreadable is not read-only: a file whose mode lets nobody read it (which a process
    // that permissions do not stop could read all the same) or that this process may not read.
    if ((st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) == 0 || ::access(real.constData(), R_OK) != 0)
        return QStringLiteral("数据库文件不能读取(没有读取它的权限)");
    if (const FileContent content = fileContent(db_, real); content.kind != FileContent::Whole)
        return content.words;
    if (const int e = files::writeDenied(real.constData()))
        return e == EROFS ? QStringLiteral("数据库文件所在的磁盘是只读的,不能写入")
                          : QStringLiteral("数据库文件是只读的,不能写入");
    const QByteArray folder = QFile::encodeName(QFileInfo(file_.real).absolutePath());
    if (files::writeDenied(folder.constData()))
        return QStringLiteral("数据库文件所在的文件夹是只读的,不能写入(写入时要在其中建立临时文件)");
    // The journal's name is the file's with "-journal" after it: a name within 8 bytes of
    // the file system's limit leaves no room for it, and no write can be made. (The engine
    // names the journal after the file a link leads to.)
    const qsizetype nameBytes = QFile::encodeName(QFileInfo(file_.real).fileName()).size();
    const long nameMax = ::pathconf(folder.constData(), _PC_NAME_MAX);
    if (nameMax > 0 && nameBytes + qsizetype(sizeof kJournalSuffix - 1) > nameMax)
        return QStringLiteral("数据库文件的名称太长(%1 字节),不能写入(写入时要在旁边建立名称再长 8 字节的日志文件,"
                              "超过了文件系统允许的 %2 字节);请把文件改为较短的名称")
            .arg(nameBytes)
            .arg(nameMax);
    return QString();
}

QString Database::interruptedWriteWords() const
{
    const QByteArray name = QFile::encodeName(file_.real);
    if (!journalBeside(name))
        return QString();
    QString why = fileStateWords();
    if (why.isEmpty() && files::writeDenied((name + kJournalSuffix).constData()))
        why = QStringLiteral("旁边记录这次写入的日志文件“%1”不能写入")
                  .arg(QFileInfo(file_.real).fileName() + QString::fromLatin1(kJournalSuffix));
    if (why.isEmpty())
        why = QStringLiteral("数据库文件不能写入");
    return QStringLiteral("数据库文件有一次中断的写入等待撤消,但") + why;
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
    if (db_.savepoints_ == 0) {
        if (const std::optional<DbError> refusal = db_.writeRefusal())
            throw *refusal;
        // Nothing is written into a file cut short: pages written into it would stand
        // among pages it no longer holds.
        db_.requireWhole();
    }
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
