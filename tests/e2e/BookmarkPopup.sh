#!/usr/bin/env bash
# The bookmarks in the pop-up list on a virtual display: a right click on the status bar's page
# field lists the document's three bookmarks; "s" then Entrée takes the caret to "Suite" and the
# list goes. The screenshot is kept for a look at the list.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi {\\*\\bkmkstart Debut}Un{\\*\\bkmkend Debut}\\par Deux\\par {\\*\\bkmkstart Suite}Trois{\\*\\bkmkend Suite}\\par {\\*\\bkmkstart Fin}Quatre{\\*\\bkmkend Fin}\\par}' \
    >"$E2E_FILES/signets.rtf"
e2e_start "$E2E_FILES/signets.rtf"
e2e_wait_state "signets.rtf.*saved.*active"
e2e_wait_state $'^caret\t0\t0'

popup() { [ -n "$(e2e_menus)" ]; }
no_popup() { ! popup; }

height="$(xdotool getdisplaygeometry | cut -d' ' -f2)"
e2e_client_origin
xdotool mousemove $((E2E_OX + 30)) $((height - 8)) click 3
e2e_until popup
sleep 0.3
e2e_shot "$E2E_SHOTS/signets.png"
xdotool key --clearmodifiers s Return
e2e_until no_popup
e2e_wait_state $'^caret\t2\t0'
e2e_quit
echo "bookmark pop-up: ok"
