#!/bin/bash
# A stick that fails, or stops taking writes, in the middle of an install.
# A qemu guest with a page cache smaller than the image makes the stick a
# device-mapper disk over its disk and a device-mapper partition over that
# (the program finds the disk from the partition's name and writes the boot
# flag and the boot code there), puts the file system on the partition and
# runs drovalinte unattended on it with a 250 MB image (read from the host
# over 9p, so it takes no guest memory).  Once about 80 MiB have gone to the
# partition, a watcher changes it:
#   *-fault  it fails every write from then on.  Standard error must name a
#            failed step on the stick: the write or flush that failed, or the
#            step that made no progress (which of them a file system meets
#            first depends on when its journal commits, so either is right).
#   *-hold   it is suspended without a flush and left so: it holds every
#            write and fails none.  Standard error must name the step that
#            made no progress for the stall time.
# Either way the run must end within the stall time plus a minute after the
# change, with "exitstatus:failed" and status 1, without reporting success,
# without a 7z left running (one the kernel holds on a held write must have
# been killed, and go once the writes are released) and without boot code on
# the disk.  Without the change (*-nofault) the same install must succeed,
# write the boot flag and the boot code, and leave every file intact.
# In *-bootcode-hold the disk's first MiB (boot code, partition table, the
# gap before the partition) holds every write and passes reads and flushes;
# the partition's sectors are as they are.  A small image arrives at once;
# then the boot flag's tool waits for its write to the partition table until
# its time limit (in a sync that keeps every later opening of the disk
# waiting too), and the boot code's writer after it waits as well.  The
# run's process must have ended, with "exitstatus:failed", status 1 and both
# steps named on standard error, within the tool's time limit plus the stall
# time plus a minute after the tool started.
# Held writes are released once the run has ended, so that the guest can end.
# Usage: stall-case.sh BOOTDIR CASE DROVALINTE
#   BOOTDIR  made by boot-prepare.sh (guest/ and images/)
#   CASE     ext4-fault | fat-fault | ext4-hold | fat-hold | ext4-nofault |
#            fat-nofault | fat-bootcode-hold | ext4-bootcode-hold
set -uo pipefail
bootdir=$(realpath "$1")
case=$2
drovalinte=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/boot-lib.sh"

# The program gives up on a step that writes nothing for this long, and on
# the boot flag's tool after this long; a run must end within a minute more.
stall=120
flaglimit=120
case $case in
ext4-*) parttype=83; mkfs="mkfs.ext4 -q -L DROVSTALL"; fsck="e2fsck -fn" ;;
fat-*) parttype=c; mkfs="mkfs.vfat -F 32 -n DROVSTALL"; fsck="fsck.vfat -n" ;;
*) echo "unknown case $case" >&2; exit 2 ;;
esac
case $case in
*-nofault) kind=nofault ;;
*-fault) kind=fault ;;
*-bootcode-hold) kind=bootcode ;;
*-hold) kind=hold ;;
*) echo "unknown case $case" >&2; exit 2 ;;
esac

image=$bootdir/images/stall.iso
sums=$bootdir/images/stall.sha256
# The stick's disk and its partition, as device-mapper devices: the program
# finds the disk by dropping the partition's last digit.
diskname=drovstall
name=drovstall1
mapper=/dev/mapper/$name
faultmib=80
bound=$((stall + 60))
# What standard error must say (extended regexes, each must match a line).
case $kind in
nofault) faultmib=0; failures=() ;;
fault)
    # The write that failed names the stick's directory, a flush or a step
    # that made no progress the directory or the device.
    failures=("^err: Failed: .*(/media/usb|$mapper)")
    failuretexts=("a failed step on the stick (a failed write or flush, or the step that made no progress)") ;;
hold)
    failures=("^err: Failed: .*no progress writing to [\"']?$mapper[\"']? for $stall s")
    failuretexts=("the step that made no progress writing to $mapper for $stall s") ;;
