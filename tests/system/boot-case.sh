#!/bin/bash
# One boot test: a qemu guest partitions and formats a disk image, mounts
# it and runs drovalinte unattended on it; then the disk is booted with
# SeaBIOS and the console must show the syslinux banner, the expected menu,
# and the chosen kernel reaching its initrd.
# Usage: boot-case.sh BOOTDIR CASE DROVALINTE
#   BOOTDIR  made by boot-prepare.sh (guest/ and images/)
#   CASE     fat-menu | ext4-menu | fat-native | ext4-native | floppy-memdisk | fat-kernel |
#            fat-kernel-only (a kernel given without an initrd) |
#            fat-docs (a fresh FAT32 drive without a label and an image of a
#            few hundred files that asks for one: no FAT error, a clean file
#            system, the label, and it boots) |
#            fat-installer-fails (the boot-loader installer cannot install:
#            the run must say so instead of reporting success, and leave the
#            disk's boot code and flag alone) |
#            fat-too-small (the image does not fit the stick: the run must
#            stop and say where, and leave the disk's boot code and flag
#            alone) |
#            minix-refused (a file system no boot loader starts from: refused
#            before anything is written) |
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
fat-kernel-only)
    # iPXE as a Linux kernel, with options of its own ("=" in the value).
    fs=vfat; source=(method=custom "kernelfile=$bootdir/images/ipxe.lkrn" "kernelopts=console=ttyS0 a=b")
    menu=("Drovalinte" "Default"); keys=(ret)
    booted="Open Source Network Boot Firmware" ;;
fat-docs)
    fs=vfat; nolabel=1; source=(method=diskimage "isofile=$bootdir/images/docs.iso")
    menu=("Drovalinte" "Docs Fixture"); keys=(ret); label=DOCSFIX
    booted="DROVALINTE-BOOTED marker=docs" ;;
fat-installer-fails)
    fs=vfat; source=(method=diskimage "isofile=$bootdir/images/menu.iso")
    # The installer cannot write its file where a directory takes the name.
    prepare="mkdir /media/usb/ldlinux.sys"; expectfailure=1 ;;
fat-too-small)
    fs=vfat16; source=(method=diskimage "isofile=$bootdir/images/big.iso"); disksize=24M
    expectfailure=1; failuretext="is out of space, abort installation?" ;;
minix-refused)
    fs=minix; source=(method=diskimage "isofile=$bootdir/images/menu.iso"); expectfailure=1; untouched=1 ;;
*)
    echo "unknown case $case" >&2; exit 2 ;;
esac

prepare=${prepare:-:}
expectfailure=${expectfailure:-0}
untouched=${untouched:-0}
nolabel=${nolabel:-0}
label=${label:-}
failuretext=${failuretext:-}
disksize=${disksize:-96M}
work=$bootdir/work/$case
rm -rf "$work" && mkdir -p "$work"
disk=$work/usb.img
truncate -s "$disksize" "$disk"
failed=0
fail() { echo "FAIL ($case): $*"; failed=1; }

# -- install, inside the guest
mountoptions=
case $fs in
vfat)
    parttype=c; mkfs="mkfs.vfat -F 32 -n DROVTEST /dev/vda1"; fsck="fsck.vfat -n /dev/vda1"
    [ "$nolabel" = 1 ] && mkfs="mkfs.vfat -F 32 /dev/vda1" ;;
vfat16)
    parttype=6; mkfs="mkfs.vfat -F 16 -n DROVTEST /dev/vda1"; fsck="fsck.vfat -n /dev/vda1"; fs=vfat ;;
minix)
    # noatime: reading the drive must not change it either.
    parttype=83; mkfs="mkfs.minix /dev/vda1"; fsck=true; mountoptions="-o noatime" ;;
*)
    parttype=83; mkfs="mkfs.ext4 -q -L DROVTEST /dev/vda1"; fsck="e2fsck -fn /dev/vda1" ;;
