# Shared by the boot-test scripts: running the install guest and booting a
# disk image, with the console captured to a log file.

QEMU=${QEMU:-qemu-system-x86_64}

# target_args DISK [BUS]: the qemu arguments that attach DISK (serial
# DRVTEST) to the install guest: a virtio disk, with BUS "usb" a USB stick
# on an xHCI controller, with BUS "blkdebug:CONFIG" a virtio disk whose
# requests fail as qemu's blkdebug CONFIG file says.
target_args() {
    local disk=$1 bus=${2:-virtio}
    case $bus in
    usb) printf '%s\n' -drive "file=$disk,format=raw,if=none,id=target" -device qemu-xhci,id=xhci \
             -device usb-storage,bus=xhci.0,drive=target,serial=DRVTEST ;;
    blkdebug:*) printf '%s\n' -drive "file=blkdebug:${bus#blkdebug:}:$disk,format=raw,if=none,id=target" \
           -device virtio-blk-pci,drive=target,serial=DRVTEST ;;
    *) printf '%s\n' -drive "file=$disk,format=raw,if=none,id=target" \
           -device virtio-blk-pci,drive=target,serial=DRVTEST ;;
    esac
}

# boot_args DISK [BUS]: the qemu arguments that boot DISK: the machine's
# first IDE disk, or with BUS "usb" a USB stick on an xHCI controller.
boot_args() {
    local disk=$1 bus=${2:-ide}
    case $bus in
    usb) printf '%s\n' -drive "file=$disk,format=raw,if=none,id=stick" -device qemu-xhci,id=xhci \
             -device usb-storage,bus=xhci.0,drive=stick,bootindex=0 ;;
    *) printf '%s\n' -drive "file=$disk,format=raw" ;;
    esac
}

# run_guest GUESTDIR DISK SCRIPT LOG [BUS [QEMU-ARGS...]]: boots the guest
# kernel with DISK attached as target_args gives it (/dev/vda, or /dev/sda
# on the USB bus) and runs SCRIPT (a host path) inside it.  QEMU-ARGS come
# before the target: a virtio disk given there is /dev/vda, the target then
# /dev/vdb.  GUEST_MEMORY (MiB, 768 by default) and GUEST_TIMEOUT (seconds
# until the guest is ended, 300 by default) may be set for one call.
run_guest() {
    local guest=$1 disk=$2 script=$3 log=$4 bus=${5:-virtio} target
    shift 5 2>/dev/null || shift $#
    mapfile -t target < <(target_args "$disk" "$bus")
    timeout "${GUEST_TIMEOUT:-300}" "$QEMU" -nographic -m "${GUEST_MEMORY:-768}" -no-reboot -nic none \
        -kernel "$guest/vmlinuz" -initrd "$guest/guest-initrd" \
        -append "console=ttyS0 quiet panic=-1 guestrun=$script" \
        -virtfs local,path=/,mount_tag=host,readonly=on,security_model=none,multidevs=remap \
        "$@" "${target[@]}" \
        </dev/null >"$log" 2>&1 || true
}

# The guest's side of udev, sourced into a guest script: link_by_id DEVICE
# makes the /dev/disk/by-id/ names udev gives a disk and its partitions:
# usb-VENDOR_MODEL_SERIAL-0:0 for a disk on a USB bus (from sysfs, as udev
# reads them), virtio-SERIAL for a virtio disk.  wait_block DEVICE waits up
# to 30 s for a block device to appear.
GUEST_BY_ID=$(cat <<'SH'
wait_block() {
    for i in $(seq 300); do [ -b "$1" ] && return 0; sleep 0.1; done
    echo "no $1"; return 1
}
link_by_id() {
    local dev=${1#/dev/} sys name serial p
    sys=$(readlink -f /sys/block/$dev/device)
    case $sys in
    */usb*)
        serial=$sys
        while [ "$serial" != / ] && [ ! -f "$serial/serial" ]; do serial=$(dirname "$serial"); done
        name=usb-$(tr -s ' ' '_' < $sys/vendor | sed 's/_$//')_$(tr -s ' ' '_' < $sys/model | sed 's/_$//')_$(cat "$serial/serial")-0:0 ;;
    *) name=virtio-$(cat /sys/block/$dev/serial) ;;
    esac
    mkdir -p /dev/disk/by-id
    ln -sf ../../$dev /dev/disk/by-id/$name
    for p in /sys/block/$dev/$dev*; do
        [ -e "$p/partition" ] && ln -sf ../../${p##*/} /dev/disk/by-id/$name-part$(cat $p/partition)
    done
    ls -l /dev/disk/by-id
}
SH
)

