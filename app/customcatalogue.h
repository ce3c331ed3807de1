// The catalogue of a custom build.
//
// A custom build is this program given a translation catalogue that turns it
// into an installer for up to nine distributions of its maker's choosing.
// It is recognised by one translation in the "customver" context, which also
// supplies the entries' names, descriptions, versions and download addresses.
// Its translation context, the class customver, is declared in app/startup.h.
#pragma once

#include <QString>
#include <QStringList>

namespace customcatalogue {

// True when the "customver" translation of "iscustomver-no" is exactly
// "iscustomver-yes".
bool iscustombuild();

// The translation of a source text built at run time, in "customver".
QString translated(const QString &source);

// The source texts of custom entry n (1 to 9): its name, and the 39 strings
// of its item data (default, description, then 37 versions).
QString namesource(int n);
QStringList itemdatasources(int n);

// The source texts that give custom entry n's download: its image format
// ("distroNformat-iso"; a translation holding "img" makes it a disk image
// booted through memdisk) and the template of its address, %1 standing for
// the chosen version and %2 for the architecture word.  Untranslated, the
// template names a placeholder host of entry n's own.
QString formatsource(int n);
QString addresssource(int n);

// The translated name and item data of entry n.
QString entryname(int n);
QStringList entrydata(int n);

// The entries a custom build offers, in list order: entry 1 always, then
// each further one whose translated name is neither empty nor its source.
QList<int> offeredentries();

} // namespace customcatalogue
