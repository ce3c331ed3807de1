#include "support/installruns.h"

#include <QDir>

#include "download/installrun.h"

namespace testsupport {

directoryrun::directoryrun(const QString &templatepath)
    : target(templatepath.isEmpty() ? QDir::tempPath() + QStringLiteral("/drovalinte-run-XXXXXX") : templatepath)
{
    root = target.path() + QStringLiteral("/");
    QDir().mkpath(root + QStringLiteral("tmp"));
    window.tempdir = root + QStringLiteral("tmp/");
    window.archivertool = QStringLiteral("/usr/bin/7z");
    window.overwriteeverything = true;
    window.typeselect->addItem(QStringLiteral("Directory"));
    window.driveselect->addItem(root + QStringLiteral("drive/"));
}

bool directoryrun::reachedbootloader() const
{
    return window.sdesc3->text() == QStringLiteral("3. Installing Bootloader (Done)");
}

recipes::recipewords recipewordsof(const QString &version)
{
    const installrun::versionflags flags = installrun::splitversion(version);
    recipes::recipewords words;
    words.chosenversion = flags.version;
    words.versionkey = installrun::versionkeyof(flags.version);
    words.want64bit = flags.x64;
    words.wantlive = flags.live;
    words.wantnetinstall = flags.netinstall;
    words.wanthdmedia = flags.hdmedia;
    return words;
}

} // namespace testsupport
