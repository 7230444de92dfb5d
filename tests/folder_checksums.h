#pragma once
// The bytes of every file under a folder, to see that an operation wrote nothing there.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <map>

// A file's bytes by their checksum; a file that cannot be read gives nothing.
inline QByteArray fileChecksum(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                                       : QByteArray();
}

// Every file under a folder by its path relative to it, with a checksum of its bytes.
inline std::map<QString, QByteArray> checksums(const QString& folder)
{
    std::map<QString, QByteArray> sums;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray sum = fileChecksum(path);
        sums[QDir(folder).relativeFilePath(path)] = sum.isEmpty() ? QByteArray("unreadable") : sum;
    }
    return sums;
}
