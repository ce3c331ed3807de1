// Helpers for the boot-configuration tests: images held in memory and the
// scanner over them, configuration trees written from tables, ISO images
// built from them with xorriso, a window set up to read them, and Debian
// packages fetched into a cache under the build tree.
#pragma once

#include "app/drovalinte.h"
#include "install/archive.h"
#include "install/cfgscan.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bootcfgfixture {

using filetable = QList<QPair<QString, QString>>; // relative path, content

// An image held in memory: the table's paths, in its order, are the listing;
// a member the table lacks reads as empty.  reads counts the members read.
struct memoryimage
{
    QStringList listing;
    QHash<QString, QString> texts;
    std::shared_ptr<QStringList> reads = std::make_shared<QStringList>();

    explicit memoryimage(const filetable &files)
    {
        for (const auto &file : files) {
            listing << file.first;
            texts.insert(file.first, file.second);
        }
    }

    bootcfg::membertext text() const
    {
        return [texts = texts, reads = reads](const QString &member) {
            reads->append(member);
            return texts.value(member);
        };
    }
};

// What a scanner writes besides its answers (the GRUB variables and the
// target naming, a USB target named by UUID), kept for the next scanner as
// the window keeps them; the defaults of a new slot are the program's own
// kernel and initrd.
struct scanstate
{
    bootcfg::grubvariables vars;
    bootcfg::targetnaming naming{true, QStringLiteral("None"), QString(), QStringLiteral("UUID=1234"), QString()};

    bootcfg::cfgscanner over(const QStringList &listing, const bootcfg::membertext &text)
    {
        return bootcfg::cfgscanner(listing, text, vars, naming, QStringLiteral("/vlnkern"),
                                   QStringLiteral("/vlninit"));
    }
    bootcfg::cfgscanner over(const memoryimage &image) { return over(image.listing, image.text()); }
};

inline bool writefile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline bool writetree(const QString &root, const filetable &files)
{
    for (const auto &file : files) {
        if (!writefile(root + QLatin1Char('/') + file.first, file.second.toUtf8()))
            return false;
    }
    return true;
}

// Builds a Rock Ridge + Joliet ISO image of dir; answers false on failure.
inline bool makeiso(const QString &dir, const QString &iso, const QString &label = QStringLiteral("BOOTCFG"))
{
    QString out;
    const int rc = testsupport::run(QStringLiteral("xorriso"),
                                    {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-R"),
                                     QStringLiteral("-J"), QStringLiteral("-V"), label, QStringLiteral("-o"),
                                     iso, dir},
                                    &out);
    if (rc != 0)
        qWarning("xorriso failed: %s", qPrintable(out));
    return rc == 0;
}

// A window set up as an install run leaves it before an image is read: a
// USB target, the program's own kernel and initrd as defaults, 7-Zip found,
// temporary files in tempdir, and no prompts.
inline void prepare(Drovalinte &window, const QString &tempdir)
{
    window.tempdir = tempdir.endsWith(QLatin1Char('/')) ? tempdir : tempdir + QLatin1Char('/');
    window.archivertool = QStandardPaths::findExecutable(QStringLiteral("7z"));
    window.installtype = installkind::usb;
    window.kernelpath = QStringLiteral("/vlnkern");
    window.initrdpath = QStringLiteral("/vlninit");
    window.overwriteeverything = true;
    window.skipspacechecks = true;
    window.blkidtool = QStandardPaths::findExecutable(QStringLiteral("blkid"),
                                                      {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    window.mlabeltool = QStandardPaths::findExecutable(QStringLiteral("mlabel"));
    window.e2labeltool = QStandardPaths::findExecutable(QStringLiteral("e2label"),
                                                        {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

// Writes files (and what extra adds) into dir/name.tree, builds
// dir/name.iso of it and lists it; answers the image's path, or "".
inline QString buildimage(const QString &dir, const QString &name, const filetable &files,
                          QStringList *listing, const std::function<void(const QString &)> &extra = {})
{
    const QString tree = dir + QLatin1Char('/') + name + QStringLiteral(".tree");
    const QString iso = dir + QLatin1Char('/') + name + QStringLiteral(".iso");
    if (!writetree(tree, files))
        return QString();
    if (extra)
        extra(tree);
    if (!makeiso(tree, iso))
        return QString();
    Drovalinte window;
    prepare(window, dir);
    *listing = window.listarchive(iso).files.paths;
    return iso;
}

// One entry per row: "kernel | initrd | title | params".
inline QStringList rows(const menuentrylists &entries)
{
    QStringList result;
    for (int i = 0; i < entries.size(); ++i) {
        result << QStringList{entries.kernels.at(i), entries.initrds.at(i), entries.titles.at(i),
                              entries.params.at(i)}
                      .join(QLatin1String(" | "));
    }
    return result;
}

// The files left in dir (the temporary files of a scan must all be gone).
inline QStringList leftfiles(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

// The unpacked root of a Debian package in the build tree's cache, fetched
// with apt-get download and unpacked there when its fixture has not done it
// (a test run on its own); "" with the reason in *why when it cannot be had.
// Tests running at the same time share the cache: whoever comes first
// fetches while the others wait on the cache's lock (flock on
// "<cachedir>.lock", which the boot tests' scripts take too).
inline QString debianpackage(const QString &package, QString *why)
{
    const QString cachedir = QStringLiteral(TEST_BUILD_DIR "/debian-package-cache/") + package;
    const QString root = cachedir + QStringLiteral("/root");
    QDir().mkpath(QFileInfo(cachedir).absolutePath());
    const int lock = ::open(QFile::encodeName(cachedir + QStringLiteral(".lock")).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        *why = QStringLiteral("cannot lock the package cache %1").arg(cachedir);
        if (lock >= 0)
            ::close(lock);
        return QString();
    }
    const struct unlocker {
        int fd;
        ~unlocker() { ::close(fd); }
    } unlock{lock};
    if (QFile::exists(cachedir + QStringLiteral("/unpacked")))
        return root;
    QDir(cachedir).removeRecursively();
    QDir().mkpath(cachedir);
    QString out;
    // apt-get download writes into the working directory.
    const int rc = testsupport::run(QStringLiteral("/bin/sh"),
                                    {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && apt-get download \"$2\""),
                                     QStringLiteral("sh"), cachedir, package},
                                    &out);
    const QStringList debs = QDir(cachedir).entryList({QStringLiteral("*.deb")}, QDir::Files);
    if (rc != 0 || debs.isEmpty()) {
        *why = QStringLiteral("apt-get download %1 failed (package archive not reachable?): %2")
                   .arg(package, out.trimmed().right(300));
        return QString();
    }
    if (testsupport::run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), cachedir + QLatin1Char('/') + debs.first(), root}, &out) != 0) {
        *why = QStringLiteral("dpkg-deb -x failed: ") + out;
        return QString();
    }
    writefile(cachedir + QStringLiteral("/unpacked"), QByteArray());
    return root;
}

} // namespace bootcfgfixture
