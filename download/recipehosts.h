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
