// Images found by a mirror search.
#include "download/recipes.h"

#include "download/recipehosts.h"

namespace recipes {

QList<recipeplan> archlinux(const recipewords &)
{
    return {};
}

QList<recipeplan> damnsmalllinux(const recipewords &)
{
    return {};
}

QList<recipeplan> dreamlinux(const recipewords &)
{
    return {};
}

QList<recipeplan> drwebantivirus(const recipewords &)
{
    return {};
}

QList<recipeplan> elive(const recipewords &)
{
    return {};
}

QList<recipeplan> gnewsense(const recipewords &)
{
    return {};
}

QList<recipeplan> kasperskyrescuedisk(const recipewords &)
{
    return {};
}

QList<recipeplan> linuxmint(const recipewords &)
{
    return {};
}

QList<recipeplan> mepis(const recipewords &)
{
    return {};
}

QList<recipeplan> puppylinux(const recipewords &)
{
    return {};
}

QList<recipeplan> sabayonlinux(const recipewords &)
{
    return {};
}

QList<recipeplan> slitaz(const recipewords &)
{
    return {};
}

} // namespace recipes
