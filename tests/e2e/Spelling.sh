#!/usr/bin/env bash
# Spelling on a virtual display: in French text a misspelt word gets a red wave under it once the
# user has typed past it, and no other word does; the right click's spelling menu offers the
# correction first, choosing it takes the wave away, and the saved file holds the corrected text. The
# document's check (F7) removes a repeated word, which one undo brings back.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi\\deflang1036\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 \\par}' >"$E2E_FILES/orthographe.rtf"
e2e_start "$E2E_FILES/orthographe.rtf"
e2e_wait_state "orthographe.rtf.*saved.*active"

# The first lines of the page, inside its edges.
top="$(e2e_y 175)"
bottom=$((top + 250))
red_box() { "$E2E_SHOT" --red "$1" 120 "$top" 890 "$bottom"; }

setxkbmap fr
e2e_type 'Bonjour, ceci est un tecxte. '
typed_at=$(date +%s%N)
e2e_wait_state "orthographe.rtf.*modified"
waved() {
    e2e_shot "$E2E_SHOTS/typed.png"
    read -r left wave_top right wave_bottom <<<"$(red_box "$E2E_SHOTS/typed.png")"
    [ "$right" -gt 0 ]
}
e2e_until waved
# The typed words are checked once the keys pause, two seconds after the last one; here the wave only has to
# come from that pause and not from a later, slower pass: on a loaded machine the screenshot that
# shows it can come a few seconds late.
waited=$((($(date +%s%N) - typed_at) / 1000000))
echo "the wave showed ${waited} ms after the last key"
[ "$waited" -le 10000 ] || { echo "the wave came ${waited} ms after the last key, not at the pause" >&2; exit 1; }
# One word is underlined: the wave is short, and it lies in the right part of the typed text.
ink="$("$E2E_SHOT" --ink "$E2E_SHOTS/typed.png" 120 "$top" 890 "$bottom")"
read -r ink_left _ ink_right _ <<<"$ink"
width=$((right - left))
[ "$width" -gt 20 ] && [ "$width" -lt $(((ink_right - ink_left) / 3)) ] ||
    { echo "the wave is $width pixels wide in a line of $((ink_right - ink_left))" >&2; exit 1; }
[ "$left" -gt $((ink_left + (ink_right - ink_left) / 2)) ] ||
    { echo "the wave starts at $left, not under the last words ($ink)" >&2; exit 1; }

# The spelling menu of the word: its first choice is the correction.
xdotool mousemove $(((left + right) / 2)) $((wave_top - 6)) click 3
sleep 1
e2e_shot "$E2E_SHOTS/menu.png"
xdotool key Down Return
unwaved() {
    e2e_shot "$E2E_SHOTS/corrected.png"
    read -r _ _ r _ <<<"$(red_box "$E2E_SHOTS/corrected.png")"
    [ "$r" -eq 0 ]
}
e2e_until unwaved

e2e_keys ctrl+s
saved() { grep -q 'un texte' "$E2E_FILES/orthographe.rtf"; }
e2e_until saved
grep -q 'tecxte' "$E2E_FILES/orthographe.rtf" && { echo "the misspelt word is still saved" >&2; exit 1; }

# F7 stops at a repeated word; "Remplacer" (Alt+E) removes it, and one undo brings it back.
e2e_keys ctrl+End
e2e_type 'Il voit le le chat. '
e2e_wait_state "orthographe.rtf.*modified"
dialog_shown() { xdotool search --onlyvisible --name "orthographique - " >/dev/null 2>&1; }
dialog_gone() { ! dialog_shown; }
e2e_keys F7
e2e_until dialog_shown
sleep 1
e2e_shot "$E2E_SHOTS/doubled.png"
xdotool key alt+e
e2e_until dialog_gone
# The closing message.
sleep 1
e2e_shot "$E2E_SHOTS/finished.png"
xdotool key Return
sleep 1
e2e_keys ctrl+s
single() { grep -q 'voit le chat' "$E2E_FILES/orthographe.rtf"; }
e2e_until single
e2e_keys ctrl+z
e2e_keys ctrl+s
doubled() { grep -q 'voit le le chat' "$E2E_FILES/orthographe.rtf"; }
e2e_until doubled
grep -q 'un texte' "$E2E_FILES/orthographe.rtf" || { echo "the undo took back more than the check" >&2; exit 1; }
e2e_quit
echo "spelling as you type and its menu: ok"