# Sourced into a guest script: "RUN | pullout" passes RUN's standard output
# on through the kernel's log, which reaches the console before the machine
# goes, and cuts the power, without a sync, the moment a status line
# ("exitstatus:...") arrives, as a user pulls out a stick the program has
# called done.  Each line shows as "run-out:LINE".
GUEST_PULLOUT=$(cat <<'SH'
pullout() {
    local line
    while IFS= read -r line; do
        echo "<2>run-out:$line" > /dev/kmsg
        case $line in exitstatus:*) echo o > /proc/sysrq-trigger; sleep 60 ;; esac
    done
}
SH
)

# boot_disk DISK MEMORY LOG SOCKET [BUS]: boots DISK with SeaBIOS (MEMORY
# MiB) in the background, attached as boot_args gives it, its console in LOG
# and its monitor on SOCKET; the machine's pid is left in $qemu.
boot_disk() {
    local disk=$1 memory=$2 log=$3 socket=$4 bus=${5:-ide} drive
    mapfile -t drive < <(boot_args "$disk" "$bus")
    : > "$log"
    "$QEMU" -nographic -m "$memory" -no-reboot -nic none "${drive[@]}" \
        -monitor "unix:$socket,server=on,wait=off" </dev/null >"$log" 2>&1 &
    qemu=$!
}

# strip_ansi < log: the console text without terminal escapes.
strip_ansi() {
    sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\x1b[()][A-Za-z0-9]//g' -e 's/\r//g'
}

# log_has LOG TEXT: whether the console shows TEXT.  (grep reads to the end:
# with -q it would stop early and, under pipefail, sed's broken pipe would
# count as a miss.)
log_has() {
    strip_ansi < "$1" | grep -F -- "$2" >/dev/null
}

# send_keys SOCKET KEY...: types keys on the booted machine's keyboard
# through the qemu monitor.
send_keys() {
    local socket=$1; shift
    /usr/bin/python3 - "$socket" "$@" <<'PY'
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
for key in sys.argv[2:]:
    s.sendall(("sendkey %s\n" % key).encode())
    time.sleep(0.3)
s.close()
PY
}

# wait_for LOG TEXT SECONDS PID: waits until the console shows TEXT; fails
# when the time runs out or the machine has stopped.
wait_for() {
    local log=$1 text=$2 seconds=$3 pid=$4 i
    for ((i = 0; i < seconds * 4; i++)); do
        log_has "$log" "$text" && return 0
        kill -0 "$pid" 2>/dev/null || { log_has "$log" "$text"; return; }
        sleep 0.25
    done
    return 1
}

# start_serial_boot LOG QEMU-ARGS...: boots a machine in the background with
# its serial line on LOG and on the file descriptor SERIAL_IN (what is written
# there is typed on the serial console); sets BOOT_PID.  stop_serial_boot
# ends it.
start_serial_boot() {
    local log=$1 fifo; shift
    fifo=$(mktemp -u "${log%/*}/serial-in.XXXXXX")
    mkfifo "$fifo"
    : > "$log"
    "$QEMU" -nographic -m 256 -no-reboot -nic none "$@" <"$fifo" >"$log" 2>&1 &
    BOOT_PID=$!
    exec {SERIAL_IN}>"$fifo"
    rm -f "$fifo"
}
stop_serial_boot() {
    kill "$BOOT_PID" 2>/dev/null; wait "$BOOT_PID" 2>/dev/null
    exec {SERIAL_IN}>&-
}

# log_matches LOG REGEX: whether a console line matches an extended regex.
log_matches() {
    strip_ansi < "$1" | grep -E -- "$2" >/dev/null
}

# Sourced into a guest script: writeback_off leaves what is written in the
# page cache until a flush or a sync sends it to its disk.  The kernel's
# periodic writeback (which writes data once it has been dirty for 30 s) is
# off, and background writeback starts only when the guest's whole memory
# is dirty (writers are throttled at twice that), so no amount of dirty data
# starts it either.  It prints "writeback:off" once the settings read back
# as set.
GUEST_NOWRITEBACK=$(cat <<'SH'
writeback_off() {
    local vm=/proc/sys/vm memory
    memory=$(($(sed -n 's/^MemTotal: *\([0-9]*\) kB$/\1/p' /proc/meminfo) * 1024))
    echo 0 > $vm/dirty_writeback_centisecs
    echo 8640000 > $vm/dirty_expire_centisecs
    echo $((2 * memory)) > $vm/dirty_bytes
    echo $memory > $vm/dirty_background_bytes
    if [ "$(cat $vm/dirty_writeback_centisecs) $(cat $vm/dirty_expire_centisecs)" = "0 8640000" ] \
        && [ "$(cat $vm/dirty_bytes) $(cat $vm/dirty_background_bytes)" = "$((2 * memory)) $memory" ]; then
        echo "writeback:off"
    else
        echo "writeback:on"
    fi
}
SH
)
