#include "install/archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "app/drovalinte.h"
#include "app/external.h"
#include "app/progress.h"

namespace archive {

namespace {

const QString pathkey = QStringLiteral("Path = ");

bool isdirectoryline(const QString &line)
{
    return line.contains(QLatin1String("Folder = 1")) || line.contains(QLatin1String("Folder = +"));
}

quint64 sizeofline(QString line)
{
    bool ok = false;
    const quint64 size = line.remove(QStringLiteral("Size = ")).trimmed().toULongLong(&ok, 10);
    return ok ? size : 0;
}

} // namespace

archivelisting parselisting(const QString &output, const QString &imagepath)
{
    QStringList lines = output.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    const QString headerline = pathkey + imagepath;
    archivelisting listing;
    auto nextline = [&lines](qsizetype &i) { return ++i < lines.size() ? lines.at(i) : QString(); };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (!line.contains(pathkey) || line.contains(QLatin1String("Path = [BOOT]")) || line == headerline)
            continue;
        const QString path = line.remove(pathkey);
        if (isdirectoryline(nextline(i))) {
            listing.directories.append(path);
            continue;
        }
        listing.files.paths.append(path);
        listing.files.sizes.append(sizeofline(nextline(i)));
    }
    return listing;
}

bool isconfinedpath(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')))
        return false;
    return !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

bool isextractablemember(const QString &member)
{
    const QString name = memberfilename(member);
    return isconfinedpath(member) && !name.isEmpty() && name != QLatin1String(".");
}

bool isrefusedonharddisk(const QString &member)
{
    return member.contains(QLatin1String("boot/grub"));
}

QString memberfilename(const QString &member)
{
    return member.mid(member.lastIndexOf(QLatin1Char('/')) + 1);
}

bool extractionsucceeded(const QString &output)
{
    return output.contains(QLatin1String("Everything is Ok"));
}

QStringList extractarguments(const QString &outputdir, const QString &imagepath,
                             const QString &member)
{
    return {QStringLiteral("-bd"), QStringLiteral("-aos"), QStringLiteral("-spd"),
            QStringLiteral("-o") + QDir::toNativeSeparators(outputdir), QStringLiteral("e"),
            QStringLiteral("--"), QDir::toNativeSeparators(imagepath), QDir::toNativeSeparators(member)};
}

} // namespace archive

namespace {

// 7-Zip turns every "*" of its output directory into the archive's name and
// offers no way to escape it.  A directory whose path holds one is reached
// through a symbolic link from a private temporary directory instead.
class outputdirectory
{
public:
    outputdirectory(const QString &dir, const QString &tempdir)
    {
        path = dir;
        if (!dir.contains(QLatin1Char('*')))
            return;
        const QString base = tempdir.isEmpty() || tempdir.contains(QLatin1Char('*'))
            ? QDir::tempPath() : tempdir;
        link.reset(new QTemporaryDir(QDir(base).filePath(QStringLiteral("vlout-XXXXXX"))));
        const QString via = link->filePath(QStringLiteral("out"));
        if (link->isValid() && QFile::link(dir, via))
            path = via;
    }
    QString path;

private:
    std::unique_ptr<QTemporaryDir> link;
};

bool existsorislink(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The deepest existing directory at or above path, resolved.
QString resolvedexistingdir(QString path)
{
    while (!QFileInfo(path).isDir() && path != QDir::rootPath()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return QFileInfo(path).canonicalFilePath();
}

// Whether writing destfile stays below prefix once symbolic links that
// earlier members may have made are followed.
bool staysbelow(const QString &destfile, const QString &prefix)
{
    const QString root = resolvedexistingdir(prefix);
    const QString dir = resolvedexistingdir(QFileInfo(destfile).absolutePath());
    if (root.isEmpty() || dir.isEmpty())
        return false;
    return dir == root || dir.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

} // namespace

archivelisting Drovalinte::listarchive(const QString &imagepath)
{
    const QString absolute = QFileInfo(imagepath).absoluteFilePath();
    const QString output = runexternal(archivertool, {QStringLiteral("-bd"), QStringLiteral("-slt"),
                                                      QStringLiteral("l"), QStringLiteral("--"), absolute});
    // The runner hands back bytes as Latin-1 characters; names are read in the
    // file-name encoding, so that the same text names the member to 7-Zip and
    // the file on disk again.
    return archive::parselisting(QFile::decodeName(output.toLatin1()), absolute);
}

bool Drovalinte::extractone(const QString &member, const QString &destfile, const QString &imagepath)
{
    if (installtype != tr("USB Drive") && archive::isrefusedonharddisk(member))
        return false;
    if (!archive::isextractablemember(member))
        return false;
    const QFileInfo destination(destfile);
    const QString destdir = destination.absolutePath();
    const QString wanted = destdir + QLatin1Char('/') + destination.fileName();
    const QString produced = destdir + QLatin1Char('/') + archive::memberfilename(member);
    if (QFile::exists(produced) && !askoverwrite(produced))
        return false;
    if (QFile::exists(wanted) && !askoverwrite(wanted))
        return false;

    const outputdirectory outdir(destdir, tempdir);
    const QString output = runexternal(archivertool, archive::extractarguments(outdir.path, imagepath, member));
    const bool produceddone = archive::extractionsucceeded(output) && existsorislink(produced);
    const bool result = produceddone && (wanted == produced || QFile::rename(produced, wanted));

    // Checked while what a failed run wrote still takes its room, so that a
    // full target is reported; that partial file is no member and goes after.
    lowspacecheck(destdir);
    if (!produceddone && existsorislink(produced))
        QFile::remove(produced);
    return result;
}

QStringList Drovalinte::extractmany(const QString &imagepath, const QString &destprefix,
                                    const sizedfilelist &sources, const QStringList &destnames)
{
    const int count = int(sources.paths.size());
    tprogress->setRange(0, count);
    tprogress->setValue(0);
    pdesc5->setText(tr("Extracting files, please wait..."));
    pdesc4->setText(tr("<b>Archive:</b> %1").arg(imagepath));
    pdesc3->setText(tr("<b>Source:</b>"));
    pdesc2->setText(tr("<b>Destination:</b>"));
    pdesc1->setText(tr("<b>Extracted:</b> 0 of %1 files").arg(count));

    QStringList extracted;
    for (int i = 0; i < count; ++i) {
        const QString &member = sources.paths.at(i);
        const QString destname = destnames.value(i);
        pdesc3->setText(tr("<b>Source:</b> %1 (%2)")
                            .arg(member, progress::formatbytesize(sources.sizes.value(i))));
        pdesc2->setText(tr("<b>Destination:</b> %1%2").arg(destprefix, destname));
        pdesc1->setText(tr("<b>Extracted:</b> %1 of %2 files").arg(i).arg(count));
        tprogress->setValue(i);
        const QString destfile = destprefix + destname;
        if (!archive::isconfinedpath(destname) || !staysbelow(destfile, destprefix))
            continue;
        if (extractone(member, destfile, imagepath))
            extracted.append(destname);
    }

    for (QLabel *line : {pdesc5, pdesc4, pdesc3, pdesc2, pdesc1})
        line->clear();
    tprogress->setValue(0);
    return extracted;
}
