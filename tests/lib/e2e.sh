# Shared by the end-to-end tests (wine/, x11/, wayland/): a private Xvfb, screenshots and the
# measures taken of them, waiting for a process. Source it; every function is bounded in time.
#   start_xvfb [WIDTHxHEIGHT]   Xvfb on a free display number; exports DISPLAY, sets XVFB_PID
#   stop_xvfb                   ends that Xvfb (by its pid)
#   wait_pid_exit PID SECONDS WHAT   waits for a child to end: WAITED_EXIT; fails on timeout
#   skip_unless_root WHAT       ends the test with a SKIP line when not run as root
#   cpu_ticks PID               user + system CPU time of a process in clock ticks
#   shot FILE [GEOMETRY]        a screenshot of the screen, or of a WxH+X+Y part of it
#   image_stat FILE FX          one ImageMagick fx statistic (0..1): mean, maxima, standard_deviation
#   mirror_error FILE flop|flip mean difference (0..1) between an image and its mirror image
#   float_lt A B                A < B for decimal numbers
#   hostile_programs_folder DIR  the savers' programs folder of the tests: two good programs and
#                               four files a saver must skip (see below)
#   dpkg_retry LOG CMD...       a dpkg command (output in LOG), retried while another package
#                               manager holds dpkg's lock
#   perf_share DATA BINARY      "OWN DRIVER": perf samples (with call stacks) split between our
#                               program and Mesa's libraries
#   fail MESSAGE                fails the calling test

XVFB_PID=${XVFB_PID:-}  # kept when sourced a second time (through another library)

start_xvfb() {
    local geometry=${1:-1024x768} n
    for n in $(seq 91 160); do
        if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then break; fi
    done
    Xvfb ":$n" -screen 0 "${geometry}x24" -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
}

stop_xvfb() {
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
    XVFB_PID=""
}

wait_pid_exit() {
    local deadline=$((SECONDS + $2))
    while kill -0 "$1" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "$3 still running after $2 s"
        sleep 0.1
    done
    set +e; wait "$1"; WAITED_EXIT=$?; set -e
}

skip_unless_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: $1 needs root"
        exit 0
    fi
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

shot() {
    if [ -n "${2:-}" ]; then import -window root -crop "$2" +repage "$1"; else import -window root "$1"; fi
}
image_stat() { convert "$1" -format "%[fx:$2]" info:; }
mirror_error() { convert "$1" \( +clone -"$2" \) -compose difference -composite -colorspace gray -format '%[fx:mean]' info:; }
# Each sample goes to its nearest caller that is our binary (ours) or Mesa's (driver); the C,
# windowing and kernel code in between counts for whoever called it, and a sample with no such
# caller counts as ours.
perf_share() {
    perf script -i "$1" -F ip,dso 2>/dev/null | awk -v ours="$2" '
        function settle() { if (open) { if (who == "driver") drv++; else own++ } open = 0; who = "" }
        /^[[:space:]]*$/ { settle(); next }
        { open = 1; if (who != "") next
          d = $NF; gsub(/[()]/, "", d); n = split(d, part, "/"); d = part[n]
          if (d ~ /swrast_dri|libgallium|libLLVM|libGLX|libEGL|^libGL\.|libglapi|libGLdispatch|libOpenGL|unknown|JIT/) who = "driver"
          else if (d == ours) who = "ours" }
        END { settle(); printf "%d %d\n", own, drv }'
}
dpkg_retry() {
    local log=$1 i
    shift
    for i in $(seq 30); do
        if "$@" >"$log" 2>&1; then return 0; fi
        grep -q "lock" "$log" || return 1
        sleep 2
    done
    return 1
}
float_lt() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# hostile_programs_folder DIR: a programs folder for every saver's test. Good: Marble.isf and
# Lagoon.txt (the text form) of the collection. To be skipped: broken.isf (a header that counts
# three records and has none), heavy.isf (one record of 100000 dilation passes, far past the work
# budget) and huge.isf (100 MB, a sparse file); and README.md, no program file by its name.
hostile_programs_folder() {
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    mkdir -p "$1"
    cp "$root/resources/programs/Marble.isf" "$root/resources/programs/Lagoon.txt" "$1/"
    python3 - "$1" <<'EOF_PY'
import struct, sys
folder = sys.argv[1]
def header(count):
    return struct.pack("<I4sIIIII", 92, b"ISF2", 200, count, 256, 256, 1) + b"\0" * 64
open(folder + "/broken.isf", "wb").write(header(3))
open(folder + "/heavy.isf", "wb").write(header(1) + struct.pack("<IIII", 16, 25, 0, 100000))
EOF_PY
    truncate -s 100M "$1/huge.isf"
    echo "a note, not a program" >"$1/README.md"
}
