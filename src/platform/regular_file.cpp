#include "platform/regular_file.h"

#include "platform/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvenor {

namespace {

// Ascending order of UTF-16 code units, a prefix first (case matters).
bool codeUnitLess(const QString& a, const QString& b)
{
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
}

}  // namespace

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QStringList listDatabaseFiles(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return names;
    const QStringList entries = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& name : entries) {
        if (name.contains(u'.'))
            continue;
        if (name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal")) ||
            name.endsWith(QLatin1String("-shm")))
            continue;
        names << name;
    }
    std::sort(names.begin(), names.end(), codeUnitLess);
    return names;
}

}  // namespace talvenor

namespace talvenor::files {
namespace {

PathKind kindOf(mode_t mode)
{
    if (S_ISREG(mode)) return PathKind::Regular;
    if (S_ISDIR(mode)) return PathKind::Directory;
    if (S_ISFIFO(mode)) return PathKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return PathKind::Device;
    if (S_ISSOCK(mode)) return PathKind::Socket;
    if (S_ISLNK(mode)) return PathKind::Symlink;
    return PathKind::Other;
}

int fail(OpenFailure* why, PathKind kind, int error)
{
    if (why) *why = {kind, error};
    return -1;
}

// The name is looked at before it is opened, so that a device is never opened at all; the
// opened descriptor is looked at again, so that a name swapped in between is refused too.
// O_NONBLOCK makes the open of a FIFO return at once, with or without another end.
int openChecked(const char* path, int flags, bool follow, OpenFailure* why)
{
    if (!path || !*path) return fail(why, PathKind::Missing, ENOENT);
    struct stat st {};
    if ((follow ? ::stat(path, &st) : ::lstat(path, &st)) != 0) {
        if (errno != ENOENT || !(flags & O_CREAT))
            return fail(why, errno == ENOENT ? PathKind::Missing : PathKind::Regular, errno);
    } else if (!S_ISREG(st.st_mode)) {
        return fail(why, kindOf(st.st_mode), 0);
    }
    const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow ? 0 : O_NOFOLLOW), 0600);
    if (fd < 0) {
        const int e = errno;
        // O_NOFOLLOW reports a link under the name as ELOOP; a FIFO without a reader opened
        // for writing as ENXIO.
        if (!follow && e == ELOOP) return fail(why, PathKind::Symlink, 0);
        if (e == ENXIO) return fail(why, PathKind::Fifo, 0);
        return fail(why, e == ENOENT ? PathKind::Missing : PathKind::Regular, e);
    }
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(why, PathKind::Regular, e);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(why, kindOf(st.st_mode), 0);
    }
    // Plain files never block; the flag is dropped so that later reads and writes are the
    // ordinary ones.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

}  // namespace

PathKind pathKind(const char* path)
{
    if (!path || !*path)
        return PathKind::Missing;
    struct stat st {};
    if (::stat(path, &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Regular;
    return kindOf(st.st_mode);
}

int writeDenied(const char* path)
{
    if (!path || !*path)
        return ENOENT;
    struct stat st {};
    if (::stat(path, &st) != 0)
        return errno;
    if (::access(path, S_ISDIR(st.st_mode) ? W_OK | X_OK : W_OK) != 0)
        return errno;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    return 0;
}

int openRegularForReading(const char* path, OpenFailure* why)
{
    return openChecked(path, O_RDONLY, true, why);
}

int openRegularForWriting(const char* path, OpenFailure* why)
{
    const int fd = openChecked(path, O_WRONLY | O_CREAT, false, why);
    // Emptied only once it is known to be a plain file of its own name.
    if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(why, PathKind::Regular, e);
    }
    return fd;
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString refusalText(const QString& path, const OpenFailure& why)
{
    const QString name = QStringLiteral("“%1”").arg(path);
    switch (why.kind) {
    case PathKind::Missing: return name + systemErrorText(ENOENT);
    case PathKind::Directory: return name + QStringLiteral("是一个文件夹,不是文件");
    case PathKind::Fifo: return name + QStringLiteral("是一个管道(FIFO),不是普通文件");
    case PathKind::Device: return name + QStringLiteral("是一个设备,不是普通文件");
    case PathKind::Socket: return name + QStringLiteral("是一个套接字,不是普通文件");
    case PathKind::Symlink: return name + QStringLiteral("是一个符号链接,不会跟随它写入");
    case PathKind::Other: return name + QStringLiteral("不是普通文件");
    case PathKind::Regular: break;
    }
    return name + systemErrorText(why.error);
}

}  // namespace talvenor::files
