#!/usr/bin/env bash
# A letter's dialogs on the screen the display has (the test runs at 1600x1000 and at 1024x768,
# under openbox), driven by the mouse and the keys:
# - a click on a combo box opens its list, in "Paragraphe" (Alignement), in "Police" (Soulignage) and
#   on the bars (the font box's arrow); the font box closed with Échap follows the caret again;
# - saving as plain text asks for the encoding once, even over a Word file, and writes UTF-8 without
#   a byte-order mark, lines ending with LF;
# - every dialog a user meets in a first hour lies whole on the screen, its frame too: "Symboles et
#   caractères", "Rechercher/Remplacer", "Atteindre", "Insérer un hyperlien", "Ligne horizontale",
#   "Convertir le tableau en texte", "Installer sur lecteur amovible", "Conversion de fichier";
#   each is kept as a screenshot, with the find and styles pages of the control board, for a look at
#   their captions.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

read -r screen_width screen_height <<<"$(xdotool getdisplaygeometry)"
shots="$E2E_SHOTS/${screen_width}x${screen_height}"
mkdir -p "$shots"

printf '%s' '{\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}}' \
    '\f0 Dupont & Fils\par\f1 Lettre \u233? Madame\par' \
    '\trowd\cellx2000\cellx4000\pard\intbl a\cell b\cell\row\pard\f1 Fin\par}' >"$E2E_FILES/lettre.rtf"
# The find commands open the find window here, not the board's find page (the default preference).
e2e_settings_default Edit Flags $((0x20D5BF & ~(1 << 21)))
e2e_start "$E2E_FILES/lettre.rtf"
e2e_wait_state "lettre.rtf.*saved.*active"
e2e_wait_state $'^focus\tdocument$'

# Titles are patterns: xdotool matches them byte by byte, so an accented letter is better left to ".".
dialog_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
dialog_gone() { ! dialog_shown "$1"; }
dialog_id() { xdotool search --onlyvisible --name "^$1\$" | head -n 1; }

# The dialog titled $1 and the frame the window manager draws around it lie on the screen.
fits_screen() {
    local id x y WIDTH HEIGHT extents left right top bottom
    id="$(dialog_id "$1")"
    read -r x y <<<"$(LC_ALL=C xwininfo -id "$id" |
        awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')"
    eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(WIDTH|HEIGHT)=')"
    extents="$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')"
    read -r left right top bottom <<<"${extents:-0 0 0 0}"
    if [ $((x - left)) -lt 0 ] || [ $((y - top)) -lt 0 ] || [ $((x + WIDTH + right)) -gt "$screen_width" ] ||
        [ $((y + HEIGHT + bottom)) -gt "$screen_height" ]; then
        echo "\"$1\" does not fit the ${screen_width}x${screen_height} screen: client $x,$y ${WIDTH}x$HEIGHT," \
            "frame $left $right $top $bottom" >&2
        return 1
    fi
}

# Waits for the dialog, checks that it fits the screen and keeps its picture under `name`.
look_at() {
    e2e_until dialog_shown "$1"
    sleep 1
    fits_screen "$1"
    e2e_shot "$shots/$2.png"
}

# Closes the dialog with Échap.
close_dialog() {
    xdotool key --clearmodifiers Escape
    e2e_until dialog_gone "$1"
}

# The program's windows other than the main one that are taller than a tool tip: dialogs and open
# lists. A list that opens adds one.
windows_shown() { e2e_menus | wc -l; }
list_opened() { [ "$(windows_shown)" -gt "$windows_before" ]; }
list_closed() { [ "$(windows_shown)" -le "$windows_before" ]; }

# A click on a dialog's combo box opens its list; Échap closes the list, then the dialog.
click_opens_list() {
    local dialog="$1" combo="$2" name="$3"
    e2e_control "$dialog" "$combo"
    windows_before="$(windows_shown)"
    xdotool mousemove "$E2E_X" "$E2E_Y" click 1
    e2e_until list_opened || { echo "a click on $combo of \"$dialog\" opens no list" >&2; exit 1; }
    sleep 0.5
    e2e_shot "$shots/$name.png"
    xdotool key --clearmodifiers Escape
    e2e_until list_closed
    dialog_shown "$dialog" || { echo "Échap in the list closed \"$dialog\"" >&2; exit 1; }
    close_dialog "$dialog"
}

