#pragma once
// Files that no record may be written to (the template every new database is copied from,
// the database shown before the start-up): a record set on such a file reads, but refuses
// AddNew, Edit, Update and Delete. A file counts as protected under any name that leads to
// it (a link, "..", another spelling of the folder), as long as it is the same file on disk.
#include <QString>

namespace talvenor {

// Protects the file at `path`, for the reason `why` (the refusal's words).
void protectFromRecordWrites(const QString& path, const QString& why);
// Why records may not be written to the file at `path`; empty when they may.
QString recordWriteProtection(const QString& path);

}  // namespace talvenor
