// The USB boot-loader set-up as plain rules: the generated menu, the
// configuration names and their rewriting, the boot sector and the boot flag.
#include "install/usbinstall.h"

#include <QRegularExpression>

namespace usbinstall {

QString generatedmenu(const mainentry &main, const menuentrylists &extra)
{
    QStringList lines = {
        QStringLiteral("default menu.c32"),
        QStringLiteral("prompt 0"),
        QStringLiteral("menu title Drovalinte"),
        QStringLiteral("timeout 100"),
        QString(),
        QStringLiteral("label drovalintedefault"),
        QStringLiteral("menu label Default"),
        QStringLiteral("kernel ") + main.kernelpath,
        QStringLiteral("append ") + main.initrdoptkeyword + main.initrdpath + QLatin1Char(' ') + main.kernelopts,
    };
    for (int i = 0; i < extra.size(); ++i) {
        lines << QString() << QStringLiteral("label vlnentry%1").arg(i)
              << QStringLiteral("menu label ") + extra.titles.value(i)
              << QStringLiteral("kernel ") + extra.kernels.value(i)
              << QStringLiteral("append ") + main.initrdoptkeyword + extra.initrds.value(i) + QLatin1Char(' ')
                     + extra.params.value(i);
    }
    // Every line ends in a line feed; savetextfile adds the one more that
    // leaves an empty last line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString configdir(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString dir = slash < 0 ? QString() : path.left(slash);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString absoluteconfigdir(const QString &dir)
{
    return dir.startsWith(QLatin1Char('/')) ? dir : QLatin1Char('/') + dir;
}

QString syslinuxname(const QString &path)
{
    QString name = path;
    return name.replace(QStringLiteral("isolinux.cfg"), QStringLiteral("syslinux.cfg"))
        .replace(QStringLiteral("extlinux.conf"), QStringLiteral("syslinux.cfg"));
}

const QRegularExpression &vesamenupattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\S{0,}vesamenu.c32"));
    return pattern;
}

QString menureplacement(const QString &absdir)
{
    return absdir + QStringLiteral("menu.c32");
}

QString rewritemenuline(const QString &line, const QString &absdir)
{
    QString rewritten = line;
    return rewritten.replace(vesamenupattern(), menureplacement(absdir));
}

QString extlinuxlinkname(const QString &dir)
{
    if (!dir.contains(QStringLiteral("syslinux")))
        return QString();
    QString name = dir;
    name.replace(QStringLiteral("syslinux"), QStringLiteral("extlinux"));
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    return name;
}

QStringList configsearchorder()
{
    // The install directory is the top of the drive, which is also the last
    // directory of the fixed list; it is searched once.
    QStringList order;
    for (const QString &dir : {QString(), QStringLiteral("boot/syslinux/"), QStringLiteral("syslinux/")})
        order << dir + QStringLiteral("extlinux.conf") << dir + QStringLiteral("syslinux.cfg");
    return order;
}

bool hassyslinuxbootsector(const QByteArray &sector)
{
    const QByteArray oemname = sector.mid(3, 8);
    return oemname == "SYSLINUX" || oemname == "EXTLINUX";
}

std::optional<bool> activeflag(const QByteArray &sector, int number)
{
    if (sector.size() < 512 || number < 1 || number > 4)
        return std::nullopt;
    if (static_cast<unsigned char>(sector.at(510)) != 0x55 || static_cast<unsigned char>(sector.at(511)) != 0xAA)
        return std::nullopt;
    const int entry = 446 + 16 * (number - 1);
    if (static_cast<unsigned char>(sector.at(446 + 4)) == 0xEE)
        return std::nullopt;  // protective entry of a GPT disk
    return static_cast<unsigned char>(sector.at(entry)) == 0x80;
}

} // namespace usbinstall
