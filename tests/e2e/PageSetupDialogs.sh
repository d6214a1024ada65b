#!/usr/bin/env bash
# The page setup and columns dialogs on a virtual display, on a file with 2,5 cm margins: "Mise en
# page", "&Gauche :" "4,5 cm", Entrée: the saved file has \margl2551 and the text stands further
# right; Ctrl+Z gives the margin back. "Colonnes", "&Deux", Entrée: \cols2, undone by Ctrl+Z. The
# notes dialog inserts a footnote, undone by Ctrl+Z. "Insérer un tableau" of three columns and two
# rows saves six cells with their borders; "Propriétés du tableau", "Sans bordures" then "Toutes
# les bordures" take them off and put them back (\clbrdrl\brdrnone, then none; the lines seen on
# the page go and come back), each undone by Ctrl+Z. "Champ", "Nom du fichier" inserts FILENAME,
# undone by Ctrl+Z.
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

# The table's context menu (the menu key, the caret in its first cell; Haut reaches the last item,
# whose letter "P" is also Paragraphe's) › Propriétés du tableau..., page "Bordures", "tout le
# tableau", a preset (a picture, clicked at its place in the dialog's layout, scaled as the
# interface font scales it: 14 pixels for 13). The new table has all its borders: "Sans bordures"
# takes them off, "Toutes les bordures" puts them back, each undone by Ctrl+Z.
click_in_dialog() {
    local X Y
    eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)")"
    xdotool mousemove "$((X + $2 * 14 / 13))" "$((Y + $3 * 14 / 13))" click 1
}
table_borders() {
    e2e_keys Menu
    e2e_until e2e_menu_shown
    sleep 0.5
    e2e_shot "$E2E_SHOTS/menu-du-tableau.png"
    dialog_keys Up Return
    e2e_until dialog_shown ".*s du tableau"
    sleep 1
    e2e_shot "$E2E_SHOTS/proprietes-du-tableau.png"
    dialog_keys ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab
    sleep 0.5
    # The letter of "&Modifier les bordures de :" opens its list; Down and Entrée choose "tout le
    # tableau" there.
    dialog_keys alt+m
    sleep 0.5
    dialog_keys Down Return
    sleep 0.5
    # The presets' row: 8 for the pages' frame, 27 for their tabs, 228 in the page.
    click_in_dialog ".*s du tableau" $((8 + $1 + 18)) $((8 + 27 + 228 + 18))
    sleep 0.5
    e2e_shot "$E2E_SHOTS/$2.png"
    dialog_keys Return
    e2e_until dialog_gone ".*s du tableau"
    e2e_keys ctrl+s
}
# A cell without a left border is saved as "\clbrdrl\brdrnone".
left_borders() { [ "$(grep -o '\\clbrdrl\\brdr[a-z]*' "$E2E_FILES/marges.rtf" | grep -c "$1")" -eq "$2" ]; }
bordered_cells() { left_borders clbrdrl 6 && left_borders brdrnone 0; }
unbordered_cells() { left_borders brdrnone 6; }
# The borders are also seen: the table's lines are dark pixels at the top of the page, which the
# table without borders lacks (its cells' gridlines are drawn light).
table_dark() {
    local top bottom
    top="$(e2e_y 150)" bottom="$(e2e_y 400)"
    # The pointer left on the bar's note button opens its group's palette over the page.
    xdotool mousemove 500 "$(e2e_y 600)"
    e2e_shot_settled "$E2E_SHOTS/$1.png" "$area"
    "$E2E_SHOT" --dark "$E2E_SHOTS/$1.png" 0 "$top" 1000 $((bottom - top))
}
e2e_until bordered_cells
bordered_dark="$(table_dark tableau-avec-bordures)"
table_borders 212 sans-bordures
e2e_until unbordered_cells
e2e_until cells_saved
unbordered_dark="$(table_dark tableau-sans-bordures)"
echo "dark pixels of the table: $bordered_dark with borders, $unbordered_dark without"
[ "$bordered_dark" -gt $((unbordered_dark + 400)) ] || { echo "the borders are not seen going" >&2; exit 1; }
table_borders 362 toutes-les-bordures
e2e_until bordered_cells
rebordered_dark="$(table_dark tableau-bordures-remises)"
[ "$rebordered_dark" -gt $((unbordered_dark + 400)) ] || { echo "the borders are not seen coming back" >&2; exit 1; }
e2e_keys ctrl+z
e2e_keys ctrl+s
e2e_until unbordered_cells
e2e_keys ctrl+z
e2e_keys ctrl+s
e2e_until bordered_cells
e2e_keys ctrl+z
e2e_keys ctrl+s
e2e_until saved_lacks '\\cell'

# Insertion › Champ... (its letter "h" is also Hyperlien's: the first press marks Champ, Entrée
# opens it), the field "Nom du fichier" found by typing its name in the list: FILENAME, undone by
# Ctrl+Z.
e2e_keys alt+i
e2e_until e2e_menu_shown
e2e_keys h Return
e2e_until dialog_shown Champ
sleep 1
e2e_shot "$E2E_SHOTS/champ.png"
dialog_keys alt+c
dialog_type "Nom du fichier"
sleep 0.5
e2e_shot "$E2E_SHOTS/champ-nom-du-fichier.png"
dialog_keys Return
e2e_until dialog_gone Champ
e2e_keys ctrl+s
e2e_until saved_has 'FILENAME'
saved_lacks 'FILENAME \\\\p'
e2e_keys ctrl+z
e2e_keys ctrl+s
e2e_until saved_lacks 'FILENAME'
e2e_quit
echo "page setup and columns dialogs: ok"
