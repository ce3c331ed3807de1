// The Ubuntu family: daily and release images, network and hard-disk-media installers.
#include "download/recipes.h"

#include "download/recipehosts.h"

namespace recipes {

QList<recipeplan> ubuntu(const recipewords &)
{
    return {};
}

QList<recipeplan> kubuntu(const recipewords &)
{
    return {};
}

QList<recipeplan> lubuntu(const recipewords &)
{
    return {};
}

QList<recipeplan> xubuntu(const recipewords &)
{
    return {};
}

} // namespace recipes
