#!/usr/bin/env bash
# The mouse of the document window on a virtual display, at 100 %, with another program (DndPeer):
# - a press at the start of a word on page 1, held below the view until it has scrolled past page
#   2, then Ctrl+C: the clipboard's text, read by DndPeer, runs from that word past page 2;
# - a word dragged onto DndPeer arrives there as text and HTML and leaves the document; Ctrl+Z
#   brings it back;
# - DndPeer drags HTML in (it arrives bold) and a file with Ctrl (a link to it, and DndPeer sees a
#   copy, never a move);
# - the first-line indent marker of the ruler dragged 38 px right saves as \fi567;
# - split view on ("Affichage", "Fractionner"), its splitter dragged to 30 % of the window stays
#   there, and a double click on it ends the split.
# Arguments: the program, the screenshot tool, a folder for the screenshots, the clipboard tool,
# DndPeer.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"
peer="$5"

# Three pages: the first starts with a paragraph of its own for the indent, then a line with the
# word to drag out, then lines that name their page.
{
    printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\paperw11906\\paperh16838'
    printf '\\margl1417\\margr1417\\margt1417\\margb1417\\f0\\fs24 '
    printf 'Retrait de premier ligne\\par '
    printf 'Glisser Mobile dehors\\par '
    for page in Alpha Beta Gamma; do
        [ "$page" != Alpha ] && printf '\\page '
        for n in $(seq 30); do
            printf '%s ligne %s\\par ' "$page" "$n"
        done
    done
    printf 'Fin\\par}'
} >"$E2E_FILES/souris.rtf"
printf 'Contenu du fichier\n' >"$E2E_FILES/piece jointe.txt"

# A second document keeps the tab bar shown at the top, so that every place below stays where it
# was measured.
printf '{\\rtf1\\ansi Autre\\par}' >"$E2E_FILES/autre.rtf"
e2e_tab_bar_at_top
e2e_start "$E2E_FILES/autre.rtf" "$E2E_FILES/souris.rtf"
e2e_wait_state "souris.rtf.*saved.*active"
e2e_wait_state "^docbar.shown.*top"
e2e_shot_settled "$E2E_SHOTS/mouse-start.png" "0 0 1024 768"

shot() { "$E2E_SHOT" "$E2E_SHOTS/$1.png"; }
ink() { "$E2E_SHOT" --ink "$E2E_SHOTS/$1.png" "$2" "$3" "$4" "$5"; }
dark() { "$E2E_SHOT" --dark "$E2E_SHOTS/$1.png" "$2" "$3" "$4" "$5"; }
clipboard_text() { "$peer" clipboard 2>/dev/null | sed '1s/^clipboard //'; }

# Starts DndPeer in a mode at a place; its reports go to a file.
PEER_OUT=""
start_peer() {
    PEER_OUT="$E2E_HOME/peer.$RANDOM"
    "$peer" --at "$1" "$2" "${@:3}" >"$PEER_OUT" 2>&1 &
    E2E_PIDS+=($!)
    PEER_PID=$!
    e2e_until grep -q '^ready' "$PEER_OUT"
    sleep 0.5
}
stop_peer() {
    kill "$PEER_PID" 2>/dev/null || true
    wait "$PEER_PID" 2>/dev/null || true
}
# A drag with the left button from one point to another in small steps.
drag() {
    local x0="$1" y0="$2" x1="$3" y1="$4" i steps=12
    xdotool mousemove "$x0" "$y0"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    for i in $(seq 1 $steps); do
        xdotool mousemove $((x0 + (x1 - x0) * i / steps)) $((y0 + (y1 - y0) * i / steps))
        sleep 0.08
    done
    sleep 0.3
    xdotool mouseup 1
    sleep 0.5
}

