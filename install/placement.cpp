// Placement: the helpers that ask the file system where a path really
// leads, and the move that never replaces (the rules are in
// placementrules.cpp).
#include "install/placement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace placement {

QString resolveddir(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

QString resolvedpath(const QString &path)
{
    QString existing = QDir::cleanPath(path);
    QStringList rest;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        rest.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).absolutePath();
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    for (const QString &part : rest)
        resolved = joined(resolved, part);
    return resolved;
}

QString resolvedentry(const QString &path)
{
    const QFileInfo info(QDir::cleanPath(path));
    return joined(resolvedpath(info.absolutePath()), info.fileName());
}

bool entryexists(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString linkcontent(const QString &path)
{
    QByteArray buffer(4096, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer.data(), size_t(buffer.size()));
    return length > 0 && length < buffer.size() ? QFile::decodeName(buffer.left(length)) : QString();
}

bool movenoreplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray destination = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system without the flag: the name is tested, then taken.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return !entryexists(to) && std::rename(source.constData(), destination.constData()) == 0;
}

QStringList onedirperfilesystem(const QStringList &dirs)
{
    QStringList chosen;
    QSet<QString> looked;
    QSet<dev_t> filesystems;
    for (const QString &dir : dirs) {
        if (looked.contains(dir))
            continue;
        looked.insert(dir);
        struct stat status;
        if (::stat(QFile::encodeName(dir).constData(), &status) == 0 && S_ISDIR(status.st_mode)
            && !filesystems.contains(status.st_dev)) {
            filesystems.insert(status.st_dev);
            chosen << dir;
        }
    }
    return chosen;
}

} // namespace placement
