#!/usr/bin/env bash
# The command bars of the built program on a virtual display: their pictures show, resting the
# mouse on "Gras" for 600 ms shows its hint, and the arrow of a split button drops its menu.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Barres\\par}' >"$E2E_FILES/barres.rtf"
e2e_start "$E2E_FILES/barres.rtf"
e2e_wait_state "barres.rtf.*saved.*active"
sleep 0.5
# The command bars stand at the top of the window, whatever the tab bar does. The places below are
# measured with the window's client area at the screen's top: a window manager's title bar moves
# them down.
e2e_client_origin
dark() { "$E2E_SHOT" --dark "$1" "$2" $(($3 + E2E_OY)) "$4" "$5"; }
# The default bars stand in three rows under the menu bar (and the document tab bar, when shown).
e2e_shot "$E2E_SHOTS/bars.png"
[ "$(dark "$E2E_SHOTS/bars.png" 0 21 800 96)" -gt 600 ] || { echo "no pictures on the bars"; exit 1; }

# "Gras", on the font bar's second row; its hint shows under the bars.
e2e_button Bold
e2e_shot "$E2E_SHOTS/before-hint.png"
before="$(dark "$E2E_SHOTS/before-hint.png" 240 121 380 45)"
xdotool mousemove "$E2E_X" "$E2E_Y"
sleep 0.6
hinted() {
    e2e_shot "$E2E_SHOTS/hint.png"
    [ "$(dark "$E2E_SHOTS/hint.png" 240 121 380 45)" -gt $((before + 100)) ]
}
e2e_until hinted

# The arrow part right of "Nouveau" (the file bar's first button; the paste button's is checked
# by the unit tests, its state depending on the clipboard).
xdotool mousemove 600 400
sleep 0.3
e2e_shot "$E2E_SHOTS/before-menu.png"
before="$(dark "$E2E_SHOTS/before-menu.png" 0 49 300 200)"
e2e_button FileNew arrow
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
dropped() {
    e2e_shot "$E2E_SHOTS/menu.png"
    [ "$(dark "$E2E_SHOTS/menu.png" 0 49 300 200)" -gt $((before + 300)) ]
}
e2e_until dropped
xdotool key Escape
e2e_quit
echo "pictures, hint and drop-down menu: ok"
