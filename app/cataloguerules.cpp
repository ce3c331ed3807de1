// The built-in distribution catalogue as data: one row per distribution, its
// versions and description, and the item data the window's lists hold.
#include "app/catalogue.h"

#include <QCoreApplication>

namespace catalogue {

namespace {

// Looks a text up in the translators installed at the moment of the call and returns the source
// text itself when none of them knows it. The lookup key is the context together with the complete
// source text, so the argument has to be one of the constants below, character for character. It
// serves both entrydata() and welcomeitemdata(), which is how descriptions and the welcome text
// reach the window in the user's language.
QString translated(const char *text)
{
    // The constant `context` has to stay equal to the literal "Drovalinte" that each
    // QT_TRANSLATE_NOOP below spells out. The macro only marks a text for the extraction tools and
    // yields the plain literal, so if the two names drifted apart the lookups would miss and the
    // English source would be shown.
    return QCoreApplication::translate(context, text);
}

// Description sources are spelled out in full so the translation tools see each one.
const char *const archlinux = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.archlinux.org/\">http://www.archlinux.org/</a>"
    "<br/><b>Description:</b> Arch Linux is a lightweight distribution optimized for speed and flexibility."
    "<br/><b>Install Notes:</b> The default version allows for installation over the internet (FTP).");
// Adjacent literals join into one string before anything reads them, so the whole paragraph is a
// single translation key. Changing one letter, or a space at the end of a fragment, makes a new
// key, and existing translations stop matching until they are updated. The desktops and the _x64
// suffix named here mirror the row's four version strings, from 5R1-GNOME to 5R1-KDE_x64.
const char *const backtrack = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.backtrack-linux.org/\">http://www.backtrack-linux.org/</a>"
    "<br/><b>Description:</b> BackTrack is a distribution for penetration testing and security auditing, with "
    "a large collection of security and forensics tools."
    "<br/><b>Install Notes:</b> BackTrack boots in Live mode, from which it can optionally be installed to the "
    "hard drive. Choose the GNOME or the KDE desktop; the _x64 versions are 64-bit builds.");
// The text promises that the server and folder are shown when the installation is done, as the
// openSUSE text does. That holds only as long as the install run really shows them, so a change
// there has to be followed here.
const char *const centos = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.centos.org/\">http://www.centos.org/</a>"
    "<br/><b>Description:</b> CentOS is a community enterprise operating system, rebuilt from the freely "
    "available sources of Red Hat Enterprise Linux."
    "<br/><b>Install Notes:</b> The Live version allows for booting in Live mode. The other versions start the "
    "installer, which installs CentOS over the internet (HTTP); the server and folder to enter are shown when "
    "the installation is done.");
const char *const clonezilla = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://clonezilla.org/\">http://clonezilla.org/</a>"
    "<br/><b>Description:</b> CloneZilla is a partition and disk imaging and cloning program."
    "<br/><b>Install Notes:</b> CloneZilla boots in Live mode and runs from the drive; it saves and restores "
    "images of whole disks or single partitions, and needs no installation.");
const char *const damnsmall = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.damnsmalllinux.org/\">http://www.damnsmalllinux.org/</a>"
    "<br/><b>Description:</b> Damn Small Linux is a very small distribution designed to run well on old "
    "computers with little memory."
    "<br/><b>Install Notes:</b> The Live version boots in Live mode; Damn Small Linux can optionally be "
    "installed to the hard drive from there.");
// The notes explain the parts the version strings are built from. The row in buildentries()
// combines three branches (Stable, Testing, Unstable) with two kinds (NetInstall, HdMedia) and two
// architectures, 3 x 2 x 2 = 12 strings, and a new kind there needs a sentence here.
const char *const debian = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.debian.org/\">http://www.debian.org/</a>"
    "<br/><b>Description:</b> Debian is a free operating system made by a large community, known for its "
    "stability and its package management."
    "<br/><b>Install Notes:</b> The NetInstall version allows for installation over the internet (FTP). The "
    "HdMedia version is for installing from a pre-downloaded install ISO file, which you place on the root "
    "directory of the hard drive or USB drive. The _x64 versions install the 64-bit build.");
const char *const dreamlinux = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.dreamlinux.com.br/\">http://www.dreamlinux.com.br/</a>"
    "<br/><b>Description:</b> Dreamlinux is a Debian-based desktop distribution from Brazil, with a polished "
    "desktop and multimedia programs."
    "<br/><b>Install Notes:</b> "
    "The Live version allows for booting in Live mode, from which the installer can optionally be launched.");
