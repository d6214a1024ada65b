#!/usr/bin/env bash
# A file cut short opens with what it holds: the user is told once what was left out. Ctrl+S then does
# not write over the file: a message says why and the save dialog proposes a new name beside it; the
# file keeps every byte, and the document lives on under the new name.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

dialog() {
    e2e_until eval "xdotool search --onlyvisible --name '^$1\$' >/dev/null 2>&1"
    DIALOG="$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)"
    xdotool windowfocus --sync "$DIALOG" >/dev/null 2>&1 || true
    sleep 0.3
}
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
keys() { xdotool key --clearmodifiers "$@"; }

printf '{\\rtf1\\ansi Lettre\\par {\\b suite coup' >"$E2E_FILES/coupe.rtf"
cp "$E2E_FILES/coupe.rtf" "$E2E_HOME/original.rtf"
e2e_start "$E2E_FILES/coupe.rtf"
dialog 'Avertissement'
e2e_shot "$E2E_SHOTS/left-out.png"
keys Return
e2e_until gone 'Avertissement'
e2e_wait_state "coupe.rtf.*saved.*active"

setxkbmap fr
e2e_type 'Bonjour '
e2e_wait_state "coupe.rtf.*modified"
keys ctrl+s
dialog 'Information'
e2e_shot "$E2E_SHOTS/saved-aside.png"
keys Return
dialog 'Enregistrer sous'
e2e_shot "$E2E_SHOTS/new-name.png"
keys Return
e2e_until gone 'Enregistrer sous'
e2e_wait_state "^document	$E2E_FILES/coupe (récupéré).rtf	.*saved.*active"
cmp "$E2E_FILES/coupe.rtf" "$E2E_HOME/original.rtf"
grep -q 'Bonjour' "$E2E_FILES/coupe (récupéré).rtf"
grep -q 'suite coup' "$E2E_FILES/coupe (récupéré).rtf"

# Saved under its new name, the document is sound: Ctrl+S writes there without a question.
e2e_type 'encore '
e2e_wait_state "coupe (récupéré).rtf.*modified"
keys ctrl+s
e2e_wait_state "coupe (récupéré).rtf.*saved.*active"
grep -q 'encore' "$E2E_FILES/coupe (récupéré).rtf"
cmp "$E2E_FILES/coupe.rtf" "$E2E_HOME/original.rtf"
e2e_quit
echo "a damaged file is saved aside under a new name, never over itself: ok"
