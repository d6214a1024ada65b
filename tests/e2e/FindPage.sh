#!/usr/bin/env bash
# The built program on a virtual display, the find page preferred to the window (the default): Ctrl+F
# shows the control board on its find page with the keyboard in its find box. "chat" typed there is
# looked for in the document while the user types, and a second later the page counts the three
# occurrences; Entrée selects the first one after the caret, the window staying closed, and Échap
# gives the keyboard back to the document.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi un chat\\par deux chat\\par le chat noir\\par}' >"$E2E_FILES/chats.rtf"
e2e_start "$E2E_FILES/chats.rtf"
e2e_wait_state "chats.rtf.*saved.*active"

window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }

e2e_keys ctrl+f
e2e_wait_state "^findpage"
e2e_wait_state "^focus	box"
e2e_type "chat"
e2e_wait_state "^findpage	chat	Résultats (3):"
e2e_shot "$E2E_SHOTS/findpage.png"
! window "Rechercher/Remplacer"
xdotool key --clearmodifiers Return
e2e_wait_state "^caret	0	7	selection"
! window "Rechercher/Remplacer"
# Échap gives the keyboard back to the document.
xdotool key --clearmodifiers Escape
e2e_wait_state "^focus	document"
e2e_quit
echo "find page: ok"
