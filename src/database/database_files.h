#pragma once
// The formula databases as files: the folder beside the program that holds them, the
// items of the database menus, the name a new database gets, the copy of the template
// that makes one, and the check that a file is a formula database before it is used.
#include <QDate>
#include <QString>

#include "platform/database.h"

#include <vector>

namespace talvenor {

// The data control's caption from its making until the start-up step has opened the
// current database.
inline constexpr const char* kReadingDataCaption = "正在读取数据,请稍侯...";
// The record counter the start-up step writes before the refresh centres its own: four
// blanks, "记录: ", the 0-based position (-1 without a current record), "/" and the count.
QString startCounterText(int absolutePosition, int recordCount);
// The busy texts of making a new database and of switching to another.
inline constexpr const char* kBusyNewDatabase = "正在新建数据库,请稍侯...";
inline constexpr const char* kBusyChooseDatabase = "正在选择数据库,请稍侯...";

// The folder of the formula databases in the program's folder ("…/数据库").
QString databaseFolder(const QString& programDir);
// A formula database of that folder by its file name.
QString formulaDatabasePath(const QString& programDir, const QString& name);

// One database item of the menus 选择数据库(&X) and 复制到(&D).
struct DatabaseMenuItem {
    QString name;   // the file name, which is also the item's caption
    bool enabled;   // false for the current database only
};
// The items for the databases of `folder`, in the listing's order; the one named exactly
// `current` is disabled.
std::vector<DatabaseMenuItem> databaseMenuItems(const QString& folder, const QString& current);

// The name of a new database: the sequence number (at least two digits), "-配方表" and
// the date, as 03-配方表(2023年03月05日).
QString newDatabaseName(int sequence, const QDate& date);
// The name a new database of `folder` gets when `listed` databases are listed: numbered
// by that count, or by the next number whose name is free when a file of that name (or a
// side file of one) exists already, so that no file is ever overwritten.
QString freeDatabaseName(const QString& folder, int listed, const QDate& date);

// Error numbers of a failed copy of the template.
namespace copyerr {
inline constexpr int kTemplateMissing = 53;   // file not found
inline constexpr int kNameTaken = 58;         // file already exists
inline constexpr int kCopyFailed = 75;        // path/file access error
}  // namespace copyerr

// Makes the new database `target` as a copy of the template. Never overwrites a file; a
// copy that fails leaves no file behind. A folder that cannot take a new file now (its
// permissions, its mode bits alone, a read-only disk) is refused before anything is
// written (kReadOnly). Throws DbError naming the file concerned.
void copyTemplate(const QString& templatePath, const QString& target);
// What copyTemplate refuses before it writes anything, without writing: the template
// missing or unreadable, the name taken, a folder that cannot take a new file.
void checkTemplateCopy(const QString& templatePath, const QString& target);

// Opens a formula database to see that it can be used: it opens (waiting about a second
// for a lock) and holds table 配方; an empty file holds none; the template and the initial
// database never serve as the current one. Throws DbError naming the file. Nothing of the
// file is changed.
void checkFormulaDatabase(const DatabaseFile& file);
// The same for the file a name leads to now.
void checkFormulaDatabase(const QString& path);
// The same for a database a record is about to be written into: a file that cannot take a
// write now (Database::writeRefusal: a read-only file, folder or disk) throws too.
void checkWritableFormulaDatabase(const DatabaseFile& file);

// The template (which every new database copies) and the initial database of a program
// folder take no record write, under whatever name they are reached.
void protectFixedDatabases(const QString& programDir);
// A file that may never become the current database: the template or the initial
// database. Throws DbError (kCannotOpen) naming it when `path` is one of them.
void refuseFixedDatabase(const QString& path);

// What the user can do to have a formula database in the program folder `programDir`
// whose current database is `current`: make a new one (the template is there, the folder
// takes a write and the new file's path is not too long to open), choose another one (the
// folder lists one whose path is not too long). Advice that cannot be followed is not given.
struct DatabaseRemedies {
    bool create = false;
    bool choose = false;
};
DatabaseRemedies databaseRemedies(const QString& programDir, const QString& current);

// The one message of a record command (添加, 保存, 查询 …) refused while no formula database
// is open: the file that could not be used, why, and how to go on, as far as it can be
// done (in a folder too deep to open any database, neither is advised).
QString noDatabaseMessage(const QString& operation, const QString& file, const QString& reason,
                          DatabaseRemedies remedies);

}  // namespace talvenor
