#!/bin/sh
# init of the boot tests' qemu guest.  Loads the modules, builds a writable
# root (overlay: the host root, shared read-only over 9p, under a tmpfs) and
# runs the script named by "guestrun=" on the kernel command line in it, with
# bash from the host.  Prints "guest-exit:STATUS" and powers off (without
# waiting for a disk that holds its writes).
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for m in $(cat /modules/order); do
    insmod "/modules/$m" || echo "guest: insmod $m failed"
done
script=
for word in $(cat /proc/cmdline); do
    case "$word" in guestrun=*) script=${word#guestrun=} ;; esac
done
mkdir -p /host /rw /newroot
mount -t 9p -o trans=virtio,version=9p2000.L,ro host /host || echo "guest: 9p mount failed"
mount -t tmpfs -o size=768m tmpfs /rw
mkdir -p /rw/upper /rw/work
mount -t overlay overlay -o lowerdir=/host,upperdir=/rw/upper,workdir=/rw/work /newroot \
    || echo "guest: overlay mount failed"
mount -t proc proc /newroot/proc
mount -t sysfs sys /newroot/sys
mount -t devtmpfs dev /newroot/dev
# /tmp stays the overlay's: the build tree (and with it the program under
# test) may lie below the host's /tmp, and the overlay is writable anyway.
mount -t tmpfs tmpfs /newroot/run
echo "guest: running $script"
chroot /newroot /bin/bash "$script"
echo "guest-exit:$?"
# A disk that takes no more writes holds sync for ever: 30 s at most.
(sync; : > /synced) &
i=0
while [ ! -e /synced ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
# poweroff syncs first, unless told not to: after a sync that did not end,
# it would wait for ever too.
if [ -e /synced ]; then
    poweroff -f
else
    echo "guest: sync did not end, powering off without it"
    poweroff -n -f
fi
