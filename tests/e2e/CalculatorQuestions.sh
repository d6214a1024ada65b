#!/usr/bin/env bash
# The built program on a virtual display: Alt+= (Calculer) with nothing selected asks whether to look
# for an expression near the caret. Answered Oui on a line without one, an information box says none
# was found; answered Oui on "12+30", the expression is selected, and Alt+= again puts 42 on the
# clipboard, where xclip reads it. Answered Non, nothing is looked for.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Bonjour\\par 12+30\\par}' >"$E2E_FILES/calcul.rtf"
e2e_start "$E2E_FILES/calcul.rtf"
e2e_wait_state "calcul.rtf.*saved.*active"

box() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
# A box takes keys once it holds the input focus; on a busy machine it shows a moment before.
box_focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" ]; }
# Answers the box named $1 with the key $2.
answer() {
    e2e_until box_focused "$1"
    xdotool key --clearmodifiers "$2"
}
no_box() { ! box Confirmation && ! box Information; }
clipboard() { xclip -selection clipboard -o 2>/dev/null; }

# The caret stands at the start of "Bonjour": the question, then Oui (the default button, Return).
e2e_keys alt+equal
e2e_until box Confirmation
e2e_shot "$E2E_SHOTS/question.png"
answer Confirmation Return
e2e_until box Information
e2e_shot "$E2E_SHOTS/none-found.png"
answer Information Return
e2e_until no_box

# On the next line: the question again, answered Non ("n", its accelerator): no expression is selected,
# so a second Alt+= asks again instead of calculating.
e2e_keys Down
e2e_keys alt+equal
e2e_until box Confirmation
answer Confirmation n
e2e_until no_box
e2e_keys alt+equal
e2e_until box Confirmation

# Oui this time: "12+30" is selected, and Alt+= calculates it into the clipboard, marked as not made
# of whole words.
answer Confirmation Return
e2e_until no_box
e2e_keys alt+equal
calculated() { [ "$(clipboard)" = "42" ]; }
e2e_until calculated
xclip -selection clipboard -o -t TARGETS | grep -q 'application/x-corvalen-non-whole-words'
! box Confirmation
e2e_state_matches "calcul.rtf.*saved"

# Alt went with "=": the menu bar is not selected, and Alt+F4 closes the program.
e2e_quit
echo "calculator questions: ok"
