#!/usr/bin/env bash
# The built program on a virtual display, killed with SIGKILL after its recovery copy was written:
# the next start offers the copy, Oui opens it as "(récupéré)" holding the typed text, and saved
# under its own name the text reaches the file.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"
# Recovery copies every half second instead of every few minutes.
export CORVALEN_RECOVERY_INTERVAL_MS=500
temp="$XDG_CACHE_HOME/Corvalen/Temp"

printf '{\\rtf1\\ansi Lettre\\par}' >"$E2E_FILES/lettre.rtf"
e2e_start "$E2E_FILES/lettre.rtf"
e2e_wait_state "lettre.rtf.*saved.*active"
sleep 0.5
e2e_keys ctrl+End
e2e_type "Bonjour"
e2e_wait_state "lettre.rtf.*modified"
written() { [ -n "$(find "$temp" -maxdepth 1 -name '*.cvb' -size +0 2>/dev/null)" ]; }
e2e_until written
sleep 1
kill -9 "$E2E_PID"
e2e_until e2e_gone "$E2E_PID"

# The question comes before the main window shows.
"$E2E_CORVALEN" >"$E2E_HOME/stdout.again" 2>&1 &
E2E_PID=$!
E2E_PIDS+=("$E2E_PID")
asked() { xdotool search --onlyvisible --name '^Confirmation$' >/dev/null 2>&1; }
e2e_until asked
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Confirmation$' | head -1)" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Return
e2e_wait_state "(récupéré).*modified.*active"
e2e_until e2e_has_window
E2E_WINDOW="$(e2e_main_window)"

# The recovered document is saved where the original lived.
e2e_keys ctrl+s
saved() { grep -q "Bonjour" "$E2E_FILES/lettre.rtf"; }
e2e_until saved
e2e_quit
echo "recovery after SIGKILL: ok"
