// The distribution catalogue in the window: its list filled, and the slot
// that shows an entry (the table is in cataloguerules.cpp).
#include "app/catalogue.h"

#include "app/drovalinte.h"

void Drovalinte::filldistrocatalogue()
{
    distroselect->addItem(catalogue::welcomeitemtext(), catalogue::welcomeitemdata());
    for (const catalogue::Entry &entry : catalogue::entries())
        distroselect->addItem(QString::fromLatin1(entry.name), catalogue::entrydata(entry));
}

void Drovalinte::on_distroselect_currentIndexChanged(int distroselectIndex)
{
    dverselect->clear();
    if (distroselectIndex == -1)
        return;
    const QStringList itemdata = distroselect->itemData(distroselectIndex, Qt::UserRole).toStringList();
    // The slot is only ever given items of the catalogue's shape; anything
    // shorter has nothing to show.
    if (itemdata.size() < 2)
        return;
    dverselect->addItems(catalogue::shownversions(itemdata));
    const int defaultindex = dverselect->findText(itemdata.at(0), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (defaultindex != -1)
        dverselect->setCurrentIndex(defaultindex);
    intromessage->setText(itemdata.at(1));
    radioDistro->setChecked(true);
}
