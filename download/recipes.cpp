#include "download/recipes.h"

#include "app/drovalinte.h"

namespace recipes {

const QList<chainentry> &chain()
{
    static const QList<chainentry> entries{
        {QStringLiteral("Arch Linux"), &Drovalinte::recipe_archlinux},
        {QStringLiteral("BackTrack"), &Drovalinte::recipe_backtrack},
        {QStringLiteral("CentOS"), &Drovalinte::recipe_centos},
        {QStringLiteral("CloneZilla"), &Drovalinte::recipe_clonezilla},
        {QStringLiteral("Damn Small Linux"), &Drovalinte::recipe_damnsmalllinux},
        {QStringLiteral("Debian"), &Drovalinte::recipe_debian},
        {QStringLiteral("Dreamlinux"), &Drovalinte::recipe_dreamlinux},
        {QStringLiteral("Dr.Web AntiVirus"), &Drovalinte::recipe_drwebantivirus},
        {QStringLiteral("Elive"), &Drovalinte::recipe_elive},
        {QStringLiteral("Fedora"), &Drovalinte::recipe_fedora},
        {QStringLiteral("FreeBSD"), &Drovalinte::recipe_freebsd},
        {QStringLiteral("FreeDOS"), &Drovalinte::recipe_freedos},
        {QStringLiteral("FreeNAS"), &Drovalinte::recipe_freenas},
        {QStringLiteral("Frugalware"), &Drovalinte::recipe_frugalware},
        {QStringLiteral("GeeXboX"), &Drovalinte::recipe_geexbox},
        {QStringLiteral("gNewSense"), &Drovalinte::recipe_gnewsense},
        {QStringLiteral("Kaspersky Rescue Disk"), &Drovalinte::recipe_kasperskyrescuedisk},
        {QStringLiteral("Gujin"), &Drovalinte::recipe_gujin},
        {QStringLiteral("LinuxConsole"), &Drovalinte::recipe_linuxconsole},
        {QStringLiteral("Linux Mint"), &Drovalinte::recipe_linuxmint},
        {QStringLiteral("Mandriva"), &Drovalinte::recipe_mandriva},
        {QStringLiteral("MEPIS"), &Drovalinte::recipe_mepis},
        {QStringLiteral("NetbootCD"), &Drovalinte::recipe_netbootcd},
        {QStringLiteral("NimbleX"), &Drovalinte::recipe_nimblex},
        {QStringLiteral("NTPasswd"), &Drovalinte::recipe_ntpasswd},
        {QStringLiteral("openSUSE"), &Drovalinte::recipe_opensuse},
        {QStringLiteral("Ophcrack"), &Drovalinte::recipe_ophcrack},
        {QStringLiteral("Parted Magic"), &Drovalinte::recipe_partedmagic},
        {QStringLiteral("Puppy Linux"), &Drovalinte::recipe_puppylinux},
        {QStringLiteral("Sabayon Linux"), &Drovalinte::recipe_sabayonlinux},
        {QStringLiteral("Salix"), &Drovalinte::recipe_salix},
        {QStringLiteral("Slax"), &Drovalinte::recipe_slax},
        {QStringLiteral("SliTaz"), &Drovalinte::recipe_slitaz},
        {QStringLiteral("Smart Boot Manager"), &Drovalinte::recipe_smartbootmanager},
        {QStringLiteral("Super Grub Disk"), &Drovalinte::recipe_supergrubdisk},
        {QStringLiteral("Super OS"), &Drovalinte::recipe_superos},
        {QStringLiteral("Ubuntu"), &Drovalinte::recipe_ubuntu},
        {QStringLiteral("Kubuntu"), &Drovalinte::recipe_kubuntu},
        {QStringLiteral("Lubuntu"), &Drovalinte::recipe_lubuntu},
        {QStringLiteral("xPUD"), &Drovalinte::recipe_xpud},
        {QStringLiteral("Xubuntu"), &Drovalinte::recipe_xubuntu},
        {QStringLiteral("Zenwalk"), &Drovalinte::recipe_zenwalk},
        {QStringLiteral("3CX"), &Drovalinte::recipe_threecx},
    };
    return entries;
}

} // namespace recipes

// Each test compares the name exactly and on its own: after a recipe has run
// the remaining tests are still made, and a name without a recipe fetches
// nothing.
void Drovalinte::runrecipechain()
{
    for (const recipes::chainentry &entry : recipes::chain())
        if (chosendistro == entry.distribution)
            (this->*entry.recipe)();
}

// The recipes of a custom build.
void Drovalinte::runcustomrecipes() {}

// The entry point of each catalogue recipe.  A recipe leaves "vlnkern" and
// "vlninit" in targetpath (or hands a downloaded image to extractiso) and may
// set kernelopts, rebootnote and acceptlinks.
void Drovalinte::recipe_archlinux() {}
void Drovalinte::recipe_backtrack() {}
void Drovalinte::recipe_centos() {}
void Drovalinte::recipe_clonezilla() {}
void Drovalinte::recipe_damnsmalllinux() {}
void Drovalinte::recipe_debian() {}
void Drovalinte::recipe_dreamlinux() {}
void Drovalinte::recipe_drwebantivirus() {}
void Drovalinte::recipe_elive() {}
void Drovalinte::recipe_fedora() {}
void Drovalinte::recipe_freebsd() {}
void Drovalinte::recipe_freedos() {}
void Drovalinte::recipe_freenas() {}
void Drovalinte::recipe_frugalware() {}
void Drovalinte::recipe_geexbox() {}
void Drovalinte::recipe_gnewsense() {}
void Drovalinte::recipe_kasperskyrescuedisk() {}
void Drovalinte::recipe_gujin() {}
void Drovalinte::recipe_linuxconsole() {}
void Drovalinte::recipe_linuxmint() {}
void Drovalinte::recipe_mandriva() {}
void Drovalinte::recipe_mepis() {}
void Drovalinte::recipe_netbootcd() {}
void Drovalinte::recipe_nimblex() {}
void Drovalinte::recipe_ntpasswd() {}
void Drovalinte::recipe_opensuse() {}
void Drovalinte::recipe_ophcrack() {}
void Drovalinte::recipe_partedmagic() {}
void Drovalinte::recipe_puppylinux() {}
void Drovalinte::recipe_sabayonlinux() {}
void Drovalinte::recipe_salix() {}
void Drovalinte::recipe_slax() {}
void Drovalinte::recipe_slitaz() {}
void Drovalinte::recipe_smartbootmanager() {}
void Drovalinte::recipe_supergrubdisk() {}
void Drovalinte::recipe_superos() {}
void Drovalinte::recipe_ubuntu() {}
void Drovalinte::recipe_kubuntu() {}
void Drovalinte::recipe_lubuntu() {}
void Drovalinte::recipe_xpud() {}
void Drovalinte::recipe_xubuntu() {}
void Drovalinte::recipe_zenwalk() {}
void Drovalinte::recipe_threecx() {}
