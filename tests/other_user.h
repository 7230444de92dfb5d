#pragma once
// Part of a test run as a user whom permissions stop. The tests run as root here, and root
// may write into any file whatever its permissions say; the rules that depend on the
// process's own access (a file that another user owns, a file the engine could only open
// for reading) are tested as the unprivileged user "nobody". Root keeps its id as the saved
// one, so that the test comes back to root when the scope ends.
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace other_user {

// Whether the process runs as root (and so could become another user).
inline bool runningAsRoot() { return ::geteuid() == 0; }

// The user "nobody", nullptr when the system has none.
inline const passwd* nobodyUser() { return ::getpwnam("nobody"); }

// Gives the folder `path` and everything in it to the user `uid` (group `gid`).
inline bool giveTree(const QString& path, uid_t uid, gid_t gid)
{
    bool all = ::lchown(QFile::encodeName(path).constData(), uid, gid) == 0;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all = ::lchown(QFile::encodeName(it.next()).constData(), uid, gid) == 0 && all;
    return all;
}

// While it lives, the process's real and effective ids are those of "nobody", with no
// supplementary group. active() is false when that could not be done (the process is not
// root, or the system has no such user); the process is then unchanged.
class AsNobody {
public:
    AsNobody()
    {
        const passwd* pw = nobodyUser();
        if (!runningAsRoot() || !pw)
            return;
        const uid_t uid = pw->pw_uid;
        const gid_t gid = pw->pw_gid;
        groups_.resize(std::size_t(std::max(0, ::getgroups(0, nullptr))));
        if (::getgroups(int(groups_.size()), groups_.data()) < 0)
            groups_.clear();
        changed_ = true;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, 0) != 0 || ::setresuid(uid, uid, 0) != 0) {
            restore();
            return;
        }
        active_ = true;
    }
    ~AsNobody() { restore(); }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;

    bool active() const { return active_; }

    // Back to root before the scope ends (a test that checks a file as root afterwards).
    void restore()
    {
        if (changed_) {
            (void)::setresuid(0, 0, 0);
            (void)::setresgid(0, 0, 0);
            (void)::setgroups(groups_.size(), groups_.data());
        }
        changed_ = false;
        active_ = false;
    }

private:
    std::vector<gid_t> groups_;
    bool changed_ = false;
    bool active_ = false;
};

}  // namespace other_user
