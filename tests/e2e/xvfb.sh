#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, as xvfb-run does, but lets the X server choose
# a free display number itself (-displayfd): tests started side by side never pick the same number
# and find another test's server (xvfb-run -a races there, and the loser's program cannot
# connect). The server listens on its local socket only and ends with the command; the command's
# exit status is returned.
# With `-wm NAME` (or CORVALEN_E2E_WM=NAME in the environment) a window manager runs on the display
# before the command starts, as on a desktop: "openbox" is the one the tests know; "none" or nothing
# runs the command on the bare server. The command sees the manager's name in CORVALEN_E2E_WM.
# Usage: xvfb.sh [-screen WxHxD] [-wm NAME] command [arguments...]
set -euo pipefail
screen=1024x768x24
wm="${CORVALEN_E2E_WM:-none}"
while [ "$#" -gt 0 ]; do
    case "$1" in
    -screen)
        screen="$2"
        shift 2
        ;;
    -wm)
        wm="$2"
        shift 2
        ;;
    *) break ;;
    esac
done
[ "$#" -gt 0 ] || { echo "usage: $0 [-screen WxHxD] [-wm NAME] command [arguments...]" >&2; exit 2; }
case "$wm" in
none | "") wm=none ;;
openbox) command -v openbox >/dev/null || { echo "xvfb.sh: openbox is not installed" >&2; exit 1; } ;;
*) echo "xvfb.sh: unknown window manager: $wm" >&2; exit 2 ;;
esac

dir="$(mktemp -d "${TMPDIR:-/tmp}/corvalen-xvfb-XXXXXX")"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
manager=
stop_server() {
    if [ -n "$manager" ]; then
        kill "$manager" 2>/dev/null || true
        wait "$manager" 2>/dev/null || true
    fi
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -rf "$dir"
}
trap stop_server EXIT

# The server writes its display number and a new line once it accepts connections.
for _ in $(seq 600); do
    [ "$(wc -l <"$dir/display")" -ge 1 ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "xvfb.sh: the X server did not start:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.1
done
number="$(head -n 1 "$dir/display")"
[ -n "$number" ] || { echo "xvfb.sh: the X server gave no display number in 60 s" >&2; exit 1; }
# A client must be able to connect before the command starts: once, on a loaded machine, the program
# found no server at the number given.
for _ in $(seq 600); do
    DISPLAY=":$number" XAUTHORITY=/dev/null xdotool getdisplaygeometry >/dev/null 2>&1 && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "xvfb.sh: the X server at :$number ended before a client could connect:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.1
done
DISPLAY=":$number" XAUTHORITY=/dev/null xdotool getdisplaygeometry >/dev/null 2>&1 ||
    { echo "xvfb.sh: no client could connect to the X server at :$number in 60 s" >&2; exit 1; }

if [ "$wm" = openbox ]; then
    # Its default settings, not the user's, without its bindings of Alt with a mouse button (Alt
    # and a drag moves a window there, and the program's bars use that drag), and a mark once it
    # manages the screen.
    mkdir -p "$dir/config"
    sed '/<mousebind button="[CS-]*A-[^"]*"/,/<\/mousebind>/d' /etc/xdg/openbox/rc.xml >"$dir/config/rc.xml"
    DISPLAY=":$number" XAUTHORITY=/dev/null XDG_CONFIG_HOME="$dir/config" \
        openbox --config-file "$dir/config/rc.xml" --startup "touch $dir/wm-ready" >"$dir/wm-log" 2>&1 &
    manager=$!
    for _ in $(seq 600); do
        [ -e "$dir/wm-ready" ] && break
        if ! kill -0 "$manager" 2>/dev/null; then
            echo "xvfb.sh: the window manager did not start:" >&2
            cat "$dir/wm-log" >&2
            exit 1
        fi
        sleep 0.1
    done
    [ -e "$dir/wm-ready" ] || { echo "xvfb.sh: the window manager did not start in 60 s" >&2; exit 1; }
fi

status=0
DISPLAY=":$number" XAUTHORITY=/dev/null CORVALEN_E2E_WM="$wm" "$@" || status=$?
exit "$status"
