#!/usr/bin/env bash
# The page setup and columns dialogs on a virtual display, on a file with 2,5 cm margins: "Mise en
# page", "&Gauche :" "4,5 cm", Entrée: the saved file has \margl2551 and the text stands further
# right; Ctrl+Z gives the margin back. "Colonnes", "&Deux", Entrée: \cols2, undone by Ctrl+Z. The
# notes dialog inserts a footnote, undone by Ctrl+Z. "Insérer un tableau" of three columns and two
# rows saves six cells, undone by Ctrl+Z.
# Each dialog's screenshot is kept for a look at its captions.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi\\paperw11906\\paperh16838\\margl1417\\margr1417 Bonjour le monde\\par}' \
    >"$E2E_FILES/marges.rtf"
e2e_start "$E2E_FILES/marges.rtf"
e2e_wait_state "$E2E_FILES/marges.rtf"
area="0 $(e2e_y 150) 1000 $(e2e_y 400)"

dialog_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
dialog_gone() { ! dialog_shown "$1"; }
dialog_keys() { xdotool key --clearmodifiers "$@"; }
dialog_type() { LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 30 "$1"; }
saved_has() { grep -q "$1" "$E2E_FILES/marges.rtf"; }
saved_lacks() { ! grep -q "$1" "$E2E_FILES/marges.rtf"; }

e2e_shot_settled "$E2E_SHOTS/avant.png" "$area"

# Fichier › Mise en page...
e2e_keys alt+f
e2e_until e2e_menu_shown
e2e_keys g
e2e_until dialog_shown "Mise en page"
sleep 1
e2e_shot "$E2E_SHOTS/mise-en-page.png"
# The other two pages, then round to "Marges" again.
dialog_keys ctrl+Tab
sleep 0.5
e2e_shot "$E2E_SHOTS/format-de-page.png"
dialog_keys ctrl+Tab
sleep 0.5
e2e_shot "$E2E_SHOTS/disposition.png"
dialog_keys ctrl+Tab
sleep 0.5
dialog_keys alt+g ctrl+a
dialog_type "4,5 cm"
dialog_keys Return
e2e_until dialog_gone "Mise en page"
e2e_wait_state 'marges.rtf.*modified'
e2e_shot_differs "$E2E_SHOTS/marge-gauche.png" "$E2E_SHOTS/avant.png" "$area"
e2e_keys ctrl+s
e2e_until saved_has '\\margl2551'

e2e_keys ctrl+z
e2e_keys ctrl+s
e2e_until saved_has '\\margl1417'
e2e_shot_same "$E2E_SHOTS/annule.png" "$E2E_SHOTS/avant.png" "$area"

# Format › Colonnes...
e2e_keys alt+o
e2e_until e2e_menu_shown
e2e_keys o
e2e_until dialog_shown Colonnes
sleep 1
e2e_shot "$E2E_SHOTS/colonnes.png"
dialog_keys alt+d
sleep 0.5
e2e_shot "$E2E_SHOTS/colonnes-deux.png"
dialog_keys Return
e2e_until dialog_gone Colonnes
e2e_keys ctrl+s
e2e_until saved_has '\\cols2'
e2e_keys ctrl+z
e2e_keys ctrl+s
e2e_until saved_lacks '\\cols2'

# The bar's note button: the notes dialog, Échap changes nothing; Entrée inserts a footnote,
# undone by Ctrl+Z.
e2e_button InsertNote
xdotool mousemove --sync "$E2E_X" "$E2E_Y" click 1
e2e_until dialog_shown "Notes de bas de page et de fin"
sleep 1
e2e_shot "$E2E_SHOTS/notes.png"
dialog_keys Escape
e2e_until dialog_gone "Notes de bas de page et de fin"
xdotool mousemove --sync "$E2E_X" "$E2E_Y" click 1
e2e_until dialog_shown "Notes de bas de page et de fin"
dialog_keys alt+p Return
e2e_until dialog_gone "Notes de bas de page et de fin"
e2e_keys ctrl+s
e2e_until saved_has '\\footnote'
e2e_keys ctrl+z
e2e_keys ctrl+s
e2e_until saved_lacks '\\footnote'

# Tableau › Insérer un tableau..., three columns and two rows: six cells, undone by Ctrl+Z.
e2e_keys alt+t
e2e_until e2e_menu_shown
e2e_keys i
e2e_until dialog_shown ".*rer un tableau"
sleep 1
e2e_shot "$E2E_SHOTS/inserer-un-tableau.png"
dialog_keys alt+c ctrl+a
dialog_type "3"
dialog_keys alt+l ctrl+a
dialog_type "2"
dialog_keys Return
e2e_until dialog_gone ".*rer un tableau"
e2e_keys ctrl+s
cells_saved() { [ "$(grep -o '\\cell\b' "$E2E_FILES/marges.rtf" | wc -l)" -eq 6 ]; }
e2e_until cells_saved
e2e_keys ctrl+z
e2e_keys ctrl+s
e2e_until saved_lacks '\\cell'
e2e_quit
echo "page setup and columns dialogs: ok"
