#!/usr/bin/env bash
# Inserts on a virtual display: with the pop-up on ("ClipLib" "Flags" 7) and a picture
# "Images/logo.png" in the collections, typing "*log" lists it under the caret and Entrée puts the
# picture in place of the typed marker; Ctrl+Z brings "*log" back in one step. The control board's
# inserts page lists the picture, and a double click on it places it in the document. "Liste..."
# numbers that paragraph with the numbered gallery's first format, and the saved file holds both.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

library="$HOME/Documents/Corvalen/Collections d'inserts"
mkdir -p "$library/Images"
python3 - "$library/Images/logo.png" <<'EOF'
import struct, sys, zlib
width, height = 24, 16
rows = b"".join(b"\x00" + b"\x20\x60\xc0" * width for _ in range(height))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
EOF
e2e_settings_default ClipLib Flags 7
e2e_settings_default ClipLib RecentClip "$library/Images/logo.png"

file="$E2E_FILES/inserts.rtf"
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 \\par}' >"$file"
e2e_start "$file"
e2e_wait_state "inserts.rtf.*saved.*active"

pictures() { [ "$(tr -d '\n' <"$file" | grep -o '\\pict' | wc -l)" -ge "$1" ]; }
marker_back() { grep -qF '*log' "$file" && ! pictures 1; }

e2e_type 'voir *log'
sleep 1
e2e_shot "$E2E_SHOTS/popup.png"
e2e_keys Return
e2e_keys ctrl+s
e2e_until pictures 1 || { cat "$file" >&2; exit 1; }
grep -qF '*log' "$file" && { echo "the marker is still there" >&2; exit 1; }
e2e_keys ctrl+z
e2e_keys ctrl+s
e2e_until marker_back || { cat "$file" >&2; exit 1; }

# The inserts page: its picture, double-clicked, goes into the document.
e2e_keys ctrl+End
e2e_keys F6
inserts_page() { e2e_state_matches "^board	0	[0-9-]*	[0-9-]*	[0-9-]*	[0-9-]*	page	10"; }
e2e_until e2e_find board 3 pagebutton 4 10 5
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
e2e_until inserts_page
# The page opens on the folder of the current insert, which the pop-up left as it was.
logo_listed() { e2e_state_matches "^clip	logo.png	"; }
if ! e2e_until logo_listed; then
    e2e_state | grep -E '^(board|clip)' >&2
    exit 1
fi
read -r x y <<<"$(e2e_state | awk -F '\t' '$1 == "clip" && $2 == "logo.png" { print $3, $4; exit }')"
e2e_shot "$E2E_SHOTS/page.png"
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
e2e_keys ctrl+s
e2e_until pictures 1 || { cat "$file" >&2; exit 1; }

# "Liste..." of the Format menu on the caret's paragraph: the numbered kind, its first gallery
# format loaded by a double click, OK: the paragraph is numbered, and the saved file holds both the
# picture and the list.
list_dialog() { xdotool search --onlyvisible --name '^Liste$' >/dev/null 2>&1; }
no_list_dialog() { ! list_dialog; }
area="250 $(e2e_y 150) 1000 500"
e2e_shot_settled "$E2E_SHOTS/before-list.png" "$area"
e2e_keys alt+o
sleep 0.5
e2e_keys l
e2e_until list_dialog
sleep 1
# The dialog's places, from its stored layout (620 pixels wide) scaled to the window's width.
eval "$(xdotool search --onlyvisible --name '^Liste$' getwindowgeometry --shell | grep -E '^(X|Y|WIDTH)=')"
at() { echo $((X + $1 * WIDTH / 620)) $((Y + $2 * WIDTH / 620)); }
read -r tab_x tab_y <<<"$(at 211 20)"
xdotool mousemove "$tab_x" "$tab_y" click 1
sleep 0.5
read -r item_x item_y <<<"$(at 195 447)"
xdotool mousemove "$item_x" "$item_y" click --repeat 2 --delay 80 1
sleep 0.5
e2e_shot "$E2E_SHOTS/liste.png"
xdotool key --clearmodifiers Return
e2e_until no_list_dialog
e2e_shot_differs "$E2E_SHOTS/numbered.png" "$E2E_SHOTS/before-list.png" "$area"
numbered() { pictures 1 && grep -q '\\ls[0-9]' "$file" && grep -q '\\levelnfc0' "$file"; }
e2e_keys ctrl+s
e2e_until numbered || { cat "$file" >&2; exit 1; }
e2e_quit
echo "inserts: ok"
