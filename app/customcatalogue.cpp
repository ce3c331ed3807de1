// The catalogue of a custom build, filled in place of the built-in one (the
// rules are in customcataloguerules.cpp).
#include "app/customcatalogue.h"

#include "app/drovalinte.h"
#include "app/startup.h"

void Drovalinte::fillcustomcatalogue()
{
    if (!customcatalogue::iscustombuild())
        return;
    const QString title = customver::tr("Custom Drovalinte Build");
    if (title != QLatin1String("Custom Drovalinte Build"))
        setWindowTitle(title);
    distroselect->clear();
    for (int n : customcatalogue::offeredentries())
        distroselect->addItem(customcatalogue::entryname(n), customcatalogue::entrydata(n));
}
