#!/usr/bin/env bash
# Inserting a file on a virtual display: "Insertion", "Fichier..." opens the open dialog titled
# "Ins.*rer un fichier"; the path typed there pastes that document's text at the caret, which the
# saved file shows; Ctrl+Z takes the whole file back in one step.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

file="$E2E_FILES/lettre.rtf"
annex="$E2E_FILES/annexe.rtf"
printf '{\\rtf1\\ansi Bonjour\\par}' >"$file"
printf '{\\rtf1\\ansi Annexe jointe\\par Seconde ligne\\par}' >"$annex"
e2e_start "$file"
e2e_wait_state "lettre.rtf.*saved.*active"

# The title is matched as a pattern: xdotool does not match its accented letters as typed.
dialog_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
dialog_gone() { ! dialog_shown "$1"; }
annexed() { grep -q 'Annexe jointe' "$file" && grep -q 'Seconde ligne' "$file"; }
not_annexed() { grep -q 'Bonjour' "$file" && ! grep -q 'Annexe jointe' "$file"; }

e2e_keys ctrl+End
e2e_menu Insertion
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
e2e_until e2e_menu_shown
xdotool key --clearmodifiers f
sleep 0.3
xdotool key --clearmodifiers Return
e2e_until dialog_shown "Ins.*rer un fichier" || { echo "no insert dialog" >&2; exit 1; }
sleep 0.5
e2e_shot "$E2E_SHOTS/dialog.png"
LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 20 "$annex"
xdotool key --clearmodifiers Return
e2e_until dialog_gone "Ins.*rer un fichier"
e2e_wait_state "lettre.rtf.*modified"
e2e_keys ctrl+s
e2e_until annexed || { cat "$file" >&2; exit 1; }
e2e_keys ctrl+z
e2e_keys ctrl+s
e2e_until not_annexed || { cat "$file" >&2; exit 1; }
e2e_quit
echo "insert file: pasted from the dialog, undone in one step: ok"
