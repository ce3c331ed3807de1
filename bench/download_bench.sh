#!/bin/bash
# Download benchmark (not a test): a 1 GiB file from nginx and from vsftpd on
# a private loopback, through fetchtofile (bench/fetch_bench) and through
# `curl -o`, in one run.  Prints wall-clock and CPU times and the ratios.
#
#   bench/download_bench.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR defaults to ./build and must hold bench/fetch_bench; each case
# runs ROUNDS times (default 3) and the best wall-clock time counts.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-$here/../build}")
rounds=${2:-3}
driver=$build/bench/fetch_bench
servers=$here/../tests/fixtures/mirrorservers.sh
[ -x "$driver" ] || { echo "no $driver: build the fetch_bench target first" >&2; exit 2; }

if [ "${DROVALINTE_BENCH_INSIDE:-}" != 1 ]; then
    # Fresh network and mount namespaces: the servers, the test /etc/hosts and
    # the files exist only in there.
    exec env DROVALINTE_BENCH_INSIDE=1 unshare -n -m --propagation private "$0" "$build" "$rounds"
fi

ip link set lo up
work=$(mktemp -d /tmp/drovalinte-bench.XXXXXX)
mount -t tmpfs -o size=4g tmpfs "$work"
cleanup() {
    "$servers" stop "$work" || true
    umount "$work" || true
    rmdir "$work" || true
}
trap cleanup EXIT
"$servers" start "$work" >/dev/null

size=$((1024 * 1024 * 1024))
head -c "$size" /dev/urandom >"$work/www/mirror-a/big.bin"
chmod 644 "$work/www/mirror-a/big.bin"
mkdir -p "$work/ftp/pub"
ln "$work/www/mirror-a/big.bin" "$work/ftp/pub/big.bin"
mkdir -p "$work/out"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$work/run/xdg
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# One run: prints "wall cpu".
run_curl() {
    rm -f "$work/out/curl.bin"
    /usr/bin/time -f "%e %U %S" -o "$work/time" curl -s -o "$work/out/curl.bin" "$1"
    [ "$(stat -c %s "$work/out/curl.bin")" = "$size" ] || { echo "curl: short file" >&2; exit 1; }
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time"
}
run_fetch() {
    rm -f "$work/out/fetch.bin"
    local line
    line=$("$driver" "$1" "$work/out/fetch.bin")
    set -- $line
    [ "$3" = "$size" ] && [ "$4" = ok ] || { echo "fetchtofile: $line" >&2; exit 1; }
    echo "$1 $2"
}
best() {  # command url: the run with the best wall-clock time
    local out=""
    for _ in $(seq "$rounds"); do
        out+="$("$1" "$2")"$'\n'
    done
    printf '%s' "$out" | sort -n | head -1
}

printf '%-6s %-12s %10s %10s\n' proto tool wall_s cpu_s
for proto in http ftp; do
    if [ "$proto" = http ]; then url=http://mirror-a.test/big.bin; else url=ftp://ftp.test/pub/big.bin; fi
    read -r cwall ccpu < <(best run_curl "$url")
    read -r fwall fcpu < <(best run_fetch "$url")
    printf '%-6s %-12s %10s %10s\n' "$proto" "curl -o" "$cwall" "$ccpu"
    printf '%-6s %-12s %10s %10s\n' "$proto" fetchtofile "$fwall" "$fcpu"
    awk -v p="$proto" -v f="$fwall" -v c="$cwall" -v fc="$fcpu" -v cc="$ccpu" 'BEGIN {
        printf "%-6s time ratio fetchtofile/curl = %.3f, CPU ratio = %.3f, %.0f MiB/s\n",
               p, f / c, (cc > 0 ? fc / cc : 0), 1024 / f
        # The line bench/run.sh gathers: name, ours, reference, ratio.
        printf "figure\tdownload 1 GiB over %s (fetchtofile / curl -o)\t%.3f\t%.3f\t%.2f\n", p, f, c, f / c }'
done
