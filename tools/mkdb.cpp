// Build tool: makes an SQLite database file afresh from one or more SQL scripts.
// Usage: mkdb OUTPUT SCRIPT...
// The scripts run in one transaction into a scratch file beside OUTPUT, which then
// replaces OUTPUT: a failing script leaves no half-made database behind.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void removeWithSideFiles(const std::string& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
}

bool runScript(sqlite3* db, const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mkdb: cannot read %s\n", path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    char* err = nullptr;
    if (sqlite3_exec(db, ss.str().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "mkdb: %s: %s\n", path, err ? err : "error");
        sqlite3_free(err);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: mkdb OUTPUT SCRIPT...\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string scratch = out + ".mkdb-tmp";  // holds a ".", so never listed as a database
    removeWithSideFiles(scratch);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "mkdb: cannot create %s\n", scratch.c_str());
        sqlite3_close(db);
        return 1;
    }
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (int i = 2; ok && i < argc; ++i)
        ok = runScript(db, argv[i]);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    if (!ok) {
        removeWithSideFiles(scratch);
        return 1;
    }
    removeWithSideFiles(out);
    if (std::rename(scratch.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "mkdb: cannot write %s\n", out.c_str());
        removeWithSideFiles(scratch);
        return 1;
    }
    return 0;
}
