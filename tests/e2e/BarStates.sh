#!/usr/bin/env bash
# The bars follow the document on a virtual display: Ctrl+A then Ctrl+G (Gras) make the selection
# bold and tint the button "Gras" as checked, and with text on the clipboard the arrow of "Coller"
# drops its menu, its rows seen whole.
# Arguments: the program, the screenshot tool, a folder for the screenshots, the clipboard tool.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Etat des boutons\\par}' >"$E2E_FILES/etats.rtf"
e2e_start "$E2E_FILES/etats.rtf"
e2e_wait_state "etats.rtf.*saved.*active"
xdotool mousemove 600 500
# The command bars stand at the top of the window, whatever the tab bar does.
sleep 0.5

digest() { "$E2E_SHOT" --digest "$1" "$2" "$3" "$4" "$5"; }
dark() { "$E2E_SHOT" --dark "$1" "$2" "$3" "$4" "$5"; }

# "Gras" follows the size box on the second row.
e2e_button Bold
read -r gras_left gras_top _ <<<"$E2E_RECT"
e2e_shot "$E2E_SHOTS/gras-before.png"
before="$(digest "$E2E_SHOTS/gras-before.png" $((gras_left + 1)) $((gras_top + 1)) 26 26)"
e2e_keys ctrl+a ctrl+g
e2e_wait_state "etats.rtf.*modified"
tinted() {
    e2e_shot "$E2E_SHOTS/gras-checked.png"
    [ "$(digest "$E2E_SHOTS/gras-checked.png" $((gras_left + 1)) $((gras_top + 1)) 26 26)" != "$before" ]
}
e2e_until tinted

# Text on the clipboard enables "Coller" (second row, after "Copier"); its arrow drops the paste
# menu below the button, and no overflow window stays over it. The menu is judged by its own rows:
# its box starts under the button and its last row lights all across it, on the screen. Plain text
# outside a table offers "Coller selon le format en cours" and "Collage spécial..." only: the table
# pastes show only when they can run.
"$E2E_CLIP" "text/plain;charset=utf-8=Texte venu d'ailleurs" &
other_copied() { xclip -selection clipboard -o -t 'text/plain;charset=utf-8' 2>/dev/null | grep -qx "Texte venu d'ailleurs"; }
e2e_until other_copied
e2e_button EditPaste
read -r paste_left _ _ paste_bottom <<<"$E2E_RECT"
e2e_button EditPaste arrow
e2e_shot "$E2E_SHOTS/before-paste-menu.png"
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
dropped() {
    e2e_shot "$E2E_SHOTS/paste-menu.png"
    read -r left top right bottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/before-paste-menu.png" \
        "$E2E_SHOTS/paste-menu.png" 150 $((paste_bottom - 2)) 700 400)"
    # The menu's top edge meets the button's bottom, its left edge under the button.
    [ -n "${bottom:-}" ] && [ "$top" -le $((paste_bottom + 4)) ] && [ "$left" -le $((paste_left + 15)) ] &&
        [ "$bottom" -gt $((paste_bottom + 40)) ]
}
e2e_until dropped
menu_top="$top" menu_left="$left"
# Twice Down lights the second row, below the separator, where the bar's overflow window would drop:
# the change is one row high across the whole menu, so nothing covers it.
xdotool key Down Down
third_row() {
    e2e_shot "$E2E_SHOTS/paste-menu-third-row.png"
    read -r left top right bottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/paste-menu.png" \
        "$E2E_SHOTS/paste-menu-third-row.png" 150 $((paste_bottom - 2)) 700 400)"
    [ -n "${bottom:-}" ] && [ "$top" -ge $((menu_top + 25)) ] && [ $((bottom - top)) -le 30 ] &&
        [ "$left" -le $((menu_left + 8)) ] && [ $((right - left)) -gt 250 ]
}
e2e_until third_row
xdotool key Escape
e2e_keys ctrl+s
e2e_wait_state "etats.rtf.*saved"
e2e_quit
echo "checked tint and paste menu: ok"
