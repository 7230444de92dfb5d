#pragma once
// Tests make their scratch database files with the engine directly: the record store
// itself never creates a file.
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>

// Runs `sql` on the file at `path`, creating the file when it is missing.
inline void runOnScratchDatabase(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// A copy of the file at `path` changed by `sql`, written beside it at `beside` and renamed
// over it, as sync and backup tools replace a file.
inline void renameChangedCopyOver(const QString& path, const QString& beside, const QString& sql)
{
    ASSERT_TRUE(QFile::copy(path, beside));
    runOnScratchDatabase(beside, sql);
    ASSERT_EQ(::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()), 0);
}

// Another program holding the file for writing (an exclusive transaction) until it lets go
// or goes out of scope: the program's readers and writers must wait for it.
class OtherProgramLock {
public:
    explicit OtherProgramLock(const QString& path)
    {
        if (sqlite3_open(QFile::encodeName(path).constData(), &db_) != SQLITE_OK ||
            sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "could not lock " << path.toStdString();
    }
    OtherProgramLock(const OtherProgramLock&) = delete;
    OtherProgramLock& operator=(const OtherProgramLock&) = delete;
    ~OtherProgramLock() { release(); }

    void release()
    {
        if (!db_)
            return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// The ways the database the settings name can be unusable when the program starts.
enum class DatabaseFault { Empty, Missing, Directory, Garbage, Locked };

// Makes the fault on the file at `path`: emptied, removed, made a folder or filled with
// bytes that are no database. A lock is the caller's to hold, in this process or another.
inline void makeDatabaseFault(const QString& path, DatabaseFault fault)
{
    const auto write = [&path](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    switch (fault) {
    case DatabaseFault::Empty:
        write(QByteArray());
        break;
    case DatabaseFault::Missing:
        ASSERT_TRUE(QFile::remove(path));
        break;
    case DatabaseFault::Directory:
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkdir(path));
        break;
    case DatabaseFault::Garbage: {
        QByteArray bytes(8192, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + 7) % 251);
        write(bytes);
        break;
    }
    case DatabaseFault::Locked:
        break;
    }
}
