// Network installers, and the live images of the same distributions.
#include "download/recipes.h"

#include "download/recipehosts.h"

namespace recipes {

QList<recipeplan> centos(const recipewords &)
{
    return {};
}

QList<recipeplan> debian(const recipewords &)
{
    return {};
}

QList<recipeplan> fedora(const recipewords &)
{
    return {};
}

QList<recipeplan> mandriva(const recipewords &)
{
    return {};
}

QList<recipeplan> opensuse(const recipewords &)
{
    return {};
}

} // namespace recipes
