#!/bin/bash
# One boot test: a qemu guest partitions and formats a disk image, mounts
# it and runs drovalinte unattended on it; then the disk is booted with
# SeaBIOS and the console must show the syslinux banner, the expected menu,
# and the chosen kernel reaching its initrd.
# Usage: boot-case.sh BOOTDIR CASE DROVALINTE
#   BOOTDIR  made by boot-prepare.sh (guest/ and images/)
#   CASE     fat-menu | ext4-menu | fat-native | ext4-native | floppy-memdisk | fat-kernel |
#            fat-installer-fails (the syslinux installer cannot run: the run
#            must say so instead of reporting success) |
#            recipe-memdisk (a catalogue entry whose floppy image comes from
#            its recipe's own address, served in the guest)
set -uo pipefail
bootdir=$(realpath "$1")
case=$2
drovalinte=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/boot-lib.sh"

# What each case installs, how it chooses in the menu, and what must show.
case $case in
fat-menu)
    fs=vfat; source=(method=diskimage "isofile=$bootdir/images/menu.iso")
    menu=("Drovalinte" "Live Fixture" "Safe Fixture" "Text Fixture"); keys=(down down ret)
    booted="DROVALINTE-BOOTED marker=safe" ;;
ext4-menu)
    fs=ext4; source=(method=diskimage "isofile=$bootdir/images/menu.iso")
    menu=("Drovalinte" "Live Fixture" "Text Fixture"); keys=(ret)
    booted="DROVALINTE-BOOTED marker=live" ;;
fat-native)
    fs=vfat; source=(method=diskimage "isofile=$bootdir/images/native.iso")
    menu=("Native Fixture Menu" "First Native Entry" "Second Native Entry"); keys=(down ret)
    booted="DROVALINTE-BOOTED marker=native2" ;;
ext4-native)
    # extlinux reads extlinux.conf first: it must be the adapted text.
    fs=ext4; source=(method=diskimage "isofile=$bootdir/images/native.iso")
    menu=("Native Fixture Menu" "First Native Entry" "Second Native Entry"); keys=(ret)
    booted="DROVALINTE-BOOTED marker=native1" ;;
floppy-memdisk)
    fs=vfat; source=(method=diskimage "imgfile=$bootdir/images/floppy.img")
    # Left by an earlier install: syslinux would read it before syslinux.cfg.
    prepare="printf 'default stale\\nlabel stale\\n  kernel /nothing\\n' > /media/usb/extlinux.conf"
    menu=("Drovalinte" "Default"); keys=(ret)
    booted="DROVALINTE-FLOPPY-BOOTED" ;;
fat-kernel)
    # A kernel and initrd of the user's, the options read from a syslinux
    # configuration file (a "kernelopts" value holding "=" is no pair).
    fs=vfat
    source=(method=custom "kernelfile=$bootdir/guest/vmlinuz" "initrdfile=$bootdir/images/marker-initrd.gz"
            "cfgfile=$bootdir/images/manual.cfg")
    menu=("Drovalinte" "Default"); keys=(ret)
    booted="DROVALINTE-BOOTED marker=manual" ;;
recipe-memdisk)
    # FreeDOS's recipe downloads its floppy image from the real host name,
    # which the download tests' servers answer on the guest's own loopback.
    fs=vfat; source=(method=distribution distribution=FreeDOS version=1.0)
    served=/tmp/servers/www/hosts/www.ibiblio.org/pub/micro/pc-stuff/freedos/files/distributions/1.0
    prepare="ip link set lo up && bash $here/../fixtures/mirrorservers.sh start /tmp/servers www.ibiblio.org \
        && mkdir -p $served && cp $bootdir/images/floppy.img $served/fdboot.img"
    menu=("Drovalinte" "Default"); keys=(ret)
    booted="DROVALINTE-FLOPPY-BOOTED" ;;
fat-installer-fails)
    fs=vfat; source=(method=diskimage "isofile=$bootdir/images/menu.iso")
    # The installer copies its files with mtools; without mcopy it fails.
    prepare="rm -f /usr/bin/mcopy"; expectfailure=1 ;;
*)
    echo "unknown case $case" >&2; exit 2 ;;
esac

prepare=${prepare:-:}
expectfailure=${expectfailure:-0}
work=$bootdir/work/$case
rm -rf "$work" && mkdir -p "$work"
disk=$work/usb.img
truncate -s 96M "$disk"
failed=0
fail() { echo "FAIL ($case): $*"; failed=1; }

# -- install, inside the guest
if [ "$fs" = vfat ]; then
    parttype=c; mkfs="mkfs.vfat -F 32 -n DROVTEST /dev/vda1"; fsck="fsck.vfat -n /dev/vda1"
else
    parttype=83; mkfs="mkfs.ext4 -q -L DROVTEST /dev/vda1"; fsck="e2fsck -fn /dev/vda1"
