#!/usr/bin/env bash
# "Propri.*s du document" on a virtual display: Fichier › Propriétés du document..., a title typed,
# Entrée, Ctrl+S: the saved file holds the title; the program started again on the file shows it in the
# dialog, and Échap leaves it. The dialog's screenshots are kept for a look at the captions.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Le rapport de cette ann\\'"'"'e9e.\\par}' >"$E2E_FILES/rapport.rtf"
window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
dialog_keys() { xdotool key --clearmodifiers "$@"; }
dialog_type() { LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 20 "$1"; }
saved_has() { grep -q "$1" "$E2E_FILES/rapport.rtf"; }
properties() {
    e2e_keys alt+f
    e2e_until e2e_menu_shown
    e2e_keys p
    e2e_until window "Propri.*s du document"
    sleep 1
}

e2e_start "$E2E_FILES/rapport.rtf"
e2e_wait_state "rapport.rtf.*saved.*active"
properties
dialog_keys alt+t ctrl+a
dialog_type "Bilan annuel"
e2e_shot "$E2E_SHOTS/proprietes.png"
dialog_keys Return
e2e_until no_window "Propri.*s du document"
e2e_wait_state "rapport.rtf.*modified"
e2e_keys ctrl+s
e2e_until saved_has 'Bilan annuel'
e2e_quit

e2e_start "$E2E_FILES/rapport.rtf"
e2e_wait_state "rapport.rtf.*saved.*active"
properties
e2e_shot "$E2E_SHOTS/proprietes-rouvert.png"
dialog_keys Escape
e2e_until no_window "Propri.*s du document"
e2e_quit
echo "document properties: ok"
