#!/bin/bash
# One boot test: a qemu guest partitions and formats a disk image, mounts
# it and runs drovalinte unattended on it; then the disk is booted with
# SeaBIOS and the console must show the syslinux banner, the expected menu,
# and the chosen kernel reaching its initrd; where the case says so, the
# root option the program rewrote for the drive must find the drive (the
# marker initrd mounts it and prints the stamp only this drive holds).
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
#            its recipe's own address, served in the guest) |
#            ext4-relabel (a drive without UUID or label: the program labels
#            it and the root option names that label) |
#            usb-fat (a stick on a USB bus, found through its by-id name,
#            without label, with a persistence file) |
#            fat-poweroff, ext4-poweroff (the stick pulled out the moment the
#            run says it is done: the guest powers off without a sync as
#            soon as the status line arrives, and with the kernel's own
#            writeback off only what the program flushed is on the stick;
#            the stick must boot, and its persistence file must be there) |
#            fat-bootcode-eio (the disk refuses writes to its first sector:
#            the run must name the boot flag's and the boot code's steps and
#            fail)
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
    booted="DROVALINTE-BOOTED marker=safe"; root=root=UUID= ;;
ext4-menu)
    fs=ext4; source=(method=diskimage "isofile=$bootdir/images/menu.iso")
    menu=("Drovalinte" "Live Fixture" "Text Fixture"); keys=(ret)
    booted="DROVALINTE-BOOTED marker=live"; root=root=live:UUID= ;;
ext4-relabel)
    # No UUID to name the drive by: the program labels it "LIVE".
    fs=ext4; nolabel=1; nouuid=1; source=(method=diskimage "isofile=$bootdir/images/menu.iso")
    menu=("Drovalinte" "Live Fixture" "Safe Fixture"); keys=(down down ret); label=LIVE
    booted="DROVALINTE-BOOTED marker=safe"; root=root=LABEL=LIVE ;;
usb-fat)
    # The drive comes from the by-id list (no targetdrive); the image's
    # label goes onto the unlabelled stick; 16 MiB of persistence.
    fs=vfat; nolabel=1; bus=usb; persist=16; source=(method=diskimage "isofile=$bootdir/images/menu.iso")
    menu=("Drovalinte" "Live Fixture" "Safe Fixture" "Text Fixture"); keys=(down down down ret); label=MENUFIXTURE
    booted="DROVALINTE-BOOTED marker=text"; root=archisolabel=MENUFIXTURE ;;
fat-poweroff)
    fs=vfat; poweroff=1; persist=16; source=(method=diskimage "isofile=$bootdir/images/menu.iso")
    menu=("Drovalinte" "Live Fixture" "Safe Fixture" "Text Fixture"); keys=(down down ret)
    booted="DROVALINTE-BOOTED marker=safe"; root=root=UUID= ;;
ext4-poweroff)
    fs=ext4; poweroff=1; persist=16; source=(method=diskimage "isofile=$bootdir/images/menu.iso")
    menu=("Drovalinte" "Live Fixture" "Text Fixture"); keys=(ret)
    booted="DROVALINTE-BOOTED marker=live"; root=root=live:UUID= ;;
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
    booted="DROVALINTE-BOOTED marker=docs"; root=archisolabel=DOCSFIX ;;
fat-installer-fails)
    fs=vfat; source=(method=diskimage "isofile=$bootdir/images/menu.iso")
    # The installer cannot write its file where a directory takes the name.
    prepare="mkdir /media/usb/ldlinux.sys"; expectfailure=1 ;;
fat-bootcode-eio)
    # The disk is partitioned beforehand; in the guest every write to its
    # first sector fails (qemu's blkdebug), as on a stick that has worn out
    # there.  Only a flush of the disk can tell (sfdisk's own, and the boot
    # code's): the page cache takes the writes.
    fs=vfat; source=(method=diskimage "isofile=$bootdir/images/menu.iso"); refusesector0=1
    expectfailure=1
    failuretexts=("Setting the boot flag of /dev/vda1 on /dev/vda (sfdisk ended with status 1"
                  "Writing the boot code to /dev/vda (Input/output error)") ;;
