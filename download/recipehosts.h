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

// ---- the Ubuntu family -------------------------------------------------------------

} // namespace recipehosts
