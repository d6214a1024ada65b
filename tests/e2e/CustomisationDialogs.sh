#!/usr/bin/env bash
# The built program on a virtual display: "Raccourcis clavier" and "Personnaliser les barres
# d'outils" opened from the Outils menu, shown, screenshot and closed by Échap; the bars look the
# same after the customisation was cancelled.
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

e2e_quit
