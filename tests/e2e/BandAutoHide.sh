#!/usr/bin/env bash
# Bars hidden automatically, chosen in the band's menu: they go, come over the document when the
# pointer reaches the top edge, stay while it is over them, and go again once it has left.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Flottant\\par}' >"$E2E_FILES/flottant.rtf"
e2e_start "$E2E_FILES/flottant.rtf"
e2e_wait_state "flottant.rtf.*saved.*active"
# "Nouveau", on the bars' second row.
e2e_button FileNew
new_x="$E2E_X" new_y="$E2E_Y"
# The bars drawn in full before their ink is counted.
e2e_shot_settled "$E2E_SHOTS/drawn.png" "120 $new_y 890 $((new_y + 70))"
# The bars' second and third rows, over the page once they float.
bars_ink() {
    e2e_shot "$E2E_SHOTS/$1.png"
    "$E2E_SHOT" --dark "$E2E_SHOTS/$1.png" 120 "$new_y" 770 70
}
# The top of the document area, which is the top of the window's client area once the bars are gone.
client_top() { e2e_state | awk -F '\t' '$1 == "layout" { print $3 }'; }
docked_ink="$(bars_ink docked)"
docked_top="$(client_top)"

# "Masquer automatiquement" in the band's menu, opened on "Nouveau".
xdotool mousemove "$new_x" "$new_y" click 3
e2e_until e2e_menu_shown
xdotool key a
e2e_until e2e_menu_closed
xdotool mousemove 500 500
hidden() { [ "$(bars_ink hidden)" -lt $((docked_ink / 4)) ]; }
e2e_until hidden
# The pointer over the menu bar, then just under it at the edge: the bars come over the document.
area_moved_up() { [ "$(client_top)" -lt "$docked_top" ]; }
e2e_until area_moved_up
top="$(client_top)"
xdotool mousemove 500 10
sleep 0.3
xdotool mousemove 500 $((top + 2))
shown() { [ "$(bars_ink shown)" -gt $((docked_ink / 2)) ]; }
e2e_until shown
# Over the bars they stay; away they go.
xdotool mousemove 600 $((top + 50))
sleep 1
[ "$(bars_ink over)" -gt $((docked_ink / 2)) ] || { echo "the bars went while the pointer was over them"; exit 1; }
xdotool mousemove 500 500
e2e_until hidden
e2e_quit
echo "bars hidden automatically: ok"
