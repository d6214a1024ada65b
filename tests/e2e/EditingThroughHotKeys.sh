#!/usr/bin/env bash
# Commands from the keyboard on a virtual display: two typed lines, Ctrl+A and Ctrl+G make them
# bold (their ink grows wider); Ctrl+Z gives the same pixels of the text back; a second Ctrl+Z
# opens no window; Ctrl+Maj+V with nothing copied shows one information box, which Entrée closes.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"
ink() { "$E2E_SHOT" --ink "$@"; }

printf '{\\rtf1\\ansi\\par}' >"$E2E_FILES/vide.rtf"
e2e_start "$E2E_FILES/vide.rtf"
e2e_wait_state "$E2E_FILES/vide.rtf"

# The top of the page below the bars, inside its edges, where the two lines show.
area="130 $(e2e_y 170) 880 450"
width_of() { read -r left _ right _ <<<"$(ink "$1" $area)"; echo $((right - left)); }
# Two ink boxes alike, give or take the caret's blink.
same_box() {
    local a b i
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    for i in 0 1 2 3; do
        [ "${a[i]}" -ge $((b[i] - 3)) ] && [ "${a[i]}" -le $((b[i] + 3)) ] || return 1
    done
}
windows() { xdotool search --onlyvisible --pid "$E2E_PID" | wc -l; }
has_windows() { [ "$(windows)" -eq "$1" ]; }

# A French keyboard has è on a key of its own (xdotool would otherwise map it for a moment only).
setxkbmap fr
e2e_type "Première ligne"
e2e_keys Return
e2e_type "Deuxième ligne"
sleep 1
e2e_shot_settled "$E2E_SHOTS/typed.png" "$area"
typed_width="$(width_of "$E2E_SHOTS/typed.png")"
# Ctrl+Fin ends the selection, whose colour would count as ink.
e2e_keys ctrl+a ctrl+g ctrl+End
bolder() { e2e_shot "$E2E_SHOTS/bold.png" && [ "$(width_of "$E2E_SHOTS/bold.png")" -gt "$typed_width" ]; }
e2e_until bolder

# Pixel for pixel the same text again: only the caret, which may blink between the two, can differ.
e2e_keys ctrl+z ctrl+End
as_typed() {
    local left right
    e2e_shot "$E2E_SHOTS/undone.png" || return 1
    same_box "$(ink "$E2E_SHOTS/undone.png" $area)" "$(ink "$E2E_SHOTS/typed.png" $area)" || return 1
    read -r left _ right _ <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/undone.png" "$E2E_SHOTS/typed.png" $area)"
    [ "$right" -eq 0 ] || [ $((right - left)) -le 3 ]
}
e2e_until as_typed

before="$(windows)"
e2e_keys ctrl+z
sleep 1
test "$(windows)" -eq "$before"

e2e_keys ctrl+shift+v
e2e_until has_windows $((before + 1))
# The one new window is the information box.
xdotool search --onlyvisible --name '^Information$' >/dev/null
xdotool key --clearmodifiers Return
e2e_until has_windows "$before"

# The document is modified: closing asks to save it, and Entrée answers Oui.
xdotool windowactivate --sync "$E2E_WINDOW" >/dev/null 2>&1 || true
e2e_keys alt+F4
asked() { xdotool search --onlyvisible --name '^Confirmation$' >/dev/null 2>&1; }
e2e_until asked
xdotool key --clearmodifiers Return
e2e_until e2e_gone "$E2E_PID"
grep -q 'Deuxi' "$E2E_FILES/vide.rtf"
echo "typing, bold, undo and paste without content from the keyboard: ok"
