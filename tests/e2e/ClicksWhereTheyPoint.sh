#!/usr/bin/env bash
# Clicks land where the pointer is, on the bare X server and under a window manager (xvfb.sh's
# CORVALEN_E2E_WM), with the main window maximised as it starts or, with "normal", restored and
# moved by the window manager: a click on "Édition" in the menu bar drops the edit menu under that
# head (not what lies below it), and a double click on a word of a short letter selects that word,
# not one of the next line.
# Arguments: the program, the screenshot tool, a folder for the screenshots, the clipboard tool, and
# "maximised" or "normal".
source "$(dirname "$0")/session.sh"
e2e_begin "$@"
placement="${5:-maximised}"
fail() {
    echo "$*" >&2
    exit 1
}

# Four words on four lines of 12 points: a click one line off selects another word.
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 Alpha\\par Bravo\\par Charlie\\par Delta\\par}' \
    >"$E2E_FILES/mots.rtf"
e2e_start "$E2E_FILES/mots.rtf"
e2e_wait_state "mots.rtf.*saved.*active"
e2e_wait_state "^menu.Édition"
e2e_wait_state "^layout"

window_y() {
    e2e_client_origin
    echo "$E2E_OY"
}
if [ "$placement" = normal ]; then
    [ "${CORVALEN_E2E_WM:-none}" != none ] || fail "restoring the window needs a window manager"
    # A double click on the title bar restores the window; the window manager then moves it.
    e2e_restore_window || fail "the window was not restored"
    xdotool windowmove "$E2E_WINDOW" 37 61
    moved() { [ "$(window_y)" -ge 61 ]; }
    e2e_until moved || fail "the window did not move"
else
    maximised() { [ "$(xdotool getwindowgeometry --shell "$E2E_WINDOW" | sed -n 's/^WIDTH=//p')" -ge 1024 ]; }
    e2e_until maximised || fail "the window does not fill the screen's width"
fi
# The state file follows the window's place (once the program refreshes its interface, as a move
# of the caret makes it do): the menu bar's heads lie at the top of the window.
client_top="$(window_y)"
head_in_window() {
    e2e_keys End Home
    e2e_find menu 2 Édition 2 Édition 3 || return 1
    read -r head_left head_top head_right head_bottom <<<"$E2E_RECT"
    [ "$head_top" -ge "$client_top" ] && [ "$head_top" -le $((client_top + 4)) ]
}
e2e_until head_in_window ||
    fail "the state file puts \"Édition\" at $head_top, the window's client area starts at $client_top"

# A click on "Édition": a menu of several rows drops just under that head.
xdotool mousemove 900 700
sleep 0.5
e2e_shot "$E2E_SHOTS/before-$placement.png"
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
dropped() {
    e2e_shot "$E2E_SHOTS/edit-menu-$placement.png"
    read -r left top right bottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/before-$placement.png" \
        "$E2E_SHOTS/edit-menu-$placement.png" 0 $((head_bottom + 1)) 1024 768)"
    [ -n "${bottom:-}" ] && [ $((bottom - top)) -ge 100 ]
}
e2e_until dropped || fail "a click on \"Édition\" dropped no menu"
[ "$left" -ge $((head_left - 4)) ] && [ "$left" -le $((head_left + 4)) ] ||
    fail "the menu dropped at $left, not under \"Édition\" at $head_left-$head_right"
[ "$top" -le $((head_bottom + 4)) ] || fail "the menu dropped at $top, not under the menu bar ($head_bottom)"
xdotool key Escape Escape
sleep 0.5

# The letter on the page: the box of its ink inside the document area, four lines.
read -r _ area_top area_bottom _ <<<"$(e2e_state | awk -F '\t' '$1 == "layout" { print $2, $3, $4, $5 }')"
xdotool mousemove 900 $((area_bottom - 10))
sleep 0.5
e2e_shot "$E2E_SHOTS/letter-$placement.png"
# The page: the white run across a row under its top margin, then the white run down its middle.
row=$((area_top + 150))
read -r page_left _ page_right _ <<<"$("$E2E_SHOT" --white "$E2E_SHOTS/letter-$placement.png" \
    0 "$row" 1000 $((row + 1)))"
[ "$page_right" -gt $((page_left + 200)) ] || fail "no page in view"
middle=$(((page_left + page_right) / 2))
read -r _ page_top _ _ <<<"$("$E2E_SHOT" --white "$E2E_SHOTS/letter-$placement.png" \
    "$middle" "$area_top" $((middle + 1)) "$row")"
read -r text_left text_top text_right text_bottom <<<"$("$E2E_SHOT" --ink "$E2E_SHOTS/letter-$placement.png" \
    $((page_left + 4)) $((page_top + 4)) $((page_right - 4)) $((page_top + 300)))"
[ "$text_bottom" -gt "$text_top" ] || fail "no text on the page"
line=$(((text_bottom - text_top) / 4))
[ "$line" -ge 12 ] || fail "the letter's lines are $line pixels apart"

# A double click in the middle of the second line's word selects "Bravo".
xdotool mousemove $((text_left + 12)) $((text_top + line + line / 2)) click --repeat 2 --delay 80 1
sleep 0.5
e2e_keys ctrl+c
copied() { xclip -selection clipboard -o 2>/dev/null | grep -q '^Bravo *$'; }
e2e_until copied || fail "a double click on \"Bravo\" copied: $(xclip -selection clipboard -o 2>/dev/null)"
e2e_quit
echo "clicks where they point ($placement, window manager: ${CORVALEN_E2E_WM:-none}): ok"