fat-too-small)
    fs=vfat16; source=(method=diskimage "isofile=$bootdir/images/big.iso"); disksize=24M
    expectfailure=1; failuretexts=("is out of space, abort installation?") ;;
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
[ -n "${failuretexts+set}" ] || failuretexts=()
disksize=${disksize:-96M}
nouuid=${nouuid:-0}
bus=${bus:-virtio}
persist=${persist:-0}
poweroff=${poweroff:-0}
refusesector0=${refusesector0:-0}
root=${root:-}
stamp=drive-$case-$RANDOM$RANDOM
work=$bootdir/work/$case
rm -rf "$work" && mkdir -p "$work"
disk=$work/usb.img
truncate -s "$disksize" "$disk"
guestbus=$bus
if [ "$refusesector0" = 1 ]; then
    cat > "$work/sector0-eio.conf" <<'CONF'
[inject-error]
event = "write_aio"
iotype = "write"
errno = "5"
sector = "0"
once = "off"
CONF
    guestbus=blkdebug:$work/sector0-eio.conf
fi
failed=0
fail() { echo "FAIL ($case): $*"; failed=1; }

# -- install, inside the guest
if [ "$bus" = usb ]; then
    dev=/dev/sda; target=()
    # udev's names, made from what the kernel says of the USB disk.
    byid="link_by_id $dev"
else
    dev=/dev/vda; target=(targetdrive=/dev/vda1)
    # udev's names for a USB disk, which the drive list is built from.
    byid="mkdir -p /dev/disk/by-id
ln -s ../../vda /dev/disk/by-id/usb-QEMU_QEMU_HARDDISK_DRVTEST-0:0
ln -s ../../vda1 /dev/disk/by-id/usb-QEMU_QEMU_HARDDISK_DRVTEST-0:0-part1"
fi
part=${dev}1
mountoptions=
case $fs in
vfat)
    parttype=c; mkfs="mkfs.vfat -F 32 -n DROVTEST $part"; fsck="fsck.vfat -n $part"
    [ "$nolabel" = 1 ] && mkfs="mkfs.vfat -F 32 $part" ;;
vfat16)
    parttype=6; mkfs="mkfs.vfat -F 16 -n DROVTEST $part"; fsck="fsck.vfat -n $part"; fs=vfat ;;
minix)
    # noatime: reading the drive must not change it either.
    parttype=83; mkfs="mkfs.minix $part"; fsck=true; mountoptions="-o noatime" ;;
*)
    parttype=83; mkfs="mkfs.ext4 -q -L DROVTEST $part"; fsck="e2fsck -fn $part"
    [ "$nolabel" = 1 ] && mkfs="mkfs.ext4 -q $part" ;;
esac
[ "$nouuid" = 1 ] && mkfs="$mkfs && tune2fs -U clear $part"
# The stamp the marker initrd prints from the drive its options name, on the
# drive before the install like any file a user keeps there.
stampit=:
[ -n "$root" ] && stampit="echo $stamp > /media/usb/drivestamp"
options=()
[ "$persist" -gt 0 ] && options=("persistentspace=$persist")
# Where the run's standard output goes: on to the console, or, for a stick
# pulled out, to pullout, which powers the guest off at the status line.
# The kernel writes nothing out by itself then: what the stick holds at that
# moment is what the program flushed, however long the install took.
pipe=
nowriteback=:
if [ "$poweroff" = 1 ]; then
    pipe="| pullout"
    nowriteback=writeback_off
fi
# The guest partitions the disk, unless it refuses its first sector: then
# that is done here, on the image.
partition="echo ',,$parttype' | sfdisk -q $dev"
if [ "$refusesector0" = 1 ]; then
    echo ",,$parttype" | sfdisk -q "$disk"
    partition=:
fi
cat > "$work/guest.sh" <<GUEST
set -u
$GUEST_BY_ID
wait_block $dev || exit 1
# A partition without the boot flag: setting it is the installer's job.
$partition
wait_block $part || exit 1
$mkfs >/dev/null
mkdir -p /media/usb && mount $mountoptions $part /media/usb
$stampit
$byid
$prepare
sync
# The start of the disk (boot code, partition table, the gap before the
# partition) and of the partition, before the run.
dd if=$dev of=/tmp/disk-before bs=1M count=1 status=none
dd if=$part of=/tmp/part-before bs=1M count=1 status=none
$GUEST_PULLOUT
$GUEST_NOWRITEBACK
$nowriteback
cd /tmp
QT_QPA_PLATFORM=offscreen timeout 240 "$drovalinte" rootcheck=no $(printf '%q ' "${source[@]}") \
    installtype=USB ${target[*]} ${options[*]} autoinstall=y $pipe
echo "drovalinte-exit:\$?"
sync
# Read from the disk, not from the page cache (which keeps a write the disk
# refused).
dd if=$dev bs=1M count=1 iflag=direct status=none | cmp -s /tmp/disk-before - \
    && echo "disk-start:unchanged" || echo "disk-start:changed"
