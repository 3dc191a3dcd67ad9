#!/usr/bin/env bash
# The one runner of the Wine tests: runs every tests/wine/test_*.sh (or the ones named) and prints
# one line per test and "wine: N passed, N failed".
#   BUILD_WIN=build/mingw tests/wine/run.sh [test_name ...]
# Each test has its own Xvfb and Wine prefix (lib.sh), and a time limit (WINE_TEST_TIMEOUT seconds).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export BUILD_WIN=${BUILD_WIN:-$(cd "$here/../.." && pwd)/build/mingw}
limit=${WINE_TEST_TIMEOUT:-600}
passed=0
failed=0
failures=()
if [ $# -gt 0 ]; then tests=("$@"); else tests=("$here"/test_*.sh); fi
for t in "${tests[@]}"; do
    [ -f "$t" ] || t=$here/$t.sh
    name=$(basename "$t" .sh)
    start=$SECONDS
    if timeout -k 10 "$limit" bash "$t"; then
        passed=$((passed + 1)); echo "ok   $name ($((SECONDS - start)) s)"
    else
        failed=$((failed + 1)); failures+=("$name"); echo "FAIL $name ($((SECONDS - start)) s)"
    fi
done
echo "wine: $passed passed, $failed failed${failures[*]:+ (${failures[*]})}"
[ "$failed" -eq 0 ]
