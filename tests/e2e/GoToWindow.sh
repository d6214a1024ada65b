#!/usr/bin/env bash
# The go-to window on a virtual display: Ctrl+Maj+G opens "Atteindre" on the page number; 3 and
# Entrée take the caret to page 3, which the status bar then shows; "-1" and Entrée go back one
# page; Échap hides the window and the document has the keys again.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Un\\page Deux\\page Trois\\page Quatre\\par}' >"$E2E_FILES/pages.rtf"
e2e_start "$E2E_FILES/pages.rtf"
e2e_wait_state "pages.rtf.*saved.*active"
e2e_wait_state $'^pages\t.*pages.rtf\t4\tcomplete'

window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" ]; }

e2e_keys ctrl+shift+g
e2e_until focused Atteindre
xdotool type --delay 30 "3"
e2e_shot "$E2E_SHOTS/atteindre.png"
xdotool key --clearmodifiers Return
e2e_wait_state $'^statusbar\tPage 3/'

xdotool key --clearmodifiers BackSpace
xdotool key --clearmodifiers minus 1
xdotool key --clearmodifiers Return
e2e_wait_state $'^statusbar\tPage 2/'

xdotool key --clearmodifiers Escape
e2e_until no_window Atteindre
e2e_quit
echo "go-to window: ok"
