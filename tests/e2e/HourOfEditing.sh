#!/usr/bin/env bash
# A secretary's hour of editing, from the keys and the menus, in a fresh home with a French locale:
# a new document types in French (the status bar says fr-FR before and after the first key, and
# correct French gets no red wave); Backspace at a paragraph's start joins it to the one above and
# Tab there types a tab; Maj+↓ from the top selects three paragraphs, which Ctrl+C copies and Ctrl+V
# pastes further on; Colonnes › Deux for a selected paragraph keeps it on the first page, in two
# columns that a saved RTF file keeps after closing and opening it again; the draft views switched
# twenty times leave the program running; Insertion › Ligne horizontale puts a rule in an empty
# paragraph.
# Arguments: the program, the screenshot tool, a folder for the screenshots, the clipboard tool.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

# Waits for a dialog by its title and gives it the keyboard.
dialog() {
    e2e_until eval "xdotool search --onlyvisible --name '^$1\$' >/dev/null 2>&1"
    DIALOG="$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)"
    xdotool windowfocus --sync "$DIALOG" >/dev/null 2>&1 || true
    sleep 0.3
}
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# Opens a menu of the menu bar by its letter and runs an entry: its letter, or keys that reach it.
# `menu_dialog` for an entry that opens a dialog (which the caller waits for).
menu_dialog() {
    local letter="$1"
    shift
    e2e_keys "alt+$letter"
    e2e_until e2e_menu_shown
    xdotool key --clearmodifiers "$@"
}
menu() {
    menu_dialog "$@"
    e2e_until e2e_menu_closed
}
# "Fichier › Enregistrer sous" to a path, as RTF (the type the dialog proposes for an RTF document).
save_as() {
    e2e_keys F12
    dialog 'Enregistrer sous'
    xdotool key --clearmodifiers ctrl+a
    e2e_type "$1"
    xdotool key --clearmodifiers Return
    e2e_until gone 'Enregistrer sous'
    e2e_wait_state "^document	$1	.*saved.*active"
}
# The clipboard's text, its lines joined by "|".
clipboard() { xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null | tr -s '\r\n' '\n' | paste -sd '|'; }
# No red in the first lines of the page.
no_red_wave() {
    local top width right
    top="$(e2e_y 160)"
    width="$(xdotool getdisplaygeometry | cut -d' ' -f1)"
    e2e_shot "$E2E_SHOTS/$1.png"
    read -r _ _ right _ <<<"$("$E2E_SHOT" --red "$E2E_SHOTS/$1.png" 0 "$top" "$width" $((top + 120)))"
    [ "$right" -eq 0 ]
}

# A first start: a blank document in the user's language, before and after the first keys.
e2e_start
e2e_wait_state $'^document\t.*/Doc01.rtf\tDoc01.rtf\tsaved\tactive$'
e2e_wait_state $'^focus\tdocument$'
e2e_wait_state $'^language\tfr-FR$'
setxkbmap fr
e2e_type 'Madame, nous avons le plaisir de vous adresser notre proposition. '
e2e_wait_state $'^text\tMadame, nous avons le plaisir de vous adresser notre proposition\\. $'
e2e_wait_state $'^language\tfr-FR$'
# Checking as one types marks a word within two seconds of the last key: none here.
sleep 3
no_red_wave lettre || { echo "correct French got a red wave" >&2; exit 1; }

# Backspace at the start of the second paragraph joins it to the first; Tab there types a tab.
e2e_keys ctrl+n
e2e_wait_state $'^document\t.*/Doc02.rtf\tDoc02.rtf\tsaved\tactive$'
e2e_type 'abc'
e2e_keys Return
e2e_type 'def'
e2e_keys Home BackSpace
e2e_wait_state $'^text\tabcdef$'
e2e_keys Home Tab
# (The state file shows a tab as a space.)
e2e_wait_state $'^text\t[\t ]abcdef$'
e2e_wait_state $'^caret\t0\t1\tnone$'

# Maj+↓ three times from the top selects three paragraphs; copied, they go in again at the end.
e2e_keys ctrl+n
e2e_wait_state $'^document\t.*/Doc03.rtf\tDoc03.rtf\tsaved\tactive$'
for word in un deux trois; do
    e2e_type "$word"
    e2e_keys Return
