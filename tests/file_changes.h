#pragma once
// The ways another program changes a database file under the running program, as a table:
// each change made on the file at a name, with what the user must be told of it. A test of
// commands against file changes runs every command of its own table after every change.
#include "scratch_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace file_changes {

// A change of the file `file`; `beside` is a free name in its folder for a file that is then
// renamed over it.
struct FileChange {
    const char* name;
    std::function<void(const QString& file, const QString& beside)> make;
    // What every refusal of a command says of it (one of the texts between '|'), and what no
    // message may say ("" for neither): the true reason.
    const char* reason;
    const char* notReason;
    // Permissions decide it: run as a user whom permissions stop, where the machine allows.
    bool unprivileged = false;
    // The file is cut short in place: only a program that does not read the file through a
    // memory map survives reading it.
    bool cutInPlace = false;
    // Another thing is at the name afterwards, which holds no records to show.
    bool holdsNoRecords = false;
    // The file at the name takes a write afterwards (the commands go on there).
    bool writable = false;
};

inline void cutTo(const QString& file, qint64 bytes)
{
    ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), bytes), 0);
}

inline void renameOver(const QString& from, const QString& file)
{
    ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(file).constData()), 0);
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A copy of the file changed by `sql`, renamed over it.
inline std::function<void(const QString&, const QString&)> copyChangedBy(const char* sql)
{
    return [sql](const QString& file, const QString& beside) {
        renameChangedCopyOver(file, beside, QString::fromUtf8(sql));
    };
}

// The changes of a formula database (table 配方); the user's formula is number 3.
inline const std::vector<FileChange>& formulaFileChanges()
{
    static const std::vector<FileChange> changes = {
        {"cutToZeroBytes", [](const QString& f, const QString&) { cutTo(f, 0); }, "0 字节", "只读", false, true},
        {"cutToAFewBytes", [](const QString& f, const QString&) { cutTo(f, 10); }, "截短", "只读", false, true},
        {"cutInAPage", [](const QString& f, const QString&) { cutTo(f, 4096 + 100); }, "截短", "只读", false, true},
        {"deleted", [](const QString& f, const QString&) { ASSERT_TRUE(QFile::remove(f)); }, "已不存在|找不到数据库文件", "只读"},
        // The same formulas, written again by another tool in the reverse order: each at
        // another row.
        {"sameFormulasAtOtherRows",
         copyChangedBy("CREATE TABLE t AS SELECT * FROM 配方 ORDER BY rowid DESC; DELETE FROM 配方;"
                       "INSERT INTO 配方 SELECT * FROM t; DROP TABLE t"),
         "", "", false, false, false, true},
        // The other formulas alone, each at another row: the user's is gone.
        {"otherFormulasAtOtherRows",
         copyChangedBy("CREATE TABLE t AS SELECT * FROM 配方 WHERE trim(配方编号) <> '3' ORDER BY rowid DESC;"
                       "DELETE FROM 配方; INSERT INTO 配方 SELECT * FROM t; DROP TABLE t"),
         "", "", false, false, false, true},
        {"olderFormat", copyChangedBy("ALTER TABLE 配方 DROP COLUMN 实际其他养分含量; ALTER TABLE 配方 DROP COLUMN 实际氯离子含量"),
         "", "", false, false, false, true},
        {"emptyFileRenamedOver",
         [](const QString& f, const QString& beside) {
             writeFile(beside, QByteArray());
             renameOver(beside, f);
         },
         "0 字节", "只读", false, false, true},
        {"noDatabaseRenamedOver",
         [](const QString& f, const QString& beside) {
             writeFile(beside, QByteArray(8192, 'x'));
             renameOver(beside, f);
         },
         "不是数据库", "只读", false, false, true},
        {"folderRenamedOver",
         [](const QString& f, const QString& beside) {
             ASSERT_TRUE(QDir().mkdir(beside));
             ASSERT_TRUE(QFile::remove(f));
             renameOver(beside, f);
         },
         "文件夹", "只读", false, false, true},
        {"madeReadOnly", [](const QString& f, const QString&) { ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0444), 0); },
         "只读", "", true},
        {"madeUnreadable", [](const QString& f, const QString&) { ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0), 0); },
         "不能读取", "只读", true},
        {"folderMadeReadOnly",
         [](const QString& f, const QString&) {
             ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(f).absolutePath()).constData(), 0555), 0);
         },
         "文件夹是只读的", "", true},
    };
    return changes;
}

}  // namespace file_changes
