/*
 * Makes test images and archives by running outside tools through run(), and reads an image back
 * for comparison. A test lays out a tree with writetreefile or truncatedfile, then buildiso hands
 * that directory to xorriso; xorrisotree lists a finished image and parses the text into an
 * IsoTree. buildtar needs no tree on disk, as its members travel to Python as JSON on standard
 * input.
 */
#include "support/isoimage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include "support/testsupport.h"

namespace testsupport {

bool buildiso(const QString &sourcedir, const QString &isopath, const IsoOptions &options)
{
    QStringList arguments{QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-R"),
                          QStringLiteral("-V"), options.volumeid};
    if (options.joliet)
        arguments << QStringLiteral("-J") << QStringLiteral("-joliet-long");
    // The boot image is named relative to the tree, and the catalogue goes beside it:
    // isolinux/isolinux.bin gives isolinux/boot.cat. The load size counts 512-byte sectors, so 4
    // loads 2048 bytes.
    if (!options.bootimage.isEmpty())
        arguments << QStringLiteral("-b") << options.bootimage << QStringLiteral("-c")
                  << QFileInfo(options.bootimage).path() + QStringLiteral("/boot.cat") << QStringLiteral("-no-emul-boot")
                  << QStringLiteral("-boot-load-size") << QStringLiteral("4");
    arguments << QStringLiteral("-o") << isopath << sourcedir;
    QString out;
    if (run(QStringLiteral("xorriso"), arguments, &out) == 0)
        return true;
    qWarning("xorriso failed: %s", qPrintable(out));
    return false;
}

bool writetreefile(const QString &root, const QString &relativepath, const QByteArray &content)
{
    return writefile(root + QLatin1Char('/') + relativepath, content);
}

bool truncatedfile(const QString &root, const QString &relativepath, qint64 size)
{
    const QString path = root + QLatin1Char('/') + relativepath;
    // truncate creates a missing file but not its directories.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return run(QStringLiteral("truncate"), {QStringLiteral("-s"), QString::number(size), path}) == 0;
}

bool buildtar(const QString &path, const QList<ArchiveMember> &members)
{
    // Each member becomes a triple in the order the script unpacks it: name, content, link. Base64
    // carries bytes that JSON text could not hold. With a link target set, the content is ignored.
    QJsonArray list;
    for (const ArchiveMember &member : members)
        list.append(QJsonArray{member.name, QString::fromLatin1(member.content.toBase64()), member.linktarget});
    static const QString script = QStringLiteral(
        "import base64, io, json, sys, tarfile\n"
        "with tarfile.open(sys.argv[1], 'w') as t:\n"
        "    for name, content, link in json.load(sys.stdin):\n"
        "        i = tarfile.TarInfo(name)\n"
        "        if link:\n"
        "            i.type = tarfile.SYMTYPE; i.linkname = link; t.addfile(i)\n"
        "        else:\n"
        "            data = base64.b64decode(content); i.size = len(data); t.addfile(i, io.BytesIO(data))\n");
    QString out;
    if (run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path}, &out,
            QJsonDocument(list).toJson(QJsonDocument::Compact)) == 0)
        return true;
    qWarning("tarfile failed: %s", qPrintable(out));
    return false;
}

namespace {

// xorriso quotes each path for the shell: '...' with '"'"' for a quote.
QString unquoted(QString quoted)
{
    // For example '/it'"'"'s' loses its outer quotes, then the inner sequence becomes one quote:
    // /it's.
    quoted = quoted.trimmed();
    if (quoted.startsWith(QLatin1Char('\'')) && quoted.endsWith(QLatin1Char('\'')))
        quoted = quoted.mid(1, quoted.size() - 2);
    return quoted.replace(QStringLiteral("'\"'\"'"), QStringLiteral("'"));
}

QString relative(const QString &isopath)
{
    return isopath.startsWith(QLatin1Char('/')) ? isopath.mid(1) : isopath;
}

} // namespace

IsoTree xorrisotree(const QString &isopath)
{
    QString out;
    run(QStringLiteral("xorriso"),
        {QStringLiteral("-indev"), isopath, QStringLiteral("-find"), QStringLiteral("/"), QStringLiteral("-exec"),
         QStringLiteral("lsdl")},
        &out);
    // lsdl: mode, links, owner, group, size, date, then the quoted path (and
    // " -> target" for a link).  Modes: d directory, - file, l link, e boot
    // catalogue.
    static const QRegularExpression lsdl(
        QStringLiteral("^([-dle])\\S*\\s+\\d+\\s+\\S+\\s+\\S+\\s+(\\d+)\\s.*?('/.*?')(?: -> .*)?$"));
    IsoTree tree;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        // The line -r--r--r-- 1 0 0 2048 Jan 1 2020 '/a/b.txt' gives the mode letter -, the size
        // 2048 and the quoted path, so a/b.txt is entered with 2048. Messages of xorriso mixed
        // into the output do not match and are skipped.
        const QRegularExpressionMatch match = lsdl.match(line);
        if (!match.hasMatch())
            continue;
        const QString path = relative(unquoted(match.captured(3)));
        // The boot catalogue counts as a file too. The root's own path is empty by now, so it is
        // left out.
        if (match.captured(1) != QLatin1String("d"))
            tree.files.insert(path, match.captured(2).toULongLong());
        else if (!path.isEmpty())
            tree.directories.append(path);
    }
    return tree;
}

} // namespace testsupport