bootcode)
    image=$bootdir/images/menu.iso
    faultmib=0
    diskname=stick
    name=stick1
    mapper=/dev/mapper/$name
    bound=$((flaglimit + stall + 60))
    failures=("^err: Failed: Setting the boot flag of $mapper on /dev/mapper/$diskname \("
              "^err: Failed: Writing the boot code to /dev/mapper/$diskname \(no progress writing to $mapper for $stall s\)")
    failuretexts=("the boot flag's step"
                  "the boot code's step that made no progress writing to $mapper for $stall s") ;;
esac
# What the bound is measured from: the change to the stick, or in the
# boot-code case the start of the boot flag's tool.
case $kind in
fault) from="the fault" ;;
hold) from="the hold" ;;
bootcode) from="sfdisk started" ;;
esac

# A run still going this long after the change is hung: the guest ends it,
# so that a hang fails the test instead of holding it up.
hung=$((bound + 30))
# Any run ends by itself well before this.
limit=420
[ $kind = bootcode ] && limit=480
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
first=\$(cat /sys/block/vda/vda1/start)
total=\$(blockdev --getsz /dev/vda)
# The disk is /dev/vda.  In the boot-code case everything before the
# partition holds each write for an hour and passes reads and flushes at
# once (a held flush would stop every sync of the file system).
if [ $kind = bootcode ]; then
    dmsetup create $diskname --noudevsync --table "0 \$first delay /dev/vda 0 0 /dev/vda 0 3600000 /dev/vda 0 0
\$first \$((total - first)) linear /dev/vda \$first" || exit 1
else
    dmsetup create $diskname --noudevsync --table "0 \$total linear /dev/vda 0" || exit 1
fi
wait_block /dev/mapper/$diskname || exit 1
# The partition: the disk from the partition's first sector on.
dmsetup create $name --noudevsync --table "0 \$sectors linear /dev/mapper/$diskname \$first" || exit 1
dmsetup table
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
# The held writes go out once the run has ended, so that nothing waits for
# them for ever: on a stopped stick they fail, on the boot-code disk they
# reach it.
release() {
    case $kind in
    hold)
        dmsetup load $name --noudevsync --table "0 \$sectors error"
        dmsetup resume --noudevsync $name ;;
    bootcode)
        dmsetup status $diskname
        dmsetup load $diskname --noudevsync --table "0 \$total linear /dev/vda 0"
        dmsetup resume --noudevsync $diskname ;;
    *) return 0 ;;
    esac
    echo "released:\$(uptime_s)"
}
# Each thread of the run's processes (and of the tools) with what it waits
# on in the kernel.
showstuck() {
    ps -eLo pid,lwp,stat,wchan:32,args | grep -v ' \\['
    for p in \$(pgrep -x '7z|drovalinte|sync|sfdisk|extlinux'); do
        for t in /proc/\$p/task/*; do
            echo "-- stack of \$p task \${t##*/} (\$(cat \$t/comm 2>/dev/null), \$(sed -n 's/^State:[[:space:]]*//p' \$t/status 2>/dev/null))"
            cat \$t/stack 2>&1
        done
    done
    # The kernel's own account of its blocked tasks (sysrq w), without the
    # registers and the guessed frames.
    local seen=\$(dmesg | wc -l)
    echo w > /proc/sysrq-trigger
    sleep 1
    echo "-- blocked tasks"
    dmesg | tail -n +\$((seen + 1)) | grep -vE ' \? |(R[A-Z0-9]{1,2}|EFLAGS|RIP): '
}
if [ $faultmib -gt 0 ]; then
    (
        while [ \$((\$(written) / 2048)) -lt $faultmib ]; do sleep 0.1; done
        # Without flushing or freezing: what is in flight stays in flight.
        # (A suspend that froze the file system would first wait for the
        # writes the page cache holds.)
        dmsetup suspend --noflush --nolockfs --noudevsync $name
        if [ $kind = fault ]; then
            # From now on every write fails.
            dmsetup load $name --noudevsync --table "0 \$sectors flakey /dev/mapper/$diskname \$first 0 86400 1 error_writes"
            dmsetup resume --noudevsync $name
        fi
        # A held stick stays suspended: every write waits, none fails.
        now=\$(uptime_s)
        echo "\$now" > /tmp/fault-at
        echo "fault-at:\$now written-mib:\$((\$(written) / 2048))"
        dmsetup table $name
        dmsetup info -c --noheadings -o name,attr $name
    ) &
    watcher=\$!
