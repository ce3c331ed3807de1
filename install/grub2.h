// The GRUB 2 configuration reader: variables, environment blocks, menu
// entries and configfile/source includes.
//
// The readers are plain functions over prepared lines and a variable map;
// the scanner (install/cfgscan.h) reads the members of an image and follows
// their includes, and the window keeps the map (grubvars).
#pragma once

#include "install/menureaders.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace bootcfg {

using grubvariables = QMap<QString, QString>;

// Replaces every "${name}" of a line by the variable's value, walking the
// variables once in ascending order of name (a value that brings in a
// reference is expanded further only when that name sorts later).  Unknown
// references stay.  Expansion stops before the line would grow beyond
// maxexpandedline characters, so that chained variables cannot blow it up.
constexpr qsizetype maxexpandedline = 1024 * 1024;
QString expandgrubvars(const QString &line, const grubvariables &vars);

// Stores an assignment ("set name=value", "set name=\"value\"", and in an
// environment block also "name=value") into vars; false when the line is
// none.
bool takegrubassignment(const QString &line, grubvariables &vars, bool environmentblock);

// The line preparation of GRUB 2 files after trimming: expands the line in
// place and stores it when it is an assignment; false when the line is
// done with (it was an assignment).
bool preparegrubline(QString &line, grubvariables &vars);

// The entries of a GRUB 2 configuration from its prepared lines; the
// assignments read go into vars as they come.
menuentrylists readgrub2menu(const QStringList &lines, grubvariables &vars,
                             const menureaderhooks &hooks);

// The adapted options of the first "linux" line with parameters in reading
// order, included files read where their lines stand (include empty: none
// are followed), or "".
QString grub2options(const QStringList &lines, grubvariables &vars,
                     const std::function<QString(const QString &)> &adapt,
                     const std::function<QString(const QString &)> &include);

} // namespace bootcfg