const char *const drweb = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.freedrweb.com/livecd/\">http://www.freedrweb.com/livecd/</a>"
    "<br/><b>Description:</b> Dr.Web LiveCD is a rescue system that scans a computer's disks for viruses and "
    "cures them without starting the installed operating system."
    "<br/><b>Install Notes:</b> The Live version boots in Live mode and runs the virus scanner from the drive; "
    "nothing is installed.");
const char *const elive = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.elivecd.org/\">http://www.elivecd.org/</a>"
    "<br/><b>Description:</b> Elive is a Debian-based distribution with the Enlightenment desktop, made to "
    "look good and run fast on older computers."
    "<br/><b>Install Notes:</b> "
    "The Live version allows for booting in Live mode, from which the installer can optionally be launched.");
// Rawhide is mentioned with the NetInstall version because the table offers it in that kind alone;
// releases 21 and 22 come as both NetInstall and Live.
const char *const fedora = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://fedoraproject.org/\">http://fedoraproject.org/</a>"
    "<br/><b>Description:</b> Fedora is a community distribution sponsored by Red Hat that brings the newest "
    "free software to the desktop."
    "<br/><b>Install Notes:</b> "
    "The Live version allows for booting in Live mode, from which the installer can optionally be launched. "
    "The NetInstall version starts the installer, which installs "
    "Fedora over the internet (HTTP); Rawhide is the development tree.");
const char *const freebsd = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.freebsd.org/\">http://www.freebsd.org/</a>"
    "<br/><b>Description:</b> FreeBSD is a free Unix-like operating system descended from BSD, valued for its "
    "performance and its networking."
    "<br/><b>Install Notes:</b> The installer boots from a disk image loaded through memdisk; the _x64 "
    "versions install the 64-bit build.");
const char *const freedos = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.freedos.org/\">http://www.freedos.org/</a>"
    "<br/><b>Description:</b> FreeDOS is a free DOS-compatible operating system for running classic DOS "
    "programs and games."
    "<br/><b>Install Notes:</b> FreeDOS boots from its boot floppy image, loaded through memdisk. See the "
    "<a href=\"http://www.freedos.org/freedos/manual/\">installation manual</a> for how to install it.");
const char *const freenas = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.freenas.org/\">http://www.freenas.org/</a>"
    "<br/><b>Description:</b> FreeNAS is a FreeBSD-based network-attached storage server, administered "
    "through a web interface."
    "<br/><b>Install Notes:</b> The Live version boots FreeNAS from a disk image loaded through memdisk; its "
    "web interface is then reached over the network.");
const char *const frugalware = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.frugalware.org/\">http://www.frugalware.org/</a>"
    "<br/><b>Description:</b> Frugalware is a general-purpose distribution for intermediate users that aims "
    "at simplicity."
    "<br/><b>Install Notes:</b> Every version starts the installer, which installs Frugalware over the "
    "internet. Stable is the release; Testing and Current are development versions.");
// This text has no Install Notes part and ends in a bare line break, as the 3CX one does. The
// window sets the string as it is, so nothing adds the missing part later.
const char *const geexbox = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.geexbox.org/\">http://www.geexbox.org/</a>"
    "<br/><b>Description:</b> GeeXboX is a media center distribution that turns a computer into a home "
    "theatre system."
    "<br/>");
const char *const gnewsense = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.gnewsense.org/\">http://www.gnewsense.org/</a>"
    "<br/><b>Description:</b> gNewSense is a distribution made of free software only, supported by the Free "
    "Software Foundation."
    "<br/><b>Install Notes:</b> "
    "The Live version allows for booting in Live mode, from which the installer can optionally be launched.");
const char *const gujin = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://gujin.sourceforge.net/\">http://gujin.sourceforge.net/</a>"
    "<br/><b>Description:</b> Gujin is a PC boot loader that finds Linux kernels on the file systems of a "
    "computer and boots them without any configuration."
    "<br/><b>Install Notes:</b> Gujin boots from a floppy image loaded through memdisk and lists the kernels "
    "it finds on the computer's disks.");
