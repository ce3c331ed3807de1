// 7-Zip access: the window's members that list images and take members out,
// one at a time or in batches, placed by the placement rules (the rules are
// in archiverules.cpp).
#include "install/archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/drovalinte.h"
#include "app/external.h"
#include "app/progress.h"
#include "install/placement.h"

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
    placement::rules rules = targetrules(root);
    return makeimagedir(root, path, what, rules);
}

QString Drovalinte::makeimagedir(const QString &root, const QString &path, const QString &what,
                                 placement::rules &rules)
{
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
        rules.owneddirs << next;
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
    return extractplaced(member, wanted, destdir, imagepath);
}

bool Drovalinte::extractplaced(const QString &member, const QString &wanted, const QString &destdir,
                               const QString &imagepath)
{
    extractfailure.clear();
    // 7-Zip writes into a fresh directory beside the destination, so that no
    // file of its own name there is touched, and anything else it brings
    // along (a link member's children) goes with that directory.
    auto staging = std::make_unique<QTemporaryDir>(placement::joined(destdir, QStringLiteral(".vlnXXXXXX")));
    if (!staging->isValid()) {
        extractfailure = tr("no working directory could be made in %1").arg(destdir);
        return false;
    }
    const outputdirectory outdir(staging->path(), tempdir);
    const external::toolresult run = runexternal(archivertool, archive::extractarguments(outdir.path, imagepath, member),
                                                 external::toolwork::extraction);
    if (run.end == external::toolend::stalled)
        enddrivefault(tr("Extracting %1 from the image to %2 (%3)").arg(member, destdir, stallreason(destdir)));
    const QString produced = placement::joined(staging->path(), archive::memberfilename(member));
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
    staging.reset();
    if (full)
        askoutofspace(destdir);
    return result;
}

namespace {

// The members collected for one batch, and what the next member must not
// meet in it: its own member again (7-Zip writes it once), its landed path,
// or a path above or below one of them (one would have to be in place
// before the other is judged).
class pendingbatch
{
public:
    QList<archive::batchmember> members;
    QList<int> sourceindex;

    bool conflicts(const QString &member, const QString &landed, const QString &dir) const
    {
        if (names.contains(member) || files.contains(landed) || above.contains(landed))
            return true;
        // No file of the batch lies above a directory already seen (it
        // would have met that directory in above when it came).
        if (dirs.contains(dir))
            return false;
        for (const QString &up : ancestors(landed))
            if (files.contains(up))
                return true;
        return false;
    }

    void add(int index, const archive::batchmember &entry)
    {
        members << entry;
        sourceindex << index;
        names.insert(entry.member);
        files.insert(entry.landed);
        if (dirs.contains(entry.dir))
            return;
        dirs.insert(entry.dir);
        for (const QString &up : ancestors(entry.landed))
            above.insert(up);
    }

    void clear() { *this = pendingbatch(); }

private:
    QSet<QString> names, files, above, dirs;

    static QStringList ancestors(const QString &path)
    {
        QStringList up;
        for (qsizetype slash = path.lastIndexOf(QLatin1Char('/')); slash > 0;
             slash = path.lastIndexOf(QLatin1Char('/'), slash - 1))
            up << path.left(slash);
        return up;
    }
};

dev_t deviceof(const QString &dir)
{
    struct stat st;
    return ::stat(QFile::encodeName(dir).constData(), &st) == 0 ? st.st_dev : dev_t(0);
}

// What is at a path: nothing, a regular file, a link, or something else.
enum class entrykind { none, file, link, other };

entrykind kindofmode(mode_t mode)
{
    return S_ISREG(mode) ? entrykind::file : S_ISLNK(mode) ? entrykind::link : entrykind::other;
}

entrykind kindat(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return entrykind::none;
    return kindofmode(st.st_mode);
}

// The entries of directories, each read once (one read of a directory
// instead of a look-up for each of its many members), until forgotten.
class directoryentries
{
public:
    entrykind kind(const QString &dir, const QString &name)
    {
        auto known = dirs.find(dir);
        if (known == dirs.end())
            known = dirs.insert(dir, read(dir));
        if (!known->exact)
            return kindat(placement::joined(dir, name));
        const auto entry = known->names.constFind(name);
        if (entry == known->names.cend())
            return entrykind::none;
        if (*entry != entrykind::none)
            return *entry;
        return kindat(placement::joined(dir, name)); // a type the directory does not tell
    }

