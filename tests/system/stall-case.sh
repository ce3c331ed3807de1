#!/bin/bash
# A stick that starts failing in the middle of an install.  A qemu guest
# with a page cache smaller than the image puts the stick's file system on a
# device-mapper device over its partition and runs drovalinte unattended on
# it with a 250 MB image (read from the host over 9p, so it takes no guest
# memory).  In the fault cases a watcher switches the device to a table that
# fails every write once about 80 MiB have gone to it: the run must then end
# within the stall time plus a minute after the fault, with
# "exitstatus:failed", status 1 and the failed step named on standard error
# (on ext4 the step that made no progress), without reporting success,
# without a 7z left running and without boot code on the disk.  Without the
# fault the same install must succeed and leave every file intact.
# Usage: stall-case.sh BOOTDIR CASE DROVALINTE
#   BOOTDIR  made by boot-prepare.sh (guest/ and images/)
#   CASE     ext4-fault | fat-fault | ext4-nofault | fat-nofault
set -uo pipefail
bootdir=$(realpath "$1")
case=$2
drovalinte=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/boot-lib.sh"

# The program gives up on a step that writes nothing for this long; a run
# must end within a minute more.
stall=120
bound=$((stall + 60))
name=drovstall
mapper=/dev/mapper/$name
# What standard error must say of a failing stick.  On ext4 the writer is
# throttled for ever (the dirty pages can never be written): the step makes
# no progress.  FAT's writes fail outright (it turns read-only), and the step
# that failed says so at once.
case $case in
ext4-*) parttype=83; mkfs="mkfs.ext4 -q -L DROVSTALL"; fsck="e2fsck -fn"
    failure="^err: .*no progress writing to [\"']?$mapper.*for $stall s"
    failuretext="the step that made no progress writing to $mapper for $stall s" ;;
fat-*) parttype=c; mkfs="mkfs.vfat -F 32 -n DROVSTALL"; fsck="fsck.vfat -n"
    failure="^err: Failed: .*(/media/usb|$mapper)"
    failuretext="a failed step on the stick" ;;
*) echo "unknown case $case" >&2; exit 2 ;;
esac
case $case in
*-nofault) faultmib=0 ;;
*-fault) faultmib=80 ;;
esac

# A run still going this long after the fault is hung: the guest ends it, so
# that a hang fails the test instead of holding it up.
hung=$((bound + 30))
# Any run, with or without the fault, ends by itself well before this.
limit=420
image=$bootdir/images/stall.iso
sums=$bootdir/images/stall.sha256
[ -s "$image" ] && [ -s "$sums" ] || { echo "FAIL ($case): no $image or $sums (run system.boot_prepare)"; exit 1; }

work=$bootdir/work/stall-$case
rm -rf "$work" && mkdir -p "$work"
disk=$work/usb.img
truncate -s 400M "$disk"
failed=0
fail() { echo "FAIL ($case): $*"; failed=1; }

cat > "$work/guest.sh" <<GUEST
set -u
$GUEST_BY_ID
uptime_s() { cut -d' ' -f1 /proc/uptime; }
# The kernel's I/O errors would cut into the lines below: dmesg shows them.
echo 1 > /proc/sys/kernel/printk
# No udev here: libdevmapper makes the nodes itself.
export DM_DISABLE_UDEV=1
wait_block /dev/vda || exit 1
echo ',,$parttype' | sfdisk -q /dev/vda
wait_block /dev/vda1 || exit 1
sectors=\$(blockdev --getsz /dev/vda1)
dmsetup create $name --noudevsync --table "0 \$sectors linear /dev/vda1 0" || exit 1
wait_block $mapper || exit 1
dm=\$(dmsetup info -c --noheadings -o blkdevname $name)
$mkfs $mapper >/dev/null || exit 1
mkdir -p /media/usb && mount $mapper /media/usb || exit 1
sync
# The page cache holds only a few MiB of data not yet written: a writer is
# throttled soon after the stick stops taking writes.
echo \$((4 << 20)) > /proc/sys/vm/dirty_background_bytes
echo \$((16 << 20)) > /proc/sys/vm/dirty_bytes
free -m
dd if=/dev/vda of=/tmp/disk-before bs=1M count=1 iflag=direct status=none

# Sectors written to the device since now (field 7 of its stat).
written() { local w; read -r _ _ _ _ _ _ w _ < /sys/block/\$dm/stat; echo \$((w - base)); }
read -r _ _ _ _ _ _ base _ < /sys/block/\$dm/stat
if [ $faultmib -gt 0 ]; then
    (
        while [ \$((\$(written) / 2048)) -lt $faultmib ]; do sleep 0.1; done
        # Without flushing or freezing: what is in flight stays in flight, and
        # from now on every write fails.
        dmsetup suspend --noflush --nolockfs --noudevsync $name
        dmsetup load $name --noudevsync --table "0 \$sectors flakey /dev/vda1 0 0 86400 1 error_writes"
        dmsetup resume --noudevsync $name
        now=\$(uptime_s)
        echo "\$now" > /tmp/fault-at
        echo "fault-at:\$now written-mib:\$((\$(written) / 2048))"
        dmsetup table $name
    ) &
    watcher=\$!
fi

