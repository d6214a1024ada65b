#!/usr/bin/env bash
# "Conversion par lots" on a virtual display: three RTF files and a damaged one in a folder, RTF ticked,
# DOCX chosen, the target folder typed, Entrée: the worker processes write the three DOCX files, the
# summary names the damaged file, and nothing is written for it. The dialog's and the summary's
# screenshots are kept for a look at the captions.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

mkdir -p "$E2E_FILES/sources" "$E2E_FILES/converties"
for name in un deux trois; do
    printf '{\\rtf1\\ansi Le document %s\\par}' "$name" >"$E2E_FILES/sources/$name.rtf"
done
printf 'PK\003\004 un document tronqué' >"$E2E_FILES/sources/abime.rtf"
e2e_start
e2e_wait_state "active"

window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
dialog_keys() { xdotool key --clearmodifiers "$@"; }
dialog_type() { LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 20 "$1"; }
converted() { [ -s "$E2E_FILES/converties/un.docx" ] && [ -s "$E2E_FILES/converties/deux.docx" ] &&
    [ -s "$E2E_FILES/converties/trois.docx" ]; }

# Fichier › Autres formats › Conversion par lots...
e2e_keys alt+f
e2e_until e2e_menu_shown
# "&Fermer" shares the letter of "Autres &formats": the second press reaches the submenu.
e2e_keys f
sleep 0.3
e2e_keys f
sleep 0.3
e2e_keys Right
sleep 0.5
e2e_keys l
e2e_until window "Conversion par lots"
sleep 1
e2e_shot "$E2E_SHOTS/ouverte.png"
# The first box ("RTF") has the focus; the folders follow the six boxes, the target list the
# subfolder box.
dialog_keys space
dialog_keys Tab Tab Tab Tab Tab Tab ctrl+a
dialog_type "$E2E_FILES/sources"
dialog_keys Tab Tab Tab Home Down Down Tab ctrl+a
dialog_type "$E2E_FILES/converties"
sleep 0.5
e2e_shot "$E2E_SHOTS/conversion-par-lots.png"
dialog_keys Return
e2e_until converted
e2e_until no_window "Conversion par lots"
sleep 1
e2e_shot "$E2E_SHOTS/resume.png"
[ ! -e "$E2E_FILES/converties/abime.docx" ] || { echo "e2e: a target was written for the damaged file" >&2; exit 1; }
for name in un deux trois; do
    head -c 2 "$E2E_FILES/converties/$name.docx" | grep -q PK || { echo "e2e: $name.docx is no package" >&2; exit 1; }
done
dialog_keys Return
e2e_quit
echo "batch conversion: ok"