    void forget() { dirs.clear(); }

private:
    struct listing
    {
        QHash<QString, entrykind> names;
        bool exact = true; // every name read back as itself; otherwise each is looked up
    };
    QHash<QString, listing> dirs;

    static listing read(const QString &dir)
    {
        listing entries;
        DIR *stream = ::opendir(QFile::encodeName(dir).constData());
        if (!stream) {
            entries.exact = false;
            return entries;
        }
        while (const dirent *entry = ::readdir(stream)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (QFile::encodeName(name) != entry->d_name)
                entries.exact = false;
            const unsigned char type = entry->d_type;
            entries.names.insert(name, type == DT_REG ? entrykind::file
                                       : type == DT_LNK ? entrykind::link
                                       : type == DT_UNKNOWN ? entrykind::none
                                                            : entrykind::other);
        }
        ::closedir(stream);
        return entries;
    }
};

// A landed path below root, relative to it.
QString relativeto(const QString &root, const QString &path)
{
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.startsWith(prefix) ? path.mid(prefix.size()) : QDir(root).relativeFilePath(path);
}

} // namespace

external::toolresult Drovalinte::runbatch(const QString &imagepath, const QString &outputdir,
                                          const QStringList &members,
                                          const std::function<void(const QStringList &)> &onpieces)
{
    const external::toolresult run = runexternalstreamed(
        archivertool, archive::batcharguments(outputdir, imagepath, members), external::toolwork::extraction, onpieces);
    if (run.end == external::toolend::stalled)
        enddrivefault(tr("Extracting the image's files to %1 (%2)").arg(targetdrive, stallreason(outputdir)));
    return run;
}

