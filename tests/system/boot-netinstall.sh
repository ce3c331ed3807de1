#!/bin/bash
# Boot test of a network installer made through its recipe: inside the
# qemu guest, nginx answers for Debian's archive (deb.debian.org on the
# guest's loopback) with the kernel and initrd of Debian's netboot installer
# at the archive's paths, and drovalinte installs "Debian"
# "Stable_NetInstall_x64" unattended onto a FAT stick.  The test then puts
# console=ttyS0 on its own copy of the stick's menu (the program's menu has
# no options for this entry), boots the stick with SeaBIOS and must see the
# menu, the installer's kernel started from it with the downloaded initrd,
# and the installer's first screen.
# Usage: boot-netinstall.sh BOOTDIR DROVALINTE NETBOOT
#   BOOTDIR  made by boot-prepare.sh (guest/)
#   NETBOOT  the unpacked debian-installer-12-netboot-amd64 package
set -uo pipefail
bootdir=$(realpath "$1")
drovalinte=$(realpath "$2")
netboot=$(realpath "$3")/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64
here=$(cd "$(dirname "$0")" && pwd)
. "$here/boot-lib.sh"

case=debian-netinstall
work=$bootdir/work/$case
rm -rf "$work" && mkdir -p "$work"
disk=$work/usb.img
truncate -s 160M "$disk"
failed=0
fail() { echo "FAIL ($case): $*"; failed=1; }
[ -s "$netboot/linux" ] && [ -s "$netboot/initrd.gz" ] || { echo "FAIL ($case): no netboot installer in $netboot"; exit 1; }

installer=/debian/dists/stable/main/installer-amd64/current/images/netboot/debian-installer/amd64
cat > "$work/guest.sh" <<GUEST
set -u
echo ',,c' | sfdisk -q /dev/vda
for i in \$(seq 300); do [ -b /dev/vda1 ] && break; sleep 0.1; done
mkfs.vfat -F 32 -n DROVTEST /dev/vda1 >/dev/null
mkdir -p /media/usb && mount /dev/vda1 /media/usb
mkdir -p /dev/disk/by-id
ln -s ../../vda /dev/disk/by-id/usb-QEMU_QEMU_HARDDISK_DRVTEST-0:0
ln -s ../../vda1 /dev/disk/by-id/usb-QEMU_QEMU_HARDDISK_DRVTEST-0:0-part1

# Debian's archive on the loopback.
ip link set lo up
printf '127.0.0.1 localhost\n127.0.0.2 deb.debian.org\n' > /etc/hosts
www=/srv/www/deb.debian.org
mkdir -p "\$www$installer" /srv/nginx
ln -s "$netboot/linux" "\$www$installer/linux"
ln -s "$netboot/initrd.gz" "\$www$installer/initrd.gz"
cat > /srv/nginx/nginx.conf <<'CONF'
user www-data;
worker_processes 1;
pid /srv/nginx/nginx.pid;
error_log /srv/nginx/error.log;
events { worker_connections 64; }
http {
    access_log /srv/nginx/access.log;
    client_body_temp_path /srv/nginx/body;
    proxy_temp_path /srv/nginx/proxy;
    fastcgi_temp_path /srv/nginx/fastcgi;
    uwsgi_temp_path /srv/nginx/uwsgi;
    scgi_temp_path /srv/nginx/scgi;
    server { listen 127.0.0.2:80; server_name deb.debian.org; root /srv/www/deb.debian.org; }
}
CONF
nginx -e /srv/nginx/error.log -c /srv/nginx/nginx.conf || echo "nginx did not start"

cd /tmp
QT_QPA_PLATFORM=offscreen timeout 150 "$drovalinte" rootcheck=no method=distribution distribution=Debian \
    version=Stable_NetInstall_x64 installtype=USB targetdrive=/dev/vda1 autoinstall=y
echo "drovalinte-exit:\$?"
echo "---- served"; cat /srv/nginx/access.log
ls -la /media/usb
echo "---- sizes"; stat -c '%n %s' /media/usb/vlnkern /media/usb/vlninit "$netboot/linux" "$netboot/initrd.gz"
cmp /media/usb/vlnkern "$netboot/linux" && echo "kernel-same"
cmp /media/usb/vlninit "$netboot/initrd.gz" && echo "initrd-same"
# The test's own copy of the menu: the installer's kernel speaks on the
# serial line.
sed -i 's/^append \(.*\)\$/append \1 console=ttyS0/' /media/usb/syslinux.cfg
echo "---- syslinux.cfg"; cat /media/usb/syslinux.cfg
umount /media/usb
GUEST
run_guest "$bootdir/guest" "$disk" "$work/guest.sh" "$work/install.log"
log_has "$work/install.log" "exitstatus:success" || fail "the unattended run did not print exitstatus:success"
log_has "$work/install.log" "drovalinte-exit:0" || fail "the unattended run did not end with status 0"
log_has "$work/install.log" "\"GET $installer/linux HTTP/1.1\" 200" || fail "the kernel was not fetched from the archive's path"
log_has "$work/install.log" "\"GET $installer/initrd.gz HTTP/1.1\" 200" || fail "the initrd was not fetched from the archive's path"
log_has "$work/install.log" "kernel-same" || fail "vlnkern is not the installer's kernel"
log_has "$work/install.log" "initrd-same" || fail "vlninit is not the installer's initrd"
log_has "$work/install.log" "append initrd=/vlninit  console=ttyS0" || fail "the menu's entry is not the downloaded kernel and initrd"
if [ $failed -ne 0 ]; then
    echo "---- install console"; strip_ansi < "$work/install.log" | grep -v '^  , ' | tail -n 60
    exit 1
fi

# -- boot the stick
log=$work/boot.log
boot_disk "$disk" 1024 "$log" "$work/monitor.sock"
trap 'kill $qemu 2>/dev/null' EXIT
if wait_for "$log" "Drovalinte" 60 $qemu; then
    sleep 1
    log_has "$log" "Default" || fail "the menu does not show its entry"
    send_keys "$work/monitor.sock" ret
    # The kernel's banner names its command line: the menu's entry.
    wait_for "$log" "Command line: BOOT_IMAGE=/vlnkern initrd=/vlninit  console=ttyS0" 300 $qemu \
        || fail "the installer's kernel did not start from the menu's entry"
    log_has "$log" "Linux version" || fail "no kernel banner"
    wait_for "$log" "Freeing initrd memory: " 300 $qemu || fail "the kernel did not take the initrd"
    # debian-installer's first question, on the serial console.
    wait_for "$log" "Select a language" 400 $qemu || fail "the installer did not show its first screen"
else
    fail "no \"Drovalinte\" menu within 60 s"
fi
kill $qemu 2>/dev/null; wait $qemu 2>/dev/null
if [ $failed -ne 0 ]; then
    echo "---- install console"; strip_ansi < "$work/install.log" | grep -v '^  , ' | tail -n 40
    echo "---- boot console"; strip_ansi < "$log" | tail -n 60
    exit 1
fi
echo "PASS ($case): downloaded through the recipe, installed, the installer booted"
