#!/usr/bin/env bash
# A bar's overflow palette belongs to the main window: with the pointer resting on the font bar it
# drops below the bar, as the main window's transient window (never above every window); once
# another window is the active one (the help window, opened by F1) it closes though the pointer
# stays on the bar, and it does not come back over that window.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"
fail() {
    echo "$*" >&2
    exit 1
}

printf '{\\rtf1\\ansi Palettes\\par}' >"$E2E_FILES/palettes.rtf"
e2e_start "$E2E_FILES/palettes.rtf"
e2e_wait_state "palettes.rtf.*saved.*active"
# "Gras", on the font bar; the pointer first away from the bars.
e2e_button Bold
read -r _ _ _ bar_bottom <<<"$E2E_RECT"
gras_x="$E2E_X" gras_y="$E2E_Y"
xdotool mousemove 600 600
sleep 0.5

# The program's windows that show, but for the main and help windows, and the palette among them:
# one at least 100 pixels tall, below the bar.
popups() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$E2E_PID" '' 2>/dev/null); do
        [ "$w" != "$E2E_WINDOW" ] && [ "$(xdotool getwindowname "$w" 2>/dev/null)" = corvalen ] && echo "$w"
    done
    return 0
}
palette() {
    local w Y HEIGHT
    for w in $(popups); do
        eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(Y|HEIGHT)=')"
        if [ "$HEIGHT" -ge 100 ] && [ "$Y" -ge $((bar_bottom - 60)) ]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}
palette_shown() { palette >/dev/null; }

xdotool mousemove "$gras_x" "$gras_y"
e2e_until palette_shown || fail "no palette under the pointer resting on the bar"
e2e_shot "$E2E_SHOTS/palette.png"
shown="$(palette)"
# Transient for the main window, and not kept above every window.
xprop -id "$shown" WM_TRANSIENT_FOR | grep -q "$(printf '0x%x' "$E2E_WINDOW")" ||
    fail "the palette is not the main window's: $(xprop -id "$shown" WM_TRANSIENT_FOR)"
! xprop -id "$shown" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the palette stays above every window"

# F1: the help window takes the activation; the palette closes, the pointer still on the bar.
help_window() { { xdotool search --onlyvisible --name '^Aide de Corvalen$' 2>/dev/null || true; } | head -n 1; }
e2e_keys F1
e2e_until eval '[ -n "$(help_window)" ]' || fail "F1 opened no help window"
xdotool mousemove "$gras_x" $((gras_y + 1))
e2e_until eval '! palette_shown' || fail "the palette stays while the help window is active"
xdotool mousemove "$gras_x" "$gras_y"
sleep 1
e2e_shot "$E2E_SHOTS/help.png"
! palette_shown || fail "the palette came back over the active help window"

echo "palettes follow the main window (window manager: ${CORVALEN_E2E_WM:-none}): ok"
