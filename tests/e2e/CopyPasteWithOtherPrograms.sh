#!/usr/bin/env bash
# The built program on a virtual display shares the clipboard with other programs: after Ctrl+A and
# Ctrl+C, xclip reads the text, the RTF and the HTML; text another program copies pastes with
# Ctrl+V, and Ctrl+S saves it into the file. A file list another program copies (text/uri-list)
# pastes as dropped files: a picture file goes in as a picture, which, selected and copied, xclip
# reads back as a PNG.
# Arguments: the program, the screenshot tool, a folder for the screenshots, the clipboard tool.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Bonjour le monde\\par}' >"$E2E_FILES/copie.rtf"
e2e_start "$E2E_FILES/copie.rtf"
e2e_wait_state "copie.rtf.*saved.*active"
sleep 0.5

e2e_keys ctrl+a ctrl+c
offered() { xclip -selection clipboard -o -t "$1" 2>/dev/null; }
copied() { offered 'text/plain;charset=utf-8' | grep -qx 'Bonjour le monde'; }
e2e_until copied
offered text/rtf | grep -q '^{\\rtf1.*Bonjour le monde' ||
    offered text/rtf | tr -d '\r\n' | grep -q 'Bonjour le monde'
offered application/rtf | tr -d '\r\n' | grep -q 'Bonjour le monde'
offered text/html | grep -q 'Bonjour le monde'

"$E2E_CLIP" "text/plain;charset=utf-8=Ajout venu d'ailleurs" &
E2E_PIDS+=($!)
# The other program holds the clipboard once it offers its text there.
other_copied() { offered 'text/plain;charset=utf-8' | grep -qx "Ajout venu d'ailleurs"; }
e2e_until other_copied
e2e_keys ctrl+End ctrl+v
e2e_wait_state "copie.rtf.*modified"
e2e_keys ctrl+s
saved() { grep -q "Ajout venu d'ailleurs" "$E2E_FILES/copie.rtf"; }
e2e_until saved

# A 2 x 2 PNG file, copied by a file manager as a file list.
base64 -d >"$E2E_FILES/point.png" <<'PNG'
iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGM4IScHRAwQCgAfJgQRoo8irwAAAABJRU5ErkJggg==
PNG
printf '{\\rtf1\\ansi \\par}' >"$E2E_FILES/image.rtf"
e2e_quit
e2e_start "$E2E_FILES/image.rtf"
e2e_wait_state "image.rtf.*saved.*active"
sleep 0.5
"$E2E_CLIP" "text/uri-list=file://$E2E_FILES/point.png" &
E2E_PIDS+=($!)
picture_offered() { offered text/uri-list | grep -q 'point.png'; }
e2e_until picture_offered
e2e_keys ctrl+v
e2e_wait_state "image.rtf.*modified"
e2e_shot "$E2E_SHOTS/pasted-picture.png"
e2e_keys ctrl+a ctrl+c
png() { offered image/png | head -c 8 | od -An -tx1 | tr -d ' \n' | grep -qx '89504e470d0a1a0a'; }
e2e_until png
e2e_keys ctrl+s
picture() { grep -q '\\pict' "$E2E_FILES/image.rtf"; }
e2e_until picture
e2e_quit
echo "copy to and paste from other programs: ok"