fi
cat > "$work/guest.sh" <<GUEST
set -u
# A partition without the boot flag: setting it is the installer's job.
echo ',,$parttype' | sfdisk -q /dev/vda
for i in \$(seq 300); do [ -b /dev/vda1 ] && break; sleep 0.1; done
$mkfs >/dev/null
mkdir -p /media/usb && mount /dev/vda1 /media/usb
# udev's names for a USB disk, which the drive list is built from.
mkdir -p /dev/disk/by-id
ln -s ../../vda /dev/disk/by-id/usb-QEMU_QEMU_HARDDISK_DRVTEST-0:0
ln -s ../../vda1 /dev/disk/by-id/usb-QEMU_QEMU_HARDDISK_DRVTEST-0:0-part1
$prepare
cd /tmp
QT_QPA_PLATFORM=offscreen timeout 120 "$drovalinte" rootcheck=no $(printf '%q ' "${source[@]}") \
    installtype=USB targetdrive=/dev/vda1 autoinstall=y
echo "drovalinte-exit:\$?"
ls -la /media/usb
echo "---- syslinux.cfg"; cat /media/usb/syslinux.cfg 2>/dev/null
ls -la /media/usb/syslinux /media/usb/extlinux 2>/dev/null
umount /media/usb
echo "---- fsck"; $fsck 2>&1; echo "fsck-exit:\${PIPESTATUS[0]}"
GUEST
run_guest "$bootdir/guest" "$disk" "$work/guest.sh" "$work/install.log"
if [ "$expectfailure" = 1 ]; then
    log_has "$work/install.log" "exitstatus:failed" || fail "the failed set-up did not print exitstatus:failed"
    log_has "$work/install.log" "exitstatus:success" && fail "the failed set-up printed exitstatus:success"
    log_has "$work/install.log" "drovalinte-exit:0" && fail "the failed set-up ended with status 0"
    log_has "$work/install.log" "drovalinte-exit:1" || fail "the failed set-up did not end with status 1"
    if [ $failed -ne 0 ]; then
        echo "---- install console"; strip_ansi < "$work/install.log" | grep -v '^  , ' | tail -n 60
        exit 1
    fi
    echo "PASS ($case): the failed installer is reported, status 1"
    exit 0
fi
log_has "$work/install.log" "exitstatus:success" || fail "the unattended run did not print exitstatus:success"
log_has "$work/install.log" "drovalinte-exit:0" || fail "the unattended run did not end with status 0"
# The syslinux installer writes FAT underneath the mounted file system:
# fsck.vfat then reports the boot sector's backup (which syslinux leaves
# alone) and the free-cluster hint as out of date, nothing else.  ext must
# be clean.
if [ "$fs" = ext4 ]; then
    log_has "$work/install.log" "fsck-exit:0" || fail "the file system is not clean after the install"
elif ! log_has "$work/install.log" "fsck-exit:0"; then
    strip_ansi < "$work/install.log" | sed -n '/^---- fsck/,/^fsck-exit/p' \
        | grep -vE '^ *(---- fsck|fsck-exit|fsck\.fat|There are differences between boot sector and its backup|This is mostly harmless|Differences:|, |[0-9]+:|Not automatically fixing|Free cluster summary wrong|Auto-correcting|Leaving filesystem unchanged|/dev/vda1: [0-9]+ files)' \
        | grep . && fail "fsck.vfat finds more than the boot-sector backup and the free-cluster hint"
fi
if [ $failed -ne 0 ]; then
    echo "---- install console"; strip_ansi < "$work/install.log" | grep -v '^  , ' | tail -n 60
    exit 1
fi

# -- boot the drive
log=$work/boot.log
: > "$log"
"$QEMU" -nographic -m 256 -no-reboot -nic none -drive "file=$disk,format=raw" \
    -monitor "unix:$work/monitor.sock,server=on,wait=off" </dev/null >"$log" 2>&1 &
qemu=$!
trap 'kill $qemu 2>/dev/null' EXIT
if wait_for "$log" "${menu[0]}" 60 $qemu; then
    sleep 1
    log_has "$log" "SYSLINUX 6.04" || fail "no syslinux 6.04 banner"
    for text in "${menu[@]}"; do
        log_has "$log" "$text" || fail "the menu does not show \"$text\""
    done
    send_keys "$work/monitor.sock" "${keys[@]}"
    wait_for "$log" "$booted" 120 $qemu || fail "no \"$booted\" after choosing the entry"
else
    fail "no \"${menu[0]}\" menu within 60 s"
fi
kill $qemu 2>/dev/null; wait $qemu 2>/dev/null
if [ $failed -ne 0 ]; then
    echo "---- install console"; strip_ansi < "$work/install.log" | grep -v '^  , ' | tail -n 40
    echo "---- boot console"; strip_ansi < "$log" | tail -n 40
    exit 1
fi
echo "PASS ($case): installed, menu shown, \"$booted\""
