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
# The keys have been handled once the caret stands after the text with nothing selected (Ctrl+Fin
# ends the selection, whose colour would count as pixels that changed).
caret_at_end() { e2e_wait_state $'^caret\t[1-9][0-9]*\t[0-9]*\tnone$'; }
e2e_keys ctrl+End
caret_at_end
e2e_shot_settled "$E2E_SHOTS/plain.png" "$area"

# The bullets change the ink at the lines' start.
e2e_keys ctrl+a ctrl+shift+b ctrl+End
e2e_wait_state 'puces.rtf.*modified'
caret_at_end
e2e_shot_differs "$E2E_SHOTS/bullets-drawn.png" "$E2E_SHOTS/plain.png" "$area"
e2e_shot_settled "$E2E_SHOTS/bullets.png" "$area"
e2e_shot_compared "$E2E_SHOTS/bullets.png" "$E2E_SHOTS/plain.png" "$area" differs

# Off again: the first picture comes back, and on again: the second one.
e2e_keys ctrl+a ctrl+shift+b ctrl+End
e2e_shot_same "$E2E_SHOTS/off.png" "$E2E_SHOTS/plain.png" "$area"

e2e_keys ctrl+a ctrl+shift+b ctrl+End
e2e_shot_same "$E2E_SHOTS/again.png" "$E2E_SHOTS/bullets.png" "$area"

# Closing asks to save the changed document, and Entrée answers Oui.
e2e_keys alt+F4
asked() { xdotool search --onlyvisible --name '^Confirmation$' >/dev/null 2>&1; }
e2e_until asked
xdotool key --clearmodifiers Return
e2e_until e2e_gone "$E2E_PID"
test "$(grep -o '\\ls[0-9]*' "$E2E_FILES/puces.rtf" | sort -u | wc -l)" -eq 1
test "$(grep -o '\\ls[0-9]*' "$E2E_FILES/puces.rtf" | wc -l)" -ge 2
echo "bullets on, off and on again from the keyboard: ok"
