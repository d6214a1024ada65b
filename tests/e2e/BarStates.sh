#!/usr/bin/env bash
# The bars follow the document on a virtual display: Ctrl+A then Ctrl+G (Gras) make the selection
# bold and tint the button "Gras" as checked, and with text on the clipboard the arrow of "Coller"
# drops its menu.
# Arguments: the program, the screenshot tool, a folder for the screenshots, the clipboard tool.
set -euo pipefail
source "$(dirname "$0")/session.sh"
e2e_setup "$1" "$2"
shots="${3:-$E2E_HOME}"
clip="$4"
E2E_SHOTS="$shots"
trap e2e_teardown EXIT

printf '{\\rtf1\\ansi Etat des boutons\\par}' >"$E2E_FILES/etats.rtf"
e2e_start "$E2E_FILES/etats.rtf"
e2e_wait_state "etats.rtf.*saved.*active"
xdotool mousemove 600 500
sleep 0.5

digest() { "$E2E_SHOT" --digest "$1" "$2" "$3" "$4" "$5"; }
dark() { "$E2E_SHOT" --dark "$1" "$2" "$3" "$4" "$5"; }

# "Gras" follows the size box on the second row.
e2e_shot "$shots/gras-before.png"
before="$(digest "$shots/gras-before.png" 309 85 26 26)"
e2e_keys ctrl+a ctrl+g
e2e_wait_state "etats.rtf.*modified"
tinted() {
    e2e_shot "$shots/gras-checked.png"
    [ "$(digest "$shots/gras-checked.png" 309 85 26 26)" != "$before" ]
}
e2e_until tinted

# Text on the clipboard enables "Coller" (second row, after "Copier"); its arrow drops the paste
# menu over the top of the page.
"$clip" "text/plain;charset=utf-8=Texte venu d'ailleurs" &
sleep 1
e2e_shot "$shots/before-paste-menu.png"
before="$(dark "$shots/before-paste-menu.png" 205 150 255 95)"
xdotool mousemove 231 99 click 1
dropped() {
    e2e_shot "$shots/paste-menu.png"
    [ "$(dark "$shots/paste-menu.png" 205 150 255 95)" -gt $((before + 300)) ]
}
e2e_until dropped
xdotool key Escape
e2e_keys ctrl+s
e2e_wait_state "etats.rtf.*saved"
e2e_quit
echo "checked tint and paste menu: ok"
