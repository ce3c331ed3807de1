#include "install/harddisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>

#include <cstdio>

#include <optional>

#include <sys/stat.h>

#include "app/drovalinte.h"
#include "app/external.h"
#include "app/fileroutines.h"
#include "app/progress.h"
#include "app/quoting.h"
#include "app/runend.h"
#include "install/drives.h"
#include "install/placement.h"

namespace harddisk {

int drivelettervalue(QChar c)
{
    if (c.isLetter()) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            return c.unicode() - 'a';
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return c.unicode() - 'A';
        return 999;
    }
    return c.isDigit() ? c.digitValue() - 1 : -2;
}

namespace {

// a = 0, ..., z = 25, aa = 26, ... as the kernel names its sd/hd/vd disks.
int disknumberofletters(const QString &letters)
{
    int n = 0;
    for (QChar c : letters)
        n = n * 26 + (c.unicode() - 'a' + 1);
    return n - 1;
}

const QRegularExpression &lettereddisk()
{
    static const QRegularExpression re(QStringLiteral("^(?:/dev/)?(?:x?v|s|h)d([a-z]+)(\\d*)$"));
    return re;
}

const QRegularExpression &numbereddisk()
{
    static const QRegularExpression re(
        QStringLiteral("^(?:/dev/)?(?:mmcblk(\\d+)|nvme(\\d+)n\\d+|loop(\\d+))(?:p(\\d+))?$"));
    return re;
}

} // namespace

GrubDevice grubdevice(const QString &device)
{
    GrubDevice d;
    QRegularExpressionMatch m = lettereddisk().match(device);
    if (m.hasMatch()) {
        d.disk = disknumberofletters(m.captured(1));
        d.partition = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        return d;
    }
    m = numbereddisk().match(device);
    if (m.hasMatch()) {
        for (int group = 1; group <= 3; ++group)
            if (m.hasCaptured(group))
                d.disk = m.captured(group).toInt();
        d.partition = m.hasCaptured(4) ? m.captured(4).toInt() : 0;
        return d;
    }
    if (device.size() >= 2) {
        d.disk = drivelettervalue(device.at(device.size() - 2));
        d.partition = drivelettervalue(device.at(device.size() - 1)) + 1;
    }
    return d;
}

namespace {

QString rootspec(const QString &device, int firstpartition)
{
    const GrubDevice d = grubdevice(device);
    if (d.partition <= 0)
        return QStringLiteral("(hd%1)").arg(d.disk);
    return QStringLiteral("(hd%1,%2)").arg(d.disk).arg(d.partition - 1 + firstpartition);
}

QString blankedcontrols(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return text;
}

bool issafewordchar(QChar c)
{
    static const QString extra = QStringLiteral("_./:=,+-@%~^");
    return (c.unicode() < 128 && c.isLetterOrNumber()) || extra.contains(c);
}

QString joined(const QStringList &parts)
{
    return parts.join(QLatin1Char(' '));
}

bool legacyfits(const QString &line)
{
    return line.toUtf8().size() <= legacylinemax;
}

} // namespace

QString grub2rootspec(const QString &device)
{
    return rootspec(device, 1);
}

QString grubrootspec(const QString &device)
{
    return rootspec(device, 0);
}

