# Functions that drive the built program on an X display (xvfb.sh starts one), for the end-to-end
# tests and for anyone who wants to try something by hand:
#
#   source tests/e2e/session.sh
#   e2e_setup build/app/corvalen build/tests/e2e/corvalen_e2e_shot   # a private home for the run
#   (a test script starts with `e2e_begin "$@"` instead: see there)
#   e2e_start lettre.rtf            # starts the program on files, waits for its main window
#   e2e_wait_state 'lettre.rtf'     # waits until the program's state file shows a line matching
#   e2e_y 170                       # a height in the document as seen with the tab bar at the top
#   e2e_keys ctrl+s                 # keys, as xdotool names them, to the main window
#   e2e_type 'Bonjour é'            # text typed into the focused window
#   e2e_shot out.png                # a picture of the whole screen
#   e2e_quit                        # Alt+F4 to the main window, then waits for the program to end
#   e2e_teardown                    # kills what is left and removes the private home
#
# The program writes its state into $E2E_STATE after each refresh of its interface; e2e_state prints
# it. One line per open document: "document", path, caption, "modified" or "saved", and "active"
# for the active one, and a line "pages", path, the pages laid out so far and "complete",
# "building" or "limit"; for the active document a line "text" with the start of its text; a line
# "caret": its paragraph and offset and "selection" or "none"; a line "notice" with the text of the
# active document window's notice strip and, for each of its buttons, "action" or "close" and the
# button's left, top, right and bottom on the screen ("notice", "none" while no strip shows); a line
# "focus": "document" while the active document's window holds the keyboard focus, "box" while a
# combo box of the bars does, "main" while the main window or its document area does, else
# "elsewhere"; a line "title"
# with the main window's title as the desktop shows it; then "docbar", "shown" or "hidden", the tab bar's thickness, its place and,
# while it has a window, its left, top, right and bottom on the screen;
# then "statusbar" and the status bar's first field, "language" and its language field, and
# "spellfield" with the spelling field's left, top, right and bottom on the screen, and a line
# "statusfield" per field that shows: its number, its rectangle on the screen and its text; "wordgroups"
# "loaded" once the word groups completion draws on are loaded; then a line "recent" per recent
# document, with
# its path, most recent first; then "layout" with, in screen pixels, the bottom
# of the bars above the document area, the area's top and bottom and the status bar's top; then a
# line "menu" per entry of the menu bar, with its caption and its left, top, right and bottom on the
# screen; then a line "button" per item the command bars show: the bar's number, the command's
# number, the part ("button", "arrow" for a split button's arrow, "box" for a combo box) and its
# rectangle, and for a box the text it shows; then for each other window of the program that shows (a
# dialog) a line "dialog" with its caption and its client area on the screen, and a line "control" per
# named control that shows in it: the dialog's caption, the control's name and class and its
# rectangle, a line "dialogfocus" with the caption and the name of its control that holds the
# keyboard, and for a message box a line "dialogtext" with its caption and its text, the lines joined
# by "|". e2e_button, e2e_menu and e2e_control find those. Every function fails (returns non-zero)
# after $E2E_TIMEOUT seconds.

E2E_TIMEOUT="${E2E_TIMEOUT:-20}"

# A test that stops on a failed command (set -e) names it: the line and the command.
set -E
trap 'echo "e2e: failed at ${BASH_SOURCE[0]##*/}:$LINENO: $BASH_COMMAND" >&2' ERR

