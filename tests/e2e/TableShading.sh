#!/usr/bin/env bash
# The table bar's shading palette on a virtual display: with the caret in the left cell of a table,
# a click on the bar's shading button drops the colour palette and a click on its red shades that
# cell, on the screen and in the file Ctrl+S saves; one Ctrl+Z takes the shading off again, as the
# screen and the file saved after it show. Both cells selected by a Maj+click take the palette's green
# together.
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
# Where the document area shows a colour (RRGGBB): "left top right bottom", all 0 when it shows none.
colour_in_document() {
    local top bottom
    top="$(e2e_area_top)"
    bottom="$(e2e_state | awk -F '\t' '$1 == "layout" { print $4 }')"
    e2e_shot "$E2E_SHOTS/$2.png"
    "$E2E_SHOT" --exact "$E2E_SHOTS/$2.png" "$1" 0 "$top" 1024 "$bottom"
}
cell_red() {
    read -r RL RT RR RB <<<"$(colour_in_document FF0000 shaded)"
    [ "$RR" -gt 0 ]
}
no_red() {
    read -r _ _ right _ <<<"$(colour_in_document FF0000 unshaded)"
    [ "$right" -eq 0 ]
}
cells_green() {
    read -r GL GT GR GB <<<"$(colour_in_document 00FF00 green)"
    [ "$GR" -gt 0 ]
}
saved_shading() { { grep -o 'clcbpat' "$E2E_FILES/tableau.rtf" || true; } | wc -l; }

e2e_start "$E2E_FILES/tableau.rtf"
e2e_wait_state "tableau.rtf.*saved.*active"
# Into the left cell (a height as seen with the tab bar shown): the table's bar comes with its
# shading button.
xdotool mousemove 260 "$(e2e_y 380)" click 1
e2e_button CellShading
button_bottom="$(awk '{ print $4 }' <<<"$E2E_RECT")"
e2e_until no_red
# A click on the shading button drops the palette under it; a click on its cell of that colour.
pick_shading() {
    PALETTE_COLOUR="$1"
    e2e_button CellShading
    xdotool mousemove "$E2E_X" "$E2E_Y" click 1
    e2e_until palette_colour || fail "no palette with $1 under the shading button"
    xdotool mousemove $(((PL + PR) / 2)) $(((PT + PB) / 2)) click 1
    e2e_until e2e_menu_closed
    e2e_wait_state "tableau.rtf.*modified"
    xdotool mousemove 700 "$(e2e_y 600)"
}
palette_colour() {
    e2e_shot "$E2E_SHOTS/palette.png"
    read -r PL PT PR PB <<<"$("$E2E_SHOT" --exact "$E2E_SHOTS/palette.png" "$PALETTE_COLOUR" $((E2E_X - 200)) \
        "$button_bottom" $((E2E_X + 300)) $((button_bottom + 400)))"
    [ "$PR" -gt 0 ]
}
pick_shading FF0000

# The left cell is red, not the right one: the red ends about 200 pixels from where it starts.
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

# Both cells selected (a click in the left one, Maj+click in the right one) take green together.
xdotool mousemove 260 "$(e2e_y 380)" click 1
sleep 0.3
xdotool mousemove 460 "$(e2e_y 380)" keydown shift click 1 keyup shift
e2e_wait_state "^caret.*selection"
pick_shading 00FF00
# The caret to the end, so that the selection's highlight leaves the cells' colour as it is.
e2e_keys ctrl+End
e2e_wait_state "^caret.*none"
e2e_until cells_green || fail "no green cells on the screen"
[ $((GR - GL)) -ge 350 ] && [ $((GR - GL)) -le 430 ] || fail "the green spans $GL-$GR, not both cells"
e2e_keys ctrl+s
e2e_wait_state "tableau.rtf.*saved"
[ "$(saved_shading)" -eq 2 ] || fail "the saved file shades $(saved_shading) cells, not both"
grep -q '\\red0\\green255\\blue0;' "$E2E_FILES/tableau.rtf" || fail "no green in the saved colour table"
e2e_quit
echo "table shading: ok"
