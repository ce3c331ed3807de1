// The install run as plain rules: the flags of a version, its key, remote
// paths, and where a boot file lies on the target.
#include "download/installrun.h"

#include <QDir>

namespace installrun {

versionflags splitversion(QString version)
{
    versionflags flags;
    const auto take = [&version](const char *suffix) {
        const QString s = QLatin1String(suffix);
        if (!version.contains(s))
            return false;
        version.remove(s);
        return true;
    };
    flags.live = take("_Live");
    flags.netinstall = take("_NetInstall");
    flags.hdmedia = take("_HdMedia");
    flags.x64 = take("_x64");
    flags.version = version;
    return flags;
}

QString versionkeyof(const QString &version)
{
    return version.toLower();
}

bool isremotepath(const QString &path)
{
    return path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("ftp://"));
}

QString bootfileontarget(const QString &targetdrive, const QString &targetpath, const QString &bootpath,
                         const QString &ownname)
{
    if (bootpath.endsWith(QLatin1Char('/') + ownname))
        return targetpath + ownname;
    const QString below = QDir::fromNativeSeparators(bootpath).section(QLatin1Char('/'), 1);
    return below.isEmpty() ? QString() : targetdrive + below;
}

} // namespace installrun
