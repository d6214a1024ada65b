#!/usr/bin/env bash
# The zoom dialog on a virtual display: Affichage, &Zoom... opens "Zoom"; Alt+2 (&200%) zooms the
# page behind the dialog at once, Alt+1 (&100%) zooms it back; &200% again, then Échap puts the
# zoom of the opening back, pixel for pixel. Each step's screenshot is kept for a look at the captions.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Bonjour le monde\\par}' >"$E2E_FILES/zoom.rtf"
e2e_start "$E2E_FILES/zoom.rtf"
e2e_wait_state "zoom.rtf.*saved.*active"
# Above the dialog, which stands in the middle of the window.
area="110 $(e2e_y 170) 900 265"

window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" ]; }

e2e_shot_settled "$E2E_SHOTS/before.png" "$area"
e2e_keys alt+a
e2e_until e2e_menu_shown
xdotool key --clearmodifiers z
e2e_until focused Zoom
e2e_shot "$E2E_SHOTS/zoom.png"
xdotool key --clearmodifiers alt+2
e2e_shot_differs "$E2E_SHOTS/zoom200.png" "$E2E_SHOTS/before.png" "$area"
xdotool key --clearmodifiers alt+1
e2e_shot_same "$E2E_SHOTS/zoom100.png" "$E2E_SHOTS/before.png" "$area"
xdotool key --clearmodifiers alt+2
e2e_shot_differs "$E2E_SHOTS/zoom200again.png" "$E2E_SHOTS/before.png" "$area"
xdotool key --clearmodifiers Escape
e2e_until no_window Zoom
e2e_shot_same "$E2E_SHOTS/after.png" "$E2E_SHOTS/before.png" "$area"
e2e_quit
echo "zoom dialog: ok"