# --- Combo boxes opened by a click ---------------------------------------------------------------

e2e_keys ctrl+b
e2e_until dialog_shown Paragraphe
click_opens_list Paragraphe AlignCombo paragraphe-alignement

e2e_keys ctrl+d
e2e_until dialog_shown Police
click_opens_list Police UnderlineCombo police-soulignage

# The font box's arrow on the bars opens the font list (no hover palette instead); Échap closes it.
e2e_button FontName box
read -r _ box_top box_right box_bottom <<<"$E2E_RECT"
windows_before="$(windows_shown)"
xdotool mousemove $((box_right - 6)) $(((box_top + box_bottom) / 2)) click 1
e2e_until list_opened || { echo "a click on the font box's arrow opens no list" >&2; exit 1; }
sleep 0.5
e2e_shot "$shots/barre-police.png"
# The pointer off the bars, where it would call their overflow window once the list is closed.
xdotool mousemove 700 $((screen_height - 150))
xdotool key --clearmodifiers Escape
e2e_until list_closed
# Échap again gives the keyboard back to the document.
xdotool key --clearmodifiers Escape
e2e_wait_state $'^focus\tdocument$'
# The caret in the second line, in Times New Roman: the box shows the font there, the list's Échap
# forgotten.
e2e_keys ctrl+Home Down
e2e_wait_state $'^caret\t1\t0'
box_follows() { [ "$(e2e_box_text FontName)" = "Times New Roman" ]; }
e2e_until box_follows || { echo "the font box shows \"$(e2e_box_text FontName)\" on Times New Roman" >&2; exit 1; }
e2e_keys ctrl+Home
e2e_wait_state $'^caret\t0\t0'
box_follows_back() { [ "$(e2e_box_text FontName)" = "Arial" ]; }
e2e_until box_follows_back

# The font dialog's preview of the selection "Dupont & Fils", kept for a look: the text as it is, in
# the face and the underline chosen.
e2e_keys shift+End
e2e_wait_state $'^caret\t0\t13\tselection'
e2e_keys ctrl+d
look_at Police police-apercu
# A face typed in "Police :" and "Double" chosen in the list of "Soulignage :", opened by a click.
e2e_type 'DejaVu Serif'
e2e_control Police UnderlineCombo
windows_before="$(windows_shown)"
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
e2e_until list_opened
xdotool key --clearmodifiers Down Down Down Return
e2e_until list_closed
dialog_shown Police || { echo "Entrée in the list closed \"Police\"" >&2; exit 1; }
sleep 1
e2e_shot "$shots/police-apercu-choix.png"
close_dialog Police

# --- Plain text: one question, UTF-8 and LF ------------------------------------------------------

# In the save dialog: the name, the type moved by `steps` entries down from the one proposed, Entrée.
save_as() {
    local name="$1" steps="$2"
    e2e_keys F12
    e2e_until dialog_shown 'Enregistrer sous'
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    e2e_type "$name"
    xdotool key --clearmodifiers Tab
    for _ in $(seq "$steps"); do xdotool key --clearmodifiers Down; done
    xdotool key --clearmodifiers Return
    e2e_until dialog_gone 'Enregistrer sous'
}
# A Word file first: the save dialog that follows previews it (as plain text, the type chosen).
save_as lettre 1
e2e_wait_state "^document	$E2E_FILES/lettre.doc	.*saved.*active"
save_as lettre 5
# The formatting plain text loses is said first (a question of its own, not of the encoding): Oui.
e2e_until dialog_shown Avertissement
xdotool key --clearmodifiers Return
e2e_until dialog_gone Avertissement
look_at 'Conversion de fichier' conversion-de-fichier
xdotool key --clearmodifiers Return
e2e_until dialog_gone 'Conversion de fichier'
e2e_wait_state "^document	$E2E_FILES/lettre.txt	.*saved.*active"
sleep 1
dialog_gone 'Conversion de fichier' || { echo "the encoding is asked a second time" >&2; exit 1; }
expected="$(printf 'Dupont & Fils\nLettre \303\251 Madame\na\tb\nFin\n' | od -An -tx1 | tr -d ' \n')"
written="$(od -An -tx1 "$E2E_FILES/lettre.txt" | tr -d ' \n')"
case "$written" in
efbbbf*) echo "the text file starts with a byte-order mark" >&2; exit 1 ;;
esac
case "$written" in
*0d*) echo "the text file has CR line ends" >&2; exit 1 ;;
esac
grep -q 'Lettre é Madame' "$E2E_FILES/lettre.txt" || { echo "the text file is not UTF-8: $written" >&2; exit 1; }
[ "${written#"$(printf 'Dupont & Fils\n' | od -An -tx1 | tr -d ' \n')"}" != "$written" ] ||
    { echo "the text file starts otherwise: $written (expected like $expected)" >&2; exit 1; }

