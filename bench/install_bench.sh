#!/bin/bash
# A whole unattended USB install of an ISO image of about 700 MiB (2000
# files) onto an ext4 loop file system, against "7z x" of the same image onto
# another ext4 loop file system of the same size (followed by one sync, as
# the install ends with one).  Prints both times and their ratio.
#
# The host refuses writes to a mounted block device, so the extlinux step of
# the install fails there (and the run ends with a failure status); the time
# that compares with "7z x" is the extraction part: from the start of the
# program to the moment its file list is written after the last member.
# The whole run is printed too.
#
# Runs as root in a private mount namespace; /usr/bin lies under an overlay
# there, so the installers the USB set-up writes do not reach the host.
#   bench/install_bench.sh [BUILD_DIR]     (default: build)
set -euo pipefail

if [ -z "${INSTALL_BENCH_INSIDE:-}" ]; then
  [ "$(id -u)" = 0 ] || { echo "install_bench.sh: run as root" >&2; exit 1; }
  export INSTALL_BENCH_INSIDE=1
  exec unshare -m --propagation private "$0" "$@"
fi

build=$(realpath "${1:-build}")
program=$build/drovalinte
[ -x "$program" ] || { echo "install_bench.sh: $program missing; build first" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d /var/tmp/install_bench.XXXXXX)
loops=()
cleanup() {
  umount "$work/usb" "$work/plain" /usr/bin 2>/dev/null || true
  for l in "${loops[@]}"; do losetup -d "$l"; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/tree" "$work/usb" "$work/plain" "$work/binupper" "$work/binwork"
mkdir -m 0700 "$work/xdg" && export XDG_RUNTIME_DIR=$work/xdg
mount -t overlay overlay -o "lowerdir=/usr/bin,upperdir=$work/binupper,workdir=$work/binwork" /usr/bin

# The image: a live system's boot files, 1992 files of 200 KiB in 40
# directories and 5 large files, about 700 MiB of incompressible data.
echo "building the image..."
tree=$work/tree
mkdir -p "$tree/isolinux" "$tree/live"
printf 'default live\nlabel live\n  menu label ^Live\n  kernel /live/vmlinuz\n  append initrd=/live/initrd.img boot=live\n' \
  >"$tree/isolinux/isolinux.cfg"
head -c 5000000 /dev/urandom >"$tree/live/vmlinuz"
head -c 20000000 /dev/urandom >"$tree/live/initrd.img"
head -c $((1992 * 204800)) /dev/urandom >"$work/blob"
for i in $(seq 0 1991); do
  d=$tree/data/d$((i % 40))
  mkdir -p "$d"
  dd if="$work/blob" of="$d/f$i.bin" bs=204800 skip="$i" count=1 status=none
done
rm "$work/blob"
for i in 1 2 3 4 5; do head -c $((56 * 1048576)) /dev/urandom >"$tree/live/part$i.squashfs"; done
iso=$work/live.iso
xorriso -as mkisofs -quiet -R -J -V LIVE -o "$iso" "$tree"
rm -rf "$tree"
files=$(7z -bd -slt l "$iso" | grep -c '^Folder = -')
echo "image: $(du -m "$iso" | cut -f1) MiB, $files files"

ext4loop() {
  truncate -s 1200m "$work/$1.img"
  mkfs.ext4 -q -F "$work/$1.img"
  local l
  l=$(losetup -f --show "$work/$1.img")
  loops+=("$l")
  mount "$l" "$work/$1"
  lastloop=$l
}
# Not in a command substitution: its subshell would lose the loop list.
ext4loop usb
usbdev=$lastloop
ext4loop plain

now() { date +%s.%N; }

start=$(now)
status=0
# autoinstall ends the option handling, so it comes last.
"$program" rootcheck=no method=diskimage "isofile=$iso" installtype=USB "targetdrive=$usbdev" \
  autoinstall=y >"$work/install.out" 2>&1 || status=$?
end=$(now)
if [ ! -f "$work/usb/vlnfilel.txt" ]; then
  echo "install_bench.sh: the install wrote no file list; its output:" >&2
  cat "$work/install.out" >&2
  exit 1
fi
listed=$(stat -c %.9Y "$work/usb/vlnfilel.txt")
written=$(wc -l <"$work/usb/vlnfilel.txt")
echo "install: exit status $status, $(grep exitstatus "$work/install.out" || echo 'no status line'), $written files listed"

start7z=$(now)
7z x -bd -y "-o$work/plain" "$iso" >/dev/null
sync
end7z=$(now)

awk -v s="$start" -v l="$listed" -v e="$end" -v s7="$start7z" -v e7="$end7z" 'BEGIN {
  x = l - s; w = e - s; z = e7 - s7;
  printf "drovalinte extraction part: %8.2f s\n", x;
  printf "drovalinte whole run:       %8.2f s (boot-loader step included)\n", w;
  printf "7z x + sync:                %8.2f s\n", z;
  printf "ratio extraction / 7z x:    %8.2f\n", x / z;
  printf "ratio whole run / 7z x:     %8.2f\n", w / z;
  # The lines bench/run.sh gathers: name, ours, reference, ratio.
  printf "figure\tinstall of a 700 MiB image, extraction part (program / 7z x + sync)\t%.3f\t%.3f\t%.2f\n", x, z, x / z;
  printf "figure\tinstall of a 700 MiB image, whole run (program / 7z x + sync)\t%.3f\t%.3f\t%.2f\n", w, z, w / z;
}'
