#!/usr/bin/env bash
# The document window on a virtual display, from the keyboard and the wheel, on a three-page letter:
# "Bonjour " typed, then ê and š from a dead circumflex and a dead caron (saved, the file holds
# them); Maj+Fin and "x" replace the rest of the line, Ctrl+Z brings it back; PgDn; a wheel notch
# down moves the page up by three lines of 16 pixels, Ctrl with the wheel away zooms in by 10 %;
# three Ctrl releases open "Navigation éclair", "5" closes it; Ctrl+S saves, and the file holds the
# typed text. Typing changes the pixels of the caret's line only.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"
shot() { "$E2E_SHOT" "$@"; }
fail() {
    echo "$*" >&2
    exit 1
}

# The letter: 130 short paragraphs of 12 points, three pages.
{
    printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 '
    for i in $(seq 1 130); do printf 'Paragraphe %d de la lettre.\\par ' "$i"; done
    printf '}'
} >"$E2E_FILES/lettre.rtf"
e2e_start "$E2E_FILES/lettre.rtf"
e2e_wait_state "lettre.rtf.*saved.*active"

# A lone document has no tab bar; its window still starts right under the command bars (the ruler
# and the top of the page in view) and ends above the status bar.
e2e_wait_state "^layout"
read -r bars_bottom area_top area_bottom status_top <<<"$(e2e_state | awk -F '\t' '$1 == "layout" { print $2, $3, $4, $5 }')"
[ "$area_top" -eq "$bars_bottom" ] ||
    fail "the document area starts at $area_top, the bars end at $bars_bottom"
[ "$area_bottom" -le "$status_top" ] ||
    fail "the document area ends at $area_bottom, below the status bar at $status_top"

# The view: below the bars and the ruler, above the status bar, left of the vertical bar (its top
# moves up with the tab bar hidden).
view="40 $(e2e_y 150) 990 700"
# The dead keys get spare keys of their own while the program runs (the server would drop the change
# once its last client left). Lent by xdotool for one press only, a key could be given back before a
# busy program had read the keymap, and the dead key would come out as nothing.
spare=($(xmodmap -pke | awk 'NF == 3 && $2 > 8 {print $2}'))
for _ in 1 2 3 4 5; do
    xmodmap -e "keycode ${spare[0]} = dead_circumflex" -e "keycode ${spare[1]} = dead_caron"
    [ "$(xmodmap -pke | grep -c 'dead_c')" -eq 2 ] && break
    sleep 0.5
done
[ "$(xmodmap -pke | grep -c 'dead_c')" -eq 2 ] ||
    fail "the dead keys could not be mapped on keys ${spare[*]:0:2}"
e2e_shot_settled "$E2E_SHOTS/opened.png" "$view"

# Each typed character changes only the band of the caret's line, at most a line high.
in_line_band() {
    local left top right bottom
    read -r left top right bottom <<<"$(shot --diff "$1" "$2" $view)"
    [ "$right" -gt 0 ] || fail "typing changed nothing in the view"
    [ $((bottom - top)) -le 24 ] || fail "typing changed the view from $top to $bottom"
    echo "$top"
}
e2e_type 'Bonjour '
e2e_wait_state "lettre.rtf.*modified"
# Each picture once the state file shows the text typed and the screen has stopped changing.
e2e_wait_state $'^text\tBonjour Paragraphe 1 de'
e2e_shot_settled "$E2E_SHOTS/bonjour.png" "$view"
band="$(in_line_band "$E2E_SHOTS/opened.png" "$E2E_SHOTS/bonjour.png")"
e2e_keys dead_circumflex e
e2e_keys dead_caron s
e2e_wait_state $'^text\tBonjour êšParagraphe 1 de'
e2e_shot_settled "$E2E_SHOTS/accents.png" "$view"
[ "$(in_line_band "$E2E_SHOTS/bonjour.png" "$E2E_SHOTS/accents.png")" -ge $((band - 2)) ] ||
    fail "the accents changed another line"
