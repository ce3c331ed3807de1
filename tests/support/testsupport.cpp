/*
 * Gives tests their surroundings: private namespaces, outside programs, files, mounts, translation
 * catalogues and logging wrappers. Most helpers go through run(), which blocks until the child
 * ends, and writefile(), which makes missing directories; failures come back as return values.
 * Some calls belong in pairs: unmountextimage takes the loop device mountextimage returned, and
 * loggedruns counts what a loggingtool script wrote.
 */
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

void isolatefrommachine()
{
    // No cache at all: every answer is read from the device itself.
    qputenv("BLKID_FILE", "/dev/null");
}

bool enterNamespaces(int flags, QString *why)
{
    // Reads errno, so it has to be called straight after the system call that failed.
    auto fail = [why](const char *what) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
        return false;
    };
    int cloneFlags = 0;
    if (flags & PrivateMounts)
        cloneFlags |= CLONE_NEWNS;
    if (flags & PrivateNetwork)
        cloneFlags |= CLONE_NEWNET;
    if (cloneFlags == 0)
        return true;
    if (unshare(cloneFlags) != 0)
        return fail("unshare");
    // A new mount namespace can inherit shared propagation from its parent. Making every mount
    // private, from / down, keeps the test's later mounts from spreading back to the machine.
    if ((flags & PrivateMounts) && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return fail("making / private");
    // The loopback of a new network namespace starts down, and local servers could not be reached
    // until it is up.
    if (flags & PrivateNetwork) {
        QProcess ip;
        ip.start(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
        if (!ip.waitForFinished(10000) || ip.exitCode() != 0) {
            if (why)
                *why = QStringLiteral("ip link set lo up failed");
            return false;
        }
    }
    return true;
}

int run(const QString &program, const QStringList &arguments, QString *out, const QByteArray &stdinData)
{
    QProcess p;
    // Standard error is merged in, so *out also holds a tool's error messages.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(10000))
        return -1;
    if (!stdinData.isEmpty())
        p.write(stdinData);
    // Closing the channel signals end of input, even with no data; a child that reads to the end,
    // such as buildtar's script, would otherwise wait forever.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (out)
        *out = QString::fromLocal8Bit(p.readAll());
    // A child ended by a crash gives -1, the same as one that never started.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool writefile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as failure; empty content succeeds with 0 bytes written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray readfile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString mountextimage(const QString &image, const QString &size, const QString &dir, const QStringList &mkfsoptions)
{
    // -F makes mkfs.ext4 accept a regular file in place of a block device.
    if (run(QStringLiteral("truncate"), {QStringLiteral("-s"), size, image}) != 0
        || run(QStringLiteral("mkfs.ext4"), QStringList{QStringLiteral("-q"), QStringLiteral("-F")} + mkfsoptions + QStringList{image}) != 0)
        return {};
    QString loop;
    if (run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &loop) != 0)
        return {};
    // losetup prints the device name with a line end, which must go before the name serves as an
    // argument.
    loop = loop.trimmed();
    if (!QDir().mkpath(dir) || run(QStringLiteral("mount"), {loop, dir}) != 0) {
        // Only from here on is a loop device attached, so this is the one failure that has to undo
        // something.
        run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop});
        return {};
    }
    return loop;
}

void unmountextimage(const QString &loop, const QString &dir)
{
    // Unmounting comes first because a mounted file system keeps its loop device in use.
    run(QStringLiteral("umount"), {dir});
    if (!loop.isEmpty())
        run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop});
}

QByteArray standarderrorof(const std::function<void()> &what)
{
    QTemporaryFile file;
    if (!file.open())
        return "cannot open a temporary file";
    // Text still buffered from earlier belongs to the old standard error, so it is flushed before
    // the switch; the second flush puts what() output into the file before descriptor 2 is
    // restored. Working on the descriptor also catches child processes that inherit it.
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(file.handle(), 2);
    what();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // Descriptor 2 shared the file's offset, which now stands after the captured text.
    file.seek(0);
    return file.readAll();
}

bool mountTmpfs(const QString &dir, const QString &size)
{
    QDir().mkpath(dir);
    return run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                         QStringLiteral("size=") + size, QStringLiteral("tmpfs"), dir}) == 0;
}

QString drovalinteBinary()
{
    return QStringLiteral(DROVALINTE_BINARY);
}

namespace {

// Text as XML character data; line ends and tabs as character references,
// which the XML reader would otherwise normalise.
QString xmltext(const QString &text)
{
    // The markup is escaped first; done last, it would turn the & of &#10; into &amp; and spoil
    // the references.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    escaped.replace(QLatin1Char('\t'), QLatin1String("&#9;"));
    return escaped;
}

} // namespace

bool makecatalogue(const QString &qmpath, const QList<message> &messages)
{
    QString ts = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                                "<TS version=\"2.1\" language=\"de\">\n");
    for (const message &m : messages) {
        // One arg() call with three texts replaces all the places in a single pass, so a %1 inside
        // a source text stays as it is.
        ts += QStringLiteral("<context><name>%1</name><message><source>%2</source>"
                             "<translation>%3</translation></message></context>\n")
                  .arg(xmltext(m.context), xmltext(m.source), xmltext(m.translation));
    }
    ts += QStringLiteral("</TS>\n");
    const QString tspath = qmpath + QLatin1String(".ts");
    if (!writefile(tspath, ts.toUtf8()))
        return false;
    return run(QStringLiteral(LRELEASE_BINARY), {QStringLiteral("-silent"), tspath, QStringLiteral("-qm"), qmpath}) == 0
           && QFile::exists(qmpath);
}

QString loggingtool(const QString &path, const QString &program, const QString &log, const QByteArray &before)
{
    // The log line joins the arguments with spaces ("$*"), while "$@" passes them on unchanged,
    // one by one. exec replaces the shell, so the caller sees the program's own exit status.
    const QByteArray script = "#!/bin/sh\necho \"$*\" >> '" + QFile::encodeName(log) + "'\n" + before + "\nexec '"
                              + QFile::encodeName(program) + "' \"$@\"\n";
    if (!writefile(path, script))
        return {};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

int loggedruns(const QString &log)
{
    // A log not yet written reads as empty and counts as 0 runs.
    return int(readfile(log).count('\n'));
}

QSet<QString> cataloguedtexts()
{
    QSet<QString> texts;
    QFile file(QStringLiteral(TEST_SOURCE_DIR "/../resources/translations/drovalinte_de.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader reader(&file);
    QString context;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Each context element resets the name, and the first name element after it fills it. A
        // context Main with the source Quit gives Main|Quit.
        if (reader.name() == QLatin1String("context"))
            context.clear();
        else if (reader.name() == QLatin1String("name") && context.isEmpty())
            context = reader.readElementText();
        else if (reader.name() == QLatin1String("source"))
            texts.insert(context + QLatin1Char('|') + reader.readElementText());
    }
    return texts;
}

QString recordingtranslator::translate(const char *context, const char *source, const char *, int) const
{
    // translate() is const in QTranslator, so noting the request needs the cast.
    const_cast<recordingtranslator *>(this)->asked.append(QString::fromUtf8(context) + QLatin1Char('|')
                                                          + QString::fromUtf8(source));
    return QStringLiteral("\u00ab%1\u00bb").arg(QString::fromUtf8(source));
}

} // namespace testsupport