// The address is split over two literals that join without a gap, the first ending the opening tag
// and the second being the visible link text. The remark that version 10 is the newer one fits the
// row, where 10_Live is both the default and the first version listed.
const char *const kaspersky = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://support.kaspersky.com/viruses/rescuedisk\">"
    "http://support.kaspersky.com/viruses/rescuedisk</a>"
    "<br/><b>Description:</b> Kaspersky Rescue Disk is a rescue system that scans an infected computer for "
    "viruses and removes them without starting its operating system."
    "<br/><b>Install Notes:</b> The Live versions boot in Live mode; version 10 is the newer one.");
// The same install notes are repeated in the Kubuntu, Lubuntu, Ubuntu and Xubuntu texts, because
// those four rows share the list from ubuntufamilyversions(). Each full text is its own
// translation key, so a change to the kinds offered there means editing four texts and translating
// each of them again.
const char *const kubuntu = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.kubuntu.org/\">http://www.kubuntu.org/</a>"
    "<br/><b>Description:</b> Kubuntu is an official Ubuntu derivative with the KDE desktop."
    "<br/>"
    "<b>Install Notes:</b> The Live version allows for booting in Live mode, from which the installer can "
    "optionally be launched. The NetInstall version allows for installation over FTP, and can install any "
    "official Ubuntu derivative. The HdMedia option is for installing from a pre-downloaded alternate (not "
    "desktop) install ISO file, which you place on the root directory of the hard drive or USB drive.");
const char *const linuxconsole = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.linuxconsole.org/\">http://www.linuxconsole.org/</a>"
    "<br/><b>Description:</b> LinuxConsole is a small distribution for games and multimedia that is easy for "
    "beginners."
    "<br/><b>Install Notes:</b> LinuxConsole boots in Live mode from the drive and can optionally be installed "
    "from there.");
const char *const linuxmint = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.linuxmint.com/\">http://www.linuxmint.com/</a>"
    "<br/><b>Description:</b> Linux Mint is an Ubuntu-based distribution that aims to be an elegant, easy to "
    "use desktop with multimedia support out of the box."
    "<br/><b>Install Notes:</b> "
    "The Live version allows for booting in Live mode, from which the installer can optionally be launched. "
    "The _x64 versions are 64-bit builds.");
const char *const lubuntu = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://lubuntu.net/\">http://lubuntu.net/</a>"
    "<br/><b>Description:</b> Lubuntu is an official Ubuntu derivative with the light LXDE desktop, for older "
    "or less powerful computers."
    "<br/>"
    "<b>Install Notes:</b> The Live version allows for booting in Live mode, from which the installer can "
    "optionally be launched. The NetInstall version allows for installation over FTP, and can install any "
    "official Ubuntu derivative. The HdMedia option is for installing from a pre-downloaded alternate (not "
    "desktop) install ISO file, which you place on the root directory of the hard drive or USB drive.");
// The notes describe a Live mode although the row lists NetInstall versions alone. For Live use
// the text sends the reader to the download page for an ISO to load by hand, so no Live string is
// expected in the version list.
const char *const mandriva = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.mandriva.com/\">http://www.mandriva.com/</a>"
    "<br/><b>Description:</b> Mandriva is a user-friendly desktop distribution from France, with its own "
    "graphical configuration tools."
    "<br/><b>Install Notes:</b> "
    "The Live version allows for booting in Live mode, from which the installer can optionally be launched. "
    "Live ISO images can be downloaded from the "
    "<a href=\"http://www.mandriva.com/en/download/free/\">free download page</a> and loaded as a disk image. "
    "The NetInstall version boots the installer from a disk image loaded through memdisk and installs "
    "Mandriva over the internet (FTP).");
// The text writes antiX while the version string in the table is AntiX. The spelling here is for
// reading only; the version string is compared with case, so the two cannot stand in for each
// other.
const char *const mepis = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.mepis.org/\">http://www.mepis.org/</a>"
    "<br/><b>Description:</b> MEPIS is a Debian-based desktop distribution; SimplyMEPIS is its KDE edition and "
    "antiX a light edition for older computers."
    "<br/><b>Install Notes:</b> SimplyMEPIS and antiX boot in Live mode, from which they can be installed to "
    "the hard drive.");
const char *const netbootcd = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://netbootcd.tuxfamily.org/\">http://netbootcd.tuxfamily.org/</a>"
    "<br/><b>Description:</b> NetbootCD is a small boot system that downloads and starts the network "
    "installer of a distribution chosen from its menu."
    "<br/><b>Install Notes:</b> NetbootCD boots from the drive; choose a distribution in its menu, and its "
    "installer is downloaded and started.");
