#!/usr/bin/env bash
# The built program on a virtual display: a run of "Suivant" ends where it began. The caret stands
# in the middle of the second paragraph; Ctrl+F, "chat" and Entrée find the one after the caret,
# after the question to go on from the other end (Oui) the first one, then the second; the next
# "Suivant" asks again, Non ends the run, "no other occurrence" is said, and the caret is back where
# the run began, nothing selected.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi un chat\\par le chat noir\\par fin\\par}' >"$E2E_FILES/origine.rtf"
mkdir -p "$XDG_CONFIG_HOME/Corvalen"
# The find commands open the window, not the control board's find page.
printf '[Edit]\nFlags=%d\n' $((0x2095BF & ~0x200000)) >>"$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
e2e_start "$E2E_FILES/origine.rtf"
e2e_wait_state "origine.rtf.*saved.*active"

window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" ]; }
answer() {
    e2e_until focused "$1"
    xdotool key --clearmodifiers "$2"
}

# "le chat n|oir": paragraph 1, offset 9.
e2e_keys ctrl+Home Down End Left Left Left
e2e_wait_state "^caret	1	9	none"

e2e_keys ctrl+f
e2e_until focused "Rechercher/Remplacer"
xdotool type --delay 30 "chat"
xdotool key --clearmodifiers Return
# Nothing after the caret: the question to go on from the start.
answer Confirmation Return
e2e_wait_state "^caret	0	7	selection"
e2e_until focused "Rechercher/Remplacer"
xdotool key --clearmodifiers Return
e2e_wait_state "^caret	1	7	selection"
e2e_until focused "Rechercher/Remplacer"
xdotool key --clearmodifiers Return
e2e_until window Confirmation
e2e_shot "$E2E_SHOTS/wrap.png"
answer Confirmation n
e2e_until window Information
e2e_shot "$E2E_SHOTS/not-found.png"
answer Information Return
e2e_until no_window Information
# Back where the run began.
e2e_wait_state "^caret	1	9	none"
e2e_until focused "Rechercher/Remplacer"
xdotool key --clearmodifiers Escape
e2e_until no_window "Rechercher/Remplacer"
e2e_wait_state "^caret	1	9	none"
e2e_quit
echo "a run of searches ends where it began: ok"
