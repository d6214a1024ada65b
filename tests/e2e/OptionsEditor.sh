#!/usr/bin/env bash
# The options editor on a virtual display: opened from "Outils" by the keyboard, the history count
# set to 7 and "Démarrer avec un nouveau document" unticked, OK; after quitting, the settings file has
# both; restarted, the editor opened and closed with OK keeps them. Each page's screenshot is kept for
# a look at its captions.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

settings="$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
dialog_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
dialog_gone() { ! dialog_shown "$1"; }
dialog_keys() { xdotool key --clearmodifiers "$@"; }
dialog_type() { LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 30 "$1"; }
# The General flags of the settings file, as a number.
general_flags() {
    awk -F= '/^\[/ { inside = ($0 == "[General]") } inside && $1 == "Flags" { print $2; exit }' "$settings"
}
open_options() {
    e2e_keys alt+u
    sleep 0.5
    # "n" is also the letter of "Effets so&nores...": the second press reaches the options.
    e2e_keys n
    e2e_keys n
    e2e_keys Return
    e2e_until dialog_shown Options
    sleep 1
}

e2e_start
open_options
e2e_shot "$E2E_SHOTS/general.png"
dialog_keys alt+h ctrl+a
dialog_type "7"
dialog_keys alt+d
sleep 0.5
e2e_shot "$E2E_SHOTS/general-changed.png"
# Two of the small dialogs the page opens, for their screenshots; Échap leaves them.
for sub in "m:Formats et mod.* de document" "f:Messages facultatifs"; do
    dialog_keys "alt+${sub%%:*}"
    e2e_until dialog_shown "${sub#*:}"
    sleep 1
    e2e_shot "$E2E_SHOTS/${sub%%:*}.png"
    dialog_keys Escape
    e2e_until dialog_gone "${sub#*:}"
done
dialog_keys Return
e2e_until dialog_gone Options
e2e_quit

grep -q '^Histories=7' "$settings"
flags="$(general_flags)"
[ $((flags & (1 << 24))) -eq 0 ]

e2e_start
open_options
e2e_shot "$E2E_SHOTS/general-again.png"
# The category list holds the focus: Down shows the next page.
for page in affichage edition chargement couleurs orthographe agencement accessibilite; do
    dialog_keys Down
    sleep 0.5
    e2e_shot "$E2E_SHOTS/$page.png"
done
dialog_keys Return
e2e_until dialog_gone Options
e2e_quit

grep -q '^Histories=7' "$settings"
flags="$(general_flags)"
[ $((flags & (1 << 24))) -eq 0 ]
