#!/usr/bin/env bash
# The contextual bars follow the caret on a virtual display: a click into a table brings the table's
# bar onto the command bars, a click back into the text takes it away, and a click that stays in
# the text changes nothing there.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

# A line of text, then a table of one tall cell (3000 twips, 200 px) right under it.
{
    printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\paperw11906\\paperh16838'
    printf '\\margl1417\\margr1417\\margt1417\\margb1417\\f0\\fs24 '
    printf 'Avant le tableau\\par '
    printf '\\trowd\\trrh3000\\cellx6000\\pard\\intbl Dans le tableau\\cell\\row '
    printf '\\pard Fin\\par}'
} >"$E2E_FILES/tableau.rtf"
e2e_start "$E2E_FILES/tableau.rtf"
e2e_wait_state "tableau.rtf.*saved.*active"
bars_bottom() { e2e_state | awk -F '\t' '$1 == "layout" { print $2 }'; }
bottom="$(bars_bottom)"
[ "${bottom:-0}" -gt 30 ]
bars() {
    xdotool mousemove 600 700
    sleep 0.5
    e2e_shot "$E2E_SHOTS/$1.png"
    "$E2E_SHOT" --digest "$E2E_SHOTS/$1.png" 0 0 1024 "$bottom"
}
click() {
    xdotool mousemove "$1" "$(e2e_y "$2")" click 1
    sleep 0.5
}

# The text line, then elsewhere on it: the bars stay as they are. (Heights as seen with the tab bar
# shown.)
click 230 265
before="$(bars text)"
click 300 265
[ "$(bars text-again)" = "$before" ]

# Into the table: its bar comes.
click 260 380
table_shown() { [ "$(bars table)" != "$before" ]; }
e2e_until table_shown
in_table="$(bars table)"
# What changed on the bars is the table's bar itself: after the last bar of the text, before the help
# bar at the right end.
read -r left top right bottom_changed <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/text.png" "$E2E_SHOTS/table.png" 0 0 1024 "$bottom")"
[ "$left" -ge 780 ] && [ "$right" -le 960 ] && [ $((right - left)) -ge 60 ]

# Back into the text: the table's bar goes.
click 230 265
table_gone() { [ "$(bars text-after)" != "$in_table" ]; }
e2e_until table_gone
e2e_quit
echo "table bar shown in the table, gone outside: ok"
