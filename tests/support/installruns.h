// Helpers for the tests of the install run and its recipes.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include "app/drovalinte.h"
#include "download/recipes.h"

namespace testsupport {

// A window whose install type is neither of the two, so a run lays the
// files out in a plain directory (drive/ in a temporary directory, with
// the run's temporary files in tmp/ beside it) and stops short of any boot
// loader.  Every overwrite question is answered yes.
struct directoryrun
{
    QTemporaryDir target;
    Drovalinte window;
    QString root;  // the temporary directory, ending in "/"

    // The temporary directory is made from templatepath (see QTemporaryDir).
    explicit directoryrun(const QString &templatepath = QString());
    // A file of the drive.
    QString at(const QString &name) const { return root + QStringLiteral("drive/") + name; }
    // Whether the run got as far as the boot-loader step.
    bool reachedbootloader() const;
};

// The words a recipe reads of a catalogue version, split as the install
// run splits it.
recipes::recipewords recipewordsof(const QString &version);

} // namespace testsupport