e2e_setup() {
    E2E_CORVALEN="$1"
    E2E_SHOT="${2:-}"
    E2E_HOME="$(mktemp -d /tmp/corvalen-e2e-XXXXXX)"
    mkdir -p "$E2E_HOME/home" "$E2E_HOME/config" "$E2E_HOME/data" "$E2E_HOME/cache" "$E2E_HOME/files"
    mkdir -m 0700 "$E2E_HOME/runtime" "$E2E_HOME/tmp"
    export HOME="$E2E_HOME/home" XDG_CONFIG_HOME="$E2E_HOME/config" XDG_DATA_HOME="$E2E_HOME/data"
    export XDG_CACHE_HOME="$E2E_HOME/cache" XDG_RUNTIME_DIR="$E2E_HOME/runtime"
    # The program saves a document found in the temporary folder under another name: the test files
    # in $E2E_FILES lie outside it.
    export TMPDIR="$E2E_HOME/tmp"
    export LANG=fr_FR.UTF-8 QT_QPA_PLATFORM=xcb QT_STYLE_OVERRIDE=Fusion QT_SCALE_FACTOR=1
    export E2E_STATE="$E2E_HOME/state" CORVALEN_TEST_STATE_FILE="$E2E_HOME/state"
    E2E_FILES="$E2E_HOME/files"
    E2E_PIDS=()
}

# The start every test script shares, given the script's arguments: the program, the screenshot tool,
# a folder for the screenshots (E2E_SHOTS; the private home without one) and the clipboard tool
# (E2E_CLIP). The script stops at its first failed command, gets a private home (e2e_setup) and
# leaves nothing behind when it ends. Arguments after the fourth stay the script's own ($5, ...).
e2e_begin() {
    set -euo pipefail
    e2e_setup "$1" "${2:-}"
    E2E_SHOTS="${3:-$E2E_HOME}"
    E2E_CLIP="${4:-}"
    trap e2e_teardown EXIT
}

# Runs `command` until it succeeds or the time is up.
e2e_until() {
    local end=$((SECONDS + E2E_TIMEOUT))
    until "$@"; do
        if [ "$SECONDS" -ge "$end" ]; then
            echo "e2e: timed out waiting for: $*" >&2
            e2e_report_timeout
            return 1
        fi
        sleep 0.2
    done
}

# What the screen and the program showed when a wait timed out: a screenshot beside the test's
# other pictures (E2E_SHOTS, when the test sets it) and the state file.
e2e_report_timeout() {
    echo "e2e: state: $(e2e_state | tr '\n' '|')" >&2
    echo "e2e: windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')" >&2
    if [ -n "${E2E_SHOT:-}" ] && [ -n "${E2E_SHOTS:-}" ]; then
        "$E2E_SHOT" "$E2E_SHOTS/timeout-$(basename "$0" .sh).png" >/dev/null 2>&1 &&
            echo "e2e: screen: $E2E_SHOTS/timeout-$(basename "$0" .sh).png" >&2
    fi
    return 0
}

e2e_main_window() {
    xdotool search --onlyvisible --name '^Traitement de texte Corvalen' 2>/dev/null | head -n 1
}

# Starts the program on the files given; E2E_PID is its process, E2E_WINDOW its main window.
# The control board shows beside the documents unless the settings hide it; older scripts measure
# places without it, so it is hidden unless the script asks for it with E2E_BOARD=1 (or its own
# settings name "ControlBoard"). The first run of the program offers its personalisation; the
# settings count a run already, as a prepared settings file does for a user, unless the script asks
# for a first run with E2E_FIRST_RUN=1 (or its own settings name "RunCount"). The margin limits,
# dotted lines the views draw by default, would count as ink where scripts measure the text: they
# are hidden (the default view flags without them) unless the script asks for them with
# E2E_MARGIN_LIMITS=1 (or its own settings name the view's "Flags").
e2e_start() {
    [ "${E2E_BOARD:-0}" = 1 ] || e2e_settings_default View ControlBoard 0
    [ "${E2E_MARGIN_LIMITS:-0}" = 1 ] || e2e_settings_default View Flags $((0xA326 & ~0x20))
    [ "${E2E_FIRST_RUN:-0}" = 1 ] || e2e_settings_default General RunCount 1
    "$E2E_CORVALEN" "$@" >"$E2E_HOME/stdout.$#" 2>&1 &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
    # A start on a busy machine (the other tests run beside this one) takes longer than a step.
    E2E_TIMEOUT=$((E2E_TIMEOUT * 3)) e2e_until e2e_window_or_exit || return 1
    if ! e2e_has_window; then
        echo "e2e: the program ended before its window showed; its output:" >&2
        cat "$E2E_HOME/stdout.$#" >&2
        return 1
    fi
    E2E_WINDOW="$(e2e_main_window)"
}

