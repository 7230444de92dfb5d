#pragma once
// Tests make their scratch database files with the engine directly: the record store
// itself never creates a file.
#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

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
