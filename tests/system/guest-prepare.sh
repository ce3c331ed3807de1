#!/bin/bash
# Prepares what the qemu guests of the boot tests need, in a cache directory
# under the build tree (kept between runs):
#   kernel/        Debian's kernel package, unpacked (never installed here)
#   vmlinuz        its kernel
#   guest-initrd   a busybox initramfs that loads the guest's modules, puts a
#                  writable overlay over the host root (shared read-only over
#                  9p) and runs one command in it; see guest-init.sh
#   modules.list   the modules it loads, in load order
# Usage: guest-prepare.sh CACHE_DIR
set -euo pipefail
cache=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$cache"
cd "$cache"

# Modules the guest needs: virtio disk and 9p transport, the target file
# systems (and minix, a file system no boot loader takes), and overlayfs for
# the writable root.
# (ext4 asks for crc32c only at mount time, through the crypto API.)
wanted="virtio_pci virtio_blk 9p 9pnet_virtio overlay vfat nls_cp437 nls_ascii nls_iso8859-1 ext4 crc32c_generic minix"

if [ ! -s vmlinuz ]; then
    rm -rf kernel deb && mkdir -p deb
    pkg=$(apt-cache depends linux-image-amd64 | sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n1)
    [ -n "$pkg" ] || { echo "no kernel package behind linux-image-amd64" >&2; exit 1; }
    (cd deb && apt-get download "$pkg" >/dev/null 2>&1 || apt-get download "$pkg")
    dpkg-deb -x deb/*.deb kernel
    rm -rf deb
    # Only the module trees the guest can need are kept (the rest is ~350 MB).
    for tree in kernel/lib/modules/*/kernel; do
        find "$tree" -mindepth 1 -maxdepth 2 -type d \
            ! -path "$tree/fs" ! -path "$tree/fs/*" ! -path "$tree/net" ! -path "$tree/net/9p" \
            ! -path "$tree/lib" ! -path "$tree/lib/*" ! -path "$tree/crypto" ! -path "$tree/crypto/*" \
            ! -path "$tree/drivers" ! -path "$tree/drivers/virtio" ! -path "$tree/drivers/block" \
            -prune -exec rm -rf {} +
    done
    cp kernel/boot/vmlinuz-* vmlinuz.tmp && mv vmlinuz.tmp vmlinuz
fi

moddir=$(ls -d kernel/lib/modules/*/)
declare -A seen=()
order=()
# Depth first over modinfo's depends= (the package ships no modules.dep).
add_module() {
    local name=$1 path dep
    [ -n "${seen[$name]:-}" ] && return 0
    seen[$name]=1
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
