#!/usr/bin/env bash
# The synonyms dialog on a virtual display: in French text, Maj+F7 on a typed word opens "Synonymes"
# for it; Échap closes it and the text stays as it was typed (with the capital autocorrection gives
# the sentence's first word).
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi\\deflang1036\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 \\par}' >"$E2E_FILES/synonymes.rtf"
e2e_start "$E2E_FILES/synonymes.rtf"
e2e_wait_state "synonymes.rtf.*saved.*active"

dialog_shown() { xdotool search --onlyvisible --name '^Synonymes - ' >/dev/null 2>&1; }
dialog_gone() { ! dialog_shown; }

setxkbmap fr
e2e_type 'maison '
e2e_wait_state "synonymes.rtf.*modified"
# The caret back inside the word, then the synonyms of it.
e2e_keys Left Left
e2e_keys shift+F7
e2e_until dialog_shown
e2e_shot "$E2E_SHOTS/dialog.png"
xdotool key --clearmodifiers Escape
e2e_until dialog_gone

e2e_keys ctrl+s
saved() { grep -q 'Maison' "$E2E_FILES/synonymes.rtf"; }
e2e_until saved
e2e_quit
echo "the synonyms dialog on a typed word: ok"
