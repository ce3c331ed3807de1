#!/bin/bash
# One hard-disk boot test: a qemu guest makes a small host disk (a DOS
# partition table, an ext root, in some cases a separate /boot), installs
# Debian's GRUB for BIOS to it and writes a host-style configuration that
# talks on the serial line; it then runs drovalinte's unattended hard-disk
# install in a chroot of that disk.  The disk is then booted: GRUB must show
# the program's entry, and choosing it, and one of the image's own entries,
# by keys typed on the serial console must start the image's kernel and the
# marker initrd with the image's options, which must find the root
# partition (the initrd prints the stamp only that partition holds).  The
# install record goes to the disk's root file system, and must be there.
# Usage: harddisk-boot.sh BOOTDIR CASE DROVALINTE
#   BOOTDIR  made by boot-prepare.sh (guest/, images/, grub/)
#   CASE     grub2-root      GRUB 2, /boot a directory of the root file system
#            grub2-bootpart  GRUB 2, /boot a partition of its own; the disk is
#                            the guest's second disk at install time and the
#                            only one at boot, so GRUB's disk numbers differ
#            legacy-root     GRUB legacy (menu.lst), /boot on the root
#            grub2-poweroff  GRUB 2, /boot a partition of its own, and the
#                            power cut without a sync the moment the run
#                            prints its status line: what it wrote to both
#                            file systems must be on the disk, where with the
#                            kernel's own writeback off and a long journal
#                            commit interval only its flushes can have put it
#            grub2-root-eio  GRUB 2, /boot a partition of its own, the root
#                            file system on a device-mapper device that fails
#                            every write from just before the run: the run
#                            must fail, status 1, naming "Syncing
#                            filesystems" on standard error, and take the
#                            install back as far as the disk lets it (/boot
#                            as it was); nothing booted
set -uo pipefail
bootdir=$(realpath "$1")
case=$2
drovalinte=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/boot-lib.sh"

# What each case builds and which entries it boots: the number of the entry
# in GRUB's menu (0 is the host's own), the marker it must print, and the
# root option form that must find the root partition.
case $case in
grub2-root)
    loader=grub2; bootpart=0; decoy=0
    boots=("1 live root=live:UUID=" "3 safe root=UUID=") ;;
grub2-bootpart)
    loader=grub2; bootpart=1; decoy=1
    boots=("1 live root=live:UUID=" "4 text archisolabel=HOSTROOT") ;;
legacy-root)
    loader=legacy; bootpart=0; decoy=0
    boots=("1 live root=live:UUID=" "4 text archisolabel=HOSTROOT") ;;
grub2-poweroff)
    loader=grub2; bootpart=1; decoy=0; poweroff=1
    boots=("1 live root=live:UUID=" "4 text archisolabel=HOSTROOT") ;;
grub2-root-eio)
    # /boot, with the GRUB configuration the program flushes through its own
    # descriptor, takes its writes.  The image's files go to the root file
    # system and stay in the page cache until the program flushes it.  The
    # install record goes there too: Qt flushes it and its lock file itself
    # and takes no notice of the refusal.  A file system keeps a refused
    # write's error for the next flush of the whole file system, so the
    # program's flush fails whatever was refused before it.
    loader=grub2; bootpart=1; decoy=0; rooteio=1 ;;
*)
    echo "unknown case $case" >&2; exit 2 ;;
esac

poweroff=${poweroff:-0}
rooteio=${rooteio:-0}
# Where the run's output goes: to pullout, which cuts the power at the
# status line, or to files shown afterwards line by line, standard output as
# "out: LINE" and standard error as "err: LINE".
pipe=">/tmp/run.out 2>/tmp/run.err"
[ $poweroff = 1 ] && pipe="| pullout"
# A power cut leaves on the disk what reached it, and a failing root file
# system shows a write the disk refused when it is flushed: in both the
# kernel writes nothing out by itself (no periodic or background writeback,
# and ext4 commits its journal only when asked), so that what reaches the
# disk is what the program flushed.
nowriteback=:
mountoptions=
if [ $poweroff = 1 ] || [ $rooteio = 1 ]; then
    nowriteback=writeback_off
    mountoptions="-o commit=3600"
fi
work=$bootdir/work/$case
rm -rf "$work" && mkdir -p "$work"
disk=$work/host.img
truncate -s 160M "$disk"
rootstamp=root-$case-$RANDOM$RANDOM
bootstamp=boot-$case-$RANDOM$RANDOM
failed=0
fail() { echo "FAIL ($case): $*"; failed=1; }