elif [ $kind = bootcode ]; then
    # The bound runs from the start of the boot flag's tool.
    (
        until pgrep -x sfdisk >/dev/null; do sleep 0.2; done
        now=\$(uptime_s)
        echo "\$now" > /tmp/fault-at
        echo "sfdisk-at:\$now"
    ) &
    watcher=\$!
fi

cd /tmp
start=\$(uptime_s)
echo "run-start:\$start"
QT_QPA_PLATFORM=offscreen timeout -k 10 $limit "$drovalinte" rootcheck=no method=diskimage \
    isofile=$image installtype=USB targetdrive=$mapper autoinstall=y >/tmp/run.out 2>/tmp/run.err &
run=\$!
hungrun=0
while kill -0 \$run 2>/dev/null; do
    if [ ! -e /tmp/status-at ] && grep -q '^exitstatus:' /tmp/run.out; then
        uptime_s > /tmp/status-at
        echo "status-line-at:\$(cat /tmp/status-at)"
    fi
    if [ -s /tmp/fault-at ]; then
        fault=\$(cat /tmp/fault-at)
        now=\$(uptime_s)
        if [ \${now%.*} -ge \$((\${fault%.*} + $hung)) ]; then
            echo "run-hung:\$now"
            echo "status-line:\$(grep -c '^exitstatus:' /tmp/run.out)"
            showstuck
            hungrun=1
            break
        fi
    fi
    sleep 1
done
if [ \$hungrun = 1 ]; then
    # A run stuck on held writes may end once they go out; else it is ended.
    release
    for i in \$(seq 30); do kill -0 \$run 2>/dev/null || break; sleep 1; done
    if kill -0 \$run 2>/dev/null; then
        # timeout leads the run's process group: all of it goes.
        kill -TERM -- -\$run; sleep 5; kill -KILL -- -\$run 2>/dev/null
    else
        echo "run-ended-after-release:\$(uptime_s)"
    fi
fi
# The run's processes may be past any signal: wait for them a little only.
for i in \$(seq 30); do kill -0 \$run 2>/dev/null || break; sleep 1; done
if kill -0 \$run 2>/dev/null; then
    echo "run-unkillable:\$(uptime_s)"; status=unknown
    showstuck
else
    wait \$run; status=\$?
fi
echo "drovalinte-end:\$(uptime_s)"
echo "drovalinte-exit:\$status"
# The tool the run was waiting on goes with the run, or is at least killed:
# one the kernel holds on a held write has SIGKILL pending and goes once the
# writes are released.
sleep 1
left=0 killed=0
for p in \$(pgrep -x 7z); do
    pending=\$(sed -n 's/^\(Shd\|Sig\)Pnd:[[:space:]]*/0x/p' /proc/\$p/status 2>/dev/null) || continue
    [ -n "\$pending" ] || continue
    left=\$((left + 1))
    for mask in \$pending; do
        if [ \$((mask & (1 << 8))) -ne 0 ]; then killed=\$((killed + 1)); break; fi
    done
done
echo "tools-left:\$left killed:\$killed"
[ -n "\${watcher:-}" ] && kill \$watcher 2>/dev/null
echo "written-mib:\$((\$(written) / 2048))"
sed 's/^/out: /' /tmp/run.out
sed 's/^/err: /' /tmp/run.err
echo "---- processes left"; ps -eo pid,stat,wchan:32,args | grep -v ' \\['
# Read from the disk underneath the device-mapper devices, not from the page
# cache.
dd if=/dev/vda bs=1M count=1 iflag=direct status=none | cmp -s /tmp/disk-before - \
    && echo "disk-start:unchanged" || echo "disk-start:changed"
