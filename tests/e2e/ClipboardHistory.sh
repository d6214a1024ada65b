#!/usr/bin/env bash
# The built program on a virtual display keeps what another program copies in its clipboard
# history, and keeps nothing of a copy marked secret (as password managers mark theirs).
# Arguments: the program, the screenshot tool, a folder for the screenshots, the clipboard tool.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

history="$XDG_CACHE_HOME/Corvalen/Temp/~CrvHistory"
# The clipboard history is an option (bit 11 of the editing flags), off by default.
mkdir -p "$XDG_CONFIG_HOME/Corvalen"
printf '[Edit]\nFlags=%d\n' $((0x2095BF | 0x800)) >"$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
kept() { find "$history" -type f 2>/dev/null | wc -l; }
has_kept() { [ "$(kept)" -eq "$1" ]; }

e2e_start
"$E2E_CLIP" "text/plain;charset=utf-8=visible" &
E2E_PIDS+=($!)
e2e_until has_kept 1

"$E2E_CLIP" "text/plain;charset=utf-8=motdepasse" "x-kde-passwordManagerHint=secret" &
E2E_PIDS+=($!)
sleep 2
test "$(kept)" -eq 1
! grep -rqa "m.o.t.d.e.p.a.s.s.e" "$history"

"$E2E_CLIP" "text/plain;charset=utf-8=encore" &
E2E_PIDS+=($!)
e2e_until has_kept 2
e2e_quit
echo "clipboard history without secrets: ok"
