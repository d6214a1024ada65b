#!/usr/bin/env bash
# A right click on the command bars opens the band's menu at the mouse: the list of bars and the
# band's commands; its "Masquer les barres d'outils" hides the bars and the documents move up.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Barres\\par}' >"$E2E_FILES/bande.rtf"
e2e_start "$E2E_FILES/bande.rtf"
e2e_wait_state "bande.rtf.*saved.*active"
sleep 0.5
bars_bottom() { e2e_state | awk -F '\t' '$1 == "layout" { print $2 }'; }
docked="$(bars_bottom)"

dark() { "$E2E_SHOT" --dark "$1" "$2" "$3" "$4" "$5"; }
# "Nouveau", the file bar's first button: the menu opens at the pointer there.
e2e_button FileNew
x="$E2E_X" y="$E2E_Y"
xdotool mousemove 600 400
sleep 0.3
e2e_shot "$E2E_SHOTS/before-band-menu.png"
before="$(dark "$E2E_SHOTS/before-band-menu.png" $((x + 2)) $((y + 3)) 260 360)"
xdotool mousemove "$x" "$y" click 3
shown() {
    e2e_shot "$E2E_SHOTS/band-menu.png"
    # Eleven bars and the band's commands: a tall menu of captions right of the mouse.
    [ "$(dark "$E2E_SHOTS/band-menu.png" $((x + 2)) $((y + 3)) 260 360)" -gt $((before + 800)) ]
}
e2e_until shown
read -r left top right bottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/before-band-menu.png" "$E2E_SHOTS/band-menu.png" \
    0 $((y - 7)) 800 560)"
[ $((bottom - top)) -ge 300 ] || { echo "the menu is $((bottom - top)) pixels high"; exit 1; }
# The bar's hint and overflow window stay away while the menu is open: nothing changes beside it.
sleep 1
e2e_shot "$E2E_SHOTS/band-menu-later.png"
beside="$("$E2E_SHOT" --diff "$E2E_SHOTS/before-band-menu.png" "$E2E_SHOTS/band-menu-later.png" $((right + 2)) \
    $((y - 47)) 500 300)"
[ "$beside" = "0 0 0 0" ] || { echo "something came up beside the menu: $beside"; exit 1; }

# Its accelerator chooses "Masquer les barres d'outils": the bars go and the documents move up.
xdotool key m
hidden() { [ -n "$(bars_bottom)" ] && [ "$(bars_bottom)" -lt $((docked - 40)) ]; }
e2e_until hidden
e2e_shot "$E2E_SHOTS/band-hidden.png"
e2e_quit
echo "band menu: ok"