esac
cat > "$work/guest.sh" <<GUEST
set -u
# A partition without the boot flag: setting it is the installer's job.
echo ',,$parttype' | sfdisk -q /dev/vda
for i in \$(seq 300); do [ -b /dev/vda1 ] && break; sleep 0.1; done
$mkfs >/dev/null
mkdir -p /media/usb && mount $mountoptions /dev/vda1 /media/usb
# udev's names for a USB disk, which the drive list is built from.
mkdir -p /dev/disk/by-id
ln -s ../../vda /dev/disk/by-id/usb-QEMU_QEMU_HARDDISK_DRVTEST-0:0
ln -s ../../vda1 /dev/disk/by-id/usb-QEMU_QEMU_HARDDISK_DRVTEST-0:0-part1
$prepare
sync
# The start of the disk (boot code, partition table, the gap before the
# partition) and of the partition, before the run.
dd if=/dev/vda of=/tmp/disk-before bs=1M count=1 status=none
dd if=/dev/vda1 of=/tmp/part-before bs=1M count=1 status=none
cd /tmp
QT_QPA_PLATFORM=offscreen timeout 240 "$drovalinte" rootcheck=no $(printf '%q ' "${source[@]}") \
    installtype=USB targetdrive=/dev/vda1 autoinstall=y
echo "drovalinte-exit:\$?"
sync
cmp -s -n 1048576 /tmp/disk-before /dev/vda && echo "disk-start:unchanged" || echo "disk-start:changed"
cmp -s -n 1048576 /tmp/part-before /dev/vda1 && echo "partition-start:unchanged" || echo "partition-start:changed"
echo "entries:\$(ls -A /media/usb | wc -l)"
ls -la /media/usb
echo "---- syslinux.cfg"; cat /media/usb/syslinux.cfg 2>/dev/null
ls -la /media/usb/syslinux /media/usb/extlinux 2>/dev/null
umount /media/usb
echo "label:\$(blkid -s LABEL -o value /dev/vda1)"
echo "---- dmesg"; dmesg | grep -i 'fat-fs'; echo "---- end of dmesg"
echo "---- fsck"; $fsck 2>&1; echo "fsck-exit:\${PIPESTATUS[0]}"
GUEST
run_guest "$bootdir/guest" "$disk" "$work/guest.sh" "$work/install.log"
if [ "$expectfailure" = 1 ]; then
    log_has "$work/install.log" "exitstatus:failed" || fail "the failed set-up did not print exitstatus:failed"
    log_has "$work/install.log" "exitstatus:success" && fail "the failed set-up printed exitstatus:success"
    log_has "$work/install.log" "drovalinte-exit:0" && fail "the failed set-up ended with status 0"
    log_has "$work/install.log" "drovalinte-exit:1" || fail "the failed set-up did not end with status 1"
    # No boot code and no boot flag for a drive that cannot start.
    log_has "$work/install.log" "disk-start:unchanged" || fail "the failed set-up changed the start of the disk"
    if [ -n "$failuretext" ]; then
        log_has "$work/install.log" "$failuretext" || fail "the run did not say \"$failuretext\""
    fi
    if [ "$untouched" = 1 ]; then
        log_has "$work/install.log" "partition-start:unchanged" || fail "the refused partition was written to"
        log_has "$work/install.log" "entries:0" || fail "files were written to the refused partition"
    fi
    if [ $failed -ne 0 ]; then
        echo "---- install console"; strip_ansi < "$work/install.log" | grep -v '^  , ' | tail -n 60
        exit 1
    fi
    echo "PASS ($case): the failed install is reported, status 1"
    exit 0
fi
log_has "$work/install.log" "exitstatus:success" || fail "the unattended run did not print exitstatus:success"
log_has "$work/install.log" "drovalinte-exit:0" || fail "the unattended run did not end with status 0"
log_has "$work/install.log" "disk-start:changed" || fail "no boot code or flag was written to the disk"
# Nothing is written underneath the mounted file system: the kernel logs no
# FAT error and the file system is clean afterwards.
strip_ansi < "$work/install.log" | sed -n '/^---- dmesg/,/^---- end of dmesg/p' \
    | grep -iE 'error|corrupt|read-only|badly' && fail "the kernel logged a FAT error"
log_has "$work/install.log" "fsck-exit:0" || fail "the file system is not clean after the install"
if [ -n "$label" ]; then
    log_has "$work/install.log" "label:$label" || fail "the drive did not get the label $label"
fi
if [ $failed -ne 0 ]; then
    echo "---- install console"; strip_ansi < "$work/install.log" | grep -v '^  , ' | tail -n 60
    exit 1
fi

# -- boot the drive
log=$work/boot.log
boot_disk "$disk" 256 "$log" "$work/monitor.sock"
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
