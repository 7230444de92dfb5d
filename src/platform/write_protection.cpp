/*
 * Keeps one process-wide list of protected paths and their reasons; protecting a path that is
 * already listed only replaces its reason.
 */
#include "platform/write_protection.h"

#include "platform/regular_file.h"

#include <vector>

namespace talvenor {

namespace {

struct ProtectedFile {
    QString path;
    QString why;
};

std::vector<ProtectedFile>& protectedFiles()
{
    static std::vector<ProtectedFile> files;
    return files;
}

}  // namespace

void protectFromRecordWrites(const QString& path, const QString& why)
{
    for (ProtectedFile& f : protectedFiles())
        if (f.path == path) {
            f.why = why;
            return;
        }
    protectedFiles().push_back({path, why});
}

QString recordWriteProtection(const QString& path)
{
    // An empty path is never protected; a listed path matches when it is spelled the same, or else
    // when files::sameFile reports the same file.
    if (path.isEmpty())
        return QString();
    for (const ProtectedFile& f : protectedFiles())
        if (f.path == path || files::sameFile(f.path, path))
            return f.why;
    return QString();
}

}  // namespace talvenor
