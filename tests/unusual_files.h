#pragma once
// Names that hold no plain file (a FIFO, a symbolic link), for tests of code that must
// refuse or ignore them at once instead of blocking or writing through them.
#include <QFile>
#include <QString>

#include <chrono>
#include <future>
#include <utility>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace unusual_files {

inline bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool makeSymlink(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

inline bool isFifo(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Runs fn on a thread of its own and gives whether it returned within `limit`, and its
// result. A call that blocks on the FIFO at `fifo` is then let go by opening the FIFO at
// both ends, so that a failing test ends instead of hanging.
template <class Fn>
auto returnsWithin(std::chrono::milliseconds limit, const QString& fifo, Fn fn)
{
    auto done = std::async(std::launch::async, std::move(fn));
    const bool inTime = done.wait_for(limit) == std::future_status::ready;
    if (!inTime) {
        // A writer gets a reader and writes into the pipe; a reader gets a writer, then the
        // end of the file once the writer is gone.
        ::signal(SIGPIPE, SIG_IGN);
        const int both = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
        done.wait_for(std::chrono::seconds(2));
        if (both >= 0)
            ::close(both);
        done.wait();
    }
    return std::make_pair(inTime, done.get());
}

// A blocked call returns never; one that refuses returns in microseconds. The limit is
// generous for a machine under load.
inline constexpr std::chrono::milliseconds kAtOnce{1000};

}  // namespace unusual_files
