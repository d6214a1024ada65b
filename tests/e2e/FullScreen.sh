#!/usr/bin/env bash
# Full screen on a virtual display: F9 makes the main window fill the screen without its menu bar,
# command bars and status bar (the default "FS_GUI" keeps none of them), so that the document's
# page reaches the top of the screen; F9 again brings the window back to its place with every bar
# as it was (the rows of buttons pixel for pixel); Échap ends full screen as well.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"
shot() { "$E2E_SHOT" "$@"; }
fail() {
    echo "$*" >&2
    exit 1
}
geometry() {
    xdotool getwindowgeometry "$E2E_WINDOW" | awk '/Position/ { print $2 } /Geometry/ { print $2 }' | tr '\n' ' '
}

printf '%s' '{\rtf1\ansi Plein \'"'"'e9cran\par}' >"$E2E_FILES/plein.rtf"
e2e_start "$E2E_FILES/plein.rtf"
e2e_wait_state "plein.rtf.*saved.*active"
xdotool mousemove 1000 700
# F9 goes to the program once its window holds the keyboard focus.
focused() { e2e_wait_state $'^focus\t\\(document\\|main\\)$'; }
focused
# The window in its place, drawn in full.
e2e_shot_settled "$E2E_SHOTS/before.png" "0 0 1024 768"
before_geometry="$(geometry)"
# The menu bar's captions and the bars' buttons: ink in the top strip of the window.
read -r wx wy _ <<<"$(xdotool getwindowgeometry "$E2E_WINDOW" | awk '/Position/ { split($2, p, ","); print p[1], p[2] }')"
top_ink_before="$(shot --dark "$E2E_SHOTS/before.png" "$((wx + 10))" "$((wy + 4))" 90 16)"
[ "$top_ink_before" -gt 40 ] || fail "no menu bar captions before full screen ($top_ink_before dark pixels)"
# The bars: the three rows of buttons under the menu bar.
bars="$(shot --digest "$E2E_SHOTS/before.png" "$wx" "$((wy + 25))" 1000 85)"

full_screen() {
    e2e_shot "$E2E_SHOTS/full.png"
    [ "$(geometry)" = "0,0 1024x768 " ] || return 1
    # Without menu bar and bars the top of the screen shows the document area: no captions.
    [ "$(shot --dark "$E2E_SHOTS/full.png" 10 4 90 16)" -lt 5 ]
}
back() {
    e2e_shot "$E2E_SHOTS/back.png"
    [ "$(geometry)" = "$before_geometry" ] || return 1
    # The captions may show their accelerators underlined now.
    [ "$(shot --dark "$E2E_SHOTS/back.png" "$((wx + 10))" "$((wy + 4))" 90 16)" -gt 40 ] || return 1
    [ "$(shot --digest "$E2E_SHOTS/back.png" "$wx" "$((wy + 25))" 1000 85)" = "$bars" ]
}

focused
e2e_keys F9
e2e_until full_screen || fail "F9: not full screen without menu and bars ($(geometry))"
focused
e2e_keys F9
e2e_until back || fail "F9 again: the window and its bars did not come back ($(geometry))"

# Échap also ends full screen.
focused
e2e_keys F9
e2e_until full_screen || fail "F9 once more: not full screen"
focused
e2e_keys Escape
e2e_until back || fail "Échap: full screen did not end"
e2e_quit
echo "full screen: ok"
