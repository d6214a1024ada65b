#!/usr/bin/env bash
# The caret's colour chosen in the options on a virtual display: on an empty document the caret is
# black (no red on the page); Options › Accessibilité › "&Curseur de texte..." opens "Options du
# curseur de texte", whose "&Couleur :" palette gives red; after OK twice the caret on the page is
# drawn red. The dialog's and the page's screenshots are kept for a look.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
to_window() { xdotool search --onlyvisible --name "^$1\$" windowactivate --sync 2>/dev/null || true; }
dialog_keys() { xdotool key --clearmodifiers "$@"; }
client_origin() {
    read -r WX WY <<<"$(LC_ALL=C xwininfo -id "$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)" |
        awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')"
}

e2e_start
e2e_wait_state 'active'
top="$(e2e_area_top)"
bottom="$(e2e_state | awk -F '\t' '$1 == "layout" { print $4 }')"
width="$(xdotool getdisplaygeometry | cut -d' ' -f1)"
page="0 $top $width $bottom"
# Red pixels on the page, in one of several screenshots (the caret blinks).
red_on_page() {
    local shot
    for shot in 1 2 3 4; do
        e2e_shot "$E2E_SHOTS/page.png"
        # shellcheck disable=SC2086 # the area is four numbers
        [ "$("$E2E_SHOT" --red "$E2E_SHOTS/page.png" $page)" != "0 0 0 0" ] && return 0
        sleep 0.2
    done
    return 1
}
sleep 1
if red_on_page; then
    echo "caret colour: red on the page before the colour was chosen" >&2
    exit 1
fi

# Outils › Options globales, the last page ("Accessibilité"), "&Curseur de texte...".
e2e_keys alt+u
e2e_until e2e_menu_shown
e2e_keys n n Return
e2e_until window Options
sleep 1
dialog_keys End
sleep 0.5
dialog_keys alt+c
e2e_until window 'Options du curseur de texte'
sleep 1
e2e_shot "$E2E_SHOTS/curseur.png"
# "&Couleur :" of the standard caret stands at (112, 60) of the dialog's layout, 112 x 24, scaled as
# the interface font scales it (14 pixels for 13): a click opens its palette.
client_origin 'Options du curseur de texte'
combo_x=$((WX + (112 + 56) * 14 / 13))
combo_y=$((WY + (60 + 10) * 14 / 13))
xdotool mousemove "$combo_x" "$combo_y" click 1
palette() {
    e2e_shot "$E2E_SHOTS/palette.png"
    read -r RL RT RR RB <<<"$("$E2E_SHOT" --exact "$E2E_SHOTS/palette.png" FF0000 $((combo_x - 120)) $((combo_y + 14)) \
        $((combo_x + 300)) $((combo_y + 400)))"
    [ "$RR" -gt 0 ]
}
e2e_until palette
xdotool mousemove $(((RL + RR) / 2)) $(((RT + RB) / 2)) click 1
sleep 1
e2e_shot "$E2E_SHOTS/rouge.png"
to_window 'Options du curseur de texte'
dialog_keys Return
e2e_until no_window 'Options du curseur de texte'
to_window Options
dialog_keys Return
e2e_until no_window Options
e2e_until red_on_page
cp "$E2E_SHOTS/page.png" "$E2E_SHOTS/caret-rouge.png"
e2e_quit

tr -d '\r' <"$XDG_CONFIG_HOME/Corvalen/Corvalen.ini" | grep -q '^CaretCol=255$'
echo "caret colour: ok"