[ \$hungrun = 1 ] || release
for i in \$(seq 20); do pgrep -x 7z >/dev/null || break; sleep 0.5; done
echo "tools-after-release:\$(pgrep -x 7z | wc -l)"
if [ $kind != nofault ]; then
    # The stick takes no more writes, or held the last ones: no sync and no
    # unmount, which could wait for ever.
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
if [ $kind != nofault ]; then
    fault=$(strip_ansi < "$log" | sed -n 's/^\(fault\|sfdisk\)-at:\([0-9]*\).*/\2/p' | head -n1)
    end=$(strip_ansi < "$log" | sed -n 's/^drovalinte-end:\([0-9]*\).*/\1/p' | head -n1)
    if [ -z "$fault" ]; then
        if [ $kind = bootcode ]; then
            fail "the boot flag's tool (sfdisk) never ran"
        else
            fail "the stick never changed: fewer than $faultmib MiB were written to it"
        fi
    elif log_has "$log" "run-hung:"; then
        if log_has "$log" "status-line:1"; then
            fail "the run's process had not exited $hung s after $from, though it had printed its status line (the guest ended it)"
        else
            fail "the run was still going $hung s after $from (the guest ended it)"
        fi
        ended=$(strip_ansi < "$log" | sed -n 's/^run-ended-after-release:\([0-9]*\).*/\1/p' | head -n1)
        [ -n "$ended" ] && echo "the run's process ended $((ended - fault)) s after $from, once the held writes were released"
    elif [ -n "$end" ] && [ $((end - fault)) -gt $bound ]; then
        fail "the run ended $((end - fault)) s after $from, more than $bound s"
    else
        echo "the run ended $((end - fault)) s after $from"
    fi
    log_matches "$log" "^out: exitstatus:failed" || fail "the run did not print exitstatus:failed"
    log_has "$log" "exitstatus:success" && fail "the run printed exitstatus:success on a failing stick"
    log_has "$log" "drovalinte-exit:1" || fail "the run did not end with status 1"
    for i in "${!failures[@]}"; do
        log_matches "$log" "${failures[$i]}" || fail "standard error does not name ${failuretexts[$i]}"
    done
    if ! log_has "$log" "run-hung:"; then
        left=$(strip_ansi < "$log" | sed -n 's/^tools-left:\([0-9]*\) killed:\([0-9]*\).*/\1 \2/p' | head -n1)
        if [ -z "$left" ]; then
            fail "the guest did not count the 7z left after the run"
        elif [ "${left% *}" -gt 0 ]; then
            # A 7z stuck in the kernel on a held write cannot end before the
            # write does; killed, it must go then.
            if [ "${left% *}" -ne "${left#* }" ]; then
                fail "a 7z of the run was still running after it ended, not killed"
            elif ! log_has "$log" "tools-after-release:0"; then
                fail "a 7z of the run, killed, was still there once the held writes were released"
            else
                echo "the run's 7z was killed but held in the kernel; it went once the held writes were released"
            fi
        fi
    fi
    # The boot-code disk holds every write to its start until the run has
    # ended, so its start is unchanged whatever the run wrote there: nothing
    # to check.
    if [ $kind != bootcode ]; then
        log_has "$log" "disk-start:unchanged" || fail "boot code or the partition table was written to a disk whose files did not all arrive"
    fi
else
    log_matches "$log" "^out: exitstatus:success" || fail "the run did not print exitstatus:success"
    log_has "$log" "exitstatus:failed" && fail "the run printed exitstatus:failed"
    log_has "$log" "drovalinte-exit:0" || fail "the run did not end with status 0"
    log_has "$log" "disk-start:changed" || fail "no boot code or flag was written to the disk"
    log_has "$log" "bootloader:present" || fail "no boot loader or menu on the stick"
    log_has "$log" "fsck-exit:0" || fail "the file system is not clean after the install"
    log_has "$log" "checksums-exit:0" || fail "the image's files did not all arrive intact"
fi
if [ $failed -ne 0 ]; then
    echo "---- install console"; strip_ansi < "$log" | grep -v '^  , ' | tail -n 120
    exit 1
fi
echo "PASS ($case)"