# -- the host disk, its boot loader and the install, inside the guest
dev=/dev/vda
extra=()
if [ $decoy = 1 ]; then
    # A disk before the host disk: the host disk is /dev/vdb during the
    # install, and GRUB's (hd0) at boot.
    truncate -s 8M "$work/decoy.img"
    extra=(-drive "file=$work/decoy.img,format=raw,if=none,id=decoy" -device virtio-blk-pci,drive=decoy,serial=DECOY)
    dev=/dev/vdb
fi
if [ $bootpart = 1 ]; then
    rootdev=${dev}2; bootdev=${dev}1; table=$',32M,83\n,,83'
else
    rootdev=${dev}1; bootdev=; table=',,83'
fi
# The root file system's device: its partition, or a device-mapper device
# over it whose table is switched to one that fails every write (reads go
# through) once the disk is set up.  No udev here: libdevmapper makes the
# nodes itself.
rootfs=$rootdev
mapper= fault=:
if [ $rooteio = 1 ]; then
    rootfs=/dev/mapper/drovroot
    mapper="export DM_DISABLE_UDEV=1
sectors=\$(blockdev --getsz $rootdev)
dmsetup create drovroot --noudevsync --table \"0 \$sectors linear $rootdev 0\" || exit 1
wait_block $rootfs || exit 1"
    # What the set-up wrote is on the disk by then (synced); every write the
    # device is given from then on fails.  The kernel's I/O errors would cut
    # into the lines below: dmesg shows them.
    fault="echo 1 > /proc/sys/kernel/printk
dmsetup suspend --noflush --nolockfs --noudevsync drovroot
dmsetup load drovroot --noudevsync --table \"0 \$sectors flakey $rootdev 0 0 86400 1 error_writes\"
dmsetup resume --noudevsync drovroot
dmsetup table drovroot
dmsetup table drovroot | grep -q ' flakey .* error_writes' && echo 'fault:on'"
fi
if [ $loader = legacy ]; then
    # GRUB legacy reads ext2/ext3 with 128-byte inodes.
    mkfs="mkfs.ext3 -q -I 128"
else
    mkfs="mkfs.ext4 -q"
fi
grub2=$bootdir/grub/grub2
legacy=$bootdir/grub/legacy
cat > "$work/guest.sh" <<GUEST
set -u
$GUEST_BY_ID
$GUEST_PULLOUT
$GUEST_NOWRITEBACK
printf '$table\n' | sfdisk -q $dev
wait_block $rootdev || exit 1
$mapper
$mkfs -L HOSTROOT $rootfs
mkdir -p /mnt/host && mount $mountoptions $rootfs /mnt/host
echo $rootstamp > /mnt/host/drivestamp
mkdir -p /mnt/host/boot
if [ -n "$bootdev" ]; then
    wait_block $bootdev || exit 1
    $mkfs -L HOSTBOOT $bootdev
    mount $mountoptions $bootdev /mnt/host/boot
    echo $bootstamp > /mnt/host/boot/drivestamp
fi
mkdir -p /mnt/host/boot/grub
if [ $loader = grub2 ]; then
    $grub2/usr/sbin/grub-install --target=i386-pc --directory=$grub2/usr/lib/grub/i386-pc \
        --boot-directory=/mnt/host/boot --fonts= --locales= --themes= $dev 2>&1
    echo "grub-install-exit:\$?"
    # GRUB 2.06 knows the terminal "serial" only once the serial command has
    # set the port up.
    cat > /mnt/host/boot/grub/grub.cfg <<'CFG'
serial --unit=0 --speed=115200
terminal_input serial
terminal_output serial
set default=0
set timeout=5
menuentry 'Debian GNU/Linux' --class debian {
	insmod ext2
	linux	/boot/vmlinuz-6.1.0-13-amd64 root=UUID=0000 ro quiet
	initrd	/boot/initrd.img-6.1.0-13-amd64
}
CFG
else
    cp $legacy/usr/lib/grub/x86_64-pc/stage1 $legacy/usr/lib/grub/x86_64-pc/stage2 \
        $legacy/usr/lib/grub/x86_64-pc/e2fs_stage1_5 /mnt/host/boot/grub/
    cat > /mnt/host/boot/grub/menu.lst <<'CFG'
