// The catalogue of a custom build as plain rules: whether this is one, and
// its entries from the translations of the "customver" context.
#include "app/customcatalogue.h"

#include <QCoreApplication>

namespace customcatalogue {

namespace {

// Derives text keys from an entry number and looks them up in one translation context. Qt answers
// a missing translation with the key itself, so the keys double as placeholder values, and an
// entry nobody filled in still equals its source. offeredentries relies on that equality to choose
// entries.
constexpr const char *context = "customver";

// Each untranslated entry points at a placeholder home page of its own.
QString placeholderdescription(int n)
{
    const QString home = QStringLiteral("http://www.example.com/distro%1/").arg(n);
    return QStringLiteral("<b>Homepage:</b> <a href=\"%1\">%1</a><br/><b>Description:</b> This distro %2 is "
                          "unique and great in these ways.<br/><b>Install Notes:</b> You will have to do this "
                          "to install this distribution %2.")
        .arg(home, QString::number(n));
}

} // namespace

bool iscustombuild()
{
    // Without a translation the lookup gives back its own key, so an ordinary build answers false.
    return QCoreApplication::translate("customver", "iscustomver-no") == QLatin1String("iscustomver-yes");
}

QString translated(const QString &source)
{
    return QCoreApplication::translate(context, source.toUtf8().constData());
}

QString namesource(int n)
{
    return QStringLiteral("Distro Name %1").arg(n);
}

QStringList itemdatasources(int n)
{
    const QString number = QString::number(n);
    // Three single strings, then four variants for each k: 3 + 9 * 4 = 39 in all. entrydata keeps
    // this order.
    QStringList sources = {QStringLiteral("default-distro%1version-1.0").arg(number), placeholderdescription(n),
                           QStringLiteral("distro%1version-1.0").arg(number)};
    for (int k = 1; k <= 9; ++k) {
        const QString base = QStringLiteral("someotherversion%1-%2").arg(number).arg(k);
        sources << base << base + "_x64" << base + "_Live" << base + "_Live_x64";
    }
    return sources;
}

QString formatsource(int n)
{
    return QStringLiteral("distro%1format-iso").arg(n);
}

QString addresssource(int n)
{
    // The number is joined on, since arg(n) would fill the %1 that, like %2, has to stay in the
    // text.
    return QStringLiteral("http://distro") + QString::number(n)
           + QStringLiteral(".example.com/distro-release-%1/distro-architecture%2.iso");
}

QString entryname(int n)
{
    return translated(namesource(n));
}

QStringList entrydata(int n)
{
    QStringList data;
    for (const QString &source : itemdatasources(n))
        data << translated(source);
    return data;
}

QList<int> offeredentries()
{
    QList<int> offered = {1};
    for (int n = 2; n <= 9; ++n) {
        const QString name = entryname(n);
        // A gap does not end the search: with 2 untranslated and 3 translated, the answer is 1, 3.
        // Entry 1 is offered untested.
        if (!name.isEmpty() && name != namesource(n))
            offered << n;
    }
    return offered;
}

} // namespace customcatalogue
