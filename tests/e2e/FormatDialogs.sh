#!/usr/bin/env bash
# The font and paragraph dialogs on a virtual display: "monde" selected in "Bonjour le monde",
# Ctrl+D, "Gras" and a size of 20, Entrée; Ctrl+B, "Centré", Entrée; the saved file has the bold
# 20-point "monde" alone and a centred paragraph. Échap in a changed dialog leaves file and pixels.
# The symbols dialog inserts "©" after "monde" and stays open until Fermer. "Styles du document"
# makes a style "Citation", italic, and applies it: the saved style sheet has it.
# Each dialog's screenshot is kept for a look at its captions.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Bonjour le monde\\par}' >"$E2E_FILES/monde.rtf"
e2e_start "$E2E_FILES/monde.rtf"
e2e_wait_state "$E2E_FILES/monde.rtf"
area="130 $(e2e_y 170) 880 450"

dialog_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
dialog_gone() { ! dialog_shown "$1"; }
# Keys to the dialog that holds the focus.
dialog_keys() { xdotool key --clearmodifiers "$@"; }
dialog_type() { LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 30 "$1"; }

# "monde": the caret at the end, five characters selected backwards.
e2e_keys ctrl+End shift+Left shift+Left shift+Left shift+Left shift+Left
e2e_wait_state $'^caret\t0\t11\tselection'

e2e_keys ctrl+d
e2e_until dialog_shown Police
sleep 1
e2e_shot "$E2E_SHOTS/police.png"
dialog_keys alt+g alt+a End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
dialog_type "20"
dialog_keys Return
e2e_until dialog_gone Police
e2e_wait_state 'monde.rtf.*modified'

# Format › Styles du document: a new style "Citation" made italic in its font dialog, then
# "Appliquer" puts it on the paragraph (before the centring, which a paragraph style would reset).
e2e_keys alt+o
sleep 0.5
e2e_keys s
e2e_until dialog_shown "Styles du document"
sleep 1
e2e_shot "$E2E_SHOTS/styles.png"
dialog_keys alt+u
e2e_until dialog_shown "Nouveau style"
sleep 1
e2e_shot "$E2E_SHOTS/nouveau-style.png"
dialog_keys alt+n ctrl+a
dialog_type "Citation"
dialog_keys alt+o
e2e_until dialog_shown Police
dialog_keys alt+i Return
e2e_until dialog_gone Police
dialog_keys Return
e2e_until dialog_gone "Nouveau style"
# The focus is back in the style tree, the new style selected: past "Arbre", the four buttons and
# OK to "Appliquer".
dialog_keys Tab Tab Tab Tab Tab Tab Tab
sleep 0.5
e2e_shot "$E2E_SHOTS/styles-appliquer.png"
dialog_keys space
e2e_until dialog_gone "Styles du document"
e2e_wait_state 'monde.rtf.*modified'

e2e_keys ctrl+b
e2e_until dialog_shown Paragraphe
sleep 1
e2e_shot "$E2E_SHOTS/paragraphe.png"
# The label's letter opens the list: Entrée chooses in it, a second Entrée is OK.
dialog_keys alt+m
dialog_type "C"
dialog_keys Return
sleep 0.5
dialog_keys Return
e2e_until dialog_gone Paragraphe

e2e_keys ctrl+End
e2e_shot_settled "$E2E_SHOTS/formatted.png" "$area"

# Échap in a changed dialog changes nothing.
e2e_keys ctrl+a ctrl+d
e2e_until dialog_shown Police
dialog_keys alt+i
dialog_keys Escape
e2e_until dialog_gone Police
e2e_keys ctrl+End
e2e_shot_same "$E2E_SHOTS/escaped.png" "$E2E_SHOTS/formatted.png" "$area"

# Insertion › Caractère spécial: "a9" in hexadecimal, Insérer, then Fermer; the dialog stays open
# between the two.
e2e_keys alt+i
sleep 0.5
e2e_keys r
e2e_until dialog_shown "Symboles et caract.*"
sleep 1
e2e_shot "$E2E_SHOTS/symboles.png"
dialog_keys alt+h alt+c ctrl+a
dialog_type "a9"
dialog_keys Return
sleep 0.5
dialog_shown "Symboles et caract.*"
dialog_keys Escape
e2e_until dialog_gone "Symboles et caract.*"

e2e_keys ctrl+s
e2e_until grep -q 'fs40' "$E2E_FILES/monde.rtf"
grep -Eq "monde.*(\\\\u169|\\\\'a9)" "$E2E_FILES/monde.rtf"
grep -q '\\qc' "$E2E_FILES/monde.rtf"
# Bold and large begin between "Bonjour le" and "monde": only "monde" has them.
grep -o 'Bonjour le.*monde' "$E2E_FILES/monde.rtf" | grep -q '\\b'
grep -o 'Bonjour le.*monde' "$E2E_FILES/monde.rtf" | grep -q '\\fs40'
# The style sheet has "Citation" italic (an entry ends at ";"), and the paragraph has that style.
entry=$(grep -o '{\\s[0-9][^;]*Citation;' "$E2E_FILES/monde.rtf")
grep -q '\\i[^a-z]' <<<"$entry"
number=$(grep -Eo '^\{\\s[0-9]+' <<<"$entry" | tr -dc 0-9)
grep -Eq "\\\\s$number[^0-9].*Bonjour" "$E2E_FILES/monde.rtf"
e2e_quit
echo "font and paragraph dialogs from the keyboard: ok"
