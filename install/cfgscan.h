// The boot-configuration scan of an image.
//
// The window's getcfgkernelopts and extractcfgentries find an image's
// configuration files by name in its listing, take each out into a
// temporary file and hand it to the reader of its kind; the rules for
// choosing and merging are plain functions here.
#pragma once

#include "install/menureaders.h"

#include <QString>
#include <QStringList>

namespace bootcfg {

} // namespace bootcfg