dd if=$part bs=1M count=1 iflag=direct status=none | cmp -s /tmp/part-before - \
    && echo "partition-start:unchanged" || echo "partition-start:changed"
echo "entries:\$(ls -A /media/usb | wc -l)"
ls -la /media/usb
echo "---- syslinux.cfg"; cat /media/usb/syslinux.cfg 2>/dev/null
ls -la /media/usb/syslinux /media/usb/extlinux 2>/dev/null
umount /media/usb
echo "label:\$(blkid -s LABEL -o value $part)"
echo "---- dmesg"; dmesg | grep -i 'fat-fs'; echo "---- end of dmesg"
echo "---- fsck"; $fsck 2>&1; echo "fsck-exit:\${PIPESTATUS[0]}"
GUEST
run_guest "$bootdir/guest" "$disk" "$work/guest.sh" "$work/install.log" "$guestbus"
if [ "$poweroff" = 1 ]; then
    log_has "$work/install.log" "writeback:off" || fail "the guest's writeback could not be turned off"
    log_has "$work/install.log" "run-out:exitstatus:success" || fail "the unattended run did not print exitstatus:success"
    log_has "$work/install.log" "drovalinte-exit:" && fail "the guest was not powered off at the status line"
    # The stick as the power cut left it: the program's boot code (syslinux's
    # MBR) in its first 440 bytes and the boot flag on its partition.
    cmp -s -n 440 "$disk" /usr/lib/syslinux/mbr/mbr.bin || fail "the boot code is not on the stick"
    [ "$(od -An -tx1 -j446 -N1 "$disk" | tr -d ' ')" = 80 ] || fail "the boot flag is not on the stick"
    if [ $failed -ne 0 ]; then
        echo "---- install console"; strip_ansi < "$work/install.log" | grep -v '^  , ' | tail -n 60
        exit 1
    fi
elif [ "$expectfailure" = 1 ]; then
    log_has "$work/install.log" "exitstatus:failed" || fail "the failed set-up did not print exitstatus:failed"
    log_has "$work/install.log" "exitstatus:success" && fail "the failed set-up printed exitstatus:success"
    log_has "$work/install.log" "drovalinte-exit:0" && fail "the failed set-up ended with status 0"
    log_has "$work/install.log" "drovalinte-exit:1" || fail "the failed set-up did not end with status 1"
    # No boot code and no boot flag for a drive that cannot start.
    log_has "$work/install.log" "disk-start:unchanged" || fail "the failed set-up changed the start of the disk"
    for text in "${failuretexts[@]}"; do
        log_has "$work/install.log" "$text" || fail "the run did not say \"$text\""
    done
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
else
    log_has "$work/install.log" "exitstatus:success" || fail "the unattended run did not print exitstatus:success"
    log_has "$work/install.log" "drovalinte-exit:0" || fail "the unattended run did not end with status 0"
    log_has "$work/install.log" "disk-start:changed" || fail "no boot code or flag was written to the disk"
    # Nothing is written underneath the mounted file system: the kernel logs
    # no FAT error and the file system is clean afterwards.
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
fi

# -- boot the drive
log=$work/boot.log
boot_disk "$disk" 256 "$log" "$work/monitor.sock" "$([ "$bus" = usb ] && echo usb || echo ide)"
trap 'kill $qemu 2>/dev/null' EXIT
if wait_for "$log" "${menu[0]}" 60 $qemu; then
    sleep 1
    log_has "$log" "SYSLINUX 6.04" || fail "no syslinux 6.04 banner"
    for text in "${menu[@]}"; do
        log_has "$log" "$text" || fail "the menu does not show \"$text\""
    done
    send_keys "$work/monitor.sock" "${keys[@]}"
    wait_for "$log" "$booted" 120 $qemu || fail "no \"$booted\" after choosing the entry"
    if [ -n "$root" ]; then
        wait_for "$log" "DROVALINTE-ROOT" 60 $qemu || fail "the marker initrd did not report its root"
        log_matches "$log" "DROVALINTE-ROOT option=$root[^ ]* device=[^ ]+ holds=$stamp\$" \
            || fail "the root option $root... did not find the drive"
    fi
    if [ "$persist" -gt 0 ]; then
        wait_for "$log" "DROVALINTE-PERSISTENCE" 30 $qemu || fail "the marker initrd did not report persistence"
        log_has "$log" "DROVALINTE-PERSISTENCE casper-rw bytes=$((persist * 1048576)) ext2=yes" \
            || fail "no ext2 persistence file of $persist MiB on the drive the options name"
    fi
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