done
e2e_type 'quatre'
e2e_keys ctrl+Home shift+Down shift+Down shift+Down
e2e_wait_state $'^caret\t.*\tselection$'
e2e_shot "$E2E_SHOTS/trois-paragraphes.png"
e2e_keys ctrl+c
copied() { [ "$(clipboard)" = 'un|deux|trois' ]; }
e2e_until copied || { echo "copied: $(clipboard)" >&2; exit 1; }
e2e_keys ctrl+End Return ctrl+v
e2e_keys ctrl+a ctrl+c
pasted() { [ "$(clipboard)" = 'un|deux|trois|quatre|un|deux|trois' ]; }
e2e_until pasted || { echo "the document: $(clipboard)" >&2; exit 1; }

# Two columns for the selected second and third paragraphs: continuous breaks keep them on the
# first page; saved, closed and opened again, the file keeps them.
e2e_keys ctrl+n
e2e_wait_state $'^document\t.*/Doc04.rtf\tDoc04.rtf\tsaved\tactive$'
for n in 1 2 3 4; do
    e2e_type "Paragraphe $n de la lettre, assez long pour montrer deux colonnes quand il en a."
    e2e_keys Return
done
e2e_type 'Fin de la lettre.'
e2e_keys ctrl+Home Down shift+Down shift+Down
e2e_wait_state $'^caret\t.*\tselection$'
menu_dialog o o
dialog 'Colonnes'
xdotool key --clearmodifiers alt+d
sleep 0.5
e2e_shot "$E2E_SHOTS/colonnes.png"
xdotool key --clearmodifiers Return
e2e_until gone 'Colonnes'
letter="$E2E_FILES/colonnes.rtf"
save_as "$letter"
e2e_wait_state "^pages	$letter	1	complete"
e2e_shot "$E2E_SHOTS/deux-colonnes.png"
grep -q '\\sbknone' "$letter" || { echo "the section breaks are not continuous" >&2; exit 1; }
grep -q '\\cols2' "$letter" || { echo "the saved file lost the columns" >&2; exit 1; }
e2e_keys ctrl+F4
e2e_until eval '! e2e_state_matches "^document	$letter"'
e2e_keys ctrl+o
dialog 'Ouvrir un document'
xdotool key --clearmodifiers ctrl+a
e2e_type "$letter"
xdotool key --clearmodifiers Return
e2e_until gone 'Ouvrir un document'
e2e_wait_state "^document	$letter	.*saved.*active"
e2e_wait_state "^pages	$letter	1	complete"
e2e_shot "$E2E_SHOTS/rouvert.png"
again="$E2E_FILES/colonnes-encore.rtf"
save_as "$again"
grep -q '\\cols2' "$again" || { echo "the columns did not come back with the file" >&2; exit 1; }

# The draft views, twenty times each: the program stays.
for round in $(seq 20); do
    menu a Return           # Brouillon sans mise en page
    menu a Down Return      # Brouillon avec mise en page partielle
    menu a Down Down Return # Mise en page complète
    kill -0 "$E2E_PID" || { echo "the program ended at the draft views, round $round" >&2; exit 1; }
done
menu a Down Return
e2e_shot "$E2E_SHOTS/brouillon-partiel.png"
menu a Return
e2e_shot "$E2E_SHOTS/brouillon.png"
menu a Down Down Return

# A horizontal rule in an empty paragraph at the end.
e2e_keys ctrl+End Return
menu_dialog i l Return
dialog 'Ligne horizontale'
e2e_shot "$E2E_SHOTS/ligne-horizontale.png"
xdotool key --clearmodifiers Return
e2e_until gone 'Ligne horizontale'
e2e_wait_state "^document	$again	.*modified.*active"
e2e_keys ctrl+s
e2e_wait_state "^document	$again	.*saved.*active"
grep -q 'fHorizRule' "$again" || { echo "no rule went in" >&2; exit 1; }
e2e_shot "$E2E_SHOTS/regle.png"
kill -0 "$E2E_PID"
echo "an hour of editing: French typing, Backspace and Tab, Maj+↓, two columns kept, draft views, a rule: ok"
