// Temporary files, deletion and the question before a file is replaced,
// resources, text rewriting and sub-directories.
#include "app/fileroutines.h"

#include "app/drivework.h"
#include "app/drovalinte.h"
#include "app/external.h"
#include "app/prompts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <fcntl.h>

namespace {

QString systemtempdir()
{
    const QString dir = QDir::toNativeSeparators(QDir::tempPath() + QLatin1Char('/'));
    return dir.isEmpty() || dir == QLatin1String("/") ? QStringLiteral("/tmp/") : dir;
}

// Text files are read and written in the system's encoding.  A file that is
// not valid in it (a Latin-1 configuration under a UTF-8 locale) is handled
// as Latin-1 instead, which gives every byte back unchanged.
struct decodedtext
{
    QString text;
    bool latin1 = false;
};

decodedtext decodetext(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::System);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return {text, false};
    return {QString::fromLatin1(bytes), true};
}

bool existsorislink(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QByteArray encodetext(const QString &text, bool latin1)
{
    if (latin1)
        return text.toLatin1();
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

} // namespace

namespace {

bool privatedirmade = false;

QTemporaryDir &privatedir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/drovalinte-XXXXXX"));
    privatedirmade = true;
    return dir;
}

} // namespace

void removeprivatetempdir()
{
    if (privatedirmade)
        privatedir().remove();
}

QString privatetempdir()
{
    QTemporaryDir &dir = privatedir();
    if (!dir.isValid()) {
        qWarning("cannot create a private temporary directory: %s", qPrintable(dir.errorString()));
        return systemtempdir();
    }
    return QDir::toNativeSeparators(dir.path() + QLatin1Char('/'));
}

QString uniquetempname(const QString &dir, const QString &extension)
{
    QRandomGenerator generator(quint32(QDateTime::currentSecsSinceEpoch()));
    auto next = [&generator] { return QString::number(generator.generate() % 999999); };
    QString name = QStringLiteral("%1vl%2.%3").arg(dir, next(), extension);
    while (QFile::exists(name))
        name = QStringLiteral("%1%2.%3").arg(dir, next(), extension);
    return name;
}

randtmpfile::randtmpfile(const QString &dir, const QString &extension)
    : QFile(uniquetempname(dir, extension))
{
}

randtmpfile::~randtmpfile() = default;

namespace fileroutines {

drivework::outcome replacefilecontent(const QString &path, const QByteArray &content)
{
    const QString dir = QFileInfo(path).absolutePath();
    const QByteArray temp = QFile::encodeName(uniquetempname(dir + QLatin1Char('/'), QStringLiteral("cfg")));
    const QByteArray target = QFile::encodeName(path);
    const QByteArray directory = QFile::encodeName(dir);
    // The new file is made only where no name appeared since it was chosen.
    return drivework::runwatched([&](const drivework::channel &) {
        return drivework::replacefile(temp.constData(), target.constData(), directory.constData(), content.constData(),
                                      content.size());
    });
}

QStringList readtextlines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return splitlines(decodetext(file.readAll()).text);
}

} // namespace fileroutines

void Drovalinte::deletefileobj(QFile &file)
{
    if (!file.exists())
        return;
    // Made writable first (read-only files on FAT); the mode of what a
    // symbolic link points to is not ours to change.
    if (!QFileInfo(file).isSymLink())
        file.setPermissions(QFileDevice::WriteOwner);
    file.remove();
    runexternal(QStringLiteral("sync"), {}, external::toolwork::sync);
}

void Drovalinte::deletefilepath(const QString &filepath)
{
    QFile file(filepath);
    deletefileobj(file);
}

bool Drovalinte::askoverwrite(const QString &filepath)
{
    // A file that would not go (a directory in its place, a read-only
    // file system) stays, and may not be written through.
    const auto replace = [this, &filepath] {
        deletefilepath(filepath);
        return !existsorislink(filepath);
    };
    if (overwriteeverything)
        return replace();
    const QMessageBox::StandardButton answer = prompts::ask(
        {QMessageBox::Warning, tr("%1 exists, overwrite?").arg(filepath),
         tr("The file %1 already exists. Press 'Yes to All' to overwrite it and not be prompted again, 'Yes' to "
            "overwrite files on an individual basis, and 'No' to retain your existing version. If in doubt, press "
            "'Yes to All'.")
             .arg(filepath),
         QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No, QMessageBox::No});
    switch (answer) {
    case QMessageBox::YesToAll:
        overwriteeverything = true;
        [[fallthrough]];
    case QMessageBox::Yes:
        return replace();
    default:
        // A person's choice; an unattended run keeps the file only because
        // that loses nothing, and the step that needed it fails.
        if (!prompts::unattended())
            keptfiles << filepath;
        return false;
    }
}

bool Drovalinte::writeresource(const QString &resourcename, const QString &destination)
{
    QFile resource(QStringLiteral(":/") + resourcename);
    if (!resource.exists() || !resource.open(QIODevice::ReadOnly))
        return false;
    if (QFile::exists(destination) && !askoverwrite(destination))
        return keptfiles.contains(destination);
    // A short write or a failing flush is a full or failing drive; a part of
    // a program or module is worse than none, and is removed.
    return writedrivefile(destination, resource.readAll(), O_CREAT | O_TRUNC, true, true);
}

bool Drovalinte::writedrivefile(const QString &path, const QByteArray &content, int flags, bool flush,
                                bool removeonfailure)
{
    const QByteArray target = QFile::encodeName(path);
    return writtento(path, drivework::runwatched([&](const drivework::channel &) {
                         return drivework::writefile(target.constData(), flags, content.constData(), content.size(),
                                                     flush, removeonfailure);
                     }));
}

bool Drovalinte::copysmallfile(const QString &sourcepath, const QString &destpath)
{
    QFile source(sourcepath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = source.readAll();
    return source.error() == QFileDevice::NoError && writedrivefile(destpath, content, O_CREAT | O_EXCL, false, true);
}

bool Drovalinte::writtento(const QString &path, const drivework::outcome &written)
{
    if (written.givenup())
        enddrivefault(tr("Writing %1 (%2)").arg(path, stallreason(QFileInfo(path).path())));
    return written.done();
}

bool Drovalinte::rewritefilelines(const QString &filepath, const QRegularExpression &pattern,
                                  const QString &replacement)
{
    QFile file(filepath);
    if (!file.open(QIODevice::ReadOnly))
        return false; // nothing to rewrite, and nothing is replaced by an empty file
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();

    const decodedtext original = decodetext(bytes);
    QString rewritten;
    rewritten.reserve(original.text.size() + 64);
    for (QString line : fileroutines::splitlines(original.text))
        rewritten += line.replace(pattern, replacement) + QLatin1Char('\n');
    return writtento(filepath, fileroutines::replacefilecontent(filepath, encodetext(rewritten, original.latin1)));
}

bool Drovalinte::savetextfile(const QString &text, const QString &filepath)
{
    return writtento(filepath, fileroutines::replacefilecontent(filepath, encodetext(text + QLatin1Char('\n'), false)));
}

QStringList Drovalinte::createsubdirs(const QString &parentdir, const QStringList &names)
{
    const QDir parent(parentdir);
    QStringList created;
    for (const QString &name : names) {
        if (parent.mkdir(name))
            created.append(name);
    }
    return created;
}
