#!/bin/bash
# Fetches the boot loaders of the hard-disk boot tests into a cache
# directory (kept between runs), unpacked and never installed here:
#   grub2/   Debian's grub-pc-bin and grub2-common: grub-install and the
#            BIOS modules (usr/lib/grub/i386-pc)
#   legacy/  Debian's grub-legacy: the grub shell and its stage files
#            (usr/lib/grub/x86_64-pc)
# The two cannot be installed side by side; unpacked, each runs from here.
# Usage: grub-prepare.sh CACHE_DIR
set -euo pipefail
cache=$1
mkdir -p "$cache"
cd "$cache"

unpack() { # DIR PACKAGE...
    local dir=$1 deb; shift
    [ -s "$dir/.packages" ] && [ "$(cat "$dir/.packages")" = "$*" ] && return 0
    rm -rf "$dir" "$dir.deb" && mkdir -p "$dir.deb"
    (cd "$dir.deb" && { apt-get download "$@" >/dev/null 2>&1 || apt-get download "$@"; })
    for deb in "$dir.deb"/*.deb; do dpkg-deb -x "$deb" "$dir"; done
    rm -rf "$dir.deb"
    echo "$*" > "$dir/.packages"
}
unpack grub2 grub-pc-bin grub2-common
unpack legacy grub-legacy
[ -x grub2/usr/sbin/grub-install ] && [ -s grub2/usr/lib/grub/i386-pc/boot.img ] \
    || { echo "grub-pc-bin/grub2-common unpacked without grub-install or boot.img" >&2; exit 1; }
[ -x legacy/usr/sbin/grub ] && [ -s legacy/usr/lib/grub/x86_64-pc/stage2 ] \
    || { echo "grub-legacy unpacked without its shell or stage2" >&2; exit 1; }
echo "boot loaders ready in $cache"