serial --unit=0 --speed=115200
terminal serial
default		0
timeout		5

title		Debian GNU/Linux
root		(hd0,0)
kernel		/boot/vmlinuz-2.6.32-5-686 root=/dev/sda1 ro
CFG
    # The grub shell reads the file system itself: it is not mounted then.
    umount /mnt/host
    echo "(hd0) $dev" > /tmp/device.map
    printf 'root (hd0,0)\nsetup (hd0)\nquit\n' \
        | $legacy/usr/sbin/grub --batch --no-floppy --device-map=/tmp/device.map 2>&1
    echo "grub-setup-exit:\$?"
    mount $mountoptions $rootfs /mnt/host
fi
# The disk as the running system's root: the program and its tools from the
# guest, its own /dev, /proc, /sys, /tmp and /run (memory, as on a running
# system: the tools the program runs keep caches there, blkid for one).
for d in usr etc; do mkdir -p /mnt/host/\$d && mount --bind /\$d /mnt/host/\$d; done
# The system-wide settings, where the install is recorded, on the disk.
mkdir -p /mnt/host/etc/xdg /mnt/host/xdg && mount --bind /mnt/host/xdg /mnt/host/etc/xdg
for l in bin sbin lib lib32 lib64; do [ -e /mnt/host/\$l ] || ln -s usr/\$l /mnt/host/\$l; done
mkdir -p /mnt/host/dev /mnt/host/proc /mnt/host/sys /mnt/host/tmp /mnt/host/run
mount -t devtmpfs dev /mnt/host/dev
mount -t proc proc /mnt/host/proc
mount -t sysfs sys /mnt/host/sys
mount -t tmpfs tmp /mnt/host/tmp
mount -t tmpfs run /mnt/host/run
cp "$drovalinte" /mnt/host/tmp/drovalinte
cp "$bootdir/images/live.iso" /mnt/host/tmp/live.iso
chroot /mnt/host mount
sync
$nowriteback
$fault
# /boot as the host has it: a failed install must leave it so.
(cd /mnt/host/boot && find . | sort && cat grub/grub.cfg) > /tmp/boot-before
cd /mnt/host/tmp
HOME=/tmp XDG_RUNTIME_DIR=/tmp QT_QPA_PLATFORM=offscreen timeout 120 chroot /mnt/host /tmp/drovalinte \
    rootcheck=no installtype=HDD method=diskimage isofile=/tmp/live.iso autoinstall=y $pipe
echo "drovalinte-exit:\$?"
cd /
[ -f /tmp/run.out ] && sed 's/^/out: /' /tmp/run.out
[ -f /tmp/run.err ] && sed 's/^/err: /' /tmp/run.err
for f in /mnt/host/boot/grub/grub.cfg /mnt/host/boot/grub/menu.lst; do
    [ -f \$f ] && { echo "---- \$f"; cat \$f; }
done
ls -la /mnt/host /mnt/host/boot
if [ $rooteio = 1 ]; then
    (cd /mnt/host/boot && find . | sort && cat grub/grub.cfg) | cmp -s /tmp/boot-before - \
        && echo "boot:as-before" || echo "boot:changed"
    echo "---- dmesg"; dmesg | tail -n 20
    # The root file system takes no more writes: it stays as it is.
    exit 0
fi
for m in run tmp sys proc dev etc/xdg etc usr boot; do umount /mnt/host/\$m 2>/dev/null; done
umount /mnt/host
echo "---- fsck"; e2fsck -fn $rootdev 2>&1; echo "fsck-exit:\$?"
GUEST
run_guest "$bootdir/guest" "$disk" "$work/guest.sh" "$work/install.log" virtio "${extra[@]}"
log=$work/install.log
if [ $rooteio = 1 ]; then
    log_has "$log" "grub-install-exit:0" || fail "grub-install failed"
    log_has "$log" "writeback:off" || fail "the guest's writeback could not be turned off"
    log_has "$log" "fault:on" || fail "the root file system's device was not switched to failing writes"
    log_matches "$log" "^out: exitstatus:failed" || fail "the run did not print exitstatus:failed"
    log_has "$log" "exitstatus:success" && fail "the run printed exitstatus:success on a root file system that took none of its writes"
    log_has "$log" "drovalinte-exit:0" && fail "the run ended with status 0"
    log_has "$log" "drovalinte-exit:1" || fail "the run did not end with status 1"
    log_matches "$log" "^err: Failed: Syncing filesystems \(sync ended with status 1" \
        || fail "standard error does not name the refused flush (\"Failed: Syncing filesystems (sync ended with status 1...\")"
    # The install is taken back where the disk still takes writes: /boot
    # holds the host's files as they were.  (The root file system turns
    # read-only once its flush fails, and keeps the image's files.)
    log_has "$log" "boot:as-before" || fail "the failed install left its GRUB entries or files in /boot"
    if [ $failed -ne 0 ]; then
        echo "---- install console"; strip_ansi < "$log" | tail -n 80
        exit 1
    fi
    echo "PASS ($case): the refused flush is reported, status 1"
    exit 0
