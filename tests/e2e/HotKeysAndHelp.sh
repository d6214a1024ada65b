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

# The help window closed (Alt+F4), then "À propos de Corvalen" from the Aide menu; Échap closes it.
no_help() { ! help_window; }
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Aide de Corvalen$' | head -n 1)" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
e2e_until no_help
about() { [ -n "$(xdotool search --onlyvisible --name 'propos de Corvalen$' 2>/dev/null)" ]; }
no_about() { ! about; }
e2e_menu Aide
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
e2e_until e2e_menu_shown
xdotool key --clearmodifiers p
e2e_until about
sleep 0.3
e2e_shot "$E2E_SHOTS/about.png"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name 'propos de Corvalen$' | head -n 1)" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Escape
e2e_until no_about

e2e_quit
echo "hot keys and help: ok"
