#!/bin/bash
# ctest's verdicts on Qt Test programs, read from ctest itself: a tiny
# project takes the very rule of tests/qtestverdict.cmake and runs the
# verdict probe's suites and the re-launch test with a stand-in gksu seen
# by it alone (the test skips its whole suite when a real front-end is
# installed).  Each case's verdict in ctest's report is compared with the
# one expected.
# Usage: skipverdict.sh VERDICTPROBE TST_RELAUNCH QTESTVERDICT_CMAKE
set -uo pipefail
probe=$(realpath "$1")
relaunch=$(realpath "$2")
rule=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/standin"
printf '#!/bin/sh\nexit 1\n' > "$work/standin/gksu"
chmod 755 "$work/standin/gksu"

# case, expected verdict
cases="allskipped Skipped
initskipped Skipped
rowsskipped Skipped
someskipped Passed
somerowsskipped Passed
cleanupskipped Passed
skipandfailure Failed
initfails Failed"

mkdir "$work/project"
{
    echo 'cmake_minimum_required(VERSION 3.25)'
    echo 'project(verdicts LANGUAGES NONE)'
    echo 'enable_testing()'
    echo "include([==[$rule]==])"
    while read -r name _; do
        echo "add_test(NAME $name COMMAND [==[$probe]==] $name)"
        echo "qtest_verdict($name)"
    done <<<"$cases"
    echo "add_test(NAME relaunchstandin COMMAND bash [==[$here/frontendstandin.sh]==] [==[$work/standin]==] [==[$relaunch]==])"
    echo 'set_tests_properties(relaunchstandin PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120)'
    echo 'qtest_verdict(relaunchstandin)'
} > "$work/project/CMakeLists.txt"
cases="$cases
relaunchstandin Skipped"

if ! cmake -S "$work/project" -B "$work/build" > "$work/configure.log" 2>&1; then
    cat "$work/configure.log"
    echo "0 passed, 1 failed"
    exit 1
fi
ctest --test-dir "$work/build" -j4 --output-on-failure > "$work/ctest.log" 2>&1

passed=0
failed=0
while read -r name expected; do
    line=$(grep -E "Test +#[0-9]+: $name \\.+" "$work/ctest.log")
    verdict=$(sed -E 's/.*: [a-z]+ \.+ *(\*\*\*)?([A-Za-z]+).*/\2/' <<<"$line")
    if [ "$verdict" = "$expected" ]; then
        echo "PASS $name: $verdict"
        passed=$((passed + 1))
    else
        echo "FAIL $name: ctest says '${verdict:-nothing}', expected $expected"
        failed=$((failed + 1))
    fi
done <<<"$cases"
# The re-launch test skipped for the stand-in, not for another reason.
if grep -qF "SKIP   : TestRelaunch::initTestCase() a real su front-end is installed" \
    "$work/build/Testing/Temporary/LastTest.log"; then
    echo "PASS relaunchstandin: skipped for the stand-in gksu"
    passed=$((passed + 1))
else
    echo "FAIL relaunchstandin: its skip does not name the installed front-end"
    failed=$((failed + 1))
fi
[ $failed -eq 0 ] || cat "$work/ctest.log"
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
