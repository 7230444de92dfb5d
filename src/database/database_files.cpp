/*
 * Names, lists, checks and copies the formula database files in the folder beside the program. New
 * names are made from a sequence number and a date, and the number is moved past any name already
 * taken. copyTemplate runs every check in checkTemplateCopy before it writes anything. The fixed
 * template and initial databases are marked against record writes and refused as the current one.
 * Any candidate file is opened read-only with a probe query on the formula table before it is
 * used. The remedies and the message built from them offer only steps whose preconditions hold
 * now.
 */
#include "database/database_files.h"

#include "platform/database.h"
#include "platform/regular_file.h"
#include "platform/sql_text.h"
#include "platform/write_protection.h"
#include "record/columns.h"
#include "record/settings_columns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>

namespace talvenor {

QString databaseFolder(const QString& programDir)
{
    return joinPath(programDir, QString::fromUtf8(kDatabaseFolder));
}

QString formulaDatabasePath(const QString& programDir, const QString& name)
{
    return joinPath(databaseFolder(programDir), name);
}

QString startCounterText(int absolutePosition, int recordCount)
{
    return QStringLiteral("    记录: %1/%2").arg(absolutePosition).arg(recordCount);
}

std::vector<DatabaseMenuItem> databaseMenuItems(const QString& folder, const QString& current)
{
    std::vector<DatabaseMenuItem> items;
    // Only the exact name of the current database is disabled; every other listed file stays
    // enabled.
    for (const QString& name : listDatabaseFiles(folder))
        items.push_back({name, name != current});
    return items;
}

QString newDatabaseName(int sequence, const QDate& date)
{
    // The numbers are padded to a minimum width only, so sequence 123 gives "123-配方表(…)" with no
    // truncation.
    return QStringLiteral("%1-配方表(%2年%3月%4日)")
        .arg(sequence, 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

namespace {

// A file of that name, or one of the engine's side files of it, is in the folder.
bool nameTaken(const QString& folder, const QString& name)
{
    // The empty suffix tests the name itself; the other three are side files the database engine
    // may leave beside a database of that name.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        if (QFileInfo::exists(joinPath(folder, name + QLatin1String(suffix))))
            return true;
    return false;
}

}  // namespace

QString freeDatabaseName(const QString& folder, int listed, const QDate& date)
{
    // A negative count starts at 0. With listed 2, if "02-…" or one of its side files exists,
    // "03-…" is tried next, and so on until a name is free.
    int sequence = std::max(listed, 0);
    QString name = newDatabaseName(sequence, date);
    while (nameTaken(folder, name))
        name = newDatabaseName(++sequence, date);
    return name;
}

void checkTemplateCopy(const QString& templatePath, const QString& target)
{
    // isFile is false for a directory of that name as well as for a missing path.
    if (!QFileInfo(templatePath).isFile())
        throw DbError(copyerr::kTemplateMissing, QStringLiteral("找不到模板数据库"), templatePath);
    // access checks read permission for the process's real user before any open is attempted.
    if (::access(QFile::encodeName(templatePath).constData(), R_OK) != 0)
        throw DbError(copyerr::kCopyFailed, QStringLiteral("模板数据库不能读取(没有读取它的权限)"), templatePath);
    // A template that is no whole formula database (emptied or cut short by another
    // program) would make a database as unusable: the failure names the template.
    Database::open(templatePath, Database::Mode::ReadOnly)
        ->execute(QStringLiteral("SELECT rowid FROM %1 LIMIT 1").arg(quoteIdentifier(QString::fromUtf8(kFormulaTable))));
    // An existing target is refused before the folder is checked, so nothing is overwritten.
    if (QFileInfo::exists(target))
        throw DbError(copyerr::kNameTaken, QStringLiteral("已有同名的文件,没有覆盖"), target);
    // Only EACCES, EROFS and EPERM are refused here; EROFS gets the read-only-disk text. Any other
    // error is left to the copy, which then throws kCopyFailed.
    const QString folder = QFileInfo(target).absolutePath();
    // A folder that is not there fails the copy itself.
    if (const int e = files::writeDenied(QFile::encodeName(folder).constData()); e == EACCES || e == EROFS || e == EPERM)
        throw DbError(dberr::kReadOnly,
                      (e == EROFS ? QStringLiteral("数据库文件夹所在的磁盘是只读的") : QStringLiteral("数据库文件夹是只读的")) +
                          QStringLiteral(",不能在其中新建数据库"),
                      target);
}

void copyTemplate(const QString& templatePath, const QString& target)
{
    // Every refusal is thrown here, before QFile::copy writes anything.
    checkTemplateCopy(templatePath, target);
    // The copy is written under a temporary name and then given its own, so a copy that
    // fails halfway leaves nothing behind.
    if (!QFile::copy(templatePath, target))
        throw DbError(copyerr::kCopyFailed, QStringLiteral("不能复制模板数据库(数据库文件夹不能写入,或磁盘已满)"), target);
}

void protectFixedDatabases(const QString& programDir)
{
    // Each fixed database gets its own text, which later serves as the reason a record write is
    // refused.
    protectFromRecordWrites(fixedDatabasePath(programDir, kTemplateDatabase),
                            QStringLiteral("这是模板数据库,新建的数据库都从它复制,不能在其中添加、修改或删除记录"));
    protectFromRecordWrites(fixedDatabasePath(programDir, kInitialDatabase),
                            QStringLiteral("这是初始化数据库,不能在其中添加、修改或删除记录"));
}

void refuseFixedDatabase(const QString& path)
{
    // A non-empty protection text is what marks a path as the template or the initial database.
    if (!recordWriteProtection(path).isEmpty())
        throw DbError(dberr::kCannotOpen, QStringLiteral("这是程序的模板数据库或初始化数据库,不能作为当前数据库"), path);
}

namespace {

// Whether a file of that path could be opened at all (its path not too long).
bool reachable(const QString& path)
{
    // Any DbError from resolving the path counts as unreachable; no file is opened.
    try {
        resolveDatabaseFile(path);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

}  // namespace

DatabaseRemedies databaseRemedies(const QString& programDir, const QString& current)
{
    DatabaseRemedies can;
    const QString folder = databaseFolder(programDir);
    // The name probed uses sequence 0 and today's date only to test the path length a new database
    // would have.
    can.create = QFileInfo(fixedDatabasePath(programDir, kTemplateDatabase)).isFile() &&
                 files::writeDenied(QFile::encodeName(folder).constData()) == 0 &&
                 reachable(formulaDatabasePath(programDir, newDatabaseName(0, QDate::currentDate())));
    // The current database is skipped; the search stops at the first other listed file that is
    // reachable.
    for (const QString& name : listDatabaseFiles(folder))
        if (name != current && reachable(formulaDatabasePath(programDir, name))) {
            can.choose = true;
            break;
        }
    return can;
}

QString noDatabaseMessage(const QString& operation, const QString& file, const QString& reason, DatabaseRemedies remedies)
{
    // With both remedies the text advises making or choosing a database; with neither, it ends
    // after the file and the reason.
    QString text = QStringLiteral("没有可用的配方数据库,不能%1!").arg(operation);
    if (!file.isEmpty())
        text += QStringLiteral("\n数据库文件:") + QDir::toNativeSeparators(file);
    if (!reason.isEmpty())
        text += u'\n' + reason;
    if (remedies.create && remedies.choose)
        text += QStringLiteral("\n请用“工具”菜单“选择数据库”中的“新建数据库”建立一个数据库,或在其中选择另一个数据库。");
    else if (remedies.create)
        text += QStringLiteral("\n请用“工具”菜单“选择数据库”中的“新建数据库”建立一个数据库。");
    else if (remedies.choose)
        text += QStringLiteral("\n请在“工具”菜单“选择数据库”中选择另一个数据库。");
    return text;
}

namespace {

std::shared_ptr<Database> openChecked(const DatabaseFile& file)
{
    // The fixed databases are refused before anything is opened.
    refuseFixedDatabase(file.name);
    std::shared_ptr<Database> db = Database::open(file, Database::Mode::ReadOnly);
    // The probe query throws DbError when the table is missing, as in an empty file; the open is
    // read-only, so the file is not changed.
    db->execute(QStringLiteral("SELECT rowid FROM %1 LIMIT 1").arg(quoteIdentifier(QString::fromUtf8(kFormulaTable))));
    return db;
}

}  // namespace

void checkFormulaDatabase(const DatabaseFile& file) { openChecked(file); }

void checkFormulaDatabase(const QString& path) { openChecked(resolveDatabaseFile(path)); }

void checkWritableFormulaDatabase(const DatabaseFile& file)
{
    // The database opened for the check is the one asked for its write refusal, which is thrown as
    // it stands.
    if (const std::optional<DbError> refusal = openChecked(file)->writeRefusal())
        throw *refusal;
}

}  // namespace talvenor
