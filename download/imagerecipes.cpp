// Fixed images, memdisk images, kernels and the kernel search.
#include "download/recipes.h"

#include "download/recipehosts.h"

namespace recipes {

QList<recipeplan> backtrack(const recipewords &)
{
    return {};
}

QList<recipeplan> clonezilla(const recipewords &)
{
    return {};
}

QList<recipeplan> freebsd(const recipewords &)
{
    return {};
}

QList<recipeplan> freedos(const recipewords &)
{
    return {};
}

QList<recipeplan> freenas(const recipewords &)
{
    return {};
}

QList<recipeplan> frugalware(const recipewords &)
{
    return {};
}

QList<recipeplan> geexbox(const recipewords &)
{
    return {};
}

QList<recipeplan> gujin(const recipewords &)
{
    return {};
}

QList<recipeplan> linuxconsole(const recipewords &)
{
    return {};
}

QList<recipeplan> netbootcd(const recipewords &)
{
    return {};
}

QList<recipeplan> nimblex(const recipewords &)
{
    return {};
}

QList<recipeplan> ntpasswd(const recipewords &)
{
    return {};
}

QList<recipeplan> ophcrack(const recipewords &)
{
    return {};
}

QList<recipeplan> partedmagic(const recipewords &)
{
    return {};
}

QList<recipeplan> salix(const recipewords &)
{
    return {};
}

QList<recipeplan> slax(const recipewords &)
{
    return {};
}

QList<recipeplan> smartbootmanager(const recipewords &)
{
    return {};
}

QList<recipeplan> supergrubdisk(const recipewords &)
{
    return {};
}

QList<recipeplan> superos(const recipewords &)
{
    return {};
}

QList<recipeplan> xpud(const recipewords &)
{
    return {};
}

QList<recipeplan> zenwalk(const recipewords &)
{
    return {};
}

QList<recipeplan> threecx(const recipewords &)
{
    return {};
}

} // namespace recipes