const char *const nimblex = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.nimblex.net/\">http://www.nimblex.net/</a>"
    "<br/><b>Description:</b> NimbleX is a small and fast Slackware-based live distribution with a complete "
    "desktop."
    "<br/><b>Install Notes:</b> The Live version boots in Live mode and runs from the drive.");
const char *const ntpasswd = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://pogostick.net/~pnh/ntpasswd/\">http://pogostick.net/~pnh/ntpasswd/</a>"
    "<br/><b>Description:</b> The Offline NT Password and Registry Editor resets the passwords of Windows user "
    "accounts and edits the Windows registry."
    "<br/><b>Install Notes:</b> Its kernel and initrd are booted directly; follow the menus to choose the "
    "Windows partition and the account to change.");
// "Both versions" means 11.1 and Factory, each of which the table also lists with an _x64 suffix.
// A further release in the row makes the wording wrong, and nothing in the code checks the text
// against the list.
const char *const opensuse = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.opensuse.org/\">http://www.opensuse.org/</a>"
    "<br/><b>Description:</b> openSUSE is a community distribution sponsored by Novell, with the YaST "
    "configuration tool."
    "<br/><b>Install Notes:</b> Both versions start the installer, which installs openSUSE over the internet "
    "(HTTP); the server and folder to enter are shown when the installation is done. Factory is the "
    "development tree.");
// The two versions differ by the tables they carry, so the text has to name each one:
// XP-LiveCD-2.0, which is the default, and Vista-LiveCD-2.0. Adding a third means rewriting the
// sentence.
const char *const ophcrack = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://ophcrack.sourceforge.net/\">http://ophcrack.sourceforge.net/</a>"
    "<br/><b>Description:</b> Ophcrack is a Windows password cracker based on rainbow tables."
    "<br/><b>Install Notes:</b> Both versions boot in Live mode and start cracking on their own: the XP version "
    "carries the tables for Windows XP, the Vista version those for Windows Vista.");
const char *const partedmagic = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://partedmagic.com/\">http://partedmagic.com/</a>"
    "<br/><b>Description:</b> Parted Magic is a small live system for partitioning disks, rescuing data, "
    "cloning and erasing disks."
    "<br/><b>Install Notes:</b> The Live version boots in Live mode and copies itself into memory, so the USB "
    "drive can be removed once it has started.");
const char *const puppy = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.puppylinux.com/\">http://www.puppylinux.com/</a>"
    "<br/><b>Description:</b> Puppy Linux is a very small and fast distribution that runs entirely from "
    "memory."
    "<br/><b>Install Notes:</b> The Live version boots in Live mode; Puppy can be installed to the hard drive "
    "from there with its own installer.");
const char *const sabayon = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.sabayon.org/\">http://www.sabayon.org/</a>"
    "<br/><b>Description:</b> Sabayon Linux is a Gentoo-based distribution that works out of the box, with "
    "multimedia support and a choice of desktops."
    "<br/><b>Install Notes:</b> "
    "The Live version allows for booting in Live mode, from which the installer can optionally be launched. "
    "The _x64 versions are 64-bit builds.");
// The five desktops named here are the ones that appear as parts of the strings in
// salixversions(). A desktop added to or dropped from that list has to be changed here too, since
// the text is not derived from it.
const char *const salix = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.salixos.org/\">http://www.salixos.org/</a>"
    "<br/><b>Description:</b> Salix is a Slackware-based distribution that is simple, fast and easy to use."
    "<br/>Every version comes with one desktop: Fluxbox, KDE, LXDE, Ratpoison or Xfce."
    "<br/><b>Install Notes:</b> "
    "The Live version allows for booting in Live mode, from which the installer can optionally be launched. "
    "The HdMedia version is for installing from a pre-downloaded "
    "install ISO file, which you place on the root directory of the hard drive or USB drive."
    "<br/>The root password of the Live system is <b>live</b>.");
const char *const slax = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.slax.org/\">http://www.slax.org/</a>"
    "<br/><b>Description:</b> Slax is a small, modular Slackware-based live system that is easy to extend."
    "<br/><b>Install Notes:</b> "
    "The Live version allows for booting in Live mode, from which the installer can optionally be launched.");
const char *const slitaz = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.slitaz.org/\">http://www.slitaz.org/</a>"
    "<br/><b>Description:</b> SliTaz is a tiny and fast distribution of about 30 MB that runs entirely from "
    "memory."
    "<br/><b>Install Notes:</b> The Stable and Cooking (development) versions boot in Live mode; SliTaz can be "
    "installed from there.");
