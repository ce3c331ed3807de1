#include "install/archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <cstdio>
#include <unistd.h>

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

QStringList listarguments(const QString &imagepath)
{
    return {QStringLiteral("-bd"), QStringLiteral("-p"), QStringLiteral("-slt"), QStringLiteral("l"),
            QStringLiteral("--"), imagepath};
}

bool reportsnospace(const QString &errors)
{
    return errors.contains(QLatin1String("errno=28 "));
}

bool listingusable(int exitcode)
{
    return exitcode == 0 || exitcode == 1;
}

QStringList extractarguments(const QString &outputdir, const QString &imagepath,
                             const QString &member)
{
    return {QStringLiteral("-bd"), QStringLiteral("-p"), QStringLiteral("-aos"), QStringLiteral("-spd"),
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

} // namespace

archivelisting Drovalinte::listarchive(const QString &imagepath, QString *failure)
{
    const QString absolute = QFileInfo(imagepath).absoluteFilePath();
    const external::toolresult run =
        runexternal(archivertool, archive::listarguments(absolute), external::toolwork::listing);
    if (run.end != external::toolend::exited || !archive::listingusable(run.exitcode)) {
        if (failure)
            *failure = run.failure();
        return {};
    }
    // The runner hands back bytes as Latin-1 characters; names are read in the
    // file-name encoding, so that the same text names the member to 7-Zip and
    // the file on disk again.
    return archive::parselisting(QFile::decodeName(run.output.toLatin1()), absolute);
}

placement::rules Drovalinte::targetrules(const QString &root)
{
    placement::rules rules;
    rules.root = root;
    rules.harddisk = installtype != installkind::usb;
    if (!rules.harddisk)
        return rules;
    // The host's GRUB files, wherever a link may lead to them.
    for (const char *grubdir : {"boot/grub", "boot/grub2"})
        rules.forbidden << placement::resolvedpath(targetdrive + QLatin1String(grubdir));
    rules.owneddirs = owneddirs;
    for (const QString &place : {targetdrive, targetpath, tempdir}) {
        const QString dir = placement::resolveddir(place);
        if (!dir.isEmpty())
            rules.owneddirs << dir;
    }
    rules.ownfiles = ownfiles;
    QStringList own{QStringLiteral("vlnkern"), QStringLiteral("vlninit"), QStringLiteral("vlnfilel.txt"),
                    QStringLiteral("vlnpathl.txt"), QStringLiteral("casper-rw")};
    if (!saltroot.isEmpty())
        own << QStringLiteral("%1/persistence/%1.save").arg(saltroot);
    for (const QString &name : own)
        rules.ownfiles << placement::resolvedentry(targetpath + name);
    return rules;
}

void Drovalinte::noteskipped(const QString &what, const QString &place, const QString &why)
{
    std::fprintf(stderr, "%s\n", tr("Skipped %1 (%2): %3").arg(what, place, why).toLocal8Bit().constData());
    std::fflush(stderr);
}

QString Drovalinte::makeimagedir(const QString &root, const QString &path, const QString &what)
{
    const placement::rules rules = targetrules(root);
    QString dir = root;
    for (const QString &part : path.split(QLatin1Char('/'))) {
        const QString next = placement::joined(dir, part);
        if (placement::entryexists(next)) {
            // An existing directory is passed through where it really is.
            const QString resolved = placement::resolveddir(next);
            placement::verdict refusal = placement::verdict::write;
            if (resolved.isEmpty() || !placement::liesin(resolved, root))
                refusal = placement::verdict::outside;
            for (const QString &forbidden : rules.forbidden)
                if (placement::liesin(resolved, forbidden))
                    refusal = placement::verdict::forbidden;
            if (refusal != placement::verdict::write) {
                noteskipped(what, next, placement::reason(refusal));
                return {};
            }
            dir = resolved;
            continue;
        }
        const placement::verdict verdict = placement::judge(rules, dir, part, false);
        if (verdict != placement::verdict::write) {
            noteskipped(what, next, placement::reason(verdict));
            return {};
        }
        if (!QDir().mkdir(next))
            return {};
        createdimagedirs << QDir(root).relativeFilePath(next);
        owneddirs << next;
        dir = next;
    }
    return dir;
}

bool Drovalinte::placeproduced(const QString &member, const QString &produced, const QString &wanted,
                               const QString &stagingdir)
{
    if (!QFileInfo(produced).isSymLink())
        return placement::movenoreplace(produced, wanted);
    const QString root = placement::resolveddir(targetdrive);
    const QString linkdir = QFileInfo(wanted).absolutePath();
    const QString text = placement::linktext(placement::linkcontent(produced), stagingdir, linkdir,
                                             root.isEmpty() ? QStringLiteral("/") : root);
    if (text.isEmpty()) {
        noteskipped(member, wanted, placement::reason(placement::verdict::outside));
        return false;
    }
    // Nor does an image get a way of its own into the host's GRUB files.
    const QString leadsto = placement::resolvedpath(placement::joined(linkdir, text));
    for (const QString &forbidden : targetrules(QStringLiteral("/")).forbidden) {
        if (placement::liesin(leadsto, forbidden)) {
            noteskipped(member, wanted, placement::reason(placement::verdict::forbidden));
            return false;
        }
    }
    return ::symlink(QFile::encodeName(text).constData(), QFile::encodeName(wanted).constData()) == 0;
}

bool Drovalinte::extractone(const QString &member, const QString &destfile, const QString &imagepath)
{
    extractfailure.clear();
    if (installtype != installkind::usb && archive::isrefusedonharddisk(member))
        return false;
    if (!archive::isextractablemember(member))
        return false;
    // The destination as it really is: its directory resolved through links.
    const QFileInfo destination(destfile);
    const QString destdir = placement::resolveddir(destination.absolutePath());
    const QString name = destination.fileName();
    if (destdir.isEmpty() || name.isEmpty())
        return false;
    const QString wanted = placement::joined(destdir, name);
    const placement::verdict verdict =
        placement::judge(targetrules(QStringLiteral("/")), destdir, name, placement::entryexists(wanted));
    if (verdict == placement::verdict::ask) {
        if (!askoverwrite(wanted)) {
            // Kept by a person's choice it is no failure; kept because
            // nobody could be asked, or because it would not go, it is.
            if (!keptfiles.contains(wanted))
                extractfailure = tr("%1 could not be replaced").arg(wanted);
            return false;
        }
    } else if (verdict != placement::verdict::write) {
        noteskipped(member, wanted, placement::reason(verdict));
        return false;
    }

    // 7-Zip writes into a fresh directory beside the destination, so that no
    // file of its own name there is touched, and anything else it brings
    // along (a link member's children) goes with that directory.
    QTemporaryDir staging(placement::joined(destdir, QStringLiteral(".vlnXXXXXX")));
    if (!staging.isValid()) {
        extractfailure = tr("no working directory could be made in %1").arg(destdir);
        return false;
    }
    const outputdirectory outdir(staging.path(), tempdir);
    const external::toolresult run = runexternal(archivertool, archive::extractarguments(outdir.path, imagepath, member),
                                                 external::toolwork::extraction);
    const QString produced = placement::joined(staging.path(), archive::memberfilename(member));
    const bool produceddone = run.succeeded() && archive::extractionsucceeded(run.output) && placement::entryexists(produced);
    const bool result = produceddone && placeproduced(member, produced, wanted, outdir.path);
    if (!produceddone) {
        extractfailure = run.failure();
        if (extractfailure.isEmpty())
            extractfailure = tr("7-Zip wrote no %1").arg(produced);
    }

    // Checked while what a failed run wrote still takes its room, so that a
    // full target is reported (a file system can keep blocks back that no
    // file data may use: 7-Zip's own word that it was full counts too); the
    // staging directory goes before the question, which may end the run.
    const bool full = outofspaceat(destdir) || (!skipspacechecks && !produceddone && archive::reportsnospace(run.errors));
    staging.remove();
    if (full)
        askoutofspace(destdir);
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

    const QString root = placement::resolveddir(destprefix);
    QStringList extracted;
    int failed = 0;
    QString firstfailure;
    for (int i = 0; i < count; ++i) {
        const QString &member = sources.paths.at(i);
        const QString destname = destnames.value(i);
        pdesc3->setText(tr("<b>Source:</b> %1 (%2)")
                            .arg(member, progress::formatbytesize(sources.sizes.value(i))));
        pdesc2->setText(tr("<b>Destination:</b> %1%2").arg(destprefix, destname));
        pdesc1->setText(tr("<b>Extracted:</b> %1 of %2 files").arg(i).arg(count));
        tprogress->setValue(i);

        const QString name = placement::normalisedname(destname);
        if (name.isEmpty() || root.isEmpty()) {
            noteskipped(member, destprefix + destname, placement::reason(placement::verdict::outside));
            continue;
        }
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        const QString dir = slash < 0 ? root : makeimagedir(root, name.left(slash), member);
        if (dir.isEmpty())
            continue;
        const QString file = name.mid(slash + 1);
        const placement::verdict verdict = placement::judge(targetrules(root), dir, file, false);
        if (verdict != placement::verdict::write) {
            noteskipped(member, placement::joined(dir, file), placement::reason(verdict));
            continue;
        }
        // Recorded where it really landed, links on the way followed.
        const QString landed = placement::joined(dir, file);
        if (extractone(member, landed, imagepath)) {
            extracted.append(QDir(root).relativeFilePath(landed));
        } else if (!extractfailure.isEmpty()) {
            if (failed++ == 0)
                firstfailure = QStringLiteral("%1: %2").arg(member, extractfailure);
        }
    }
    if (failed > 0) {
        reportfailedstep(tr("Extracting the image's files to %1 (%2 of %3 could not be written; the first, %4)")
                             .arg(destprefix).arg(failed).arg(count).arg(firstfailure));
    }

    for (QLabel *line : {pdesc5, pdesc4, pdesc3, pdesc2, pdesc1})
        line->clear();
    tprogress->setValue(0);
    return extracted;
}
