// Test images: trees of files written at test time, turned into ISO 9660
// images by xorriso, and the image's contents as xorriso itself reads them.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

struct IsoOptions
{
    bool joliet = true;     // Joliet names beside the Rock Ridge ones
    QString bootimage;      // a file of the tree made the El Torito boot image
    QString volumeid = QStringLiteral("TESTISO");
};

// Builds isopath from the tree at sourcedir (Rock Ridge always).  Answers
// false, with xorriso's words in a warning, when it fails.
bool buildiso(const QString &sourcedir, const QString &isopath, const IsoOptions &options = {});

// Writes a file below root (parents made as needed).
bool writetreefile(const QString &root, const QString &relativepath, const QByteArray &content);

// Makes a file of exactly size bytes below root with truncate (sparse).
bool truncatedfile(const QString &root, const QString &relativepath, qint64 size);

// One member of a test archive: a file with its content, or, with a link
// target, a symbolic link.  Names stand as given ("a/./b", "a//b" too).
struct ArchiveMember
{
    QString name;
    QByteArray content;
    QString linktarget;
};

// Writes a tar archive of the members, in order (with Python's tarfile);
// 7-Zip reads it like any image.  Answers false when that fails.
bool buildtar(const QString &path, const QList<ArchiveMember> &members);

// What xorriso finds in an image: files (and symbolic links) with their
// sizes, and directories, as paths relative to the image's root.
struct IsoTree
{
    QMap<QString, quint64> files;
    QStringList directories;
};
IsoTree xorrisotree(const QString &isopath);

} // namespace testsupport
