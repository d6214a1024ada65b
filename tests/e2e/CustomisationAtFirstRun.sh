#!/usr/bin/env bash
# The built program on a virtual display, on its first run: it offers its personalisation, "Oui,
# faisons-le maintenant" opens "Personnalisation express", "Suite >" goes through its nine steps and
# "Terminer" closes it with its closing information; the wizard stays in front of the documents it
# opens, the program then works as usual and those documents are closed. The next run offers nothing.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

shown() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
focus_window() { xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)" >/dev/null 2>&1 || true; }
asking() { shown Confirmation; }
informing() { shown Information; }
no_box() { ! asking && ! informing; }
wizard() { shown 'Personnalisation express'; }
no_wizard() { ! wizard; }
# The wizard shows in front: its texts cover the page where it stands (the documents it opens come
# up in the main window behind it).
in_front() {
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name '^Personnalisation express$' | head -n 1)")"
    e2e_shot "$E2E_SHOTS/front.png"
    [ "$("$E2E_SHOT" --dark "$E2E_SHOTS/front.png" "$X" "$Y" "$WIDTH" "$HEIGHT")" -gt 1000 ]
}

printf '{\\rtf1\\ansi Lettre\\par}' >"$E2E_FILES/lettre.rtf"
E2E_FIRST_RUN=1 e2e_start "$E2E_FILES/lettre.rtf"
e2e_until asking
sleep 0.3
e2e_shot "$E2E_SHOTS/question.png"
focus_window Confirmation
xdotool key --clearmodifiers Return
e2e_until wizard
for step in 1 2 3 4 5 6 7 8 9; do
    sleep 0.5
    e2e_until in_front
    e2e_shot "$E2E_SHOTS/step-$step.png"
    focus_window 'Personnalisation express'
    if [ "$step" -lt 9 ]; then
        xdotool key --clearmodifiers alt+s
    else
        xdotool key --clearmodifiers alt+t
    fi
done
e2e_until no_wizard
e2e_until informing
e2e_shot "$E2E_SHOTS/ready.png"
focus_window Information
xdotool key --clearmodifiers Return
e2e_until no_box

# Only the document opened on the command line is left, and it takes typing and saving.
e2e_wait_state "lettre.rtf.*saved.*active"
test "$(e2e_state | grep -c '^document')" -eq 1
e2e_keys ctrl+End
e2e_type 'Bonjour'
e2e_wait_state "lettre.rtf.*modified"
e2e_keys ctrl+s
e2e_wait_state "lettre.rtf.*saved"
grep -q 'Bonjour' "$E2E_FILES/lettre.rtf"
e2e_quit
grep -q '^RunCount=1' "$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"

# The second run counts one run already: no question, no wizard.
E2E_FIRST_RUN=1 e2e_start "$E2E_FILES/lettre.rtf"
e2e_wait_state "lettre.rtf.*saved.*active"
sleep 2
no_box
no_wizard
e2e_quit
grep -q '^RunCount=2' "$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