const char *const smartboot = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://btmgr.sourceforge.net/\">http://btmgr.sourceforge.net/</a>"
    "<br/><b>Description:</b> Smart Boot Manager is a small boot manager that starts systems from any hard "
    "drive, CD-ROM or floppy, even where the BIOS cannot."
    "<br/><b>Install Notes:</b> Smart Boot Manager boots from a floppy image loaded through memdisk; choose "
    "the system to start in its menu.");
const char *const supergrub = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.supergrubdisk.org/\">http://www.supergrubdisk.org/</a>"
    "<br/><b>Description:</b> Super Grub Disk is a rescue disk that finds and boots the systems installed on "
    "a computer, and helps to repair GRUB."
    "<br/><b>Install Notes:</b> Super Grub Disk boots from a disk image loaded through memdisk.");
const char *const superos = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://hacktolive.org/wiki/Super_OS\">http://hacktolive.org/wiki/Super_OS</a>"
    "<br/><b>Description:</b> Super OS is an Ubuntu-based distribution with many extra programs and "
    "multimedia codecs included."
    "<br/><b>Install Notes:</b> "
    "The Live version allows for booting in Live mode, from which the installer can optionally be launched.");
const char *const ubuntu = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.ubuntu.com/\">http://www.ubuntu.com/</a>"
    "<br/><b>Description:</b> Ubuntu is a popular Debian-based desktop distribution with a new release every "
    "six months and long-term support releases."
    "<br/>"
    "<b>Install Notes:</b> The Live version allows for booting in Live mode, from which the installer can "
    "optionally be launched. The NetInstall version allows for installation over FTP, and can install any "
    "official Ubuntu derivative. The HdMedia option is for installing from a pre-downloaded alternate (not "
    "desktop) install ISO file, which you place on the root directory of the hard drive or USB drive.");
// Stable and Unstable stand for the version strings Stable_Live and Unstable_Live, so the notes
// leave out the suffix that the user sees in the list.
const char *const xpud = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.xpud.org/\">http://www.xpud.org/</a>"
    "<br/><b>Description:</b> xPUD is a tiny system that boots in seconds into a simple desktop with a web "
    "browser and a media player."
    "<br/><b>Install Notes:</b> The Stable and Unstable (development snapshot) versions boot in Live mode; "
    "nothing is installed.");
const char *const xubuntu = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.xubuntu.org/\">http://www.xubuntu.org/</a>"
    "<br/><b>Description:</b> Xubuntu is an official Ubuntu derivative with the Xfce desktop, light on "
    "resources."
    "<br/>"
    "<b>Install Notes:</b> The Live version allows for booting in Live mode, from which the installer can "
    "optionally be launched. The NetInstall version allows for installation over FTP, and can install any "
    "official Ubuntu derivative. The HdMedia option is for installing from a pre-downloaded alternate (not "
    "desktop) install ISO file, which you place on the root directory of the hard drive or USB drive.");
const char *const zenwalk = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.zenwalk.org/\">http://www.zenwalk.org/</a>"
    "<br/><b>Description:</b> Zenwalk is a Slackware-based desktop distribution that offers one application "
    "per task."
    "<br/><b>Install Notes:</b> "
    "The Live version allows for booting in Live mode, from which the installer can optionally be launched.");
// The constant is called threecx because a C++ identifier cannot begin with a digit; the name
// shown in the list, "3CX", comes from the row in buildentries().
const char *const threecx = QT_TRANSLATE_NOOP("Drovalinte",
    "<b>Homepage:</b> <a href=\"http://www.3cx.com/\">http://www.3cx.com/</a>"
    "<br/><b>Description:</b> 3CX Phone System is a software telephone exchange (PBX); this version runs on "
    "Debian."
    "<br/>");

// Unlike the other texts here, this one belongs to no row of the table: welcomeitemdata() puts it
// in the description position of item 0. Its "list above" and "files to load below" refer to the
// window's layout, so moving those controls makes the text wrong.
const char *const welcometext = QT_TRANSLATE_NOOP("Drovalinte",
    "Welcome to <a href=\"http://drovalinte.org/\">Drovalinte</a>, the Kavrenoth. Usage:"
    "<ol><li>Select a distribution and version to download from the list above, or manually specify files "
    "to load below.</li>"
    "<li>Select an installation type, and press OK to begin installing.</li></ol>");