QList<archive::batchoutcome> Drovalinte::extractbatch(const QString &imagepath,
                                                      const QList<archive::batchmember> &batch,
                                                      const std::function<void(int, int)> &onprogress)
{
    QList<archive::batchoutcome> outcomes(batch.size());
    // The members written straight to their place go in runs of their own
    // into that root; the others into one staging directory for each file
    // system they go to, in the first of their directories there, so that
    // each is put in place by a rename.
    struct group
    {
        QString dir;   // the output directory's place
        bool direct = false;
        bool nospace = false; // a run said the file system was full
        std::unique_ptr<QTemporaryDir> staging;
        std::unique_ptr<outputdirectory> outdir;
        QList<int> entries;
    };
    std::vector<group> groups;
    QHash<QString, int> groupofkey;
    QHash<QString, dev_t> deviceofdir;
    for (int i = 0; i < batch.size(); ++i) {
        const archive::batchmember &entry = batch.at(i);
        QString key;
        if (!entry.directroot.isEmpty()) {
            key = QLatin1Char('=') + entry.directroot;
        } else {
            auto device = deviceofdir.constFind(entry.dir);
            if (device == deviceofdir.cend())
                device = deviceofdir.insert(entry.dir, deviceof(entry.dir));
            key = QString::number(qulonglong(*device));
        }
        auto known = groupofkey.constFind(key);
        if (known == groupofkey.cend()) {
            known = groupofkey.insert(key, int(groups.size()));
            groups.push_back(group());
            groups.back().direct = !entry.directroot.isEmpty();
            groups.back().dir = groups.back().direct ? entry.directroot : entry.dir;
        }
        groups[size_t(*known)].entries << i;
    }

    // Which members a failed run leaves to be taken out one at a time.
    QList<int> retry;
    for (group &g : groups) {
        QString into = g.dir;
        if (!g.direct) {
            g.staging = std::make_unique<QTemporaryDir>(placement::joined(g.dir, QStringLiteral(".vlnXXXXXX")));
            if (!g.staging->isValid()) {
                for (int i : g.entries)
                    outcomes[i].failure = tr("no working directory could be made in %1").arg(g.dir);
                continue;
            }
            into = g.staging->path();
        }
        g.outdir = std::make_unique<outputdirectory>(into, tempdir);
        QStringList members;
        for (int i : g.entries)
            members << batch.at(i).member;
        qsizetype done = 0;
        g.nospace = false;
        for (const QStringList &names : archive::splitbatches(members, archive::batchargumentbytes)) {
            const QList<int> entries = g.entries.mid(done, names.size());
            done += names.size();
            QList<quint64> sizes;
            for (int i : entries)
                sizes << batch.at(i).size;
            archive::batchprogress progress(names, sizes);
            const external::toolresult run =
                runbatch(imagepath, g.outdir->path, names, [&](const QStringList &pieces) {
                    bool moved = false;
                    for (const QString &piece : pieces)
                        moved = progress.read(piece) || moved;
                    if (moved)
                        onprogress(entries.at(progress.current()), progress.permille());
                });
            const bool succeeded = run.succeeded() && archive::extractionsucceeded(run.output);
            directoryentries written;
            // A run that ended by itself failed on some member (a read error,
            // a full drive): each is tried alone, and gets its own verdict.
            const bool again = run.end == external::toolend::exited || run.end == external::toolend::crashed;
            const QString failure = run.failure().isEmpty() ? tr("7-Zip reported errors") : run.failure();
            if (!succeeded && archive::reportsnospace(run.errors))
                g.nospace = true;
            for (int i : entries) {
                const archive::batchmember &entry = batch.at(i);
                const QString produced = g.direct ? entry.landed : placement::joined(into, entry.member);
                const entrykind kind = g.direct ? written.kind(entry.dir, archive::memberfilename(entry.landed))
                                                : kindat(produced);
                if (!succeeded) {
                    // Nothing was at a direct member's place before the run.
                    if (g.direct && kind != entrykind::none)
                        QFile::remove(produced);
                    outcomes[i].failure = failure;
                    if (again)
                        retry << i;
                } else if (kind == entrykind::none) {
                    outcomes[i].failure = tr("7-Zip wrote no %1").arg(produced);
                } else if (g.direct && kind == entrykind::file) {
                    outcomes[i].written = true;
                } else if (g.direct) {
                    // A link is made the way a link is made on the target.
                    QFile::remove(produced);
                    retry << i;
                } else if (placeproduced(entry.member, produced, entry.landed, g.outdir->path)) {
                    outcomes[i].written = true;
                } else if (errno == EXDEV) {
                    retry << i; // another mount of the same file system
                }
            }
        }
    }

    // The free-space check of each file system, measured while what a failed
    // run wrote still takes its room (or 7-Zip's own word that it was full),
    // asked once it is gone.
    QStringList full;
    for (group &g : groups) {
        if (outofspaceat(g.dir) || (!skipspacechecks && g.nospace))
            full << g.dir;
        g.outdir.reset();
        g.staging.reset();
    }
    for (const QString &dir : std::as_const(full))
        askoutofspace(dir);

    std::sort(retry.begin(), retry.end());
    for (int i : std::as_const(retry)) {
        const archive::batchmember &entry = batch.at(i);
        onprogress(i, 0);
        outcomes[i].written = extractplaced(entry.member, entry.landed, entry.dir, imagepath);
        outcomes[i].failure = outcomes[i].written ? QString() : extractfailure;
    }
    return outcomes;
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

    // The page names member i, with the members before it counted as done
    // and the bar further by permille of member i.
    constexpr int barsteps = 1000;
    const auto showmember = [&](int i, int permille) {
        pdesc3->setText(tr("<b>Source:</b> %1 (%2)")
                            .arg(sources.paths.at(i), progress::formatbytesize(sources.sizes.value(i))));
        pdesc2->setText(tr("<b>Destination:</b> %1%2").arg(destprefix, destnames.value(i)));
        pdesc1->setText(tr("<b>Extracted:</b> %1 of %2 files").arg(i).arg(count));
        if (permille < 0) {
            tprogress->setRange(0, count);
            tprogress->setValue(i);
        } else {
            tprogress->setRange(0, count * barsteps);
            tprogress->setValue(i * barsteps + permille);
        }
    };

    const QString root = placement::resolveddir(destprefix);
    placement::rules rules;
    if (!root.isEmpty())
        rules = targetrules(root);
    const QSet<QString> holders = archive::membersholdingothers(sources.paths);
    QHash<QString, QString> dirs; // made or resolved in this call, by name
    QList<QString> landedat(count);
    int failed = 0;
    QString firstfailure;
    const auto notefailure = [&](const QString &member, const QString &failure) {
        if (failure.isEmpty())
            return;
        if (failed++ == 0)
            firstfailure = QStringLiteral("%1: %2").arg(member, failure);
    };

    pendingbatch batch;
    directoryentries present; // what the target held before the pending batch
    const auto flush = [&] {
        present.forget();
        if (batch.members.isEmpty())
            return;
        const QList<archive::batchoutcome> outcomes = extractbatch(
            imagepath, batch.members,
            [&](int entry, int permille) { showmember(batch.sourceindex.at(entry), permille); });
        for (int k = 0; k < outcomes.size(); ++k) {
            if (outcomes.at(k).written)
                landedat[batch.sourceindex.at(k)] = batch.members.at(k).landed;
            else
                notefailure(batch.members.at(k).member, outcomes.at(k).failure);
        }
        batch.clear();
    };

    for (int i = 0; i < count; ++i) {
        const QString &member = sources.paths.at(i);
        const QString destname = destnames.value(i);
        const QString name = placement::normalisedname(destname);
        if (name.isEmpty() || root.isEmpty()) {
            noteskipped(member, destprefix + destname, placement::reason(placement::verdict::outside));
            continue;
        }
        // A member others lie below may be a link they are to go through:
        // it is put in place alone, once those before it are.
        const bool alone = holders.contains(placement::normalisedname(member));
        if (alone) {
            flush();
            dirs.clear();
        }
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        QString dir = root;
        if (slash >= 0) {
            const QString dirname = name.left(slash);
            // A refused directory is judged again, so that each of its
            // members is named.
            dir = dirs.value(dirname);
            if (dir.isEmpty()) {
                dir = makeimagedir(root, dirname, member, rules);
                if (!dir.isEmpty())
                    dirs.insert(dirname, dir);
            }
        }
        if (dir.isEmpty())
            continue;
        const QString file = name.mid(slash + 1);
        const placement::verdict verdict = placement::judge(rules, dir, file, false);
        if (verdict != placement::verdict::write) {
            noteskipped(member, placement::joined(dir, file), placement::reason(verdict));
            continue;
        }
        // Recorded where it really landed, links on the way followed.
        const QString landed = placement::joined(dir, file);
        if (alone) {
            showmember(i, -1);
            if (extractone(member, landed, imagepath))
                landedat[i] = landed;
            else
                notefailure(member, extractfailure);
            dirs.clear();
            present.forget();
            continue;
        }

        // The questions of extractone, asked before the batch.
        if (installtype != installkind::usb && archive::isrefusedonharddisk(member))
            continue;
        if (!archive::isextractablemember(member))
            continue;
        if (batch.conflicts(member, landed, dir))
            flush();
        const bool exists = present.kind(dir, file) != entrykind::none;
        const placement::verdict replace = exists ? placement::judge(rules, dir, file, true) : verdict;
        if (replace == placement::verdict::ask) {
            showmember(i, -1);
            if (!askoverwrite(landed)) {
                // As extractone: kept by a person's choice it is no failure.
                if (!keptfiles.contains(landed))
                    notefailure(member, tr("%1 could not be replaced").arg(landed));
                continue;
            }
        } else if (replace != placement::verdict::write) {
            noteskipped(member, landed, placement::reason(replace));
            continue;
        }
        // Straight to its place when the name is the member's own and no
        // link lies on the way.
        const bool direct = name == member && landed == placement::joined(root, name);
        batch.add(i, {member, landed, dir, sources.sizes.value(i), direct ? root : QString()});
    }
    flush();

    QStringList extracted;
    for (const QString &landed : std::as_const(landedat))
        if (!landed.isEmpty())
            extracted.append(relativeto(root, landed));
    if (failed > 0) {
        reportfailedstep(tr("Extracting the image's files to %1 (%2 of %3 could not be written; the first, %4)")
                             .arg(destprefix).arg(failed).arg(count).arg(firstfailure));
    }

    for (QLabel *line : {pdesc5, pdesc4, pdesc3, pdesc2, pdesc1})
        line->clear();
    tprogress->setRange(0, count);
    tprogress->setValue(0);
    return extracted;
}
