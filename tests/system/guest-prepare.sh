#!/bin/bash
# Prepares what the qemu guests of the boot tests need, in a cache directory
# under the build tree (kept between runs):
#   kernel/        Debian's kernel package, unpacked (never installed here)
#   vmlinuz        its kernel
#   guest-initrd   a busybox initramfs that loads the guest's modules, puts a
#                  writable overlay over the host root (shared read-only over
#                  9p) and runs one command in it; see guest-init.sh
#   modules.list   the modules it loads, in load order
#   marker-modules/  the modules a booted drive's kernel needs to find and
#                  mount that drive (IDE, USB or virtio disk; FAT or ext4),
#                  with "order", their load order; see bootimages.sh
# Usage: guest-prepare.sh CACHE_DIR
set -euo pipefail
cache=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$cache"
cd "$cache"

# Modules the guest needs: virtio disk and 9p transport, a USB stick on an
# xHCI bus, the target file systems (and minix, a file system no boot loader
# takes), overlayfs for the writable root, and device-mapper's linear,
# flakey and delay targets for a stick that starts failing part-way or
# holds the writes to a part of it.
# (ext4 asks for crc32c only at mount time, through the crypto API.)
wanted="virtio_pci virtio_blk 9p 9pnet_virtio overlay xhci_pci usb_storage sd_mod vfat nls_cp437 nls_ascii nls_iso8859-1 ext4 crc32c_generic minix dm_mod dm_flakey dm_delay"
# What a booted drive's own kernel loads to mount the drive: the disk as
# SeaBIOS boots it (IDE, USB on xHCI, virtio) and its file system.
markerwanted="ata_piix sd_mod xhci_pci usb_storage virtio_pci virtio_blk vfat nls_cp437 nls_ascii nls_iso8859-1 ext4 crc32c_generic"
# The module trees kept of the kernel package (the rest is ~350 MB).
kept="fs net/9p lib crypto block drivers/virtio drivers/block drivers/ata drivers/scsi drivers/usb drivers/md"

if [ ! -s vmlinuz ] || [ "$(cat kernel.kept 2>/dev/null)" != "$kept" ]; then
    rm -rf kernel deb && mkdir -p deb
    pkg=$(apt-cache depends linux-image-amd64 | sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n1)
    [ -n "$pkg" ] || { echo "no kernel package behind linux-image-amd64" >&2; exit 1; }
    (cd deb && apt-get download "$pkg" >/dev/null 2>&1 || apt-get download "$pkg")
    dpkg-deb -x deb/*.deb kernel
    rm -rf deb
    for tree in kernel/lib/modules/*/kernel; do
        keep=()
        for k in $kept; do
            keep+=(! -path "$tree/$k" ! -path "$tree/$k/*")
            [ "${k%/*}" = "$k" ] || keep+=(! -path "$tree/${k%/*}")
        done
        find "$tree" -mindepth 1 -maxdepth 2 -type d "${keep[@]}" -prune -exec rm -rf {} +
    done
    cp kernel/boot/vmlinuz-* vmlinuz.tmp && mv vmlinuz.tmp vmlinuz
    echo "$kept" > kernel.kept
fi

moddir=$(ls -d kernel/lib/modules/*/)
# Depth first over modinfo's depends= (the package ships no modules.dep):
# the paths of a module set, each after the modules it needs, in "order".
add_module() {
    local name=$1 path dep
    # depends= may spell a name with "-" that a list spells with "_".
    [ -n "${seen[${name//-/_}]:-}" ] && return 0
    seen[${name//-/_}]=1
    path=$(find "$moddir" -name "$name.ko" -o -name "${name//_/-}.ko" | head -n1)
    if [ -z "$path" ]; then
        path=$(find "$moddir" -name "${name//-/_}.ko" | head -n1)
    fi
    [ -n "$path" ] || { echo "module $name not in the kernel package" >&2; exit 1; }
    for dep in $(/sbin/modinfo -F depends "$path" | tr ',' ' '); do
        add_module "$dep"
    done
    order+=("$path")
}
declare -A seen=()
order=()
for m in $markerwanted; do add_module "$m"; done
rm -rf marker-modules.tmp && mkdir marker-modules.tmp
for p in "${order[@]}"; do
    cp "$p" marker-modules.tmp/
    basename "$p" >> marker-modules.tmp/order
done
rm -rf marker-modules && mv marker-modules.tmp marker-modules

seen=()
order=()
for m in $wanted; do add_module "$m"; done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"/{bin,dev,proc,sys,mnt,modules}
cp /bin/busybox "$root/bin/busybox"
ln -s busybox "$root/bin/sh"
: > modules.list.tmp
for p in "${order[@]}"; do
    cp "$p" "$root/modules/"
    basename "$p" >> modules.list.tmp
done
cp modules.list.tmp "$root/modules/order"
mv modules.list.tmp modules.list
cp "$here/guest-init.sh" "$root/init"
chmod 755 "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) > guest-initrd.tmp
mv guest-initrd.tmp guest-initrd
echo "guest ready: $(wc -l < modules.list) modules"