// Spells out 42 versions for the Salix row, because the parts do not combine evenly. 13.0.2a names
// no desktop, 13.1.2 has neither Ratpoison nor a Live kind, 13.37 has Live for Xfce alone, and
// Latest has both kinds for all five desktops. Nested loops like those of ubuntufamilyversions()
// would therefore offer versions that are not in this list.
QStringList salixversions()
{
    // The order here is the order on screen, each 64-bit build right after its 32-bit one. The
    // row's default, 13.37_Live_Xfce, follows 2 + 8 + 10 strings and so has index 20; it has to
    // stay in the list under exactly this spelling to be preselected.
    return {"13.0.2a_HdMedia", "13.0.2a_HdMedia_x64",
            "13.1.2_HdMedia_Fluxbox", "13.1.2_HdMedia_Fluxbox_x64", "13.1.2_HdMedia_KDE",
            "13.1.2_HdMedia_KDE_x64", "13.1.2_HdMedia_LXDE", "13.1.2_HdMedia_LXDE_x64",
            "13.1.2_HdMedia_Xfce", "13.1.2_HdMedia_Xfce_x64",
            "13.37_HdMedia_Fluxbox", "13.37_HdMedia_Fluxbox_x64", "13.37_HdMedia_KDE",
            "13.37_HdMedia_KDE_x64", "13.37_HdMedia_LXDE", "13.37_HdMedia_LXDE_x64",
            "13.37_HdMedia_Ratpoison", "13.37_HdMedia_Ratpoison_x64", "13.37_HdMedia_Xfce",
            "13.37_HdMedia_Xfce_x64", "13.37_Live_Xfce", "13.37_Live_Xfce_x64",
            "Latest_HdMedia_Fluxbox", "Latest_HdMedia_Fluxbox_x64", "Latest_HdMedia_KDE",
            "Latest_HdMedia_KDE_x64", "Latest_HdMedia_LXDE", "Latest_HdMedia_LXDE_x64",
            "Latest_HdMedia_Ratpoison", "Latest_HdMedia_Ratpoison_x64", "Latest_HdMedia_Xfce",
            "Latest_HdMedia_Xfce_x64",
            "Latest_Live_Fluxbox", "Latest_Live_Fluxbox_x64", "Latest_Live_KDE", "Latest_Live_KDE_x64",
            "Latest_Live_LXDE", "Latest_Live_LXDE_x64", "Latest_Live_Ratpoison",
            "Latest_Live_Ratpoison_x64", "Latest_Live_Xfce", "Latest_Live_Xfce_x64"};
}

