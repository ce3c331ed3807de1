// The distribution recipes in the window: the words of the run, the chain
// run, and a plan carried out (the rules are in recipesrules.cpp).
#include "download/recipes.h"


#include <cstdio>

#include "app/drovalinte.h"

recipes::recipewords Drovalinte::recipewordsofrun() const
{
    recipes::recipewords words;
    words.chosenversion = chosenversion;
    words.versionkey = versionkey;
    words.want64bit = want64bit;
    words.wantlive = wantlive;
    words.wantnetinstall = wantnetinstall;
    words.wanthdmedia = wanthdmedia;
    return words;
}

void Drovalinte::runrecipechain()
{
    for (const recipes::recipeplan &plan : recipes::plansfor(chosendistro, recipewordsofrun()))
        runplan(plan);
}

void Drovalinte::runcustomrecipes()
{
    for (const recipes::recipeplan &plan : recipes::customplans(chosendistro, recipewordsofrun()))
        runplan(plan);
}

QString Drovalinte::searchplan(const recipes::mirrorquery &query)
{
    return searchremotedirs(query.dirs, query.minbytes, query.maxbytes, recipes::searchpatterns(query.patterns));
}

void Drovalinte::fetchandextract(const QString &url, int minbytes)
{
    fetchtofile(url, downloadediso, minbytes);
    if (!fetchfailed)
        extractiso(downloadediso);
}

void Drovalinte::runplan(const recipes::recipeplan &plan)
{
    using recipes::recipekind;
    archword = plan.archword;
    if (plan.acceptlinks)
        acceptlinks = true;
    const QString kernelfile = targetpath + QStringLiteral("vlnkern");
    const QString initrdfile = targetpath + QStringLiteral("vlninit");
    switch (plan.kind) {
    case recipekind::none:
        break;
    case recipekind::image:
        fetchandextract(plan.imageurl, plan.minbytes);
        break;
    case recipekind::mirrorsearch:
        fetchandextract(searchplan(plan.imagesearch), plan.minbytes);
        break;
    case recipekind::memdisk:
        // The loader is written first and stays when the image then fails.
        writeresource(QStringLiteral("memdisk"), kernelfile);
        fetchtofile(plan.imageurl, initrdfile, plan.minbytes);
        break;
    case recipekind::kernel:
        // The initrd is fetched even when the kernel failed.
        fetchtofile(plan.kernelurl, kernelfile, recipes::minimumdownload);
        fetchtofile(plan.initrdurl, initrdfile, recipes::minimumdownload);
        break;
    case recipekind::kernelsearch:
        fetchtofile(searchplan(plan.imagesearch), kernelfile, recipes::minimumdownload);
        fetchtofile(searchplan(plan.initrdsearch), initrdfile, recipes::minimumdownload);
        break;
    }
    if (plan.rebootnote)
        rebootnote = *plan.rebootnote;
    if (plan.kernelopts)
        kernelopts = *plan.kernelopts;
}
