#!/usr/bin/env bash
# The spotlight's options on a virtual display: the first "Spot" (Affichage, &Spot) tells that the
# options come first and shows "Options du spot"; Échap leaves the spot off, and the next "Spot"
# asks nothing. The screenshots are kept for a look at the captions and the preview.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Bonjour le monde\\par Deuxi\\u232?me paragraphe\\par}' >"$E2E_FILES/spot.rtf"
e2e_start "$E2E_FILES/spot.rtf"
e2e_wait_state "spot.rtf.*saved.*active"

window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" ]; }

e2e_keys alt+a
e2e_until e2e_menu_shown
xdotool key --clearmodifiers s
e2e_until focused Information
e2e_shot "$E2E_SHOTS/first-use.png"
xdotool key --clearmodifiers Return
e2e_until focused "Options du spot"
sleep 0.5
e2e_shot "$E2E_SHOTS/options.png"
xdotool key --clearmodifiers Escape
e2e_until no_window "Options du spot"

e2e_keys alt+a
e2e_until e2e_menu_shown
xdotool key --clearmodifiers s
e2e_until e2e_menu_closed
sleep 0.5
no_window "Options du spot"
no_window Information
e2e_shot "$E2E_SHOTS/spot-on.png"
e2e_quit
echo "spot options: ok"
