#!/usr/bin/env bash
# Commands from the keyboard on a virtual display: two typed lines, Ctrl+A and Ctrl+G make them
# bold (their ink grows wider); Ctrl+Z gives the same picture of the text back; a second Ctrl+Z
# opens no window; Ctrl+Maj+V with nothing copied shows one information box, which Entrée closes.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
set -euo pipefail
# FIXME: the program has no hot keys until the command bars and their menus are built; until then
# this test is skipped.
exit 77

source "$(dirname "$0")/session.sh"
e2e_setup "$1" "$2"
shots="${3:-$E2E_HOME}"
trap e2e_teardown EXIT
ink="$(dirname "$0")/InkBox.py"

printf '{\\rtf1\\ansi\\par}' >"$E2E_FILES/vide.rtf"
e2e_start "$E2E_FILES/vide.rtf"
e2e_wait_state "$E2E_FILES/vide.rtf"

# The text area: the main window less its bars (above) and the status bar (below).
eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW")"
area="$((X + 40)) $((Y + 160)) $((X + WIDTH - 40)) $((Y + HEIGHT - 60))"
width_of() { read -r left _ right _ <<<"$("$ink" "$1" $area)"; echo $((right - left)); }
windows() { xdotool search --onlyvisible --pid "$E2E_PID" | wc -l; }
has_windows() { [ "$(windows)" -eq "$1" ]; }

e2e_type "Première ligne"
e2e_keys Return
e2e_type "Deuxième ligne"
sleep 1
e2e_shot "$shots/typed.png"
e2e_keys ctrl+a ctrl+g
sleep 1
e2e_shot "$shots/bold.png"
test "$(width_of "$shots/bold.png")" -gt "$(width_of "$shots/typed.png")"

e2e_keys ctrl+z
sleep 1
e2e_shot "$shots/undone.png"
test "$("$ink" "$shots/undone.png" $area)" = "$("$ink" "$shots/typed.png" $area)"

before="$(windows)"
e2e_keys ctrl+z
sleep 1
test "$(windows)" -eq "$before"

e2e_keys ctrl+shift+v
e2e_until has_windows $((before + 1))
xdotool key --clearmodifiers Return
e2e_until has_windows "$before"

e2e_quit
echo "typing, bold, undo and paste without content from the keyboard: ok"
