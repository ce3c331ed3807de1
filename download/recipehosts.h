// The host names of the download recipes' servers, one row per server.
//
// The recipes fix each address's scheme and path; which host serves it is
// a setting, kept here and nowhere else.  Where a distribution's own public
// server still exists its real name stands here, so a chosen entry really
// downloads; a test maps these names to its own servers through the
// /etc/hosts of a private namespace.
#pragma once

namespace recipehosts {

// ---- servers shared by several recipes -------------------------------------

// The download redirector of the public project-hosting site: a project's
// files lie under "/<project>/", and under "/sourceforge/<project>/".
inline constexpr char redirector[] = "downloads.sourceforge.net";

// The web sites of the program's maker, whose files on the redirector lie
// under "/sourceforge/vasq/": the project's own site there, and its second
// name.
inline constexpr char makerweb[] = "vasq.sourceforge.net";
inline constexpr char makerweb2[] = "vasq.sourceforge.io";

// ---- image, memdisk and kernel recipes ----------------------------------------

inline constexpr char backtrack[] = "www.backtrack-linux.org";
inline constexpr char geexbox[] = "www.geexbox.org";
inline constexpr char linuxconsole[] = "jukebox.linuxconsole.org";
// The download server of the free-software hosting service of NetbootCD.
inline constexpr char netbootcd[] = "download.tuxfamily.org";
inline constexpr char nimblex[] = "public.nimblex.net";
inline constexpr char slax[] = "www.slax.org";
inline constexpr char superos[] = "hacktolive.org";
inline constexpr char xpud[] = "xpud.org";
// An anonymous FTP mirror of Zenwalk.
inline constexpr char zenwalkftp[] = "zenwalk.mirrors.tds.net";
// The public software archive that mirrors FreeDOS.
inline constexpr char freedos[] = "www.ibiblio.org";
// Salix's build server for its latest images.
inline constexpr char salixlatest[] = "download.salixos.org";

// Frugalware's main FTP server (a word of mirror 3's paths), and the six
// mirrors its kernel search lists: mirrors 1 to 4 by FTP and by HTTP,
// mirrors 5 and 6 by FTP.
inline constexpr char frugalwaremain[] = "ftp.frugalware.org";
inline constexpr char frugalware1ftp[] = "ftp1.frugalware.org";
inline constexpr char frugalware1http[] = "www1.frugalware.org";
inline constexpr char frugalware2ftp[] = "ftp2.frugalware.org";
inline constexpr char frugalware2http[] = "www2.frugalware.org";
inline constexpr char frugalware3ftp[] = "ftp.free.fr";
inline constexpr char frugalware3http[] = "ftp.free.fr";
inline constexpr char frugalware4ftp[] = "ftp4.frugalware.org";
inline constexpr char frugalware4http[] = "www4.frugalware.org";
inline constexpr char frugalware5ftp[] = "ftp5.frugalware.org";
inline constexpr char frugalware6ftp[] = "ftp6.frugalware.org";

// ---- mirror-search recipes ----------------------------------------------------
//
// Public mirrors of the distributions' images, numbered per recipe in the
// order its directory list first names them; a mirror reached over FTP and
// HTTP is one host.  A mirror that no longer keeps a directory only lists
// nothing there, and the search moves on.  The domain directories are the
// directory names, inside some mirrors' paths, that carry a distribution's
// web domain.

inline constexpr char archlinux1[] = "mirrors.kernel.org";
inline constexpr char archlinux2[] = "mirror.rackspace.com";
inline constexpr char archlinux3[] = "ftp.halifax.rwth-aachen.de";

inline constexpr char damnsmall1[] = "ftp.ibiblio.org";
inline constexpr char damnsmall2[] = "ftp.tuwien.ac.at";
inline constexpr char damnsmall3[] = "ftp.is.co.za";
inline constexpr char damnsmall4[] = "ftp.belnet.be";
inline constexpr char damnsmall5[] = "ftp.heanet.ie";
inline constexpr char damnsmalldomain[] = "damnsmalllinux.org";

inline constexpr char dreamlinux1[] = "ftp.nluug.nl";
inline constexpr char dreamlinux2[] = "ftp.surfnet.nl";

// The anti-virus vendor's FTP server.
inline constexpr char drweb[] = "ftp.drweb.com";

// The project's download server, then five further mirrors under its
// domain.
inline constexpr char elive1[] = "downloads.elivecd.org";
inline constexpr char elive2[] = "mirror2.elivecd.org";
inline constexpr char elive3[] = "mirror3.elivecd.org";
inline constexpr char elive4[] = "mirror4.elivecd.org";
inline constexpr char elive5[] = "mirror5.elivecd.org";
inline constexpr char elive6[] = "mirror6.elivecd.org";

// The distribution's CD-image server, then two mirrors of it.
inline constexpr char gnewsense1[] = "cdimage.gnewsense.org";
inline constexpr char gnewsense2[] = "mirror.csclub.uwaterloo.ca";
inline constexpr char gnewsense3[] = "mirrors.kernel.org";

// The vendor's web server for development builds, and its file server
// (HTTP and FTP).
inline constexpr char kaspersky1[] = "devbuilds.kaspersky-labs.com";
inline constexpr char kaspersky2[] = "rescuedisk.kaspersky-labs.com";

inline constexpr char linuxmint1[] = "ftp.heanet.ie";
inline constexpr char linuxmint2[] = "mirrors.kernel.org";
inline constexpr char linuxmint3[] = "mirror.csclub.uwaterloo.ca";
inline constexpr char linuxmint4[] = "mirrors.layeronline.com";
inline constexpr char linuxmint5[] = "mirror.sov.uk.goscomb.net";
inline constexpr char linuxmint6[] = "linuxmint.mirrors.ovh.net";
inline constexpr char linuxmint7[] = "ftp.tsukuba.wide.ad.jp";
inline constexpr char linuxmint8[] = "ftp.jaist.ac.jp";
inline constexpr char linuxmint9[] = "ftp.nara.wide.ad.jp";
inline constexpr char linuxmint10[] = "mirror.de.leaseweb.net";
inline constexpr char linuxmint11[] = "ftp.rnl.tecnico.ulisboa.pt";
inline constexpr char linuxmint12[] = "mirror.ox.ac.uk";
inline constexpr char linuxmint13[] = "ftp.klid.dk";
inline constexpr char linuxmint14[] = "ftp.gwdg.de";
inline constexpr char linuxmint15[] = "ftp.fau.de";
inline constexpr char linuxmint16[] = "ftp.cc.uoc.gr";
inline constexpr char linuxmint17[] = "ftp.uni-kl.de";
inline constexpr char linuxmint18[] = "mirror.aarnet.edu.au";
inline constexpr char linuxmint19[] = "mirror.internode.on.net";
inline constexpr char linuxmint20[] = "ftp.iitm.ac.in";
inline constexpr char linuxmint21[] = "mirror.bytemark.co.uk";
inline constexpr char linuxmint22[] = "mirror.yandex.ru";
inline constexpr char linuxmint23[] = "ftp.snt.utwente.nl";
inline constexpr char linuxmint24[] = "mirror.cse.unsw.edu.au";
inline constexpr char linuxmint25[] = "ftp.crihan.fr";
inline constexpr char linuxmint26[] = "ftp.ntua.gr";
inline constexpr char linuxmint27[] = "ftp.belnet.be";
inline constexpr char linuxmint28[] = "ftp.up.pt";
inline constexpr char linuxmintdomain[] = "linuxmint.com";

inline constexpr char mepis1[] = "ftp.ibiblio.org";
inline constexpr char mepis2[] = "distro.ibiblio.org";
inline constexpr char mepis3[] = "ftp.oss.cc.gatech.edu";
inline constexpr char mepis4[] = "ftp.ussg.iu.edu";
inline constexpr char mepis5[] = "ftp.heanet.ie";
inline constexpr char mepis6[] = "mirror.aarnet.edu.au";

inline constexpr char puppy1[] = "ftp.ibiblio.org";
inline constexpr char puppy2[] = "distro.ibiblio.org";
inline constexpr char puppy3[] = "ftp.nluug.nl";

// The distribution's own HTTP server, then eight mirrors of its images.
inline constexpr char sabayon1[] = "mirror.sabayon.org";
inline constexpr char sabayon2[] = "ftp.fsn.hu";
inline constexpr char sabayon3[] = "mirror.yandex.ru";
inline constexpr char sabayon4[] = "distro.ibiblio.org";
inline constexpr char sabayon5[] = "ftp.nluug.nl";
inline constexpr char sabayon6[] = "ftp.cc.uoc.gr";
inline constexpr char sabayon7[] = "ftp.heanet.ie";
inline constexpr char sabayon8[] = "ftp.rnl.tecnico.ulisboa.pt";
inline constexpr char sabayon9[] = "ftp.oss.cc.gatech.edu";

// The distribution's own mirror server.
inline constexpr char slitaz[] = "mirror.slitaz.org";

// ---- network installers ---------------------------------------------------------

// CentOS.  The vault keeps every release that has left the mirror network,
// at the paths the redirector and the mirrors used, so it stands for the
// redirector and for the mirror that the network installer's note names and
// the live-image search lists first; three further mirrors follow it there.
inline constexpr char centosredirector[] = "vault.centos.org";
inline constexpr char centosmirror[] = "vault.centos.org";
inline constexpr char centosmirror3[] = "ftp.riken.jp";
inline constexpr char centosmirror4[] = "ftp.heanet.ie";
inline constexpr char centosmirror5[] = "ftp.jaist.ac.jp";

// Debian: the archive (installer images below "/debian/dists/"), and the
// site of its CD images, named in the hard-disk-media note.
inline constexpr char debianarchive[] = "deb.debian.org";
inline constexpr char debiancdimage[] = "cdimage.debian.org";

// Fedora: the download server, and the name of its mirror service that the
// notes give the installer.
inline constexpr char fedoradownload[] = "dl.fedoraproject.org";
inline constexpr char fedoranotehost[] = "download.fedoraproject.org";

// Mandriva: an FTP mirror that keeps the distribution's own FTP server in a
// directory named after that server.
inline constexpr char mandrivamirror[] = "ftp.free.fr";
inline constexpr char mandrivaftp[] = "ftp.mandriva.com";

// openSUSE: the download server, also named in the notes.
inline constexpr char opensusedownload[] = "download.opensuse.org";

// ---- the Ubuntu family -------------------------------------------------------------

// The release server (HTTP, and anonymous FTP on the same host), and the
// server that takes over a release's images and archive when its support
// ends, with the same paths.
inline constexpr char ubunturelease[] = "releases.ubuntu.com";
inline constexpr char ubuntuoldreleases[] = "old-releases.ubuntu.com";
// Five mirrors of the release images.
inline constexpr char ubuntumirror2[] = "ftp.belnet.be";
inline constexpr char ubuntumirror3[] = "ftp.ussg.iu.edu";
inline constexpr char ubuntumirror4[] = "www.gtlib.gatech.edu";
inline constexpr char ubuntumirror5[] = "ftp.crihan.fr";
inline constexpr char ubuntumirror6[] = "mirror.pnl.gov";
// The CD-image server: daily builds, the other flavours' releases; named in
// the hard-disk-media note.
inline constexpr char ubuntucdimage[] = "cdimage.ubuntu.com";
// The package archive, with the installers below "/ubuntu/dists/".
inline constexpr char ubuntuarchive[] = "archive.ubuntu.com";

} // namespace recipehosts
