#!/usr/bin/env bash
# Autocorrection as the user types French on a virtual display: straight quotes become guillemets
# with no-break spaces inside, the signs ":" and "!" get a no-break space before them, and one undo
# takes back only the last character's correction; a known typing error is replaced as the space
# after it is typed; a word typed before is completed from the list under the caret. The saved
# file holds what the user saw. Last, the typing assistant's list opens from the Outils menu and
# closes by Échap.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

file="$E2E_FILES/correction.rtf"
printf '{\\rtf1\\ansi\\deflang1036\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 \\par}' >"$file"
e2e_start "$file"
e2e_wait_state "correction.rtf.*saved.*active"

setxkbmap fr
e2e_type 'Il dit "oui" : bien!'
e2e_wait_state "correction.rtf.*modified"
sleep 1
e2e_shot "$E2E_SHOTS/typed.png"
e2e_keys ctrl+s
# The text between the guillemets and before the signs, as the file writes it: « and » as 8-bit
# escapes, the no-break space as "\~".
corrected() { grep -qF "Il dit \\'ab\\~oui\\~\\'bb\\~: bien\\~!" "$file"; }
e2e_until corrected || { cat "$file" >&2; exit 1; }

# One undo takes back the space before "!", and nothing else.
e2e_keys ctrl+z
e2e_keys ctrl+s
undone() { grep -qF "Il dit \\'ab\\~oui\\~\\'bb\\~: bien!" "$file"; }
e2e_until undone || { cat "$file" >&2; exit 1; }

# A typing error of the French list is replaced once the word is over, and the new sentence
# after "!" starts with a capital.
e2e_keys ctrl+End
e2e_type ' exigeance '
e2e_keys ctrl+s
replaced() { grep -qF 'bien! Exigence ' "$file"; }
e2e_until replaced || { cat "$file" >&2; exit 1; }
grep -qiF 'exigeance' "$file" && { echo "the typing error is still saved" >&2; exit 1; }

# A word typed before is offered in a list under the caret while it is typed again; Entrée puts
# the whole word in.
e2e_type 'développement '
e2e_type 'dévelop'
sleep 1
e2e_shot "$E2E_SHOTS/completion.png"
e2e_keys Return
e2e_keys ctrl+s
completed() { grep -qF "d\\'e9veloppement d\\'e9veloppement" "$file"; }
e2e_until completed || { cat "$file" >&2; exit 1; }

assistant() { [ -n "$(xdotool search --onlyvisible --name '^Assistance dactylographique - ' 2>/dev/null)" ]; }
no_assistant() { ! assistant; }
e2e_menu Outils
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
e2e_until e2e_menu_shown
xdotool key --clearmodifiers a
e2e_until assistant
sleep 0.3
e2e_shot "$E2E_SHOTS/assistant.png"
test -s "$E2E_SHOTS/assistant.png"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Assistance dactylographique - ' | head -n 1)" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Escape
e2e_until no_assistant
e2e_quit
echo "autocorrection as you type: ok"