# The main window leaves the bottom of the screen free: the mouse can be held below it, and
# DndPeer's windows stand there. The places below are those of the document at 100 %, from the top
# of its first page, under the ruler, with the window's client area at the screen's corner; under a
# window manager the window is restored first, and the places move with its client area (x and y).
e2e_restore_window
xdotool windowsize "$E2E_WINDOW" 1024 560
[ "${CORVALEN_E2E_WM:-none}" = none ] || xdotool windowmove "$E2E_WINDOW" 0 0
resized() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW" | grep -E '^(WIDTH|HEIGHT)=')"
    [ "$WIDTH" -eq 1024 ] && [ "$HEIGHT" -eq 560 ]
}
e2e_until resized
e2e_shot_settled "$E2E_SHOTS/resized.png" "0 0 1024 768"
e2e_client_origin
x() { echo $(($1 + E2E_OX)); }
y() { echo $(($1 + E2E_OY)); }
show_menu_item() {
    # "Affichage", then an item of it, once the state file shows the menu bar where the window
    # stands now: at the top of its client area.
    # The window manager may still be moving the window: its place is read again each time.
    menu_in_place() {
        e2e_client_origin
        e2e_find menu 2 Affichage 2 Affichage 3 && [ "$(cut -d' ' -f2 <<<"$E2E_RECT")" -eq "$E2E_OY" ]
    }
    e2e_until menu_in_place
    xdotool mousemove "$E2E_X" "$E2E_Y" click 1
    e2e_until e2e_menu_shown
    xdotool mousemove "$(x 180)" "$(y "$1")" click 1
    e2e_until e2e_menu_closed
}
show_menu_item 189 # "Règle horizontale"
ruler_shown() {
    shot ruler
    [ "$(dark ruler "$(x 110)" "$(y 155)" 790 15)" -gt 200 ]
}
e2e_until ruler_shown

# The first-line marker (above the left indent at x 201) dragged 38 px right: the first paragraph's
# first line is indented by 1 cm, saved as \fi567.
drag "$(x 201)" "$(y 159)" "$(x 239)" "$(y 159)"
e2e_keys ctrl+s
indent_saved() { grep -q '\\fi567' "$E2E_FILES/souris.rtf"; }
e2e_until indent_saved

# A word dragged onto DndPeer: a double click selects "Mobile", a drag takes it there; it arrives as
# text and HTML, as a move, and leaves the document; Ctrl+Z brings it back.
start_peer 600 565 drop
xdotool mousemove "$(x 277)" "$(y 307)" click --repeat 2 --delay 80 1
e2e_wait_state $'^caret\t.*\tselection$'
# The drag's press comes later than a double click's time after the clicks: no third click.
sleep 0.5
drag "$(x 277)" "$(y 307)" 750 660
dropped_word() { grep -q '^drop move .*text/plain;charset=utf-8=Mobile .*text/html=.*Mobile' "$PEER_OUT"; }
e2e_until dropped_word
stop_peer
# The whole text copied shows a line matching `pattern`: copied again until it does, as the drop
# or the undo may be handled a while after.
whole_text_has() {
    e2e_keys ctrl+a ctrl+c
    sleep 0.3
    clipboard_text >"$E2E_HOME/clip"
    grep -q "$1" "$E2E_HOME/clip"
}
e2e_until whole_text_has '^Glisser *dehors$'
e2e_keys ctrl+Home
e2e_keys ctrl+z
e2e_until whole_text_has '^Glisser Mobile dehors$'
e2e_keys ctrl+Home

# DndPeer drags HTML to the end of "Alpha ligne 5": it arrives, bold.
start_peer 600 565 drag-html '<b>gras</b> venu' 'gras venu'
drag 750 660 "$(x 300)" "$(y 400)"
e2e_until grep -q '^dragged ' "$PEER_OUT"
stop_peer
# A file, with Ctrl, to the end of "Alpha ligne 6": a link to it, and DndPeer sees a copy.
start_peer 600 565 drag-file "$E2E_FILES/piece jointe.txt"
xdotool keydown ctrl
drag 750 660 "$(x 300)" "$(y 418)"
xdotool keyup ctrl
e2e_until grep -q '^dragged ' "$PEER_OUT"
grep -q '^dragged copy$' "$PEER_OUT"
stop_peer
shot dropped
e2e_keys ctrl+s
e2e_wait_state 'souris.rtf.*saved'
dropped_saved() {
    grep -q 'HYPERLINK' "$E2E_FILES/souris.rtf" &&
        tr -d '\r\n' <"$E2E_FILES/souris.rtf" | grep -q '\\b[^0-9a-z][^}]*gras'
}
e2e_until dropped_saved

