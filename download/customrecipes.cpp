// The recipes of a custom build.
#include "download/recipes.h"

namespace recipes {

QList<recipeplan> customplans(const QString &, const recipewords &)
{
    return {};
}

} // namespace recipes