cd /tmp
start=\$(uptime_s)
echo "run-start:\$start"
QT_QPA_PLATFORM=offscreen timeout -k 10 $limit "$drovalinte" rootcheck=no method=diskimage \
    isofile=$image installtype=USB targetdrive=$mapper autoinstall=y >/tmp/run.out 2>/tmp/run.err &
run=\$!
while kill -0 \$run 2>/dev/null; do
    if [ -s /tmp/fault-at ]; then
        fault=\$(cat /tmp/fault-at)
        now=\$(uptime_s)
        if [ \${now%.*} -ge \$((\${fault%.*} + $hung)) ]; then
            echo "run-hung:\$now"
            ps -eo pid,stat,wchan:32,args | grep -v ' \\['
            for p in \$(pgrep -f '7z|drovalinte|sync'); do echo "-- stack of \$p"; cat /proc/\$p/stack 2>/dev/null; done
            # timeout leads the run's process group: all of it goes.
            kill -TERM -- -\$run; sleep 5; kill -KILL -- -\$run 2>/dev/null
            break
        fi
    fi
    sleep 1
done
# The run's processes may be past any signal: wait for them a little only.
for i in \$(seq 30); do kill -0 \$run 2>/dev/null || break; sleep 1; done
if kill -0 \$run 2>/dev/null; then
    echo "run-unkillable:\$(uptime_s)"; status=unknown
else
    wait \$run; status=\$?
fi
echo "drovalinte-end:\$(uptime_s)"
echo "drovalinte-exit:\$status"
# The tool the run was waiting on goes with the run.
sleep 1
echo "tools-left:\$(pgrep -x 7z | wc -l)"
[ -n "\${watcher:-}" ] && kill \$watcher 2>/dev/null
echo "written-mib:\$((\$(written) / 2048))"
sed 's/^/out: /' /tmp/run.out
sed 's/^/err: /' /tmp/run.err
dd if=/dev/vda bs=1M count=1 iflag=direct status=none | cmp -s /tmp/disk-before - \
    && echo "disk-start:unchanged" || echo "disk-start:changed"
if [ $faultmib -gt 0 ]; then
    # The stick takes no more writes: no sync and no unmount, which would wait
    # for ever.
    echo "---- dmesg"; dmesg | tail -n 30
    exit 0
fi
ls -la /media/usb
echo "bootloader:\$([ -f /media/usb/ldlinux.sys ] && [ -f /media/usb/syslinux.cfg ] && echo present || echo missing)"
umount /media/usb || exit 1
echo "---- fsck"; $fsck $mapper 2>&1; echo "fsck-exit:\${PIPESTATUS[0]}"
# Read back from the stick, not from the page cache.
echo 3 > /proc/sys/vm/drop_caches
mount -o ro $mapper /media/usb || exit 1
(cd /media/usb && sha256sum -c $sums); echo "checksums-exit:\$?"
umount /media/usb
GUEST
GUEST_MEMORY=256 GUEST_TIMEOUT=$((limit + 180)) \
    run_guest "$bootdir/guest" "$disk" "$work/guest.sh" "$work/install.log"
log=$work/install.log

log_has "$log" "run-start:" || fail "the guest did not start the run"
log_has "$log" "drovalinte-end:" || fail "the guest did not see the run end"
if [ "$faultmib" -gt 0 ]; then
    fault=$(strip_ansi < "$log" | sed -n 's/^fault-at:\([0-9]*\).*/\1/p' | head -n1)
    end=$(strip_ansi < "$log" | sed -n 's/^drovalinte-end:\([0-9]*\).*/\1/p' | head -n1)
    if [ -z "$fault" ]; then
        fail "the stick never failed: fewer than $faultmib MiB were written to it"
    elif log_has "$log" "run-hung:"; then
        fail "the run was still going $hung s after the fault (the guest ended it)"
    elif [ -n "$end" ] && [ $((end - fault)) -gt $bound ]; then
        fail "the run ended $((end - fault)) s after the fault, more than $bound s"
    else
        echo "the run ended $((end - fault)) s after the fault"
    fi
    log_matches "$log" "^out: exitstatus:failed" || fail "the run did not print exitstatus:failed"
    log_has "$log" "exitstatus:success" && fail "the run printed exitstatus:success on a failing stick"
    log_has "$log" "drovalinte-exit:1" || fail "the run did not end with status 1"
    log_matches "$log" "$failure" || fail "standard error does not name $failuretext"
    if ! log_has "$log" "run-hung:"; then
        log_has "$log" "tools-left:0" || fail "a 7z of the run was still running after it ended"
    fi
    log_has "$log" "disk-start:unchanged" || fail "boot code or the partition table was written to a disk whose files did not all arrive"
else
    log_matches "$log" "^out: exitstatus:success" || fail "the run did not print exitstatus:success"
    log_has "$log" "exitstatus:failed" && fail "the run printed exitstatus:failed"
    log_has "$log" "drovalinte-exit:0" || fail "the run did not end with status 0"
    log_has "$log" "bootloader:present" || fail "no boot loader or menu on the stick"
    log_has "$log" "fsck-exit:0" || fail "the file system is not clean after the install"
    log_has "$log" "checksums-exit:0" || fail "the image's files did not all arrive intact"
fi
if [ $failed -ne 0 ]; then
    echo "---- install console"; strip_ansi < "$log" | grep -v '^  , ' | tail -n 80
    exit 1
fi
echo "PASS ($case)"
