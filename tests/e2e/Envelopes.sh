#!/usr/bin/env bash
# "Enveloppes" on a virtual display, opened by a hot key the user gave it (Ctrl+Maj+Alt+F9, written
# into "HotKeyOverridesEx_fr"): the dialog with its six feed pictures, "&Recto" and "&Verso"; a
# recipient typed, "&Omettre" and "&Recto" chosen, "I&mprimer" opens the print dialog, Échap closes it
# and Échap ("Fermer") the envelopes. Each step's screenshot is kept for a look at the captions and the
# pictures.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

# Command 1200, one key: Ctrl, Shift and Alt (7) with F9 (0x78).
e2e_settings_default General HotKeyOverridesEx_fr B00400000100000007780000
printf '{\\rtf1\\ansi Une lettre\\par}' >"$E2E_FILES/lettre.rtf"
e2e_start "$E2E_FILES/lettre.rtf"
e2e_wait_state "lettre.rtf.*saved.*active"

window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
dialog_keys() { xdotool key --clearmodifiers "$@"; }
dialog_type() { LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 20 "$1"; }

e2e_keys ctrl+shift+alt+F9
e2e_until window Enveloppes
sleep 1
e2e_shot "$E2E_SHOTS/enveloppes.png"
dialog_type "M. Martin"
dialog_keys Return
dialog_type "1 rue Basse"
dialog_keys alt+o alt+r
sleep 0.5
e2e_shot "$E2E_SHOTS/recto.png"
dialog_keys alt+m
e2e_until window Imprimer
sleep 1
e2e_shot "$E2E_SHOTS/imprimer.png"
dialog_keys Escape
e2e_until no_window Imprimer
sleep 0.5
# Without a window manager the keyboard stays where the print dialog left it: back to the envelopes.
xdotool search --onlyvisible --name "^Enveloppes\$" windowfocus --sync 2>/dev/null
dialog_keys Escape
e2e_until no_window Enveloppes
e2e_quit
echo "envelopes: ok"
