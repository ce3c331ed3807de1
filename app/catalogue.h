// The built-in distribution catalogue.
//
// The catalogue is a table: one row per distribution, holding its name, its
// default version, its description (HTML, translated when the list is
// filled) and its versions in display order.  The names and version strings
// are part of the install run's interface (they choose the download recipe
// and go into download addresses), so they are never translated.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace catalogue {

// Translation context of the catalogue's texts (the main window's own).
inline constexpr const char *context = "Drovalinte";

struct Entry
{
    const char *name;
    const char *defaultversion;
    const char *description;   // source text; translated in `context`
    QStringList versions;
};

// The 43 entries, in list order.
const QList<Entry> &entries();

// The release list shared by Ubuntu and its derivatives (38 versions).
QStringList ubuntufamilyversions();

// Item 0, the welcome item: its text and its item data, both translated.
QString welcomeitemtext();
QStringList welcomeitemdata();

// The item data of an entry: default version, translated description, then
// the versions in display order.
QStringList entrydata(const Entry &entry);

// The versions an entry's item data offers in the version list: every
// element from position 2 on, except empty ones and the placeholders of a
// custom build (those containing "someotherversion").
QStringList shownversions(const QStringList &itemdata);

} // namespace catalogue
