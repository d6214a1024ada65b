#!/usr/bin/env bash
# A new button put on a bar from "Commandes disponibles" on a virtual display: in Outils ›
# Personnaliser les barres d'outils, a click on "Outils" in "Barres d'outils actives" selects that bar
# (framed in red) and lists the commands it lacks; the first of them is dragged with the mouse onto
# the front of the bar, which shows it at once; OK keeps it, and after a restart the bar still shows
# it. The dialog's screenshots are kept for a look at the list and the red frame.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Barres\\par}' >"$E2E_FILES/barres.rtf"
e2e_start "$E2E_FILES/barres.rtf"
e2e_wait_state "barres.rtf.*saved.*active"

title="Personnaliser les barres d'outils"
shown() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
customising() { shown "$title"; }
no_customising() { ! customising; }
# The commands the "Outils" bar (6) shows, one a line, sorted.
bar_commands() { e2e_state | awk -F '\t' '$1 == "button" && $2 == 6 { print $3 }' | sort -u; }
# The first command of bar 6 that was not there before.
new_command() { comm -13 <(printf '%s\n' "$before") <(bar_commands) | head -n 1; }
has_new_command() { [ -n "$(new_command)" ]; }

e2e_until e2e_state_matches "^button	6	"
before="$(bar_commands)"

e2e_menu Outils
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
e2e_until e2e_menu_shown
xdotool key --clearmodifiers b
e2e_until customising
sleep 1
e2e_shot "$E2E_SHOTS/personnaliser.png"

# The lists stand at (8, 48) and (244, 140) of the dialog's layout, scaled as the interface font
# scales it (14 pixels for 13); their items are 16 pixels high. "Outils" is the seventh bar listed.
dialog="$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)"
read -r dx dy <<<"$(LC_ALL=C xwininfo -id "$dialog" |
    awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')"
xdotool mousemove $((dx + (8 + 60) * 14 / 13)) $((dy + 48 * 14 / 13 + 2 + 6 * 16 + 8)) click 1
sleep 1
e2e_shot "$E2E_SHOTS/outils.png"
from_x=$((dx + (244 + 40) * 14 / 13))
from_y=$((dy + 140 * 14 / 13 + 2 + 8))
# Onto the left part of the bar's first button.
first="$(e2e_state | awk -F '\t' '$1 == "button" && $2 == 6 && $4 == "button" { print $5, $6, $7, $8; exit }')"
read -r left top right bottom <<<"$first"
to_x=$((left + 3))
to_y=$(((top + bottom) / 2))

xdotool mousemove "$from_x" "$from_y"
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((from_x + (to_x - from_x) * step / 8)) $((from_y + (to_y - from_y) * step / 8))
    sleep 0.08
done
xdotool mousemove "$to_x" "$to_y"
sleep 0.2
xdotool mouseup 1
e2e_until has_new_command
added="$(new_command)"
sleep 0.5
e2e_shot "$E2E_SHOTS/ajoute.png"

# OK keeps the change.
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Return
e2e_until no_customising
e2e_quit

e2e_start "$E2E_FILES/barres.rtf"
e2e_wait_state "barres.rtf.*saved.*active"
on_bar_again() { bar_commands | grep -qx "$added"; }
e2e_until on_bar_again
e2e_quit
echo "toolbar drag: ok ($added)"
