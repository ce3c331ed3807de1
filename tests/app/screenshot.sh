#!/usr/bin/env bash
# Takes a picture of the main window as a desktop shows it: the program's
# start-up (through the start-up probe, which saves the window and closes it)
# on an Xvfb display.  It runs in a private mount namespace with empty
# /boot and /etc/xdg, so no install record of this machine counts.
#   screenshot.sh PROBE OUTPUT.png
set -euo pipefail
probe=$1
out=$2
records=$(mktemp -d)
trap 'rm -rf "$records"' EXIT
rm -f "$out"
unshare -m --propagation private bash -c '
  set -e
  mount -t tmpfs -o size=1m tmpfs /etc/xdg
  mount -t tmpfs -o size=1m tmpfs /boot
  exec env -u XDG_CONFIG_DIRS QT_QPA_PLATFORM=xcb PROBE_DIR="$1" PROBE_SCREENSHOT="$2" \
    xvfb-run -a -s "-screen 0 1024x768x24" "$3" rootcheck=no
' screenshot "$records" "$out" "$probe"
grep -qx window "$records"/events.*
test -s "$out"
echo "window picture: $out"