# --- The dialogs on the screen -------------------------------------------------------------------

menu() {
    e2e_keys "alt+$1"
    e2e_until e2e_menu_shown
    shift
    xdotool key --clearmodifiers "$@"
}

# Insertion › Caractère spécial, the euro's code typed: the subsets show "Symboles monétaires".
menu i r
look_at 'Symboles et caract.*res' symboles
xdotool key --clearmodifiers ctrl+a
e2e_type 8364
sleep 1
e2e_shot "$shots/symboles-monetaires.png"
close_dialog 'Symboles et caract.*res'

e2e_keys ctrl+h
look_at 'Rechercher/Remplacer' rechercher-remplacer
close_dialog 'Rechercher/Remplacer'

e2e_keys ctrl+shift+g
look_at 'Atteindre' atteindre
close_dialog 'Atteindre'

# Insertion › Hyperlien (its letter is also Champ's: the second press marks it).
menu i h h Return
look_at 'Ins.*rer un hyperlien' hyperlien
close_dialog 'Ins.*rer un hyperlien'

menu i l Return
look_at 'Ligne horizontale' ligne-horizontale
close_dialog 'Ligne horizontale'

# The caret in the table's first cell.
e2e_keys ctrl+Home Down Down
e2e_wait_state $'^caret\t2\t'
menu t x
look_at 'Convertir le tableau en texte' tableau-en-texte
close_dialog 'Convertir le tableau en texte'

# Outils › Installer sur lecteur amovible (its letter is also Formats et modèles').
menu u m m Return
look_at 'Installer sur lecteur amovible' installer
close_dialog 'Installer sur lecteur amovible'

# Print preview (Ctrl+F2) shows its page in the middle of the view; Échap leaves it.
area="0 $(e2e_area_top) $screen_width $((screen_height - 40))"
e2e_shot_settled "$shots/avant-apercu.png" "$area"
e2e_keys ctrl+F2
e2e_shot_differs "$shots/apercu-avant-impression.png" "$shots/avant-apercu.png" "$area"
sleep 1
e2e_shot "$shots/apercu-avant-impression.png"
e2e_keys Escape
e2e_shot_same "$shots/apres-apercu.png" "$shots/avant-apercu.png" "$area" ||
    { echo "Échap did not leave the print preview" >&2; exit 1; }
e2e_quit

# --- The control board's find and styles pages ---------------------------------------------------

# The preference back to its default (the find commands open the board's find page), the board shown.
sed -i -e '/^\[Edit\]/,/^\[/{/^Flags=/d}' -e '/^\[View\]/,/^\[/{/^ControlBoard=/d}' \
    "$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
E2E_BOARD=1 e2e_start "$E2E_FILES/lettre.rtf"
e2e_wait_state "lettre.rtf.*saved.*active"
e2e_wait_state '^board	0'
# Ctrl+H opens the page with the replacement box and the "Format" boxes.
e2e_keys ctrl+h
e2e_wait_state '^findpage'
sleep 1
e2e_shot "$shots/pupitre-rechercher.png"
# The styles page: its page button (the fifth).
read -r _ _ _ _ left top right bottom <<<"$(e2e_state | awk -F '\t' '$1 == "board" && $3 == "pagebutton" && $4 == 4 { print; exit }' | tr '\t' ' ')"
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
sleep 1.5
e2e_shot "$shots/pupitre-styles.png"
e2e_quit
echo "dialogs on the ${screen_width}x${screen_height} screen: ok"
