#!/usr/bin/env bash
# The statistics of several documents on a virtual display: two documents picked in the tab bar with
# Ctrl+click, a click on the status bar's word count shows one box with their counts and file sizes
# added up; with one document picked again the same click shows that document's own statistics.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Trois petits mots\\par}' >"$E2E_FILES/un.rtf"
printf '{\\rtf1\\ansi Encore quatre mots ici\\par}' >"$E2E_FILES/deux.rtf"
bytes=$(($(wc -c <"$E2E_FILES/un.rtf") + $(wc -c <"$E2E_FILES/deux.rtf")))

fail() {
    echo "combined statistics: $1" >&2
    exit 1
}

# The tab bar at the top, and the status bar's word count shown (the user's choice in the status
# bar's options: the default fields and "Mots").
e2e_tab_bar_at_top
e2e_settings_default View SBarPanels3 $((0xFC075 | 1 << 9))
e2e_start "$E2E_FILES/un.rtf" "$E2E_FILES/deux.rtf"
e2e_wait_state "deux.rtf.*active"
e2e_wait_state "^docbar.shown.*top"
e2e_wait_state "^statusfield.9.*Mots"

# A tab's middle on the screen: the tabs stand side by side in the open order, 160 pixels wide, from
# the left of what the bar shows.
# (Once the state file gives the places of the window where it stands: a window manager moves it.)
e2e_until e2e_state_in_place
read -r bar_left bar_top bar_right bar_bottom <<<"$(e2e_state | awk -F '\t' '$1 == "docbar" { print $5, $6, $7, $8 }')"
xdotool mousemove 600 500
e2e_shot_settled "$E2E_SHOTS/tabs.png" "0 0 1024 768"
read -r tabs_left _ tabs_right _ <<<"$("$E2E_SHOT" --ink "$E2E_SHOTS/tabs.png" "$bar_left" $((bar_top + 4)) "$bar_right" $((bar_bottom - 4)))"
[ $((tabs_right - tabs_left)) -ge 300 ] || fail "the tab bar does not show two tabs ($tabs_left-$tabs_right)"
# Ctrl+click on tab $1, which activates the document $2: a click the busy machine lost (the document
# stays inactive) is given again, once.
ctrl_click_tab() {
    local attempt
    for attempt in 1 2; do
        xdotool mousemove $((tabs_left + 160 * $1 + 80)) $(((bar_top + bar_bottom) / 2))
        sleep 0.3
        xdotool keydown ctrl click 1 keyup ctrl
        e2e_wait_state "$2.*active" && return 0
    done
    return 1
}
# A click on the word count field's middle, then the box of the caption in BOX: on a busy machine it
# may take twenty seconds to come. A click the busy machine lost is given again, once.
click_word_count() {
    local rect attempt
    rect="$(e2e_state | awk -F '\t' '$1 == "statusfield" && $2 == 9 { print $3, $4, $5, $6 }')"
    read -r left top right bottom <<<"$rect"
    for attempt in 1 2; do
        xdotool mousemove 600 500
        sleep 0.3
        xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
        E2E_TIMEOUT=30 e2e_until box_up && return 0
    done
    return 1
}
box_up() { box_shown "$BOX"; }
# The text of the message box of that caption, its lines joined by "|" (no-break spaces as spaces).
box_text() {
    e2e_state | awk -F '\t' -v caption="$1" '$1 == "dialogtext" && $2 == caption { print $3; exit }' |
        sed 's/\xc2\xa0/ /g'
}
box_shown() { [ -n "$(box_text "$1")" ]; }
box_gone() { ! e2e_state_matches "^dialog.$1"; }

# Ctrl+click on the first tab picks both documents (the active one with it) and activates it.
ctrl_click_tab 0 un.rtf
combined='Statistiques (documents sélectionnés)'
BOX="$combined"
click_word_count || fail "no box of the picked documents' statistics"
e2e_shot "$E2E_SHOTS/combined.png"
text="$(box_text "$combined")"
echo "combined: $text"
[[ "$text" == "Pages : 2|Mots : 7|"* ]] || fail "the pages and words are not added up: $text"
[[ "$text" == *"|Car. (espaces comprises) : 39|"* ]] || fail "the characters are not added up: $text"
[[ "$text" == *"|Taille du fichier : $bytes octets|"* ]] || fail "the file sizes are not added up ($bytes): $text"
[[ "$text" == *"|Format du fichier : Document RTF" ]] || fail "not the one format: $text"
xdotool key --clearmodifiers Return
e2e_until box_gone "$combined"

# Ctrl+click on the second tab leaves one document picked: the click shows the active document's own.
ctrl_click_tab 1 deux.rtf
single='Statistiques sur le document'
BOX="$single"
click_word_count || fail "no box of the active document's statistics"
e2e_shot "$E2E_SHOTS/single.png"
text="$(box_text "$single")"
echo "single: $text"
[[ "|$text" == *"|Mots : 4|"* ]] || fail "not the active document's words: $text"
[[ "$text" == *"|Format du fichier : Document RTF" ]] || fail "not the active document's format: $text"
xdotool key --clearmodifiers Return
e2e_until box_gone "$single"
e2e_quit
echo "combined statistics: ok"
