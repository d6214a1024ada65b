#!/usr/bin/env bash
# The size box's preview on a virtual display: with its list open, the highlighted size shows
# beside the list in a window that grows with the size.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Bonjour le monde\\par}' >"$E2E_FILES/apercu.rtf"
e2e_start "$E2E_FILES/apercu.rtf"
e2e_wait_state "apercu.rtf.*saved.*active"
sleep 0.5
# The size box's edit field, at its left.
e2e_button FontSize box
read -r size_left _ <<<"$E2E_RECT"
size_x=$((size_left + 16))
size_y="$E2E_Y"
e2e_shot "$E2E_SHOTS/closed.png"
# Down opens the closed list; Home and End move its highlight. The mouse leaves the bars and the list.
# The list shows below the box, where the closed picture has the bar under it.
list_open() {
    local top bottom
    e2e_shot "$E2E_SHOTS/open.png" || return 1
    read -r _ top _ bottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/closed.png" "$E2E_SHOTS/open.png" \
        "$size_left" $((size_y + 20)) $((size_left + 60)) $((size_y + 200)))"
    [ -n "${bottom:-}" ] && [ $((bottom - top)) -ge 50 ]
}
# On a loaded machine the keys may reach the document before the click gives the box the keyboard:
# the user then clicks and presses Down again.
open_list() {
    xdotool mousemove "$size_x" "$size_y" click 1
    sleep 0.3
    xdotool key --clearmodifiers Home Down
    sleep 0.3
    E2E_TIMEOUT=5 e2e_until list_open
}
open_list || open_list
xdotool mousemove 900 600
xdotool key --clearmodifiers Home
dark() { "$E2E_SHOT" --dark "$1" "$2" "$3" "$4" "$5"; }
# The preview stands right of the list (which ends 50 pixels right of the box's middle).
small_ink=0
small() {
    e2e_shot "$E2E_SHOTS/small.png"
    small_ink="$(dark "$E2E_SHOTS/small.png" $((size_x + 48)) $((size_y - 6)) 150 100)"
    [ "$small_ink" -gt 10 ]
}
e2e_until small
xdotool key --clearmodifiers End
# At 72 points the sample fills a window several times taller. The bar's overflow window, which the
# hover over the bar may have opened, can stand in the same place in both pictures: the test asks for
# ink added, not for a multiple of what was there.
large() {
    e2e_shot "$E2E_SHOTS/large.png"
    [ "$(dark "$E2E_SHOTS/large.png" $((size_x + 48)) $((size_y - 6)) 150 100)" -gt $((small_ink + 600)) ]
}
e2e_until large
read -r left top right bottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/small.png" "$E2E_SHOTS/large.png" \
    $((size_x + 48)) $((size_y - 6)) $((size_x + 400)) $((size_y + 200)))"
[ -n "${bottom:-}" ] && [ $((bottom - top)) -ge 60 ] || { echo "the preview did not grow ($top to ${bottom:-})"; exit 1; }
xdotool key --clearmodifiers Escape
sleep 0.3
xdotool mousemove 600 500 click 1
e2e_quit
echo "box preview: ok"
