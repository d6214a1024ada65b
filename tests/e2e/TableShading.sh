#!/usr/bin/env bash
# The table bar's shading palette on a virtual display: with the caret in the left cell of a table,
# a click on the bar's shading button drops the colour palette and a click on its red shades that
# cell, on the screen and in the file Ctrl+S saves; one Ctrl+Z takes the shading off again, as the
# screen and the file saved after it show.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

# A line of text, then a table of two tall cells of 3000 twips (200 px) each right under it.
{
    printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\paperw11906\\paperh16838'
    printf '\\margl1417\\margr1417\\margt1417\\margb1417\\f0\\fs24 '
    printf 'Avant le tableau\\par '
    printf '\\trowd\\trrh3000\\cellx3000\\cellx6000\\pard\\intbl Gauche\\cell Droite\\cell\\row '
    printf '\\pard Fin\\par}'
} >"$E2E_FILES/tableau.rtf"
fail() {
    echo "table shading: $1" >&2
    exit 1
}
# The red of the document area on the screen: "left top right bottom", all 0 when none shows.
red_in_document() {
    local top bottom
    top="$(e2e_area_top)"
    bottom="$(e2e_state | awk -F '\t' '$1 == "layout" { print $4 }')"
    e2e_shot "$E2E_SHOTS/$1.png"
    "$E2E_SHOT" --exact "$E2E_SHOTS/$1.png" FF0000 0 "$top" 1024 "$bottom"
}
cell_red() {
    read -r RL RT RR RB <<<"$(red_in_document shaded)"
    [ "$RR" -gt 0 ]
}
no_red() {
    read -r _ _ right _ <<<"$(red_in_document unshaded)"
    [ "$right" -eq 0 ]
}
saved_shading() { grep -c 'clcbpat' "$E2E_FILES/tableau.rtf" || true; }

e2e_start "$E2E_FILES/tableau.rtf"
e2e_wait_state "tableau.rtf.*saved.*active"
# Into the left cell (a height as seen with the tab bar shown): the table's bar comes with its
# shading button.
xdotool mousemove 260 "$(e2e_y 380)" click 1
e2e_button CellShading
button_bottom="$(awk '{ print $4 }' <<<"$E2E_RECT")"
e2e_until no_red
xdotool mousemove 700 "$(e2e_y 600)"
sleep 0.3
e2e_shot "$E2E_SHOTS/before-palette.png"
e2e_button CellShading
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
# The palette drops under the button: its red cell.
palette_red() {
    e2e_shot "$E2E_SHOTS/palette.png"
    read -r PL PT PR PB <<<"$("$E2E_SHOT" --exact "$E2E_SHOTS/palette.png" FF0000 $((E2E_X - 200)) "$button_bottom" \
        $((E2E_X + 300)) $((button_bottom + 400)))"
    [ "$PR" -gt 0 ]
}
e2e_until palette_red || fail "no palette with a red under the shading button"
xdotool mousemove $(((PL + PR) / 2)) $(((PT + PB) / 2)) click 1
e2e_until e2e_menu_closed
e2e_wait_state "tableau.rtf.*modified"

# The left cell is red, not the right one: the red ends about 200 pixels from where it starts.
xdotool mousemove 700 "$(e2e_y 600)"
e2e_until cell_red || fail "no red cell on the screen"
[ $((RR - RL)) -ge 150 ] && [ $((RR - RL)) -le 230 ] || fail "the red spans $RL-$RR, not one cell"
[ $((RB - RT)) -ge 150 ] || fail "the red spans $RT-$RB, not the tall cell"

# Saved: the cell's shading, red in the colour table.
e2e_keys ctrl+s
e2e_wait_state "tableau.rtf.*saved"
[ "$(saved_shading)" -eq 1 ] || fail "the saved file shades $(saved_shading) cells, not one"
grep -q '\\red255\\green0\\blue0;' "$E2E_FILES/tableau.rtf" || fail "no red in the saved colour table"

# One Ctrl+Z takes it off: the screen shows no red, and the file saved then no shading.
e2e_keys ctrl+z
e2e_wait_state "tableau.rtf.*modified"
e2e_until no_red || fail "the red stays after one undo"
e2e_keys ctrl+s
e2e_wait_state "tableau.rtf.*saved"
[ "$(saved_shading)" -eq 0 ] || fail "the file saved after one undo still shades a cell"
grep -q 'Gauche' "$E2E_FILES/tableau.rtf" && grep -q 'Droite' "$E2E_FILES/tableau.rtf" ||
    fail "the saved table lost its text"
e2e_quit
echo "table shading: ok"
