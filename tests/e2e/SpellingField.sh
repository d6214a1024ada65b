#!/usr/bin/env bash
# The built program on a virtual display: a click on the status bar's spelling field, once the
# background check has found a misspelt word, takes the caret to the end of that word, scrolled into
# view, and opens its spelling menu, whose first choice is the correction; Échap closes it. Then, after
# five seconds with no command, the word groups that completion draws on are loaded.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

# The misspelt word lies two pages down: the click must bring it into view.
{
    printf '{\\rtf1\\ansi\\deflang1036\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 '
    for i in $(seq 1 80); do printf 'Une ligne de texte bien ordinaire.\\par '; done
    printf 'Voici un tecxte.\\par}'
} >"$E2E_FILES/champ.rtf"
e2e_start "$E2E_FILES/champ.rtf"
e2e_wait_state "champ.rtf.*saved.*active"
e2e_wait_state "^caret	0	0	none"
e2e_wait_state "^spellfield	"
e2e_shot "$E2E_SHOTS/before.png"

read -r left top right bottom <<<"$(e2e_state | awk -F '\t' '$1 == "spellfield" { print $2, $3, $4, $5; exit }')"
# The background check marks the word within a few seconds; until then a click finds nothing and
# opens no menu.
clicked() {
    e2e_menu_shown && return 0
    xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
    sleep 1
    e2e_menu_shown
}
E2E_TIMEOUT=40 e2e_until clicked
sleep 0.5
e2e_shot "$E2E_SHOTS/menu.png"
# The word is in view: its red wave shows in the document area.
read -r _ _ wave_right _ <<<"$("$E2E_SHOT" --red "$E2E_SHOTS/menu.png" 0 "$(e2e_area_top)" 1000 740)"
[ "$wave_right" -gt 0 ] || { echo "the misspelt word is not in view" >&2; exit 1; }
xdotool key Escape
e2e_until e2e_menu_closed
# The caret stands at the end of the word.
e2e_wait_state "^caret	80	15	none"

# Five seconds without a command: the word groups load.
e2e_wait_state "^wordgroups	loaded"
e2e_quit
echo "the spelling field's click and the word groups: ok"
