#!/bin/bash
# Copy of a 1 GiB file with copywithprogress (256 KiB chunks, each sent to the
# drive at once and waited for a few MiB later, the file flushed at the end)
# against cp followed by one sync, onto a tmpfs and onto an ext4 loop file
# system.  Prints one line per target: both times and their ratio.
# Runs as root in a private mount namespace; everything it makes goes with it.
#   bench/copy_bench.sh [BUILD_DIR]     (default: build)
set -euo pipefail

if [ -z "${COPY_BENCH_INSIDE:-}" ]; then
  [ "$(id -u)" = 0 ] || { echo "copy_bench.sh: run as root" >&2; exit 1; }
  export COPY_BENCH_INSIDE=1
  exec unshare -m --propagation private "$0" "$@"
fi

build=$(realpath "${1:-build}")
driver=$build/bench/copy_bench_driver
[ -x "$driver" ] || { echo "copy_bench.sh: $driver missing; build first" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d /var/tmp/copy_bench.XXXXXX)
loopdev=""
cleanup() {
  umount "$work/src" "$work/tmpfs" "$work/ext4" 2>/dev/null || true
  [ -n "$loopdev" ] && losetup -d "$loopdev"
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/src" "$work/tmpfs" "$work/ext4"
mkdir -m 0700 "$work/xdg" && export XDG_RUNTIME_DIR=$work/xdg
mount -t tmpfs -o size=1100m tmpfs "$work/src"
mount -t tmpfs -o size=1100m tmpfs "$work/tmpfs"
truncate -s 1300m "$work/ext4.img"
mkfs.ext4 -q -F "$work/ext4.img"
loopdev=$(losetup -f --show "$work/ext4.img")
mount "$loopdev" "$work/ext4"

src=$work/src/source.bin
head -c 1073741824 /dev/urandom >"$src"

ms() { echo $(( $(date +%s%N) / 1000000 )); }

# time_cp DEST: cp and one sync, in milliseconds
time_cp() {
  rm -f "$1"; sync
  local t0; t0=$(ms)
  cp "$src" "$1"
  sync
  echo $(( $(ms) - t0 ))
}

# time_driver DEST: copywithprogress, in milliseconds
time_driver() {
  local dest=$1
  rm -f "$dest"; sync
  local t
  t=$("$driver" "$src" "$dest" | tail -n 1)
  cmp -s "$src" "$dest" || { echo "copy_bench.sh: $dest differs from the source" >&2; exit 1; }
  echo "$t"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

printf '%-8s %10s %10s %7s\n' target "copy ms" "cp+sync ms" ratio
for target in tmpfs ext4; do
  dest=$work/$target/copy.bin
  base=$(time_cp "$dest")
  ours=$(time_driver "$dest")
  printf '%-8s %10s %10s %7s\n' "$target" "$ours" "$base" "$(ratio "$ours" "$base")"
  # The line bench/run.sh gathers: name, ours, reference, ratio (seconds).
  printf 'figure\tcopy 1 GiB to %s (copywithprogress / cp + sync)\t%.3f\t%.3f\t%s\n' "$target" \
    "$(awk -v t="$ours" 'BEGIN { print t / 1000 }')" "$(awk -v t="$base" 'BEGIN { print t / 1000 }')" \
    "$(ratio "$ours" "$base")"
done
