#!/usr/bin/env bash
# The built program on a virtual display: "Pupitre de commande" in the "Affichage" menu shows the
# control board at the left of the document, its first page listing the three chapter headings of
# the document. A click on the third heading puts the caret at its start; dragging the first heading
# below the second swaps the two chapters with their text, which Ctrl+S writes; Ctrl+Z takes the
# move back. The "Mise en forme" page shows the formatting as text with links.
# "G&auche && Droite" in the board's menu shows a second board; F6 hides both.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '%s' '{\rtf1\ansi\pard\outlinelevel0 Alpha\par\pard texte alpha\par\pard\outlinelevel0 Beta\par\pard texte beta\par\pard\outlinelevel0 Gamma\par\pard texte gamma\par}' \
    >"$E2E_FILES/chapitres.rtf"
e2e_start "$E2E_FILES/chapitres.rtf"
e2e_wait_state "chapitres.rtf.*saved.*active"
! e2e_state_matches "^board"

board_left() { e2e_state | grep -q "^board	0	0	"; }
three_rows() { [ "$(e2e_state | grep -c '^maprow')" = 3 ]; }
caret_at() { e2e_state_matches "^caret	$1	0	none"; }
first_text() { e2e_state_matches "^text	$1\$"; }
file_order() { tr -d '\n' <"$E2E_FILES/chapitres.rtf" | grep -q "$1.*$2"; }
two_boards() { e2e_state_matches "^board	1	[0-9]"; }
no_board() { ! e2e_state_matches "^board	[01]	[0-9]"; }

# The board from its menu.
e2e_menu Affichage
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
e2e_until e2e_menu_shown
xdotool key --clearmodifiers c
e2e_until three_rows
e2e_until board_left
e2e_shot "$E2E_SHOTS/board.png"

# The third heading: the caret goes to its start (paragraph 4).
e2e_until e2e_find maprow 2 2 3 1 4
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
e2e_until caret_at 4

# The first heading dragged below the second: dropped before the third row.
e2e_find maprow 2 0 3 1 4
from_x=$E2E_X from_y=$E2E_Y
e2e_find maprow 2 2 3 1 4
read -r _ top _ _ <<<"$E2E_RECT"
xdotool mousemove "$from_x" "$from_y" mousedown 1
for step in 4 8 12 16 20; do
    xdotool mousemove "$from_x" $((from_y + step))
    sleep 0.1
done
xdotool mousemove "$from_x" $((top + 1))
sleep 0.3
xdotool mouseup 1
e2e_until first_text Beta
e2e_keys ctrl+s
e2e_wait_state "chapitres.rtf.*saved"
e2e_until file_order Beta Alpha
e2e_shot "$E2E_SHOTS/moved.png"
e2e_keys ctrl+z
e2e_until first_text Alpha
e2e_keys ctrl+s
e2e_wait_state "chapitres.rtf.*saved"
e2e_until file_order Alpha Beta

# The "Mise en forme" page from its button: it describes the caret's formatting with links.
reveal_page() { e2e_state_matches "^board	0	[0-9-]*	[0-9-]*	[0-9-]*	[0-9-]*	page	6"; }
reveal_text() { e2e_state | awk -F '\t' '$1 == "reveal" && $2 > 0 && $3 > 0 { found = 1 } END { exit !found }'; }
e2e_until e2e_find board 3 pagebutton 4 6 5
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
e2e_until reveal_page
e2e_until reveal_text
e2e_shot "$E2E_SHOTS/reveal.png"

# Two boards from the board's own menu, then F6 hides them.
e2e_until e2e_find board 3 options 3 options 5
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
e2e_until e2e_menu_shown
xdotool key --clearmodifiers p
sleep 0.3
xdotool key --clearmodifiers a
e2e_until two_boards
e2e_shot "$E2E_SHOTS/two-boards.png"
e2e_keys F6
e2e_until no_board

e2e_quit
