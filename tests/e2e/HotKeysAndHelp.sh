#!/usr/bin/env bash
# The built program on a virtual display: Ctrl+A then Ctrl+G (Gras) make the text bold from the
# keyboard, Ctrl+S saves it, and F1 opens the help window.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Lettre\\par}' >"$E2E_FILES/lettre.rtf"
e2e_start "$E2E_FILES/lettre.rtf"
e2e_wait_state "lettre.rtf.*saved.*active"

e2e_keys ctrl+a ctrl+g
e2e_wait_state "lettre.rtf.*modified"
e2e_keys ctrl+s
e2e_wait_state "lettre.rtf.*saved"
grep -q '\\b' "$E2E_FILES/lettre.rtf"

help_window() { [ -n "$(xdotool search --onlyvisible --name '^Aide de Corvalen$' 2>/dev/null)" ]; }
e2e_keys F1
e2e_until help_window
e2e_shot "$E2E_SHOTS/help.png"
test -s "$E2E_SHOTS/help.png"

e2e_quit
echo "hot keys and help: ok"
