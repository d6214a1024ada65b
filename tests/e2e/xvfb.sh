#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, as xvfb-run does, but lets the X server choose
# a free display number itself (-displayfd): tests started side by side never pick the same number
# and find another test's server (xvfb-run -a races there, and the loser's program cannot
# connect). The server listens on its local socket only and ends with the command; the command's
# exit status is returned.
# Usage: xvfb.sh [-screen WxHxD] command [arguments...]
set -euo pipefail
screen=1024x768x24
if [ "${1:-}" = -screen ]; then
    screen="$2"
    shift 2
fi
[ "$#" -gt 0 ] || { echo "usage: $0 [-screen WxHxD] command [arguments...]" >&2; exit 2; }

dir="$(mktemp -d "${TMPDIR:-/tmp}/corvalen-xvfb-XXXXXX")"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
stop_server() {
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

status=0
DISPLAY=":$number" XAUTHORITY=/dev/null "$@" || status=$?
exit "$status"
