#!/usr/bin/env bash
# Moving bar items with the mouse on a virtual display: "Gras", dragged with Alt held onto the
# right half of "Italique" next to it, moves one place along the font bar; the size box, dragged by
# its edit field, goes to the paragraph bar. The bars show the changes, the settings file keeps the
# bars' new lists and the next start shows them.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Barres\\par}' >"$E2E_FILES/barres.rtf"
e2e_start "$E2E_FILES/barres.rtf"
e2e_wait_state "barres.rtf.*saved.*active"
sleep 0.5
dark() { "$E2E_SHOT" --dark "$1" "$2" "$3" "$4" "$5"; }

# On the font bar's second row, right of the size box: "Gras" (a bold G), then "Italique" (a
# slanted I, less ink). Their pictures are judged where Gras and Italique stand before the move.
e2e_button Bold
gras_x="$E2E_X" row="$E2E_Y"
e2e_button Italic
italique_x="$E2E_X"
e2e_button FontSize box
read -r size_left _ <<<"$E2E_RECT"
e2e_button StyleByName box
read -r style_left style_top _ <<<"$E2E_RECT"
e2e_shot "$E2E_SHOTS/before.png"
gras="$(dark "$E2E_SHOTS/before.png" $((gras_x - 12)) $((row - 11)) 22 22)"
italique="$(dark "$E2E_SHOTS/before.png" $((italique_x - 16)) $((row - 11)) 22 22)"
[ "$gras" -gt "$italique" ] || { echo "the bold G should hold more ink ($gras) than the I ($italique)"; exit 1; }

xdotool mousemove "$((gras_x - 1))" "$row"
sleep 0.3
xdotool keydown alt mousedown 1
# Onto Italique's right half.
for x in $((gras_x + 3)) $((gras_x + 9)) $((gras_x + 17)) $((gras_x + 25)) $((italique_x - 1)) $((italique_x + 3)); do
    xdotool mousemove "$x" "$row"
    sleep 0.05
done
xdotool mouseup 1 keyup alt
# Alt released after the drag leaves the menu bar alone.
xdotool mousemove 600 400
moved() {
    e2e_shot "$E2E_SHOTS/after.png"
    [ "$(dark "$E2E_SHOTS/after.png" $((gras_x - 12)) $((row - 11)) 22 22)" -lt "$gras" ]
}
e2e_until moved
[ "$(dark "$E2E_SHOTS/after.png" $((italique_x - 16)) $((row - 11)) 22 22)" -gt "$italique" ] || {
    echo "the G should stand in the second place"
    exit 1
}

# The size box, pressed in its edit field with Alt held, goes to the front of the paragraph bar
# (right of the font bar): there it shows the size it showed ("12") where the style box's "Normal"
# began, and the style box moves down to the second row.
first=$((style_top + 15))
normal="$(dark "$E2E_SHOTS/after.png" $((style_left + 4)) $((first - 8)) 30 16)"
second="$(dark "$E2E_SHOTS/after.png" $((style_left + 4)) $((row - 8)) 50 16)"
xdotool mousemove $((size_left + 16)) "$row"
sleep 0.3
xdotool keydown alt mousedown 1
for x in $((size_left + 34)) $((size_left + 74)) $((size_left + 114)) $((style_left + 2)) $((style_left + 6)) \
    $((style_left + 8)); do
    xdotool mousemove "$x" "$first"
    sleep 0.05
done
xdotool mouseup 1 keyup alt
xdotool mousemove 600 400
box_moved() {
    e2e_shot "$E2E_SHOTS/box.png"
    local size
    size="$(dark "$E2E_SHOTS/box.png" $((style_left + 4)) $((first - 8)) 30 16)"
    [ "$(dark "$E2E_SHOTS/box.png" $((style_left + 4)) $((row - 8)) 50 16)" -gt $((second * 2)) ] && [ "$size" -lt "$normal" ] &&
        [ "$size" -gt 20 ]
}
e2e_until box_moved
e2e_quit

# The font bar (stored id 3) keeps a list of its own: its font box, "Italique", then "Gras"; the
# paragraph bar's list starts with the size box.
settings="$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
python3 - "$settings" "$E2E_COMMANDS" <<'PY'
import re, struct, sys
ids = {}
for line in open(sys.argv[2], encoding="utf-8"):
    fields = line.rstrip("\n").split("\t")
    if len(fields) >= 2 and fields[0].isdigit():
        ids[fields[1]] = int(fields[0])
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
assert font[:4] == [ids[name] for name in ("FontName", "Italic", "Bold", "Underline")], font[:4]
size_first = [ids[name] for name in ("FontSize", "StyleByName", "AlignLeft")]
assert any(v[:3] == size_first for v in lists.values()), "no bar starts with the size box: %r" % lists
PY

# The next start shows the font bar as the user left it.
e2e_start "$E2E_FILES/barres.rtf"
e2e_wait_state "barres.rtf.*saved.*active"
kept() {
    e2e_shot "$E2E_SHOTS/restarted.png"
    [ "$(dark "$E2E_SHOTS/restarted.png" 392 $((row - 8)) 50 16)" -gt $((second * 2)) ]
}
e2e_until kept
e2e_quit
echo "a button and a size box moved with Alt, and the settings kept them for the next start: ok"
