#!/usr/bin/env bash
# The bullets key on a virtual display: Ctrl+Maj+B on two selected lines draws bullets before them
# (the ink changes at the lines' start), a second Ctrl+Maj+B takes them off again (the first
# picture comes back), a third puts them back, and the saved file numbers both lines in one list.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Premier point\\par Second point\\par}' >"$E2E_FILES/puces.rtf"
e2e_start "$E2E_FILES/puces.rtf"
e2e_wait_state "$E2E_FILES/puces.rtf"

# The top of the page below the bars, where the two lines show.
area="130 $(e2e_y 170) 880 450"
# Ctrl+Fin ends the selection, whose colour would count as pixels that changed.
e2e_keys ctrl+End
sleep 1
e2e_shot "$E2E_SHOTS/plain.png"
changed() { read -r l _ r _ <<<"$("$E2E_SHOT" --diff "$1" "$2" $area)"; [ $((r - l)) -gt 3 ]; }

e2e_keys ctrl+a ctrl+shift+b ctrl+End
sleep 1
e2e_shot "$E2E_SHOTS/bullets.png"
changed "$E2E_SHOTS/bullets.png" "$E2E_SHOTS/plain.png"

e2e_keys ctrl+a ctrl+shift+b ctrl+End
sleep 1
e2e_shot "$E2E_SHOTS/off.png"
if changed "$E2E_SHOTS/off.png" "$E2E_SHOTS/plain.png"; then exit 1; fi

e2e_keys ctrl+a ctrl+shift+b ctrl+End
sleep 1
e2e_shot "$E2E_SHOTS/again.png"
if changed "$E2E_SHOTS/again.png" "$E2E_SHOTS/bullets.png"; then exit 1; fi

# Closing asks to save the changed document, and Entrée answers Oui.
e2e_keys alt+F4
asked() { xdotool search --onlyvisible --name '^Confirmation$' >/dev/null 2>&1; }
e2e_until asked
xdotool key --clearmodifiers Return
e2e_until e2e_gone "$E2E_PID"
test "$(grep -o '\\ls[0-9]*' "$E2E_FILES/puces.rtf" | sort -u | wc -l)" -eq 1
test "$(grep -o '\\ls[0-9]*' "$E2E_FILES/puces.rtf" | wc -l)" -ge 2
echo "bullets on, off and on again from the keyboard: ok"
