#!/bin/bash
# Runs every benchmark once and prints one line per figure: its name, our
# time, the reference tool's time (seconds) and their ratio.  Not a test:
# the figures depend on the machine and on what else runs on it.  Each
# script's own output goes to a log file, named at the end.
#
#   bench/run.sh [BUILD_DIR]     (default: build; run as root)
set -uo pipefail

here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build}")
[ "$(id -u)" = 0 ] || { echo "run.sh: run as root" >&2; exit 1; }
log=$(mktemp /tmp/drovalinte-bench.XXXXXX.log)

status=0
figures=""
for bench in extract copy install download; do
    echo "== $bench" >>"$log"
    out=$(bash "$here/${bench}_bench.sh" "$build" 2>>"$log") || {
        echo "run.sh: ${bench}_bench.sh failed, see $log" >&2
        status=1
    }
    printf '%s\n' "$out" >>"$log"
    figures+=$(printf '%s\n' "$out" | grep '^figure'$'\t')$'\n'
done

printf '%-72s %10s %10s %7s\n' figure "ours s" "ref s" ratio
printf '%s' "$figures" | awk -F'\t' 'NF == 5 { printf "%-72s %10s %10s %7s\n", $2, $3, $4, $5 }'
echo "(the scripts' own output: $log)"
exit "$status"