// Builds the whole table by value; entries() calls it once and keeps the result. The rows hold
// pointers to string literals, which live as long as the program, so an Entry owns nothing but its
// version list. Descriptions go in untranslated, which lets the table be built before a translator
// is installed.
QList<Entry> buildentries()
{
    // The list is built once and handed to the Kubuntu, Lubuntu, Ubuntu and Xubuntu rows. Qt's
    // lists are implicitly shared, so the four rows refer to the same 38 strings until one of them
    // is modified.
    const QStringList ubuntufamily = ubuntufamilyversions();
    // Each row is filled by position: name, default version, description, versions. The first
    // three have the same type, so swapping two of them still compiles. The default must equal one
    // of the row's versions, case included, though it need not be the first: NTPasswd lists
    // 2008.05.26 first and defaults to 2011.05.11. Otherwise the window finds no match and stays
    // on the first version. Nothing sorts the rows, so their order is the list's order, and with
    // the welcome item at 0, Arch Linux becomes item 1 and 3CX item 43.
    return {
        {"Arch Linux", "core", archlinux, {"core", "core_x64", "netinstall", "netinstall_x64"}},
        {"BackTrack", "5R1-GNOME", backtrack, {"5R1-GNOME", "5R1-GNOME_x64", "5R1-KDE", "5R1-KDE_x64"}},
        {"CentOS", "6_Live", centos, {"4", "4_x64", "5", "5_x64", "6", "6_x64", "6_Live", "6_Live_x64"}},
        {"CloneZilla", "1.1.0-8", clonezilla, {"1.1.0-8"}},
        {"Damn Small Linux", "Latest_Live", damnsmall, {"Latest_Live"}},
        {"Debian", "Stable_NetInstall", debian,
         {"Stable_NetInstall", "Stable_NetInstall_x64", "Stable_HdMedia", "Stable_HdMedia_x64",
          "Testing_NetInstall", "Testing_NetInstall_x64", "Testing_HdMedia", "Testing_HdMedia_x64",
          "Unstable_NetInstall", "Unstable_NetInstall_x64", "Unstable_HdMedia", "Unstable_HdMedia_x64"}},
        {"Dreamlinux", "Latest_Live", dreamlinux, {"Latest_Live"}},
        {"Dr.Web AntiVirus", "Latest_Live", drweb, {"Latest_Live"}},
        {"Elive", "Stable_Live", elive, {"Stable_Live"}},
        {"Fedora", "22_Live", fedora,
         {"21_NetInstall", "21_NetInstall_x64", "21_Live", "21_Live_x64", "22_NetInstall",
          "22_NetInstall_x64", "22_Live", "22_Live_x64", "Rawhide_NetInstall", "Rawhide_NetInstall_x64"}},
        {"FreeBSD", "8.0", freebsd, {"6.3", "6.3_x64", "7.0", "7.0_x64", "7.2", "7.2_x64", "8.0", "8.0_x64"}},
        {"FreeDOS", "1.0", freedos, {"1.0"}},
        {"FreeNAS", "0.7.1.5024_Live", freenas, {"0.7.1.5024_Live", "0.7.1.4997_Live_x64"}},
        {"Frugalware", "Stable", frugalware,
         {"Stable", "Stable_x64", "Testing", "Testing_x64", "Current", "Current_x64"}},
        {"GeeXboX", "2.0-i386", geexbox, {"2.0-i386", "2.0-x86_64"}},
        {"gNewSense", "Latest_Live", gnewsense, {"Latest_Live"}},
        {"Gujin", "2.4", gujin, {"2.4"}},
        {"Kaspersky Rescue Disk", "10_Live", kaspersky, {"10_Live", "8_Live"}},
        {"Kubuntu", "16.04_Live", kubuntu, ubuntufamily},
        {"LinuxConsole", "1.0.2010-cd", linuxconsole, {"1.0.2010-cd"}},
        {"Linux Mint", "17.2_Live", linuxmint,
         {"17_Live", "17_Live_x64", "17.1_Live", "17.1_Live_x64", "17.2_Live", "17.2_Live_x64"}},
        {"Lubuntu", "16.04_Live", lubuntu, ubuntufamily},
        {"Mandriva", "2008.1_NetInstall", mandriva,
         {"2008.0_NetInstall", "2008.0_NetInstall_x64", "2008.1_NetInstall", "2008.1_NetInstall_x64"}},
        {"MEPIS", "SimplyMEPIS", mepis, {"SimplyMEPIS", "SimplyMEPIS_x64", "AntiX"}},
        {"NetbootCD", "Latest", netbootcd, {"Latest"}},
        {"NimbleX", "Latest_Live", nimblex, {"Latest_Live"}},
        {"NTPasswd", "2011.05.11", ntpasswd, {"2008.05.26", "2011.05.11"}},
        {"openSUSE", "11.1", opensuse, {"11.1", "11.1_x64", "Factory", "Factory_x64"}},
        {"Ophcrack", "XP-LiveCD-2.0", ophcrack, {"XP-LiveCD-2.0", "Vista-LiveCD-2.0"}},
        {"Parted Magic", "2.1_Live", partedmagic, {"2.1_Live"}},
        {"Puppy Linux", "Latest_Live", puppy, {"Latest_Live"}},
        {"Sabayon Linux", "5.2", sabayon, {"5.1", "5.1_x64", "5.2", "5.2_x64"}},
        {"Salix", "13.37_Live_Xfce", salix, salixversions()},
        {"Slax", "Latest_Live", slax, {"Latest_Live"}},
        {"SliTaz", "Stable_Live", slitaz, {"Stable_Live", "Cooking_Live"}},
        {"Smart Boot Manager", "3.7", smartboot, {"3.7"}},
        {"Super Grub Disk", "Latest", supergrub, {"Latest"}},
        {"Super OS", "Latest_Live", superos, {"Latest_Live"}},
        {"Ubuntu", "16.04_Live", ubuntu, ubuntufamily},
        {"xPUD", "Stable_Live", xpud, {"Stable_Live", "Unstable_Live"}},
        {"Xubuntu", "16.04_Live", xubuntu, ubuntufamily},
        {"Zenwalk", "5.2", zenwalk, {"5.2"}},
        {"3CX", "pbx_debian_x64", threecx, {"pbx_debian_x64"}},
    };
}

} // namespace

