#!/usr/bin/env bash
# A pattern that would take the age of the world to fail by trying every way, searched with wildcards
# in the 300-page French novel: "Rechercher/Remplacer", "Plus", "Caractères génériques",
# "?@?@?@?@?@z" and Entrée. The search says it found nothing within the test's patience, and the
# file is left as it was.
# Arguments: the program, the screenshot tool, a folder for the screenshots, the clipboard tool and
# the tool that writes the novel (bench/files/WriteFrenchRtf.cpp).
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

"$5" "$E2E_FILES/roman.rtf"
before="$(md5sum <"$E2E_FILES/roman.rtf")"
mkdir -p "$XDG_CONFIG_HOME/Corvalen"
# The find commands open the window, not the control board's find page.
printf '[Edit]\nFlags=%d\n' $((0x2095BF & ~0x200000)) >>"$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
e2e_start "$E2E_FILES/roman.rtf"
e2e_wait_state "roman.rtf.*saved.*active"

window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" ]; }

e2e_keys ctrl+h
e2e_until focused "Rechercher/Remplacer"
finder=$(xdotool search --onlyvisible --name "^Rechercher/Remplacer\$" | head -1)
# "Plus", then "Caractères génériques" and back to the find box by their keys (the box's text, taken
# from the document, selected to be typed over; its empty history not dropped).
xdotool mousemove --window "$finder" 400 132 click 1
e2e_control Rechercher/Remplacer WildcardChkBx
xdotool key --clearmodifiers alt+g
xdotool key --clearmodifiers alt+r
e2e_dialog_focus Rechercher/Remplacer FindCmbBx
xdotool type --delay 30 '?@?@?@?@?@z'
e2e_shot "$E2E_SHOTS/pattern.png"
xdotool key --clearmodifiers Return
e2e_until focused Information
e2e_shot "$E2E_SHOTS/nothing.png"
xdotool key --clearmodifiers Return
e2e_until no_window Information
e2e_wait_state "roman.rtf.*saved"
e2e_quit
[ "$(md5sum <"$E2E_FILES/roman.rtf")" = "$before" ] || { echo "the novel changed" >&2; exit 1; }
echo "nothing found in the novel: ok"
