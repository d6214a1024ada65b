#!/usr/bin/env bash
# The built program on a virtual display: typed text shows in the document window, as the
# screenshots tell; closing the window asks to save, Enter answers Oui and the file holds the text.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Lettre\\par}' >"$E2E_FILES/lettre.rtf"
e2e_start "$E2E_FILES/lettre.rtf"
e2e_wait_state "lettre.rtf.*saved.*active"

# The top of the page below the command bars, where the first line shows, inside the page's edges.
top="$(e2e_y 160)"
dark() { "$E2E_SHOT" --dark "$1" 120 "$top" 780 200; }

sleep 0.5
e2e_shot "$E2E_SHOTS/before-typing.png"
before="$(dark "$E2E_SHOTS/before-typing.png")"
# A French keyboard has é on a key of its own (xdotool would otherwise map it for a moment only).
setxkbmap fr
e2e_type 'Bonjour é'
e2e_wait_state "lettre.rtf.*modified"
shown() {
    e2e_shot "$E2E_SHOTS/after-typing.png"
    # "Bonjour é" holds more dark pixels than "Lettre" alone.
    [ "$(dark "$E2E_SHOTS/after-typing.png")" -gt $((before * 2)) ]
}
e2e_until shown

# Ctrl+F4 closes the document window; Enter gives its question the default answer, Oui.
e2e_keys ctrl+F4
asked() { xdotool search --onlyvisible --name '^Confirmation$' >/dev/null 2>&1; }
e2e_until asked
# The question lies wholly on the 1024 × 768 screen.
eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name '^Confirmation$' | head -1)")"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] ||
    { echo "the question lies off the screen: $X,$Y ${WIDTH}x$HEIGHT" >&2; exit 1; }
xdotool key --clearmodifiers Return
# The question goes away and the document with it; until the box is gone the main window takes no
# keys.
e2e_until eval '! asked'
e2e_until eval '! e2e_state_matches "^document.*lettre.rtf"'
grep -q 'Bonjour \\u233' "$E2E_FILES/lettre.rtf" || grep -q "Bonjour \\\\'e9" "$E2E_FILES/lettre.rtf"
grep -q 'Lettre' "$E2E_FILES/lettre.rtf"
e2e_quit
echo "type, see, close and save: ok"
