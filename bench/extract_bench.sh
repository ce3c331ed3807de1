#!/bin/bash
# Extraction benchmark (not a test): a whole ISO image taken out through
# extractmany (bench/extract_bench: the members judged, asked about and taken
# out in batches, with the free-space check and progress as an install has
# them) against one `7z x`
# of the same image into the same kind of directory, for an image of 2000
# small files and one of 20 files of 50 MiB.  Prints both times and the ratio.
#
#   bench/extract_bench.sh [BUILD_DIR]
#
# BUILD_DIR defaults to ./build and must hold bench/extract_bench.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-$here/../build}")
driver=$build/bench/extract_bench
[ -x "$driver" ] || { echo "no $driver: build the extract_bench target first" >&2; exit 2; }

if [ "${DROVALINTE_BENCH_INSIDE:-}" != 1 ]; then
    # A private mount namespace: the images and the extracted files live on a
    # tmpfs that exists only in there.
    exec env DROVALINTE_BENCH_INSIDE=1 unshare -m --propagation private "$0" "$build"
fi

work=$(mktemp -d /tmp/drovalinte-extract-bench.XXXXXX)
mount -t tmpfs -o size=4g tmpfs "$work"
cleanup() {
    umount "$work" || true
    rmdir "$work" || true
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen TMPDIR=$work

now() { date +%s.%N; }

# make_small TREE: 2000 files of 4 KiB in 40 directories.
make_small() {
    for d in $(seq -w 1 40); do
        mkdir -p "$1/dir$d"
        for f in $(seq -w 1 50); do
            head -c 4096 /dev/urandom >"$1/dir$d/file$f.bin"
        done
    done
}

# make_large TREE: 20 files of 50 MiB.
make_large() {
    mkdir -p "$1/big"
    for f in $(seq -w 1 20); do
        head -c $((50 * 1024 * 1024)) /dev/urandom >"$1/big/part$f.bin"
    done
}

bench() {
    local name=$1 label=$2 maker=$3
    local tree=$work/$name.tree iso=$work/$name.iso
    "$maker" "$tree"
    xorriso -as mkisofs -R -J -V BENCH -o "$iso" "$tree" 2>/dev/null
    rm -rf "$tree"

    # One untimed extraction first, so that neither timed one pays for the
    # tmpfs's first use of its memory.
    7z x -bd -aoa -o"$work/warm" -- "$iso" >/dev/null
    rm -rf "$work/warm"

    mkdir -p "$work/many" "$work/one"
    read -r many extracted listed < <("$driver" "$iso" "$work/many")
    [ "$extracted" = "$listed" ] || { echo "$name: extractmany took $extracted of $listed" >&2; exit 1; }

    local start end
    start=$(now)
    7z x -bd -aoa -o"$work/one" -- "$iso" >/dev/null
    end=$(now)
    local one
    one=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    diff -r "$work/many" "$work/one" >/dev/null || { echo "$name: the two extractions differ" >&2; exit 1; }
    local ratio
    ratio=$(awk -v a="$many" -v b="$one" 'BEGIN { printf "%.2f", a / b }')
    printf '%-20s files %5d  extractmany %8.3f s  7z x %7.3f s  ratio %6.2f\n' \
        "$label" "$listed" "$many" "$one" "$ratio"
    # The line bench/run.sh gathers: name, ours, reference, ratio.
    printf 'figure\textract %s (extractmany / 7z x)\t%.3f\t%.3f\t%s\n' "$label" "$many" "$one" "$ratio"
    rm -rf "$work/many" "$work/one" "$iso"
}

bench small "2000 small files" make_small
bench large "20 files of 50 MiB" make_large
