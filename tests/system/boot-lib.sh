# Shared by the boot-test scripts: running the install guest and booting a
# disk image, with the console captured to a log file.

QEMU=${QEMU:-qemu-system-x86_64}

# run_guest GUESTDIR DISK SCRIPT LOG: boots the guest kernel with DISK as
# /dev/vda (serial DRVTEST) and runs SCRIPT (a host path) inside it.
run_guest() {
    local guest=$1 disk=$2 script=$3 log=$4
    timeout 300 "$QEMU" -nographic -m 768 -no-reboot -nic none \
        -kernel "$guest/vmlinuz" -initrd "$guest/guest-initrd" \
        -append "console=ttyS0 quiet panic=-1 guestrun=$script" \
        -virtfs local,path=/,mount_tag=host,readonly=on,security_model=none,multidevs=remap \
        -drive "file=$disk,format=raw,if=none,id=target" \
        -device virtio-blk-pci,drive=target,serial=DRVTEST \
        </dev/null >"$log" 2>&1 || true
}

# boot_disk DISK MEMORY LOG SOCKET: boots DISK with SeaBIOS (MEMORY MiB)
# in the background, its console in LOG and its monitor on SOCKET; the
# machine's pid is left in $qemu.
boot_disk() {
    local disk=$1 memory=$2 log=$3 socket=$4
    : > "$log"
    "$QEMU" -nographic -m "$memory" -no-reboot -nic none -drive "file=$disk,format=raw" \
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
