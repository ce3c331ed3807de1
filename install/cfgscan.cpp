// The boot-configuration scan of an image: its kernel options, the SaLT
// test, and the merged menu entries of all its configuration files.
#include "install/cfgscan.h"

#include "app/drovalinte.h"
#include "app/fileroutines.h"

void Drovalinte::readextractedcfg(const QString &member, const QString &archivepath,
                                  const QString &extension,
                                  const std::function<void(const QString &)> &read)
{
    randtmpfile copy(tempdir, extension);
    extractone(member, copy.fileName(), archivepath);
    read(copy.fileName());
    deletefileobj(copy);
}
