#pragma once
// Files by their names: opened for what they are, asked whether they can take a write,
// told apart, joined to their folders and listed.
//
// A name that should hold a plain file may name a pipe, a device, a folder or a symbolic
// link instead: opening a pipe or some devices blocks until another program takes part,
// reading a folder fails in odd ways, and writing through a link overwrites whatever it
// points at. These open only plain files, never block, and tell what the name held when
// they refuse.
#include <QString>
#include <QStringList>

namespace talvenor {

// folder + "/" + name, with no "/" added when the folder already ends in one
// (an empty folder gives the name alone).
QString joinPath(const QString& folder, const QString& name);

// The formula database files of a folder: plain, visible files whose name holds no "."
// and is not one of SQLite's side files (…-journal, …-wal, …-shm), in ascending order of
// their UTF-16 code units. A folder that cannot be read lists nothing.
QStringList listDatabaseFiles(const QString& folder);

}  // namespace talvenor

namespace talvenor::files {

// What a name held when it was not opened.
enum class PathKind {
    Regular,    // a plain file (not refused for its kind; see the error number)
    Missing,    // nothing of that name
    Directory,
    Fifo,
    Device,     // character or block device
    Socket,
    Symlink,    // a symbolic link where none may be followed
    Other,
};

struct OpenFailure {
    PathKind kind = PathKind::Regular;
    int error = 0;   // errno of the failing call, 0 when refused for the kind alone
};

// What the name holds, symbolic links followed; Regular also when it cannot be told.
PathKind pathKind(const char* path);

// Opens an existing plain file for reading (symbolic links are followed). Returns the file
// descriptor, or -1 with *why filled. A FIFO, a device, a socket or a folder is refused
// without being opened for use: the call returns at once whatever the name holds.
int openRegularForReading(const char* path, OpenFailure* why);

// Opens a plain file for writing, made with mode 0600 when missing and emptied when it
// exists. A symbolic link under the name is never followed, and a FIFO, device, socket or
// folder is refused at once; nothing it points to or holds is touched.
int openRegularForWriting(const char* path, OpenFailure* why);

// Whether the process may write into the file, or make and remove files in the folder, at
// `path` now: 0 when it may, else the reason as a system error number (ENOENT when nothing
// is there, EROFS on a read-only disk, EACCES when it is not to be written). Both the
// process's access and the entry's own mode bits count: an entry without any write bit is
// read-only for everyone, also for a process that permissions do not stop (root).
int writeDenied(const char* path);

// Whether two names lead to the same file on disk: by its device and inode, else (when one
// cannot be read) by the path with every link and ".." resolved.
bool sameFile(const QString& a, const QString& b);

// The reason in plain Chinese, naming the path, e.g. "“/a/b.rpxe”是一个管道(FIFO),不是普通文件".
QString refusalText(const QString& path, const OpenFailure& why);

}  // namespace talvenor::files
