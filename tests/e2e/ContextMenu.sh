#!/usr/bin/env bash
# The document's context menu on a virtual display: a right click on the selected text shows the
# clipboard's and the text format's commands under the pointer; "Copier" chosen from it puts the
# text on the clipboard, where xclip reads it as other programs ask for text, by its X name
# (UTF8_STRING). Shift+F10 opens the same menu from the keyboard.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Un texte pour le menu contextuel\\par}' >"$E2E_FILES/menu.rtf"
e2e_start "$E2E_FILES/menu.rtf"
e2e_wait_state "menu.rtf.*saved.*active"
e2e_keys ctrl+a
sleep 0.5
xdotool mousemove 700 600
sleep 0.5
e2e_shot "$E2E_SHOTS/before.png"
x=300
y="$(e2e_y 266)"
xdotool mousemove "$x" "$y" click 3
# A menu of several rows opens with its corner at the pointer.
menu_shown() {
    e2e_shot "$E2E_SHOTS/menu.png"
    read -r left top right bottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/before.png" "$E2E_SHOTS/menu.png" 0 0 1024 740)"
    [ -n "${bottom:-}" ] && [ $((bottom - top)) -ge 120 ] && [ "$left" -ge $((x - 4)) ] &&
        [ "$top" -ge $((y - 4)) ] && [ "$top" -le $((y + 4)) ]
}
e2e_until menu_shown
# "&Copier" by its letter.
xdotool key c
copied() { xclip -selection clipboard -o 2>/dev/null | grep -q "^Un texte pour le menu contextuel"; }
e2e_until copied

# Shift+F10 opens the same menu from the keyboard (not the menu bar, which F10 alone opens): Échap
# closes it and the text stays selected; "&Copier" by its letter copies again.
printf 'autre chose' | xclip -selection clipboard
xdotool mousemove 700 600
sleep 0.5
e2e_shot "$E2E_SHOTS/before-keys.png"
e2e_keys shift+F10
keyboard_menu_shown() {
    e2e_shot "$E2E_SHOTS/menu-keys.png"
    read -r left top right bottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/before-keys.png" "$E2E_SHOTS/menu-keys.png" 0 0 1024 740)"
    [ -n "${bottom:-}" ] && [ $((bottom - top)) -ge 120 ]
}
e2e_until keyboard_menu_shown
xdotool key c
e2e_until copied
e2e_quit
echo "the document's context menu: ok"
