#!/usr/bin/env bash
# Runs every tests/wine/test_*.sh (the saver under Wine on Xvfb) and prints "N passed, N failed".
#   BUILD_WIN=build/mingw tests/wine/run.sh [test_name ...]
# Each test has its own Xvfb and Wine prefix, and a time limit.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export BUILD_WIN=${BUILD_WIN:-$(cd "$here/../.." && pwd)/build/mingw}
limit=${WINE_TEST_TIMEOUT:-400}
passed=0
failed=0
if [ $# -gt 0 ]; then tests=("$@"); else tests=("$here"/test_*.sh); fi
for t in "${tests[@]}"; do
    [ -f "$t" ] || t=$here/$t.sh
    name=$(basename "$t" .sh)
    start=$SECONDS
    if timeout -k 10 "$limit" bash "$t"; then
        passed=$((passed + 1)); echo "ok   $name ($((SECONDS - start)) s)"
    else
        failed=$((failed + 1)); echo "FAIL $name ($((SECONDS - start)) s)"
    fi
done
echo "wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
