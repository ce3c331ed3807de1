#!/bin/bash
# Set-up of the boot tests: the qemu guest (kept between runs) and the
# images to install (built afresh from the guest's own kernel), and the
# boot loaders of the hard-disk cases (kept too).
# Usage: boot-prepare.sh BOOTDIR
set -euo pipefail
bootdir=$1
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/guest-prepare.sh" "$bootdir/guest"
bash "$here/../fixtures/bootimages.sh" "$bootdir/guest/vmlinuz" "$bootdir/images" "$bootdir/guest/marker-modules"
bash "$here/grub-prepare.sh" "$bootdir/grub"