fi
if [ $poweroff = 1 ]; then
    log_has "$log" "writeback:off" || fail "the guest's writeback could not be turned off"
    log_has "$log" "run-out:exitstatus:success" || fail "the unattended install did not print exitstatus:success"
    log_has "$log" "drovalinte-exit:" && fail "the guest was not powered off at the status line"
else
    log_has "$log" "exitstatus:success" || fail "the unattended install did not print exitstatus:success"
    log_has "$log" "drovalinte-exit:0" || fail "the unattended install did not end with status 0"
    log_has "$log" "fsck-exit:0" || fail "the root file system is not clean after the install"
fi
# The record, read from the root file system as the next start finds it
# (the journal replayed first, as a mount does).
rootpart=$([ $bootpart = 1 ] && echo 2 || echo 1)
read -r start size < <(sfdisk -d "$disk" | sed -n "s|^$disk$rootpart : start= *\([0-9]*\), size= *\([0-9]*\),.*|\1 \2|p")
dd if="$disk" of="$work/root.img" bs=512 skip="$start" count="$size" status=none
e2fsck -fy "$work/root.img" >"$work/root-fsck.log" 2>&1
debugfs -R "cat /xdg/Drovalinte.conf" "$work/root.img" 2>/dev/null | grep -qx "Location=/" \
    || fail "the install record is not on the disk"
if [ $loader = grub2 ]; then
    log_has "$log" "grub-install-exit:0" || fail "grub-install failed"
else
    log_has "$log" "grub-setup-exit:0" || fail "the GRUB legacy set-up failed"
fi
if [ $failed -ne 0 ]; then
    echo "---- install console"; strip_ansi < "$log" | tail -n 80
    exit 1
fi

# -- boot the disk, once per entry, side by side (each on a snapshot of it)
mapfile -t bootdisk < <(boot_args "$disk")
pids=()
for i in "${!boots[@]}"; do
    (
        read -r entry marker option <<<"${boots[$i]}"
        blog=$work/boot-$i.log
        start_serial_boot "$blog" -snapshot "${bootdisk[@]}"
        status=0
        if wait_for "$blog" "Drovalinte" 90 $BOOT_PID; then
            sleep 1
            # GRUB moves down one entry per Ctrl-N and boots on Enter.
            for ((k = 0; k < entry; k++)); do printf '\016' >&$SERIAL_IN; sleep 0.5; done
            printf '\r' >&$SERIAL_IN
            if ! wait_for "$blog" "DROVALINTE-ROOT" 120 $BOOT_PID; then
                echo "FAIL ($case): entry $entry: the marker initrd did not report its root"; status=1
            fi
            log_has "$blog" "isn't found" && { echo "FAIL ($case): GRUB found no serial terminal"; status=1; }
            log_has "$blog" "DROVALINTE-BOOTED marker=$marker" \
                || { echo "FAIL ($case): entry $entry did not boot marker=$marker"; status=1; }
            log_matches "$blog" "DROVALINTE-ROOT option=$option[^ ]* device=[^ ]+ holds=$rootstamp\$" \
                || { echo "FAIL ($case): entry $entry: $option did not find the root partition"; status=1; }
        else
            echo "FAIL ($case): no \"Drovalinte\" in GRUB's menu within 90 s"; status=1
        fi
        stop_serial_boot
        if [ $status -ne 0 ]; then
            echo "---- boot console, entry $entry"; strip_ansi < "$blog" | grep -v '^\s*$' | tail -n 40
        fi
        exit $status
    ) &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
if [ $failed -ne 0 ]; then
    echo "---- install console"; strip_ansi < "$log" | tail -n 60
    exit 1
fi
echo "PASS ($case): installed; GRUB booted the Drovalinte entry and an image entry, each finding its root"
