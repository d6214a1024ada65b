#!/usr/bin/env bash
# The font and paragraph dialogs on a virtual display: "monde" selected in "Bonjour le monde",
# Ctrl+D, "Gras" and a size of 20, Entrée; Ctrl+B, "Centré", Entrée; the saved file has the bold
# 20-point "monde" alone and a centred paragraph; on the screen the line's ink grows taller and
# stands in the middle of the text width. Échap in a changed dialog leaves file and pixels.
# The symbols dialog inserts "©" after "monde" and stays open until Fermer. "Styles du document"
# makes a style "Citation", italic, and applies it: the saved style sheet has it.
# Each dialog's screenshot is kept for a look at its captions.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

# Equal margins, and a second, empty paragraph where the caret waits while the line is measured.
printf '{\\rtf1\\ansi\\margl1440\\margr1440 Bonjour le monde\\par\\par}' >"$E2E_FILES/monde.rtf"
e2e_start "$E2E_FILES/monde.rtf"
e2e_wait_state "$E2E_FILES/monde.rtf"
area="130 $(e2e_y 170) 880 450"

# The ink box "left top right bottom" of the first line of the page in a screenshot, then the page's
# left and right edges. The page is the white run across a row and down its middle; the caret, at
# the start of the empty second paragraph, is left out: the line's rows are found right of the
# leftmost ink, then measured across the page.
line_ink() {
    local area_top row page_left page_right middle page_top left top bottom
    area_top="$(e2e_area_top)"
    row=$((area_top + 400))
    read -r page_left _ page_right _ <<<"$("$E2E_SHOT" --white "$1" 10 "$row" 1000 $((row + 1)))"
    middle=$(((page_left + page_right) / 2))
    read -r _ page_top _ _ <<<"$("$E2E_SHOT" --white "$1" "$middle" "$area_top" $((middle + 1)) $((area_top + 60)))"
    read -r left _ _ _ <<<"$("$E2E_SHOT" --ink "$1" $((page_left + 4)) $((page_top + 4)) $((page_right - 4)) \
        $((page_top + 250)))"
    read -r _ top _ bottom <<<"$("$E2E_SHOT" --ink "$1" $((left + 4)) $((page_top + 4)) $((page_right - 4)) \
        $((page_top + 250)))"
    read -r left _ right _ <<<"$("$E2E_SHOT" --ink "$1" $((page_left + 4)) "$top" $((page_right - 4)) \
        $((bottom + 1)))"
    echo "$left $top $right $bottom $page_left $page_right"
}

e2e_keys ctrl+End
e2e_shot_settled "$E2E_SHOTS/plain.png" "$area"
read -r plain_left plain_top _ plain_bottom page_left page_right <<<"$(line_ink "$E2E_SHOTS/plain.png")"
[ $((plain_bottom - plain_top)) -ge 8 ] || { echo "no line on the page"; exit 1; }

dialog_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
dialog_gone() { ! dialog_shown "$1"; }
# Keys to the dialog that holds the focus.
dialog_keys() { xdotool key --clearmodifiers "$@"; }
dialog_type() { LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 30 "$1"; }

# "monde": the caret at the end, five characters selected backwards.
e2e_keys ctrl+Home End shift+Left shift+Left shift+Left shift+Left shift+Left
e2e_wait_state $'^caret\t0\t11\tselection'

e2e_keys ctrl+d
e2e_until dialog_shown Police
sleep 1
e2e_shot "$E2E_SHOTS/police.png"
dialog_keys alt+g alt+a End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
dialog_type "20"
dialog_keys Return
e2e_until dialog_gone Police
e2e_wait_state 'monde.rtf.*modified'

# Format › Styles du document: a new style "Citation" made italic in its font dialog, then
# "Appliquer" puts it on the paragraph (before the centring, which a paragraph style would reset).
e2e_keys alt+o
sleep 0.5
e2e_keys s
e2e_until dialog_shown "Styles du document"
sleep 1
e2e_shot "$E2E_SHOTS/styles.png"
dialog_keys alt+u
e2e_until dialog_shown "Nouveau style"
sleep 1
e2e_shot "$E2E_SHOTS/nouveau-style.png"
dialog_keys alt+n ctrl+a
dialog_type "Citation"
dialog_keys alt+o
e2e_until dialog_shown Police
dialog_keys alt+i Return
e2e_until dialog_gone Police
dialog_keys Return
e2e_until dialog_gone "Nouveau style"
# The focus is back in the style tree, the new style selected: past "Arbre", the four buttons and
# OK to "Appliquer".
dialog_keys Tab Tab Tab Tab Tab Tab Tab
sleep 0.5
e2e_shot "$E2E_SHOTS/styles-appliquer.png"
dialog_keys space
e2e_until dialog_gone "Styles du document"
e2e_wait_state 'monde.rtf.*modified'

