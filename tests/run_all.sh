#!/usr/bin/env bash
# Runs every test: the native unit tests (ASan + UBSan), the Linux hack's tests on Xvfb (with the
# XScreenSaver daemon and the Debian package), the Wayland saver's on a headless sway (with
# swayidle and its Debian package) and on a headless weston, the Windows build's byte-for-byte
# agreement with the native generator, a minute of fuzzing the generator, the Windows saver's tests
# under Wine on Xvfb, and the web playground's tests in headless Chromium.
# First installs what the tests need beyond the saver (scripts/setup.sh --tests; quick when it is
# there) and builds every tree (scripts/build.sh); set ORVANE_SKIP_BUILD=1 to reuse build/ as it is.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "${ORVANE_SKIP_BUILD:-0}" != 1 ]; then
    scripts/setup.sh --tests || { echo "installing the tests' packages failed"; exit 1; }
    scripts/build.sh || { echo "build failed"; exit 1; }
fi

passed=0
failed=0
failures=()
run_suite() {
    local name=$1
    shift
    echo "=== $name"
    local start=$SECONDS
    if "$@"; then
        passed=$((passed + 1))
        echo "--- $name: ok ($((SECONDS - start)) s)"
    else
        failed=$((failed + 1))
        failures+=("$name")
        echo "--- $name: FAILED ($((SECONDS - start)) s)"
    fi
}

run_suite "native unit tests" ctest --test-dir build/asan --output-on-failure -j 2
run_suite "examples are current" tests/examples_current.sh
run_suite "thread counts agree" tests/threads_agree.sh
run_suite "the collection's contact sheet is current" tests/collection_current.sh
for t in tests/x11/test_*.sh; do
    [ -e "$t" ] || continue
    run_suite "x11: $(basename "$t" .sh)" env BUILD_NATIVE="$root/build/asan" BUILD_RELEASE="$root/build/release" \
        BUILD_WIN="$root/build/mingw" timeout 600 bash "$t"
done
for t in tests/wayland/test_*.sh; do
    [ -e "$t" ] || continue
    run_suite "wayland: $(basename "$t" .sh)" env BUILD_NATIVE="$root/build/asan" BUILD_RELEASE="$root/build/release" \
        timeout 600 bash "$t"
done
run_suite "Windows and Linux images agree" tests/cross/compare_builds.sh
run_suite "fuzz the generator (60 s)" env ORVANE_SKIP_BUILD=1 scripts/fuzz.sh 60
run_suite "the saver under Wine" env BUILD_WIN="$root/build/mingw" tests/wine/run.sh
run_suite "web playground" env ORVANE_SKIP_BUILD=1 timeout 900 tests/web/run.sh
run_suite "web core on threads" bash -c 'cd tests/web && timeout 900 node --test threads.test.mjs'

echo
if [ ${#failures[@]} -gt 0 ]; then printf 'failed: %s\n' "${failures[@]}"; fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
