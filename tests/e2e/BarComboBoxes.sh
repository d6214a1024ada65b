#!/usr/bin/env bash
# The combo boxes of the command bars on a virtual display: the font and size boxes show the
# selection's font and size, a size typed into the size box applies to the selected text (it grows
# on the screen and is saved), and a number out of range gives its warning and changes nothing.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Bonjour le monde\\par}' >"$E2E_FILES/taille.rtf"
e2e_start "$E2E_FILES/taille.rtf"
e2e_wait_state "taille.rtf.*saved.*active"
sleep 0.5
# The command bars stand at the top of the window, whatever the tab bar does. Heights in the document
# are those with a top tab bar shown; a lone document has none, and the document moves up.

dark() { "$E2E_SHOT" --dark "$1" "$2" "$3" "$4" "$5"; }
# The font box and the size box, their text at their left; the size box is pressed in its edit field.
e2e_button FontName box
read -r font_left font_top _ <<<"$E2E_RECT"
e2e_button FontSize box
read -r size_left size_top _ <<<"$E2E_RECT"
size_x=$((size_left + 16))
size_y="$E2E_Y"
e2e_shot "$E2E_SHOTS/boxes.png"
[ "$(dark "$E2E_SHOTS/boxes.png" $((font_left + 4)) $((font_top + 6)) 60 16)" -gt 20 ] ||
    { echo "the font box shows no name"; exit 1; }
[ "$(dark "$E2E_SHOTS/boxes.png" $((size_left + 4)) $((size_top + 6)) 24 16)" -gt 10 ] ||
    { echo "the size box shows no size"; exit 1; }
text_before="$(dark "$E2E_SHOTS/boxes.png" 120 "$(e2e_y 220)" 780 160)"

# Select the text, then type a size into the size box and press Enter.
e2e_keys ctrl+a
sleep 0.3
xdotool mousemove "$size_x" "$size_y" click 1
sleep 0.3
xdotool key --clearmodifiers End BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 50 "36"
xdotool key --clearmodifiers Return
e2e_wait_state "taille.rtf.*modified"
grown() {
    e2e_shot "$E2E_SHOTS/grown.png"
    [ "$(dark "$E2E_SHOTS/grown.png" 120 "$(e2e_y 220)" 780 160)" -gt $((text_before * 4)) ]
}
e2e_until grown

# A size past 1000 points is refused with its warning.
xdotool mousemove "$size_x" "$size_y" click 1
sleep 0.3
xdotool key --clearmodifiers End BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 50 "2000"
xdotool key --clearmodifiers Return
warned() { xdotool search --onlyvisible --name '^Avertissement$' >/dev/null 2>&1; }
e2e_until warned
xdotool key --clearmodifiers Return
sleep 0.3

e2e_keys ctrl+s
e2e_wait_state "taille.rtf.*saved"
grep -q '\\fs72' "$E2E_FILES/taille.rtf" || { echo "the saved text is not 36 points"; cat "$E2E_FILES/taille.rtf"; exit 1; }
e2e_quit
echo "font and size boxes: ok"
