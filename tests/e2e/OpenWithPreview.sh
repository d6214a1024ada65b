#!/usr/bin/env bash
# Ctrl+O on a virtual display: "Ouvrir un document" in the documents' folder, a file's name typed: its
# preview shows in the column at the right; Entrée opens it. The dialog's screenshots are kept for a look
# at the folder bar and the preview.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

# The dialog starts in the documents' folder.
mkdir -p "$HOME/Documents"
printf '{\\rtf1\\ansi\\fs48 Un aper\\'"'"'e7u bien visible\\par}' >"$HOME/Documents/apercu.rtf"
printf '{\\rtf1\\ansi Le point de d\\'"'"'e9part\\par}' >"$E2E_FILES/depart.rtf"
window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
dialog_keys() { xdotool key --clearmodifiers "$@"; }
dialog_type() { LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 20 "$1"; }

e2e_start "$E2E_FILES/depart.rtf"
e2e_wait_state "depart.rtf.*saved.*active"
e2e_keys ctrl+o
e2e_until window "Ouvrir un document"
sleep 1
e2e_shot "$E2E_SHOTS/ouvrir.png"
dialog_type "apercu.rtf"
sleep 1.5
e2e_shot "$E2E_SHOTS/apercu.png"
dialog_keys Return
e2e_until no_window "Ouvrir un document"
e2e_wait_state "apercu.rtf.*active"
e2e_quit
echo "open with a preview: ok"