e2e_keys ctrl+b
e2e_until dialog_shown Paragraphe
sleep 1
e2e_shot "$E2E_SHOTS/paragraphe.png"
# The label's letter opens the list: Entrée chooses in it, a second Entrée is OK.
dialog_keys alt+m
dialog_type "C"
dialog_keys Return
sleep 0.5
dialog_keys Return
e2e_until dialog_gone Paragraphe

e2e_keys ctrl+End
e2e_shot_settled "$E2E_SHOTS/formatted.png" "$area"
# The 20-point "monde" makes the line's ink taller; centred, the line leaves as much of the text
# width on its left as on its right (equal margins), within 2 pixels.
read -r left top right bottom _ _ <<<"$(line_ink "$E2E_SHOTS/formatted.png")"
[ $((bottom - top)) -gt $((plain_bottom - plain_top)) ] ||
    { echo "the line's ink is $((bottom - top)) pixels high, as before ($((plain_bottom - plain_top)))"; exit 1; }
margin=$((plain_left - page_left))
before=$((left - page_left - margin)) after=$((page_right - margin - right))
if [ $((before - after)) -gt 2 ] || [ $((after - before)) -gt 2 ]; then
    echo "the centred line leaves $before pixels on its left and $after on its right"
    exit 1
fi

# Échap in a changed dialog changes nothing.
e2e_keys ctrl+a ctrl+d
e2e_until dialog_shown Police
dialog_keys alt+i
dialog_keys Escape
e2e_until dialog_gone Police
e2e_keys ctrl+End
e2e_shot_same "$E2E_SHOTS/escaped.png" "$E2E_SHOTS/formatted.png" "$area"

# Insertion › Caractère spécial: "a9" in hexadecimal, Insérer, then Fermer; the dialog stays open
# between the two. The character goes after "monde".
e2e_keys ctrl+Home End
e2e_keys alt+i
sleep 0.5
e2e_keys r
e2e_until dialog_shown "Symboles et caract.*"
sleep 1
e2e_shot "$E2E_SHOTS/symboles.png"
# The button held on a cell of the map magnifies it: a window larger than the cell stands over it,
# and goes on the release, the dialog keeping the keys.
eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name '^Symboles et caract' | head -n 1)")"
cell_x=$((X + 20 + 5 * 30 + 15)) cell_y=$((Y + 80 + 2 * 32 + 16))
near="$((cell_x - 45)) $((cell_y - 45)) $((cell_x + 45)) $((cell_y + 45))"
xdotool mousemove "$cell_x" "$cell_y" mousedown 1
magnified() {
    local left right
    e2e_shot "$E2E_SHOTS/symboles-loupe.png" || return 1
    # shellcheck disable=SC2086 # the area is four numbers
    read -r left _ right _ <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/symboles-loupe.png" "$E2E_SHOTS/symboles.png" $near)"
    [ $((right - left)) -ge 45 ]
}
e2e_until magnified
xdotool mouseup 1
unmagnified() {
    local left right
    e2e_shot "$E2E_SHOTS/symboles-relache.png" || return 1
    # shellcheck disable=SC2086 # the area is four numbers
    read -r left _ right _ <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/symboles-relache.png" "$E2E_SHOTS/symboles.png" $near)"
    [ $((right - left)) -le 34 ]
}
e2e_until unmagnified
dialog_keys alt+h alt+c ctrl+a
dialog_type "a9"
dialog_keys Return
sleep 0.5
dialog_shown "Symboles et caract.*"
dialog_keys Escape
e2e_until dialog_gone "Symboles et caract.*"

e2e_keys ctrl+s
e2e_until grep -q 'fs40' "$E2E_FILES/monde.rtf"
grep -Eq "monde.*(\\\\u169|\\\\'a9)" "$E2E_FILES/monde.rtf"
grep -q '\\qc' "$E2E_FILES/monde.rtf"
# Bold and large begin between "Bonjour le" and "monde": only "monde" has them.
grep -o 'Bonjour le.*monde' "$E2E_FILES/monde.rtf" | grep -q '\\b'
grep -o 'Bonjour le.*monde' "$E2E_FILES/monde.rtf" | grep -q '\\fs40'
# The style sheet has "Citation" italic (an entry ends at ";"), and the paragraph has that style.
entry=$(grep -o '{\\s[0-9][^;]*Citation;' "$E2E_FILES/monde.rtf")
grep -q '\\i[^a-z]' <<<"$entry"
number=$(grep -Eo '^\{\\s[0-9]+' <<<"$entry" | tr -dc 0-9)
grep -Eq "\\\\s$number[^0-9].*Bonjour" "$E2E_FILES/monde.rtf"
e2e_quit
echo "font and paragraph dialogs from the keyboard: ok"
