#!/bin/bash
# Builds each probe's target (see rulesguard.cmake) and checks its verdict:
# a probe whose first line is "// refused: WORDS" must fail to compile with
# WORDS in the compiler's message, one whose first line is "// compiles"
# must compile, so that the guard cannot pass by refusing everything.
# Usage: rulesguard.sh BUILDDIR PROBEDIR
set -uo pipefail
build=$1
probes=$2
passed=0
failed=0
refused=0
compiled=0
for probe in "$probes"/*.cpp; do
    name=$(basename "$probe" .cpp)
    verdict=$(head -n 1 "$probe")
    # The compiler's own words, with plain quotes.
    output=$(LC_ALL=C cmake --build "$build" --target "rulesprobe_$name" 2>&1)
    status=$?
    case $verdict in
    "// refused: "*)
        words=${verdict#// refused: }
        refused=$((refused + 1))
        if [ $status -eq 0 ]; then
            echo "FAIL $name: compiled, but must be refused ($words)"
            failed=$((failed + 1))
        elif ! grep -qF -- "$words" <<<"$output"; then
            echo "FAIL $name: refused, but not with: $words"
            echo "$output"
            failed=$((failed + 1))
        else
            echo "PASS $name: refused: $words"
            passed=$((passed + 1))
        fi
        ;;
    "// compiles")
        compiled=$((compiled + 1))
        if [ $status -eq 0 ]; then
            echo "PASS $name: compiles"
            passed=$((passed + 1))
        else
            echo "FAIL $name: must compile"
            echo "$output"
            failed=$((failed + 1))
        fi
        ;;
    *)
        echo "FAIL $name: its first line names no verdict"
        failed=$((failed + 1))
        ;;
    esac
done
if [ $refused -eq 0 ] || [ $compiled -eq 0 ]; then
    echo "FAIL the probes need one to refuse and one to compile (found $refused and $compiled)"
    failed=$((failed + 1))
fi
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
