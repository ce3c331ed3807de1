// The recipes of a custom build: each of its nine distributions downloads
// one image, from an address that its translations give.
#include "download/recipes.h"

#include "app/customcatalogue.h"

namespace recipes {

namespace {

// The translation of an architecture word, or the word itself where the
// translation is empty.
QString architectureword(const char *source)
{
    const QString word = customcatalogue::translated(QLatin1String(source));
    return word.isEmpty() ? QLatin1String(source) : word;
}

} // namespace

QList<recipeplan> customplans(const QString &chosendistro, const recipewords &words)
{
    const QString archword = architectureword(words.want64bit ? "amd64" : "i386");
    QList<recipeplan> plans;
    for (int n = 1; n <= 9; ++n) {
        if (chosendistro != customcatalogue::entryname(n))
            continue;
        const QString url = fillplaceholders(customcatalogue::translated(customcatalogue::addresssource(n)),
                                             {words.versionkey, archword});
        const bool diskimage = customcatalogue::translated(customcatalogue::formatsource(n)).contains(QLatin1String("img"));
        recipeplan plan = diskimage ? memdiskplan(url) : imageplan(url);
        plan.archword = archword;
        plans << plan;
    }
    return plans;
}

} // namespace recipes
