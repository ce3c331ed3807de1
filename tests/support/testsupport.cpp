#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace testsupport {

bool enterNamespaces(int flags, QString *why)
{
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
    if ((flags & PrivateMounts) && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return fail("making / private");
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
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(10000))
        return -1;
    if (!stdinData.isEmpty())
        p.write(stdinData);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (out)
        *out = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool writefile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray readfile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

} // namespace testsupport
