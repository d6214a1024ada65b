#!/usr/bin/env bash
# "Barre d'état" on a virtual display (Outils, Personnaliser la barre d'é&tat...): Espace on the
# first element takes the cursor's page away from the status bar behind the dialog at once; Échap
# puts it back. The screenshot is kept for a look at the list.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Bonjour le monde\\par}' >"$E2E_FILES/barre.rtf"
e2e_start "$E2E_FILES/barre.rtf"
e2e_wait_state "barre.rtf.*saved.*active"
e2e_wait_state $'^statusbar\tPage 1/1'

# The title's accented letter is left to the pattern's dot.
dialog() { [ -n "$(xdotool search --onlyvisible --name "^Barre d.*tat\$" 2>/dev/null)" ]; }
no_dialog() { ! dialog; }

# The status bar's page and section fields along the screen's bottom edge (the spelling indicator
# further right turns while the background check runs).
bar="0 $(($(xdotool getdisplaygeometry | cut -d' ' -f2) - 18)) 200 $(xdotool getdisplaygeometry | cut -d' ' -f2)"
e2e_shot_settled "$E2E_SHOTS/before.png" "$bar"
e2e_keys alt+u
e2e_until e2e_menu_shown
# "S&tatistiques..." comes first with the same letter: the second press reaches the status bar's item.
xdotool key --clearmodifiers t t Return
e2e_until dialog
sleep 0.5
e2e_shot "$E2E_SHOTS/barre.png"
xdotool key --clearmodifiers space
e2e_shot_differs "$E2E_SHOTS/sans-page.png" "$E2E_SHOTS/before.png" "$bar"
xdotool key --clearmodifiers Escape
e2e_until no_dialog
e2e_shot_same "$E2E_SHOTS/after.png" "$E2E_SHOTS/before.png" "$bar"
e2e_quit
echo "status bar choice: ok"
