#!/usr/bin/env bash
# The built program on a virtual display: text typed in the third line of a long first paragraph
# wraps its lines twice, breaks the lines below it anew and pushes the paragraphs below down; what
# the window shows then equals what it shows once the saved document is opened again, painted whole.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

rtf='{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\pard\f0\fs24 '
for i in $(seq 1 5); do
    rtf+="Au jardin $i, le chemin passe derriere la haie de buis et longe le vieux mur de pierre. "
done
rtf+='\par '
for i in $(seq 1 14); do
    rtf+="\\pard\\f0\\fs24 Le jardin $i est au bout du chemin, derriere la haie de buis et le vieux mur "
    rtf+="de pierre qui longe la route du village.\\par "
done
printf '%s}' "$rtf" >"$E2E_FILES/jardin.rtf"
e2e_start "$E2E_FILES/jardin.rtf"
e2e_wait_state "jardin.rtf.*saved.*active"

# The page below the command bars, inside its edges, above the status bar.
area="120 $(e2e_y 160) 880 $(e2e_y 730)"
e2e_keys ctrl+Home Down Down
e2e_type 'une phrase de plus au milieu du jardin, puis une autre encore qui passe la ligne et la suivante '
e2e_wait_state "jardin.rtf.*modified"
# The caret back where it stands when the document is opened.
e2e_keys ctrl+Home
e2e_shot_settled "$E2E_SHOTS/typed.png" "$area"
e2e_keys ctrl+s
e2e_wait_state "jardin.rtf.*saved"
e2e_quit

e2e_start "$E2E_FILES/jardin.rtf"
e2e_wait_state "jardin.rtf.*saved.*active"
e2e_shot_same "$E2E_SHOTS/reopened.png" "$E2E_SHOTS/typed.png" "$area" ||
    { echo "the typed lines differ from the document painted whole:" \
        "$("$E2E_SHOT" --diff "$E2E_SHOTS/reopened.png" "$E2E_SHOTS/typed.png" $area)" >&2; exit 1; }
e2e_quit
echo "typing through wraps shows what a whole repaint shows: ok"
