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

// ---- image, memdisk and kernel recipes ----------------------------------------

// ---- mirror-search recipes ----------------------------------------------------

// ---- network installers ---------------------------------------------------------

// ---- the Ubuntu family -------------------------------------------------------------

} // namespace recipehosts