# The main window's client area on the screen: E2E_OX and E2E_OY, its top-left corner. On the bare
# server the maximised window's client area starts at the screen's corner; a window manager puts its
# title bar (and border) there, and places measured on the bare server move with the client area.
# (xwininfo: xdotool counts a reparenting window manager's frame twice.)
e2e_client_origin() {
    read -r E2E_OX E2E_OY <<<"$(LC_ALL=C xwininfo -id "$E2E_WINDOW" |
        awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')"
}

# Under a window manager (CORVALEN_E2E_WM), restores the maximised main window as a user does, by a
# double click on its title bar, and waits until it is; nothing on the bare server.
e2e_restore_window() {
    [ "${CORVALEN_E2E_WM:-none}" != none ] || return 0
    e2e_client_origin
    xdotool mousemove 500 $((E2E_OY - 8)) click --repeat 2 --delay 80 1
    e2e_until e2e_window_restored
}
e2e_window_restored() {
    local WIDTH
    eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW" | grep '^WIDTH=')"
    [ "$WIDTH" -lt "$(xdotool getdisplaygeometry | cut -d' ' -f1)" ]
}

e2e_has_window() {
    [ -n "$(e2e_main_window)" ]
}

# The main window showed, or the program started last (E2E_PID) ended: no use waiting on.
e2e_window_or_exit() {
    e2e_has_window || ! kill -0 "$E2E_PID" 2>/dev/null
}

e2e_state() {
    cat "$E2E_STATE" 2>/dev/null
}

e2e_state_matches() {
    grep -q -- "$1" "$E2E_STATE" 2>/dev/null
}

e2e_wait_state() {
    e2e_until e2e_state_matches "$1"
}