// Returns a reference to the one shared table, so the pointers and references a caller takes from
// it remain usable while the program runs. The result is the same in every language, because
// translation waits until entrydata() is called for a row.
const QList<Entry> &entries()
{
    // A function-local static is initialised on the first call, and C++ guarantees this happens
    // once even if several threads arrive together. It also avoids depending on the order in which
    // global objects of different source files are constructed.
    static const QList<Entry> table = buildentries();
    return table;
}

// Generates the versions as release, then kind, then architecture: 6 releases x 3 kinds x 2
// architectures = 36, plus the two daily images = 38. The strings have to come out exactly as the
// four rows' default spells it: 16.04_Live is release 3 and kind 2, both counted from 0, so its
// index is 3 x 6 + 2 x 2 = 22.
QStringList ubuntufamilyversions()
{
    QStringList versions;
    // Adding a release here adds six versions to all four rows at once, and the description texts
    // need no change. Dropping 16.04 would leave those rows with a default that is no longer in
    // their list.
    for (const char *release : {"12.04", "14.04", "15.10", "16.04", "16.10", "17.04"}) {
        for (const char *kind : {"_NetInstall", "_HdMedia", "_Live"}) {
            // The release is turned into a QString first because two plain C strings cannot be
            // joined with +. The + binds tighter than <<, so the finished string, such as
            // 12.04_NetInstall, is appended as one element.
            versions << QString::fromLatin1(release) + kind;
            // The 64-bit string directly follows its 32-bit twin, so the suffix comes after the
            // kind: 12.04_NetInstall_x64, not 12.04_x64_NetInstall.
            versions << QString::fromLatin1(release) + kind + "_x64";
        }
    }
    // The daily images stand outside the loops because they exist here in the Live kind alone; as
    // a seventh release they would also gain NetInstall and HdMedia strings. Coming last, they
    // leave the indexes of the numbered releases unchanged.
    versions << "Daily_Live" << "Daily_Live_x64";
    return versions;
}

// This text varies with the language, whereas the entries' names are taken straight from the
// table. Code that wants to recognise the welcome item therefore cannot compare it with the
// English literal.
QString welcomeitemtext()
{
    return QCoreApplication::translate(context, "== Select Distribution ==");
}

// Gives the welcome item the same shape as an entry's item data, so the window's slot handles it
// without a special case: default at 0, description at 1, versions from 2 on. Selecting it shows
// the usage text and a version list with a single line, "== Select Version ==" in the user's
// language.
QStringList welcomeitemdata()
{
    // Translated once and used twice, so the default and the sole version are the same string and
    // the slot's exact search finds it at index 0 in any language.
    const QString noversion = QCoreApplication::translate(context, "== Select Version ==");
    return {noversion, translated(welcometext), noversion};
}

// Flattens a row into the list of strings that a combo box item can carry. The Arch Linux row
// becomes six strings: "core", the description, "core", "core_x64", "netinstall",
// "netinstall_x64". The default appears twice on purpose of the layout: position 0 names the
// choice, and the versions from position 2 on contain it as an option. The description is
// translated at the time of the call, so items filled earlier keep their old language until the
// list is filled again.
QStringList entrydata(const Entry &entry)
{
    // The first list needs its type written out, since a bare braced list cannot be an operand of
    // +. The sum is a new list, so the table's own versions stay untouched.
    return QStringList{QString::fromLatin1(entry.defaultversion), translated(entry.description)} + entry.versions;
}

// Works from item data alone, so it serves built-in rows, the welcome item and custom builds
// alike. Order and duplicates are kept. For example, {"b", "text", "a", "", "b",
// "someotherversion4"} yields {"a", "b"}.
QStringList shownversions(const QStringList &itemdata)
{
    QStringList shown;
    // Starting at 2 skips the default and the description. Data with two strings or fewer never
    // enters the loop, so the result is an empty list and no element is read out of range.
    for (int i = 2; i < itemdata.size(); ++i) {
        // The placeholder test matches anywhere in the string and is case-sensitive, so a numbered
        // or suffixed placeholder is dropped too. Each dropped element shifts the later ones, so
        // an index in the result is not the item data index minus 2; the window's slot looks the
        // default up by its text instead. None of the built-in versions is empty or contains the
        // placeholder word, so built-in rows pass through complete.
        if (!itemdata.at(i).isEmpty() && !itemdata.at(i).contains(QLatin1String("someotherversion")))
            shown << itemdata.at(i);
    }
    return shown;
}

} // namespace catalogue
