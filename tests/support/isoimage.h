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

// What xorriso finds in an image: files (and symbolic links) with their
// sizes, and directories, as paths relative to the image's root.
struct IsoTree
{
    QMap<QString, quint64> files;
    QStringList directories;
};
IsoTree xorrisotree(const QString &isopath);

} // namespace testsupport
