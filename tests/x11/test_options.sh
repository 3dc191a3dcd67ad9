#!/usr/bin/env bash
# The hack's command line from outside: --help lists the options and exits 0; a bad option or
# malformed value gives exactly one line on stderr and exit status 2, and draws nothing; a number
# out of range gives one warning line per option and is used brought into range; the settings XML
# (the one the build installs) offers only options that --help lists, with the same range and
# default, and every setting that --help lists.
set -euo pipefail
ORVANE_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ORVANE_ROOT/tests/lib/e2e.sh"
BUILD_NATIVE=${BUILD_NATIVE:-$ORVANE_ROOT/build/asan}
HACK=${HACK:-$BUILD_NATIVE/orvane}
XML=${XML:-$BUILD_NATIVE/orvane.xml}
tmp=$(mktemp -d /tmp/orvane-options.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export -n DISPLAY  # nothing here may need a display

"$HACK" --help >"$tmp/help" 2>"$tmp/err" || fail "--help: exit status $?"
[ ! -s "$tmp/err" ] || fail "--help wrote to stderr"
# One entry per option: continuation lines joined to the line they continue.
awk '/^  --/ { if (e) print e; e = $0; next } /^   / { sub(/^ +/, ""); e = e " " $0 } END { if (e) print e }' \
    "$tmp/help" >"$tmp/entries"
[ "$(wc -l <"$tmp/entries")" -ge 12 ] || fail "--help lists $(wc -l <"$tmp/entries") options"

for args in "--colour red" "--speed" "--speed fast" "--speed 1e3" "--fps=1" "--no-fps" "--delay 1.5" \
            "--window-id 0" "--window-id 0xZZ" "--mouse 5" "stray"; do
    set +e
    # shellcheck disable=SC2086
    "$HACK" $args >"$tmp/out" 2>"$tmp/err"
    status=$?
    set -e
    [ "$status" -eq 2 ] || fail "'$args': exit status $status"
    [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "'$args': stderr: $(cat "$tmp/err")"
    [ ! -s "$tmp/out" ] || fail "'$args': wrote to stdout"
done

# Numbers out of range: one warning line each (before the usage that --help asks for), exit 0.
"$HACK" --fullness 100000 --delay -1 --speed 50 --help >"$tmp/out" 2>"$tmp/err" || fail "out of range: exit status $?"
[ "$(wc -l <"$tmp/err")" -eq 2 ] || fail "out of range: stderr: $(cat "$tmp/err")"
grep -q -- "--fullness: 100000 is outside 1..128, using 128" "$tmp/err" || fail "out of range: $(cat "$tmp/err")"
grep -q -- "--delay: -1 is outside 0..100000, using 0" "$tmp/err" || fail "out of range: $(cat "$tmp/err")"

# entry OPTION: the --help entry that starts with this option.
entry() { grep -E -- "^  $1([ ,]|\$)" "$tmp/entries" || fail "--help does not list $1"; }
xml() { xmllint --xpath "$1" "$XML" 2>/dev/null || true; }
settings=0
for i in $(seq "$(xml 'count(/screensaver/number)')"); do
    n="/screensaver/number[$i]"
    arg=$(xml "string($n/@arg)")
    option=${arg% %}
    low=$(xml "string($n/@low)"); high=$(xml "string($n/@high)"); default=$(xml "string($n/@default)")
    e=$(entry "$option")
    [[ "$arg" == *" %" ]] || fail "XML number $option: arg '$arg'"
    [[ "$e" == *"$low..$high, default $default"* ]] || fail "XML $option $low..$high default $default; --help: $e"
    settings=$((settings + 1))
done
for i in $(seq "$(xml 'count(/screensaver/boolean)')"); do
    n="/screensaver/boolean[$i]"
    set_arg=$(xml "string($n/@arg-set)"); unset_arg=$(xml "string($n/@arg-unset)")
    if [ -n "$unset_arg" ]; then
        # Ticked by default: the option that turns it off is passed when it is unticked.
        option=--${unset_arg#--no-}
        e=$(entry "$option")
        [[ "$e" == *"$option, $unset_arg"*"default on"* ]] || fail "XML $unset_arg; --help: $e"
        settings=$((settings + 1))
    else
        e=$(entry "$set_arg")
        [[ "$e" != *"default on"* ]] || fail "XML $set_arg is unticked by default; --help: $e"
        [[ "$e" != *", --no-"* ]] || settings=$((settings + 1))
    fi
done
for i in $(seq "$(xml 'count(/screensaver/string)')"); do
    arg=$(xml "string(/screensaver/string[$i]/@arg)")
    entry "${arg% %}" >/dev/null
    [[ "$(entry "${arg% %}")" == *"${arg% %} STR"* ]] || fail "XML string $arg"
    settings=$((settings + 1))
done
[ "$(xml 'string(/screensaver/command/@arg)')" = "--root" ] || fail "XML command is not --root"
[ "$(xml 'string(/screensaver/@name)')" = orvane ] || fail "XML name"

# Every setting --help lists (a number with a default, a flag pair, the text) is in the XML.
listed=$(grep -c -E 'default |, --no-' "$tmp/entries")
[ "$listed" -eq "$settings" ] || fail "--help lists $listed settings, the XML $settings"
echo "PASS: options ($settings settings in the XML)"