# A press at the start of "Alpha ligne 3", held below the window: the view scrolls on through the
# pages; Ctrl+C copies from that word to past page 2.
xdotool mousemove "$(x 201)" "$(y 363)"
sleep 0.2
xdotool mousedown 1
sleep 0.2
for y in 420 500 560 600 640; do
    xdotool mousemove "$(x 230)" "$(y "$y")"
    sleep 0.1
done
sleep 5
xdotool mouseup 1
sleep 0.5
shot drag-selected
e2e_keys ctrl+c
selection_copied() { clipboard_text >"$E2E_HOME/clip" && grep -q 'Gamma' "$E2E_HOME/clip"; }
e2e_until selection_copied
head -n 1 "$E2E_HOME/clip" | grep -q '^Alpha ligne 3$'
grep -q '^Beta ligne 30$' "$E2E_HOME/clip"

# Split view ("Affichage", "Fractionner"): the splitter stands halfway, between the two panes; a
# drag takes it to 30 % of the window's height, where it stays; a double click ends the split.
# The grey band left of the pages shows it: nothing but the splitter differs there.
show_menu_item 347
split_shown() {
    shot split
    [ "$(splitter_top split 540)" -ne 0 ]
}
splitter_top() {
    local top
    top="$("$E2E_SHOT" --ink "$E2E_SHOTS/$1.png" "$(x 40)" "$(y 180)" "$(x 90)" "$(y "$2")" | cut -d' ' -f2)"
    [ "$top" -eq 0 ] && echo 0 || echo $((top - E2E_OY))
}
e2e_until split_shown
e2e_shot_settled "$E2E_SHOTS/split.png" "0 0 1024 768"
top="$(splitter_top split 540)"
[ "$top" -ge 340 ] && [ "$top" -le 350 ] || { echo "the splitter stands at $top"; exit 1; }
# The other pane shows the colour around the pages where the live pane has its vertical bar: no
# dark band on its right.
[ "$(dark split "$(x 1002)" "$(y $((top + 8)))" 18 $((536 - top - 8)))" -eq 0 ] || { echo "a dark band in the other pane"; exit 1; }
drag "$(x 500)" "$(y 346)" "$(x 500)" "$(y 268)"
splitter_moved() {
    shot split-30
    [ "$(splitter_top split-30 300)" -ne 0 ]
}
e2e_until splitter_moved
e2e_shot_settled "$E2E_SHOTS/split-30.png" "0 0 1024 768"
top="$(splitter_top split-30 300)"
[ "$top" -ge 264 ] && [ "$top" -le 272 ] || { echo "the dragged splitter stands at $top"; exit 1; }
# The other pane, larger now, shows its pages again: its grey band has no dark hole.
[ "$(dark split-30 "$(x 20)" "$(y 280)" 60 260)" -eq 0 ] || { echo "the other pane was not painted again"; exit 1; }
[ "$(dark split-30 "$(x 1002)" "$(y 280)" 18 256)" -eq 0 ] || { echo "a dark band in the other pane"; exit 1; }
xdotool mousemove "$(x 500)" "$(y 270)"
unsplit() {
    shot unsplit
    [ "$(splitter_top unsplit 540)" -eq 0 ]
}
e2e_click_until unsplit --repeat 2 --delay 80 1 || { echo "the split did not end"; exit 1; }

e2e_quit
echo "mouse, drag and drop and split view: ok"