# Saved now, the letter begins with them.
accents="(\\\\'ea|\\\\u234 ?\\??)(\\\\'9a|\\\\u353 ?\\??)"
begins() {
    grep -aqE "^(.*[^a-z])?$1" "$E2E_FILES/lettre.rtf" ||
        fail "the saved letter begins: $(grep -ao 'Bonjour.\{0,40\}' "$E2E_FILES/lettre.rtf" | head -1)"
}
e2e_keys ctrl+s
e2e_wait_state "lettre.rtf.*saved"
begins "Bonjour ${accents}Paragraphe 1 de"

# Maj+Fin and "x" replace the rest of the line; Ctrl+Z gives it back.
e2e_keys shift+End
e2e_type 'x'
e2e_wait_state $'^text\tBonjour êšx$'
e2e_shot_settled "$E2E_SHOTS/replaced.png" "$view"
e2e_keys ctrl+z
e2e_wait_state $'^text\tBonjour êšParagraphe 1 de'
e2e_shot_settled "$E2E_SHOTS/undone.png" "$view"
in_line_band "$E2E_SHOTS/accents.png" "$E2E_SHOTS/replaced.png" >/dev/null
in_line_band "$E2E_SHOTS/replaced.png" "$E2E_SHOTS/undone.png" >/dev/null

# PgDn, then a wheel notch down with the mouse over the view: the page moves up 48 pixels.
e2e_keys Next
xdotool mousemove 500 400
e2e_shot_differs "$E2E_SHOTS/paged.png" "$E2E_SHOTS/undone.png" "$view"
e2e_shot_settled "$E2E_SHOTS/paged.png" "$view"
xdotool click 5
e2e_shot_differs "$E2E_SHOTS/wheeled.png" "$E2E_SHOTS/paged.png" "$view"
e2e_shot_settled "$E2E_SHOTS/wheeled.png" "$view"
moved="$(shot --shift "$E2E_SHOTS/paged.png" "$E2E_SHOTS/wheeled.png" $view)"
[ "$moved" -eq -48 ] || fail "a wheel notch moved the view by $moved pixels"

# Ctrl with the wheel away from the user: the page grows 10 % wider.
page_width() {
    local left right
    read -r left _ right _ <<<"$(shot --white "$1" $view)"
    echo $((right - left))
}
before="$(page_width "$E2E_SHOTS/wheeled.png")"
xdotool keydown Control_L click 4 keyup Control_L
e2e_shot_differs "$E2E_SHOTS/zoomed.png" "$E2E_SHOTS/wheeled.png" "$view"
e2e_shot_settled "$E2E_SHOTS/zoomed.png" "$view"
after="$(page_width "$E2E_SHOTS/zoomed.png")"
[ $((after * 100)) -ge $((before * 108)) ] && [ $((after * 100)) -le $((before * 112)) ] ||
    fail "the page went from $before to $after pixels wide"

# Three quick Ctrl releases open fast navigation; "5" binds the place and closes it.
navigation() { xdotool search --onlyvisible --name '^Navigation .+clair$' >/dev/null 2>&1; }
xdotool windowfocus --sync "$E2E_WINDOW" >/dev/null 2>&1 || true
xdotool key --delay 40 Control_L Control_L Control_L
e2e_until navigation
xdotool key --clearmodifiers 5
e2e_until eval '! navigation'

# Ctrl+S saves: the "x" is undone and the line's text back, the word typed before it kept.
e2e_keys ctrl+s
e2e_wait_state "lettre.rtf.*saved"
begins "Bonjour ${accents}Paragraphe 1 de"
grep -aq 'Paragraphe 130 de la lettre' "$E2E_FILES/lettre.rtf"
e2e_quit
echo "typing with dead keys, undo, paging, the wheel, zoom, fast navigation and saving: ok"
