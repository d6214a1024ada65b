#!/usr/bin/env bash
# The bars at the left side: with the pointer resting on the file bar, its overflow window opens
# beside it towards the document, with the buttons that did not fit, and closes once the pointer
# has gone.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi C\\u244?t\\u233?\\par}' >"$E2E_FILES/cote.rtf"
e2e_start "$E2E_FILES/cote.rtf"
e2e_wait_state "cote.rtf.*saved.*active"
sleep 0.5
client_top() { e2e_state | awk -F '\t' '$1 == "layout" { print $3 }'; }
docked_top="$(client_top)"

# "À gauche" in the band's menu, opened on "Nouveau": the documents move up beside the bars.
e2e_button FileNew
xdotool mousemove "$E2E_X" "$E2E_Y" click 3
e2e_until e2e_menu_shown
xdotool key p Right g
moved() { [ "$(client_top)" -lt $((docked_top - 40)) ]; }
e2e_until moved
top="$(client_top)"
xdotool mousemove 600 500
e2e_shot_settled "$E2E_SHOTS/side-band.png" "0 0 1024 768"

# The pointer rests on the file bar ("Nouveau" at the side): its overflow window opens right of it,
# over the document.
e2e_button FileNew
side_x="$E2E_X" side_y="$E2E_Y"
xdotool mousemove "$side_x" "$side_y"
opened() {
    e2e_shot "$E2E_SHOTS/side-overflow.png"
    read -r left otop right obottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/side-band.png" "$E2E_SHOTS/side-overflow.png" \
        100 $((top - 20)) 700 $((top + 400)))"
    # The caret blinking in the document is no window: a change wider than it is.
    [ $((right - left)) -gt 3 ]
}
e2e_until opened
[ "$left" -ge 120 ] && [ "$left" -le 220 ] || { echo "the window starts at x $left, not beside the bar"; exit 1; }
[ "$otop" -le $((top + 2)) ] || { echo "the window starts at y $otop, below the bar's top $top"; exit 1; }
[ $((right - left)) -gt 60 ] && [ $((obottom - otop)) -gt 60 ] ||
    { echo "the window is $((right - left)) x $((obottom - otop))"; exit 1; }
# It holds pictures: dark ink.
[ "$("$E2E_SHOT" --dark "$E2E_SHOTS/side-overflow.png" "$left" "$otop" $((right - left)) $((obottom - otop)))" -gt 100 ] ||
    { echo "the overflow window shows no buttons"; exit 1; }
# Away from both, it closes.
xdotool mousemove 700 600
closed() {
    e2e_shot "$E2E_SHOTS/side-closed.png"
    [ "$("$E2E_SHOT" --diff "$E2E_SHOTS/side-band.png" "$E2E_SHOTS/side-closed.png" 100 $((top - 20)) 700 $((top + 400)))" = \
        "0 0 0 0" ]
}
e2e_until closed

# "À droite": the bars go to the right edge and the window opens on the bar's left.
xdotool mousemove "$side_x" "$side_y" click 3
e2e_until e2e_menu_shown
xdotool key p Right d
at_right() {
    e2e_shot "$E2E_SHOTS/right-band.png"
    [ "$("$E2E_SHOT" --dark "$E2E_SHOTS/right-band.png" $((width - 130)) $((top + 4)) 120 100)" -gt 100 ]
}
width="$(xdotool getdisplaygeometry | cut -d ' ' -f 1)"
e2e_until at_right
xdotool mousemove 600 500
e2e_shot_settled "$E2E_SHOTS/right-band.png" "0 0 1024 768"
# The arrow of "Nouveau", once the state file shows it at the right edge: it lights up under the
# pointer, right of the part of the screen compared.
new="$(e2e_command FileNew)"
new_at_right() { e2e_find button 3 "$new" 4 arrow 5 && [ "$E2E_X" -gt $((width / 2)) ]; }
e2e_until new_at_right
xdotool mousemove "$E2E_X" "$E2E_Y"
opened_left() {
    e2e_shot "$E2E_SHOTS/right-overflow.png"
    read -r left otop right obottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/right-band.png" "$E2E_SHOTS/right-overflow.png" \
        300 $((top - 20)) $((width - 120)) $((top + 400)))"
    # The caret blinking in the document is no window: a change wider than it is.
    [ $((right - left)) -gt 3 ]
}
e2e_until opened_left
[ "$right" -ge $((width - 200)) ] || { echo "the window ends at x $right, not beside the bar"; exit 1; }
[ "$("$E2E_SHOT" --dark "$E2E_SHOTS/right-overflow.png" "$left" "$otop" $((right - left)) $((obottom - otop)))" -gt 100 ] ||
    { echo "the overflow window at the right shows no buttons"; exit 1; }
e2e_quit
echo "side band overflow: ok"
