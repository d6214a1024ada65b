#!/usr/bin/env bash
# The tab bar's places on a virtual display: at the top it stands right under the command bars,
# above the documents; inside the command bars its tabs fill the band's document-bar place, and the
# ones that do not fit show in a drop-down window below it while the pointer rests there; tabs are
# dragged between the two.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

files=()
for n in $(seq 1 14); do
    printf '{\\rtf1\\ansi Document %s\\par}' "$n" >"$E2E_FILES/doc$n.rtf"
    files+=("$E2E_FILES/doc$n.rtf")
done
# The tab bar's rectangle on the screen (left top right bottom), and the layout's figures.
bar_rect() { e2e_state | awk -F '\t' '$1 == "docbar" { print $5, $6, $7, $8 }'; }
layout() { e2e_state | awk -F '\t' '$1 == "layout" { print $2, $3 }'; }

# At the top, under the command bars: the bar ends where the documents start, and the command
# bars stand above it.
e2e_tab_bar_at_top
e2e_start "${files[0]}" "${files[1]}"
e2e_wait_state "doc2.rtf.*active"
e2e_wait_state "^docbar.shown.*top"
sleep 0.5
read -r left top right bottom <<<"$(bar_rect)"
read -r bars_bottom area_top <<<"$(layout)"
[ "$bottom" -eq "$area_top" ] || { echo "the tab bar ($top-$bottom) does not end where the documents start ($area_top)"; exit 1; }
[ "$bottom" -eq "$bars_bottom" ] || { echo "the tab bar is not the last bar above the documents"; exit 1; }
client_top="$(xdotool getwindowgeometry --shell "$E2E_WINDOW" | sed -n 's/^Y=//p')"
[ $((top - client_top)) -ge 40 ] || { echo "the tab bar ($top) stands above the command bars (window at $client_top)"; exit 1; }
e2e_shot "$E2E_SHOTS/top.png"
# Two tabs of 160 pixels side by side along the bar, not the command bars' buttons.
read -r ink_left _ ink_right _ <<<"$("$E2E_SHOT" --ink "$E2E_SHOTS/top.png" "$left" $((top + 4)) "$right" $((bottom - 4)))"
[ $((ink_right - ink_left)) -ge 300 ] && [ $((ink_right - ink_left)) -le 340 ] ||
    { echo "the tab bar does not show two tabs ($ink_left-$ink_right)"; exit 1; }
e2e_quit

# Inside the command bars, with more documents than its place holds.
rm -f "$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
printf '[View]\nDocBar=%d\n' $((1 | 0 << 8 | 1 << 16)) >"$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
e2e_start "${files[@]}"
e2e_wait_state "doc14.rtf.*active"
e2e_wait_state "^docbar.shown.*bars"
sleep 1
read -r left top right bottom <<<"$(bar_rect)"
read -r bars_bottom area_top <<<"$(layout)"
[ "$bottom" -le "$bars_bottom" ] && [ "$area_top" -eq "$bars_bottom" ] ||
    { echo "the tab bar ($top-$bottom) is not inside the command bars (ending at $bars_bottom)"; exit 1; }
xdotool mousemove 500 600
e2e_shot_settled "$E2E_SHOTS/in-band.png" "0 0 1024 768"
read -r ink_left _ ink_right _ <<<"$("$E2E_SHOT" --ink "$E2E_SHOTS/in-band.png" "$left" "$top" "$right" "$bottom")"
[ $((ink_right - ink_left)) -ge $(((right - left) / 2)) ] || { echo "no tabs in the command bars' place"; exit 1; }

# The pointer resting on the place opens the drop-down below it; away from both it closes.
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2))
dropped_down() {
    e2e_shot "$E2E_SHOTS/drop-down.png"
    read -r _ drop_top _ drop_bottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/in-band.png" "$E2E_SHOTS/drop-down.png" "$left" "$bottom" "$right" $((bottom + 300)))"
    [ "${drop_bottom:-0}" -gt 0 ]
}
e2e_until dropped_down || true
e2e_shot_settled "$E2E_SHOTS/drop-down.png" "$left $bottom $right $((bottom + 300))"
read -r _ drop_top _ drop_bottom <<<"$("$E2E_SHOT" --diff "$E2E_SHOTS/in-band.png" "$E2E_SHOTS/drop-down.png" "$left" "$bottom" "$right" $((bottom + 300)))"
[ -n "${drop_top:-}" ] && [ "$drop_top" -le $((bottom + 2)) ] && [ $((drop_bottom - drop_top)) -ge 20 ] ||
    { echo "no drop-down below the place (${drop_top:-none})"; exit 1; }
[ "$("$E2E_SHOT" --dark "$E2E_SHOTS/drop-down.png" "$left" "$bottom" $((right - left)) $((drop_bottom - bottom)))" -gt 50 ] ||
    { echo "the drop-down shows no tabs"; exit 1; }
xdotool mousemove 500 600
closed() {
    e2e_shot "$E2E_SHOTS/closed.png"
    [ "$("$E2E_SHOT" --diff "$E2E_SHOTS/in-band.png" "$E2E_SHOTS/closed.png" "$left" "$bottom" "$right" $((bottom + 300)))" = "0 0 0 0" ]
}
e2e_until closed || { echo "the drop-down stayed open"; exit 1; }

# A tab dragged from the place into the drop-down goes there in the document order, and one dragged
# from the drop-down onto the place's first tab comes first. The drop-down's tabs stand two a row,
# each half as wide as the place, its first row right below the place.
order() { e2e_state | awk -F '\t' '$1 == "document" { n = split($2, p, "/"); printf "%s ", p[n] }'; }
drag() { # from x y, to x y, with the button held over a few steps
    xdotool mousemove "$1" "$2"
    sleep 1
    xdotool mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove $(($1 + ($3 - $1) * step / 6)) $(($2 + ($4 - $2) * step / 6))
        sleep 0.1
    done
    sleep 0.3
    xdotool mouseup 1
}
# The place holds two tabs in each of the band's rows (30 pixels high, 2 apart).
half=$(((right - left) / 2))
in_band=$((2 * (bottom - top) / 32))
row=$((bottom + 12))
initial="$(order)"
# doc1 taken out and put back before the drop-down's second document.
expected="$(echo "$initial" | awk -v n="$in_band" '{ for (i = 2; i <= NF; i++) { if (i == n + 2) printf "doc1.rtf "; printf "%s ", $i } }')"
order_is() { [ "$(order)" = "$1" ]; }
drag $((left + 20)) $((top + 12)) $((left + half + 15)) "$row"
e2e_until order_is "$expected" ||
    { echo "a tab dragged into the drop-down did not go before its second ($expected): $(order)"; exit 1; }
e2e_shot "$E2E_SHOTS/dragged-down.png"
drag $((left + 20)) "$row" $((left + 10)) $((top + 12))
e2e_until order_is "$initial" || { echo "a tab dragged from the drop-down did not come first: $(order)"; exit 1; }

e2e_quit
echo "tab bar places: ok"