QString grub2quotedtitle(const QString &title)
{
    QString text = blankedcontrols(title);
    text.remove(QLatin1Char('^'));
    QString quoted;
    qsizetype bytes = 2; // the quotes
    for (qsizetype i = 0; i < text.size(); ++i) {
        // One character at a time (a surrogate pair is one), with its escape.
        QString piece(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            piece += text.at(++i);
        if (piece == QLatin1String("\\") || piece == QLatin1String("\"") || piece == QLatin1String("$"))
            piece.prepend(QLatin1Char('\\'));
        const qsizetype size = piece.toUtf8().size();
        if (bytes + size > grub2wordmax)
            break;
        quoted += piece;
        bytes += size;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString grub2words(const QString &text)
{
    const auto harmless = [](const QString &s) {
        for (QChar c : s)
            if (c != QLatin1Char(' ') && !issafewordchar(c))
                return false;
        return true;
    };
    if (harmless(text))
        return text;
    QStringList words = blankedcontrols(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        if (!harmless(word))
            word = quoting::singlequoted(word);
    return joined(words);
}

bool grub2wordsfit(const QString &words)
{
    for (const QString &word : words.split(QLatin1Char(' ')))
        if (word.toUtf8().size() > grub2wordmax)
            return false;
    return true;
}

QString legacyline(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QString grubuuid(const QString &uuid)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]+(-[0-9A-Fa-f]+)*$"));
    return form.match(uuid).hasMatch() ? uuid : QString();
}

QStringList grub2rootlines(const Partition &partition)
{
    const QString spec = grub2rootspec(partition.device);
    QStringList lines{QStringLiteral("\tset root=") + spec};
    const QString uuid = grubuuid(partition.uuid);
    if (!uuid.isEmpty()) {
        // The hint is the device as GRUB names it, without the parentheses.
        lines << QStringLiteral("\tsearch --no-floppy --fs-uuid --set=root --hint=%1 %2")
                     .arg(spec.mid(1, spec.size() - 2), uuid);
    }
    return lines;
}

Entries placedentries(Entries e, const std::function<Placed(const QString &)> &placeof)
{
    const auto place = [&](QString *path, const QStringList &own) -> Partition {
        if (path->isEmpty() || own.contains(*path))
            return e.partition;
        const Placed placed = placeof(QDir::cleanPath(QLatin1Char('/') + *path));
        if (placed.partition.device.isEmpty())
            return e.partition;
        *path = placed.path;
        return placed.partition;
    };
    e.kernelparts.clear();
    e.initrdparts.clear();
    for (int i = 0; i < e.titles.size(); ++i) {
        QString kernel = e.kernels.value(i);
        QString initrd = e.initrds.value(i);
        e.kernelparts << place(&kernel, {e.kernelpath});
        e.initrdparts << place(&initrd, {e.initrdpath});
        if (i < e.kernels.size())
            e.kernels[i] = kernel;
        if (i < e.initrds.size())
            e.initrds[i] = initrd;
    }
    return e;
}

namespace {

// An image entry's initrd as the entry's kernel line sees it: its path, with
// its partition in front (in the notation of spec) when that is not the
// kernel's.
QString initrdon(const Entries &e, int i, QString (*spec)(const QString &))
{
    const QString device = e.initrdparts.value(i, e.partition).device;
    const QString path = e.initrds.value(i);
    if (path.isEmpty() || device == e.kernelparts.value(i, e.partition).device)
        return path;
    return spec(device) + path;
}

} // namespace

QStringList grub2entrylines(const Entries &e)
{
    QString keyword = e.kernelkeyword;
    keyword.replace(QLatin1String("kernel"), QLatin1String("linux"));
    QStringList lines{QString(), QString(), QStringLiteral("menuentry \"Drovalinte\" {")};
    lines << grub2rootlines(e.partition)
          << QLatin1Char('\t') + joined({keyword, grub2words(e.kernelkind), grub2words(e.kernelpath),
                                          grub2words(e.kernelopts)});
    // A kernel booted alone has no initrd line.
    if (!e.initrdkeyword.isEmpty() && !e.initrdpath.isEmpty())
        lines << QLatin1Char('\t') + joined({e.initrdkeyword, grub2words(e.initrdpath), grub2words(e.initrdtail)});
    lines << QStringLiteral("}");
    for (int i = 0; i < e.titles.size(); ++i) {
        const QString kernel = grub2words(e.kernels.value(i));
        const QString params = grub2words(e.params.value(i));
        const QString initrd = grub2words(initrdon(e, i, grub2rootspec));
        if (!grub2wordsfit(kernel) || !grub2wordsfit(params) || !grub2wordsfit(initrd))
            continue;
        lines << QString() << QStringLiteral("menuentry %1 {").arg(grub2quotedtitle(e.titles.at(i)))
              << grub2rootlines(e.kernelparts.value(i, e.partition))
              << QStringLiteral("\tlinux ") + kernel + QLatin1Char(' ') + params
              << QStringLiteral("\tinitrd ") + initrd << QStringLiteral("}");
    }
    return lines;
}

bool grub2mainentryfits(const Entries &e)
{
    for (const QString &text : {e.kernelkind, e.kernelpath, e.kernelopts, e.initrdpath, e.initrdtail})
        if (!grub2wordsfit(grub2words(text)))
            return false;
    return true;
}

QStringList legacyentrylines(const Entries &e)
{
    QStringList lines{QString(), QString(), QStringLiteral("title Drovalinte"),
                      QStringLiteral("root ") + grubrootspec(e.partition.device),
                      legacyline(joined({e.kernelkeyword, e.kernelkind, e.kernelpath, e.kernelopts}))};
    if (!e.initrdkeyword.isEmpty() && !e.initrdpath.isEmpty())
        lines << legacyline(joined({e.initrdkeyword, e.initrdpath, e.initrdtail}));
    lines << QStringLiteral("boot");
    for (int i = 0; i < e.titles.size(); ++i) {
        const QString kernel =
            legacyline(QStringLiteral("kernel ") + e.kernels.value(i) + QLatin1Char(' ') + e.params.value(i));
        const QString initrd = legacyline(QStringLiteral("initrd ") + initrdon(e, i, grubrootspec));
        if (!legacyfits(kernel) || !legacyfits(initrd))
            continue;
        QString title = e.titles.at(i);
        title.remove(QLatin1Char('^'));
        title = QStringLiteral("title ") + legacyline(title);
        while (!legacyfits(title))
            title.chop(title.size() > legacylinemax ? title.size() - legacylinemax : 1);
        if (!title.isEmpty() && title.back().isHighSurrogate())
            title.chop(1);
        lines << QString() << title
              << QStringLiteral("root ") + grubrootspec(e.kernelparts.value(i, e.partition).device) << kernel
              << initrd << QStringLiteral("boot");
    }
    return lines;
}

bool legacymainentryfits(const Entries &e)
{
    return legacyfits(joined({e.kernelkeyword, e.kernelkind, e.kernelpath, e.kernelopts}))
        && legacyfits(joined({e.initrdkeyword, e.initrdpath, e.initrdtail}));
}

namespace {

QRegularExpression wholeline(const char *pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption
                                  | QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

QStringList withgrub2timeout(QStringList lines)
{
    static const QRegularExpression timeout = wholeline("\\s{0,}set\\s{1,}timeout=\\d{1,}.{0,}");
    for (QString &line : lines) {
        if (timeout.match(line).hasMatch()) {
            line = QStringLiteral("set timeout=15");
            break;
        }
    }
    return lines;
}

QStringList withlegacymenu(QStringList lines)
{
    static const QRegularExpression hidden = wholeline("\\s{0,}hiddenmenu.{0,}");
    static const QRegularExpression timeout = wholeline("\\s{0,}timeout\\s{1,}\\d{1,}.{0,}");
    bool hiddendone = false;
    bool timeoutdone = false;
    for (QString &line : lines) {
        if (!hiddendone && hidden.match(line).hasMatch()) {
            line = QStringLiteral("#hiddenmenu");
            hiddendone = true;
        } else if (!timeoutdone && timeout.match(line).hasMatch()) {
            line = QStringLiteral("timeout\t\t15");
            timeoutdone = true;
        }
    }
    return lines;
}

QStringList configlines(const QByteArray &content)
{
    return fileroutines::splitlines(QString::fromLatin1(content));
}

QByteArray configcontent(const QStringList &oldlines, const QStringList &appended)
{
    QByteArray content;
    for (const QString &line : oldlines)
        content += line.toLatin1() + '\n';
    for (const QString &line : appended)
        content += line.toLocal8Bit() + '\n';
    return content;
}

namespace {

// Writes content beside path and renames it over path once it is on disk.
QString replacefile(const QString &path, const QByteArray &content)
{
    if (!fileroutines::replacefilecontent(path, content))
        return QCoreApplication::translate("Drovalinte", "%1 could not be written").arg(path);
    return {};
}

// While it lives, files this process creates are readable by their owner only.
struct privatefiles
{
    privatefiles() : previous(::umask(S_IRWXG | S_IRWXO)) {}
    ~privatefiles() { ::umask(previous); }
    privatefiles(const privatefiles &) = delete;
    privatefiles &operator=(const privatefiles &) = delete;
    mode_t previous;
};

QString readfile(const QString &path, QByteArray *content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    *content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return {};
}

} // namespace

QString rewritewithbackup(const QString &path, const std::function<QStringList(const QStringList &)> &adapt,
                          const QStringList &appended)
{
    QByteArray old;
    const bool existed = QFile::exists(path);
    // The "User" bits say what this process may do, not the file's mode.
    const QFileDevice::Permissions permissions =
        QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    // A configuration that holds password hashes is readable by its owner
    // only: its copies are born that way and then get the original's mode.
    std::optional<privatefiles> keepprivate;
    if (existed) {
        keepprivate.emplace();
        if (QString why = readfile(path, &old); !why.isEmpty())
            return why;
        const QString backup = path + QStringLiteral(".bak");
        if (QString why = replacefile(backup, old); !why.isEmpty())
            return why;
        QFile::setPermissions(backup, permissions);
        QByteArray saved;
        if (QString why = readfile(backup, &saved); !why.isEmpty())
            return why;
        if (saved != old)
            return QCoreApplication::translate("Drovalinte", "the backup copy differs from the original");
    }
    if (QString why = replacefile(path, configcontent(adapt(configlines(old)), appended)); !why.isEmpty())
        return why;
    if (existed)
        QFile::setPermissions(path, permissions);
    return {};
}

savedfiles::savedfiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        saved file;
        file.path = path;
        file.existed = QFileInfo::exists(path);
        file.permissions = int(QFileInfo(path).permissions());
        if (file.existed && !readfile(path, &file.content).isEmpty())
            file.existed = false; // unreadable: nothing to put back
        files << file;
    }
}

bool savedfiles::restore() const
{
    const privatefiles keepprivate;
    bool restored = true;
    for (const saved &file : files) {
        if (!file.existed) {
            restored = (!QFileInfo::exists(file.path) || QFile::remove(file.path)) && restored;
            continue;
        }
        QByteArray now;
        if (readfile(file.path, &now).isEmpty() && now == file.content)
            continue;
        restored = fileroutines::replacefilecontent(file.path, file.content) && restored;
        QFile::setPermissions(file.path, QFileDevice::Permissions(file.permissions));
    }
    return restored;
}

} // namespace harddisk

// ---- the window's members -------------------------------------------------

namespace {

const QString grub2cfg = QStringLiteral("/boot/grub/grub.cfg");
const QString menulst = QStringLiteral("/boot/grub/menu.lst");

} // namespace

void Drovalinte::installbootloader()
{
    if (installtype == installkind::harddisk)
        installtoharddisk();
    if (installtype == installkind::usb && !installtousb())
        reportfailedstep(usbinstallfailure);
    finishinstall();
}

// The install's entries: the main entry on the target partition, each of
// the image's entries on the partition that holds its files, as the running
// system's mount table tells, every partition with its file system's UUID.
static harddisk::Entries entriesof(Drovalinte &w)
{
    QHash<QString, QString> uuids;
    const auto partitionof = [&](const QString &device) {
        if (!uuids.contains(device)) {
            const QString uuid = w.readdevuuid(device);
            uuids.insert(device, uuid == drives::nolabel ? QString() : uuid);
        }
        return harddisk::Partition{device, uuids.value(device)};
    };
    const harddisk::Entries e{w.kernelkeyword, w.kernelkind,   w.kernelpath,   w.kernelopts,
                              w.initrdkeyword, w.initrdpath,   w.initrdtail,   w.extrakernels,
                              w.extrainitrds,  w.extratitles,  w.extraparams,  partitionof(w.targetpartition),
                              {},              {}};
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    const QString mountinfo = mounts.open(QIODevice::ReadOnly) ? QString::fromUtf8(mounts.readAll()) : QString();
    return harddisk::placedentries(e, [&](const QString &path) -> harddisk::Placed {
        const drives::filesystemplace place = drives::placeinmounts(mountinfo, placement::resolvedpath(path));
        // Only a disk's partition is a place GRUB can read.
        const QString device = place.source.startsWith(QLatin1String("/dev/"))
            ? QFileInfo(place.source).canonicalFilePath() : QString();
        if (device.isEmpty())
            return {};
        return {partitionof(device), place.path};
    });
}

void Drovalinte::installtoharddisk()
{
    tprogress->setValue(tprogress->maximum() / 3);
    const bool grub2 = QFile::exists(grub2cfg);
    const bool legacy = !grub2 || QFile::exists(menulst);
    const harddisk::Entries entries = entriesof(*this);
    if ((grub2 && !harddisk::grub2mainentryfits(entries)) || (legacy && !harddisk::legacymainentryfits(entries))) {
        reportfailedstep(tr("Adding the boot entries (a kernel path or option is longer than GRUB reads)"));
        return;
    }
    // The GRUB files as they are, put back should any of this fail: a
    // failed install leaves the host's GRUB and the install record alone.
    const harddisk::savedfiles saved({grub2cfg, grub2cfg + QStringLiteral(".bak"), menulst,
                                      menulst + QStringLiteral(".bak")});
    // The label the image's options name the root partition by; entries
    // that name a label the partition lacks would boot nothing.
    bool mounted = true;
    if (const QString failed = applywantedlabel(&mounted); !failed.isEmpty()) {
        reportfailedstep(failed);
        return;
    }
    const qsizetype failedbefore = failedsteps.size();
    if (grub2) {
        pdesc1->setText(tr("Configuring grub2 on %1").arg(targetpartition));
        addgrubentries(grub2cfg, harddisk::withgrub2timeout, harddisk::grub2entrylines(entries));
    }
    if (legacy) {
        pdesc1->setText(tr("Configuring grub on %1").arg(targetpartition));
        addgrubentries(menulst, harddisk::withlegacymenu, harddisk::legacyentrylines(entries));
    }
    if (failedsteps.size() == failedbefore)
        writeinstallrecord();
    if (failedsteps.size() != failedbefore && !saved.restore())
        reportfailedstep(tr("Putting the GRUB files back as they were"));
}

void Drovalinte::addgrubentries(const QString &cfgpath, const std::function<QStringList(const QStringList &)> &adapt,
                                const QStringList &entrylines)
{
    const QString why = harddisk::rewritewithbackup(cfgpath, adapt, entrylines);
    if (!why.isEmpty())
        reportfailedstep(tr("Adding the boot entries to %1 (%2)").arg(cfgpath, why));
}

void Drovalinte::writeinstallrecord()
{
    QSettings record(QSettings::SystemScope, QStringLiteral("Drovalinte"));
    record.setValue(QStringLiteral("Location"), QStringLiteral("/"));
    record.sync();
    // Without the record no later start could remove the install.
    if (record.status() != QSettings::NoError)
        reportfailedstep(tr("Recording the install in %1").arg(record.fileName()));
}

void Drovalinte::reportfailedstep(const QString &step)
{
    failedsteps << step;
}

void persistencefileT::run()
{
    const external::runningwork counted;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        failure = file.errorString();
        return;
    }
    // One buffer of zeros, reused for every block.
    const QByteArray block(1048576, '\0');
    for (written = 0; written < megabytes; ++written) {
        if (external::stoprequested()) {
            failure = QCoreApplication::translate("Drovalinte", "stopped");
            break;
        }
        if (file.write(block) != block.size() || !file.flush()) {
            // A full drive, or the target's file-size limit.
            failure = file.errorString();
            break;
        }
        emit blockswritten(written + 1);
    }
    file.close();
    if (failure.isEmpty() && file.error() != QFileDevice::NoError)
        failure = file.errorString();
}

void Drovalinte::makepersistencefile()
{
    pdesc1->setText(tr("Setting up persistence"));
    tprogress->setMaximum(persistencemb);
    tprogress->setValue(0);
    QString name = QStringLiteral("casper-rw");
    if (issalt && !saltroot.isEmpty()) {
        createsubdirs(targetpath, {saltroot + QStringLiteral("/persistence")});
        name = QStringLiteral("%1/persistence/%1.save").arg(saltroot);
    }
    const QString path = targetpath + name;
    deletefilepath(path);

    // The blocks are written on a worker thread, so the window keeps
    // repainting while a large file fills.
    persistencefileT writer;
    writer.path = path;
    writer.megabytes = persistencemb;
    QEventLoop loop;
    connect(&writer, &persistencefileT::blockswritten, tprogress, &QProgressBar::setValue, Qt::QueuedConnection);
    connect(&writer, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    writer.start(QThread::InheritPriority);
    loop.exec();
    writer.wait();
    tprogress->setValue(tprogress->maximum());
    if (!writer.failure.isEmpty()) {
        reportfailedstep(tr("Writing the persistence file %1 (%2 of %3 MiB written: %4)")
                             .arg(path).arg(writer.written).arg(persistencemb).arg(writer.failure));
        if (!QFile::exists(path))
            return;
    }
    const external::toolresult format =
        runexternal(mke2fstool, {QStringLiteral("-F"), path}, external::toolwork::format);
    if (!format.succeeded())
        reportfailedstep(tr("Formatting the persistence file %1 (%2)").arg(path, format.failure()));
}

void Drovalinte::finishinstall()
{
    // A hard disk whose install failed keeps none of the image's files: no
    // record would ever let them be removed.
    if (installtype == installkind::harddisk && !failedsteps.isEmpty())
        undolayout();
    tprogress->setValue(tprogress->maximum() * 2 / 3);
    pdesc1->setText(tr("Syncing filesystems"));
    const external::toolresult synced = runexternal(QStringLiteral("sync"), {}, external::toolwork::sync);
    if (!synced.succeeded())
        reportfailedstep(tr("Syncing filesystems (%1)").arg(synced.failure()));
    // A failed install gets no persistence file: the drive would not boot it.
    if (persistencemb > 0 && failedsteps.isEmpty()) {
        makepersistencefile();
        const external::toolresult written = runexternal(QStringLiteral("sync"), {}, external::toolwork::sync);
        if (!written.succeeded())
            reportfailedstep(tr("Syncing filesystems (%1)").arg(written.failure()));
    }
    installrunning = false;
    pdesc1->clear();
    progresslayer->setEnabled(false);
    progresslayer->hide();
    rebootlayer->setEnabled(true);
    rebootlayer->show();
    const bool failed = !failedsteps.isEmpty();
    if (failed) {
        sdesc3->setText(progress::markdone(sdesc3->text(), currentmarker, tr("(Failed)")));
        rebootmsgtext->setText(tr("The installation did not complete. Failed: %1").arg(failedsteps.join(QStringLiteral("; "))));
        // An unattended run has no result page to read: the steps go to
        // standard error before the status line.
        if (quitwhendone)
            for (const QString &step : std::as_const(failedsteps))
                std::fprintf(stderr, "%s\n", tr("Failed: %1").arg(step).toLocal8Bit().constData());
    } else {
        sdesc3->setText(progress::markdone(sdesc3->text(), currentmarker, donemarker));
        sdesc4->setText(progress::markcurrent(sdesc4->text(), currentmarker));
        if (installtype == installkind::harddisk)
            rebootmsgtext->setText(tr("After rebooting, select the Drovalinte menu entry to boot.%1").arg(rebootnote));
        if (installtype == installkind::usb)
            rebootmsgtext->setText(tr("After rebooting, select the USB boot option in the BIOS boot menu.%1").arg(rebootnote));
    }
    if (quitwhendone)
        runend::endprocess(failed ? runend::failed : runend::success, failed ? 1 : 0);
}
