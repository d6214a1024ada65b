#!/usr/bin/env bash
# The underline button's arrow drops its drawn menu on a virtual display: a tall menu under the
# button whose rows show sample lines, and the third row (a single line) underlines the selection,
# which the saved file keeps. Then the letters of the menu bar: "Tableau" and "Fenêtre" both
# underline T in the menu resources; the bar moves Fenêtre's to E, so Alt+T drops the table menu
# at once and Alt+E drops the window menu, further right.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Lignes sous le texte\\par}' >"$E2E_FILES/souligne.rtf"
e2e_start "$E2E_FILES/souligne.rtf"
e2e_wait_state "souligne.rtf.*saved.*active"
xdotool mousemove 600 500
sleep 0.5
e2e_keys ctrl+a

# The arrow of "Souligné", just right of its picture.
e2e_button Underline arrow
read -r _ _ _ arrow_bottom <<<"$E2E_RECT"
e2e_shot "$E2E_SHOTS/before-underline-menu.png"
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
dropped() {
    e2e_shot "$E2E_SHOTS/underline-menu.png"
    read -r left top right bottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/before-underline-menu.png" \
        "$E2E_SHOTS/underline-menu.png" 150 $((arrow_bottom - 6)) 700 760)"
    # Eighteen rows of 22 pixels under the button.
    [ -n "${bottom:-}" ] && [ "$top" -le $((arrow_bottom + 4)) ] && [ $((bottom - top)) -ge 390 ] && [ $((right - left)) -ge 140 ]
}
e2e_until dropped
# The rows hold drawn lines: ink across the middle of the menu, not only captions.
ink="$("$E2E_SHOT" --dark "$E2E_SHOTS/underline-menu.png" "$((left + 20))" "$((top + 60))" 100 300)"
[ "$ink" -gt 300 ] || { echo "the menu's rows show no lines ($ink dark pixels)"; exit 1; }

xdotool key Down Down Down Return
e2e_wait_state "souligne.rtf.*modified"
e2e_keys ctrl+s
e2e_wait_state "souligne.rtf.*saved"
grep -q '\\ul[^a-z]' "$E2E_FILES/souligne.rtf" || { echo "no single underline saved"; exit 1; }
# A menu of the bar dropped by its letter: the box of what changed under the bar.
drop_by_letter() {
    local name="$1" key="$2"
    # The pointer away from the bars: a bar's overflow window, which opens where it rests and closes
    # with any menu, would count as what changed.
    xdotool mousemove 700 600
    sleep 0.5
    e2e_shot "$E2E_SHOTS/before-$name.png"
    e2e_keys "alt+$key"
    menu_dropped() {
        e2e_shot "$E2E_SHOTS/$name.png"
        read -r left top right bottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/before-$name.png" "$E2E_SHOTS/$name.png" \
            0 40 1024 700)"
        # A menu of several rows, not only the head highlighted in the bar.
        [ -n "${bottom:-}" ] && [ $((bottom - top)) -ge 100 ]
    }
    e2e_until menu_dropped || { echo "Alt+$key dropped no menu"; exit 1; }
    dropped_left="$left"
    e2e_keys Escape Escape
    e2e_until e2e_menu_closed
}
# Each menu drops under its own head of the menu bar.
under_head() {
    local head_left
    e2e_menu "$1"
    read -r head_left _ <<<"$E2E_RECT"
    [ "$dropped_left" -ge $((head_left - 4)) ] && [ "$dropped_left" -le $((head_left + 4)) ] ||
        { echo "the menu dropped at $dropped_left, not under \"$1\" at $head_left"; exit 1; }
}
drop_by_letter table t
under_head Tableau
table_left="$dropped_left"
drop_by_letter window e
under_head Fenêtre
[ "$dropped_left" -gt "$table_left" ] ||
    { echo "Alt+E dropped a menu at $dropped_left, not right of the table menu at $table_left"; exit 1; }
e2e_quit
echo "underline menu and the bar's letters: ok"
