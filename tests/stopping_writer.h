#pragma once
// A writer stopped in the middle of a commit, so that a test can kill it there and find the
// database file as a program killed at that moment leaves it: part of the commit written, the
// journal of the old pages beside it (a hot journal). The engine's file layer is wrapped: the
// nth write into the main file of a given name says so on the standard output and then never
// returns, until the process is killed. Only a child half installs it, in its own process.
#include <QByteArray>
#include <QString>

#include <sqlite3.h>
#include <unistd.h>

#include <iostream>

namespace stopping_writer {

// What the stopped writer prints, for the parent to wait for.
inline constexpr char kStopped[] = "stopped in the middle of a commit";

namespace detail {

struct File {
    sqlite3_file base;
    sqlite3_file* real;   // the engine's own file, laid out right after this one
    bool watched;
};

struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    QByteArray suffix;   // "/" + the watched file's name
    int nth = 0;
    int writes = 0;
};

inline State& state()
{
    static State s;
    return s;
}

inline sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int write(sqlite3_file* f, const void* data, int n, sqlite3_int64 offset)
{
    auto* file = reinterpret_cast<File*>(f);
    if (file->watched && ++state().writes == state().nth) {
        std::cout << kStopped << std::endl;
        for (;;)
            ::pause();
    }
    return file->real->pMethods->xWrite(file->real, data, n, offset);
}

inline const sqlite3_io_methods* methods()
{
    static const sqlite3_io_methods m = {
        3,
        [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
        [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), d, n, o); },
        write,
        [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
        [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
        [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); },
        [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
        [](sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); },
        [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return real(f)->pMethods->xFetch(real(f), o, n, out); },
        [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); },
    };
    return &m;
}

inline int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->watched = name && (flags & SQLITE_OPEN_MAIN_DB) && QByteArray(name).endsWith(state().suffix);
    const int rc = state().real->xOpen(state().real, name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? methods() : nullptr;
    return rc;
}

}  // namespace detail

// From now on every connection of this process that opens the file named `fileName` (in any
// folder) as its main file stops at its `nth` write into it.
inline void stopAtWrite(const QString& fileName, int nth)
{
    detail::State& s = detail::state();
    s.real = sqlite3_vfs_find(nullptr);
    s.vfs = *s.real;
    s.vfs.szOsFile = int(sizeof(detail::File)) + s.real->szOsFile;
    s.vfs.pNext = nullptr;
    s.vfs.zName = "stopping_writer";
    s.vfs.xOpen = detail::open;
    s.suffix = "/" + fileName.toUtf8();
    s.nth = nth;
    s.writes = 0;
    sqlite3_vfs_register(&s.vfs, 1);
}

}  // namespace stopping_writer
