#!/usr/bin/env bash
# The built program on a virtual display: "Raccourcis clavier" and "Personnaliser les barres
# d'outils" opened from the Outils menu, shown, screenshot and closed by Échap; the bars look the
# same after the customisation was cancelled.
# Then "Raccourcis clavier" gives Ctrl+Maj+J to Gras by the keyboard; after a restart the key bolds.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Lettre\\par}' >"$E2E_FILES/lettre.rtf"
e2e_start "$E2E_FILES/lettre.rtf"
e2e_wait_state "lettre.rtf.*saved.*active"

shown() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
hot_keys() { shown 'Raccourcis clavier'; }
no_hot_keys() { ! hot_keys; }
customising() { shown "Personnaliser les barres d'outils"; }
no_customising() { ! customising; }

open_tools_item() {
    e2e_menu Outils
    xdotool mousemove "$E2E_X" "$E2E_Y" click 1
    e2e_until e2e_menu_shown
    xdotool key --clearmodifiers "$1"
}

# The bars, between the menu bar (whose letters show underlined once keys opened a menu) and the
# page.
bars="0 24 1000 $(e2e_area_top)"
e2e_shot_settled "$E2E_SHOTS/before.png" "$bars"
open_tools_item r
e2e_until hot_keys
sleep 0.3
e2e_shot "$E2E_SHOTS/hotkeys.png"
test -s "$E2E_SHOTS/hotkeys.png"
xdotool key --clearmodifiers Escape
e2e_until no_hot_keys

open_tools_item b
e2e_until customising
sleep 0.3
e2e_shot "$E2E_SHOTS/toolbars.png"
test -s "$E2E_SHOTS/toolbars.png"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^Personnaliser les barres d'outils\$" | head -n 1)" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Escape
e2e_until no_customising
e2e_shot_same "$E2E_SHOTS/after.png" "$E2E_SHOTS/before.png" "$bars"

# Catégories: Police; Commandes: the first command starting with G (Gras); the new key; Attribuer; OK.
open_tools_item r
e2e_until hot_keys
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Raccourcis clavier$' | head -n 1)" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+c Home Down Down
sleep 0.2
xdotool key --clearmodifiers alt+o g
sleep 0.2
xdotool key --clearmodifiers alt+n
sleep 0.2
xdotool key ctrl+shift+j
sleep 0.3
e2e_shot "$E2E_SHOTS/hotkeys-gras.png"
# The capture field takes every key but Échap: Attribuer and OK are clicked, at their places in
# the dialog's layout (scaled as the interface font scales it: 14 pixels for 13).
click_in_dialog() {
    local X Y
    eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name '^Raccourcis clavier$' | head -n 1)")"
    xdotool mousemove "$((X + $1 * 14 / 13))" "$((Y + $2 * 14 / 13))" click 1
}
click_in_dialog 408 274
sleep 0.3
e2e_shot "$E2E_SHOTS/hotkeys-assigned.png"
click_in_dialog 483 353
e2e_until no_hot_keys
e2e_quit

printf '{\\rtf1\\ansi Lettre\\par}' >"$E2E_FILES/lettre.rtf"
e2e_start "$E2E_FILES/lettre.rtf"
e2e_wait_state "lettre.rtf.*saved.*active"
e2e_keys ctrl+a ctrl+shift+j
e2e_wait_state "lettre.rtf.*modified"
e2e_keys ctrl+s
e2e_wait_state "lettre.rtf.*saved"
grep -q '\\b' "$E2E_FILES/lettre.rtf"
e2e_quit
