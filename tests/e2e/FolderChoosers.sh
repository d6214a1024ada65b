#!/usr/bin/env bash
# The folder dialog from the other "Parcourir..." that ask for a folder, on a virtual display: the
# options' "Dossier utilisateur" takes a folder chosen in it (OK then asks for the restart, which
# Annuler declines), and "Conversion par lots" writes its documents into the target folder chosen in
# it. The dialogs' screenshots are kept for a look.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

mkdir -p "$E2E_FILES/Mon dossier" "$E2E_FILES/sources" "$E2E_FILES/Converties ici"
printf '{\\rtf1\\ansi Un document\\par}' >"$E2E_FILES/sources/un.rtf"
window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
to_window() { xdotool search --onlyvisible --name "^$1\$" windowactivate --sync 2>/dev/null || true; }
dialog_keys() { xdotool key --clearmodifiers "$@"; }
dialog_type() { LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 20 "$1"; }
# Types a path into the folder dialog whose title matches `$1` (xdotool's patterns are kept to ASCII)
# and accepts it.
choose_folder() {
    e2e_until window "$1"
    sleep 1
    e2e_shot "$E2E_SHOTS/$2.png"
    dialog_keys ctrl+a
    dialog_type "$3"
    dialog_keys Return
    e2e_until no_window "$1"
}

e2e_start
e2e_wait_state 'active'

# Outils › Options globales › Chargement/Enregistrement › "Parcour&ir...".
e2e_keys alt+u
e2e_until e2e_menu_shown
e2e_keys n n Return
e2e_until window Options
sleep 1
dialog_keys Down Down Down
sleep 0.5
dialog_keys alt+i
choose_folder '.*lectionnez un dossier pour vos fichiers personnels :' utilisateur "$E2E_FILES/Mon dossier"
sleep 0.5
e2e_shot "$E2E_SHOTS/options.png"
to_window Options
dialog_keys Return
# A user folder of its own needs the program to start again: the question, declined.
e2e_until window Confirmation
sleep 0.5
e2e_shot "$E2E_SHOTS/redemarrer.png"
dialog_keys Escape
e2e_until no_window Options

# Fichier › Autres formats › Conversion par lots...: RTF, the sources typed, DOCX, the target chosen.
e2e_keys alt+f
e2e_until e2e_menu_shown
e2e_keys f
sleep 0.3
e2e_keys f
sleep 0.3
e2e_keys Right
sleep 0.5
e2e_keys l
e2e_until window "Conversion par lots"
sleep 1
# Each key after a Tab waits until the box it is meant for holds the keyboard: keys sent at once
# behind a Tab may reach the box it leaves on a busy machine.
batch_focus() { e2e_dialog_focus "Conversion par lots" "$1"; }
batch_focus RTFChkBx
dialog_keys space
dialog_keys Tab Tab Tab Tab Tab Tab
batch_focus SrcPathEdt
dialog_keys ctrl+a
dialog_type "$E2E_FILES/sources"
dialog_keys Tab Tab Tab
batch_focus DestFmtCmbBx
dialog_keys Home Down Down Tab Tab
batch_focus DestBtn
dialog_keys space
choose_folder 'Choisissez un dossier o.* placer les documents convertis :' cible "$E2E_FILES/Converties ici"
to_window "Conversion par lots"
sleep 0.5
e2e_shot "$E2E_SHOTS/conversion.png"
# Back to the target's box (Entrée on "Parcourir..." would open the folder dialog again).
dialog_keys shift+Tab
batch_focus DestPathEdt
dialog_keys Return
converted() { [ -s "$E2E_FILES/Converties ici/un.docx" ]; }
e2e_until converted
# The summary, once the run has ended.
e2e_until window Information
sleep 0.5
dialog_keys Return
e2e_until no_window Information
e2e_quit
echo "folder choosers: ok"
