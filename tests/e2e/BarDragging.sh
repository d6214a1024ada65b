#!/usr/bin/env bash
# Moving a bar button with the mouse on a virtual display: "Gras", dragged with Alt held onto the
# right half of "Italique" next to it, moves one place along the font bar; the bar shows the change,
# the settings file keeps the font bar's new list and the next start shows it.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
set -euo pipefail
source "$(dirname "$0")/session.sh"
e2e_setup "$1" "$2"
shots="${3:-$E2E_HOME}"
E2E_SHOTS="$shots"
trap e2e_teardown EXIT

printf '{\\rtf1\\ansi Barres\\par}' >"$E2E_FILES/barres.rtf"
e2e_start "$E2E_FILES/barres.rtf"
e2e_wait_state "barres.rtf.*saved.*active"
sleep 0.5
# Heights below are those with the tab bar shown; a lone document has none, and all moves up.
dy="$(e2e_bar_shift)"
dark() { "$E2E_SHOT" --dark "$1" "$2" "$3" "$4" "$5"; }

# On the font bar's second row, right of the size box: "Gras" (a bold G), then "Italique" (a
# slanted I, less ink).
row=$((98 - dy))
e2e_shot "$shots/before.png"
gras="$(dark "$shots/before.png" 311 $((row - 11)) 22 22)"
italique="$(dark "$shots/before.png" 339 $((row - 11)) 22 22)"
[ "$gras" -gt "$italique" ] || { echo "the bold G should hold more ink ($gras) than the I ($italique)"; exit 1; }

xdotool mousemove 322 "$row"
sleep 0.3
xdotool keydown alt mousedown 1
for x in 326 332 340 348 354 358; do
    xdotool mousemove "$x" "$row"
    sleep 0.05
done
xdotool mouseup 1 keyup alt
# Alt released after the drag leaves the menu bar alone.
xdotool mousemove 600 400
moved() {
    e2e_shot "$shots/after.png"
    [ "$(dark "$shots/after.png" 311 $((row - 11)) 22 22)" -lt "$gras" ]
}
e2e_until moved
[ "$(dark "$shots/after.png" 339 $((row - 11)) 22 22)" -gt "$italique" ] || {
    echo "the G should stand in the second place"
    exit 1
}
e2e_quit

# The font bar (stored id 3) keeps a list of its own: its two boxes, "Italique", then "Gras".
settings="$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
python3 - "$settings" <<'PY'
import re, struct, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
found = re.search(r"^Toolbars=([0-9a-f]+)\s*$", text, re.M)
assert found, "no banded bar settings were written"
data = bytes.fromhex(found.group(1))
at, lists = 0, {}
while at + 4 <= len(data):
    tag, length = struct.unpack_from("<HH", data, at)
    payload = data[at + 4 : at + 4 + length]
    if tag == 80 and len(payload) >= 4:
        values = struct.unpack_from("<%di" % (length // 4), payload)
        lists.setdefault(values[0], list(values[1:]))
    at += 4 + length
font = lists.get(3)
assert font is not None, "the font bar has no list of its own: %r" % lists
assert font[:5] == [212100, 212200, 12140, 12120, 12160], font[:5]
PY

# The next start shows the font bar as the user left it.
e2e_start "$E2E_FILES/barres.rtf"
e2e_wait_state "barres.rtf.*saved.*active"
kept() {
    e2e_shot "$shots/restarted.png"
    [ "$(dark "$shots/restarted.png" 311 $((row - 11)) 22 22)" -lt "$gras" ] &&
        [ "$(dark "$shots/restarted.png" 339 $((row - 11)) 22 22)" -gt "$italique" ]
}
e2e_until kept
e2e_quit
echo "a button moved along its bar with Alt, and the settings kept it for the next start: ok"