# Writes `key`=`value` into `section` of the settings file unless the section names the key already.
e2e_settings_default() {
    local file="$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
    mkdir -p "$(dirname "$file")"
    touch "$file"
    awk -v section="[$1]" -v key="$2" -v value="$3" '
        $0 == section { inside = 1; found_section = 1; print; next }
        /^\[/ { if (inside && !found) { print key "=" value; found = 1 } inside = 0 }
        inside && index($0, key "=") == 1 { found = 1 }
        { print }
        END {
            if (!found_section) { print section; print key "=" value }
            else if (inside && !found) print key "=" value
        }' "$file" >"$file.new" && mv "$file.new" "$file"
}

# The command table: the number of each command by its symbol.
E2E_COMMANDS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../resources/commands" && pwd)/COMMANDHINTS.txt"

# Finds an item of the command bars in the state file, waiting for it to show: `e2e_button FileNew`,
# `e2e_button EditPaste arrow` (the arrow of a split button), `e2e_button FontSize box` (a combo box);
# a command goes by its symbol in the command table. E2E_RECT is then its rectangle on the screen,
# "left top right bottom", and E2E_X and E2E_Y its middle.
e2e_button() {
    local id
    id="$(e2e_command "$1")" || return 1
    e2e_until e2e_find button 3 "$id" 4 "${2:-button}" 5
}

# The text a combo box of the bars shows, by its command's symbol: `e2e_box_text FontName`.
e2e_box_text() {
    local id
    id="$(e2e_command "$1")" || return 1
    e2e_state | awk -F '\t' -v id="$id" '$1 == "button" && $3 == id && $4 == "box" { print $9; exit }'
}

# A control of a dialog that shows, by the dialog's caption and the control's name, waiting for it:
# `e2e_control Paragraphe AlignCombo`. E2E_RECT, E2E_X and E2E_Y as for e2e_button.
e2e_control() {
    e2e_until e2e_find control 3 "$2" 2 "$1" 5
}

# Waits until the dialog of that caption has the keyboard in its control of that name:
# `e2e_dialog_focus Rechercher/Remplacer FindCmbBx`.
e2e_dialog_focus() {
    e2e_until e2e_dialog_focused "$1" "$2"
}
e2e_dialog_focused() {
    e2e_state | awk -F '\t' -v caption="$1" -v name="$2" \
        '$1 == "dialogfocus" && $2 == caption && $3 == name { found = 1 } END { exit !found }'
}

# The number of a command by its symbol.
e2e_command() {
    local id
    id="$(awk -F '\t' -v name="$1" '$2 == name { print $1 }' "$E2E_COMMANDS")"
    [ -n "$id" ] || { echo "e2e: no command named $1" >&2; return 1; }
    echo "$id"
}

# The same for an entry of the menu bar, by its caption without the underlined letter's mark:
# `e2e_menu Affichage`.
e2e_menu() {
    e2e_until e2e_find menu 2 "$1" 2 "$1" 3
}

# The first line of `kind` whose fields `key_field` and `part_field` hold `key` and `part`: its four
# fields from `rect_field` on go to E2E_RECT, E2E_X and E2E_Y.
e2e_find() {
    local left top right bottom
    E2E_RECT="$(e2e_state | awk -F '\t' -v kind="$1" -v kf="$2" -v key="$3" -v pf="$4" -v part="$5" -v rf="$6" \
        '$1 == kind && $kf == key && $pf == part { print $rf, $(rf + 1), $(rf + 2), $(rf + 3); exit }')"
    [ -n "$E2E_RECT" ] || return 1
    e2e_state_in_place || return 1
    read -r left top right bottom <<<"$E2E_RECT"
    E2E_X=$(((left + right) / 2))
    E2E_Y=$(((top + bottom) / 2))
}

# The places in the state file are those of the main window where it stands now: the menu bar's top
# is its client area's top. A window manager may move the window after the program wrote them (it
# maximises it, or obeys a move), and the program writes them again only once it has settled.
e2e_state_in_place() {
    [ -n "${E2E_WINDOW:-}" ] || return 0
    local menu_top origin_y
    menu_top="$(e2e_state | awk -F '\t' '$1 == "menu" { print $4; exit }')"
    [ -n "$menu_top" ] || return 0
    origin_y="$(LC_ALL=C xwininfo -id "$E2E_WINDOW" 2>/dev/null | awk '/Absolute upper-left Y/ { print $NF }')"
    [ -z "$origin_y" ] || [ "$menu_top" -eq "$origin_y" ]
}

# Stores the tab bar's place as the top (one row), for a test whose places are measured under it.
e2e_tab_bar_at_top() {
    mkdir -p "$XDG_CONFIG_HOME/Corvalen"
    printf '[View]\nDocBar=%d\n' $((1 | 1 << 8 | 1 << 16)) >>"$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
}

# The document area's top on the screen, from the state file's "layout" line once it shows.
e2e_area_top() {
    e2e_until e2e_state_matches '^layout' || return 1
    e2e_state | awk -F '\t' '$1 == "layout" { print $3 }'
}

# A height in the document area given as it is with the tab bar shown at the top (the area then
# starts at 149), moved with the area's top as the state file shows it now: the tab bar hidden (a
# lone document has none) or elsewhere, or the bars of another height.
e2e_y() {
    local top
    top="$(e2e_area_top)" || return 1
    echo $(($1 - 149 + top))
}

# Keys go through the X server's test extension to the main window once it holds the input focus:
# keys sent to a window directly all carry the same time, and the toolkit may then take a press
# that follows a release of the same moment for a key repeat.
e2e_keys() {
    xdotool windowfocus --sync "$E2E_WINDOW" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers "$@"
}

e2e_type() {
    LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 30 "$1"
}

e2e_shot() {
    "$E2E_SHOT" "$1"
}

# A screenshot into `file` once the program has drawn what it was given: two shots in a row, a
# third of a second apart, differ inside the area "left top right bottom" by the caret at most (a
# box no wider than 3 pixels). A loaded machine may draw typed keys a while after they were sent.
e2e_shot_settled() {
    E2E_SETTLE_FILE="$1" E2E_SETTLE_AREA="$2"
    e2e_shot "$1.before.png"
    e2e_until e2e_screen_still
    rm -f "$1.before.png"
}
e2e_screen_still() {
    local file="$E2E_SETTLE_FILE" left right
    sleep 0.3
    e2e_shot "$file" || return 1
    # shellcheck disable=SC2086 # the area is four numbers
    read -r left _ right _ <<<"$("$E2E_SHOT" --diff "$file" "$file.before.png" $E2E_SETTLE_AREA)"
    if [ "$right" -eq 0 ] || [ $((right - left)) -le 3 ]; then
        return 0
    fi
    cp "$file" "$file.before.png"
    return 1
}

# A screenshot into `file` once it differs from the picture `than` inside the area "left top right
# bottom" by more than the caret (see e2e_shot_settled), and e2e_shot_same for one that does not
# differ from it: what a key or a click changes on a loaded machine shows a while after it was sent.
e2e_shot_differs() {
    e2e_until e2e_shot_compared "$1" "$2" "$3" differs
}
e2e_shot_same() {
    e2e_until e2e_shot_compared "$1" "$2" "$3" same
}
e2e_shot_compared() {
    local left right
    e2e_shot "$1" || return 1
    # shellcheck disable=SC2086 # the area is four numbers
    read -r left _ right _ <<<"$("$E2E_SHOT" --diff "$1" "$2" $3)"
    if [ "$right" -eq 0 ] || [ $((right - left)) -le 3 ]; then
        [ "$4" = same ]
    else
        [ "$4" = differs ]
    fi
}

# Clicks (xdotool's click arguments, at the pointer's place) until `predicate` holds, waiting a few
# seconds after each click: on a loaded machine a click may come while a window closes or the
# clicks of a double click too far apart. For clicks that change nothing once they have acted.
e2e_click_until() {
    local predicate="$1" end=$((SECONDS + E2E_TIMEOUT)) wait
    shift
    while [ "$SECONDS" -lt "$end" ]; do
        xdotool click "$@"
        for wait in $(seq 25); do
            "$predicate" && return 0
            sleep 0.2
        done
    done
    echo "e2e: timed out clicking until: $predicate" >&2
    e2e_report_timeout
    return 1
}

# The program's open menus: windows of its own that show beside the main window, taller than a tool
# tip. A key or a click meant for a menu waits until one shows (e2e_until e2e_menu_shown): on a
# loaded machine it opens a while after the click.
e2e_menus() {
    local w HEIGHT
    for w in $(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null); do
        [ "$w" != "$E2E_WINDOW" ] || continue
        HEIGHT=0
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | grep '^HEIGHT=')"
        [ "$HEIGHT" -lt 40 ] || echo "$w"
    done
    return 0
}
e2e_menu_shown() {
    [ -n "$(e2e_menus)" ]
}
e2e_menu_closed() {
    [ -z "$(e2e_menus)" ]
}

e2e_gone() {
    ! kill -0 "$1" 2>/dev/null
}

# Closes the main window as Alt+F4 does and waits for the program to end.
e2e_quit() {
    xdotool windowactivate --sync "$E2E_WINDOW" >/dev/null 2>&1 || true
    e2e_keys alt+F4
    e2e_until e2e_gone "$E2E_PID"
}

e2e_teardown() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -rf "$E2E_HOME"
}
