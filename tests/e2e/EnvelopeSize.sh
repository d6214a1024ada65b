#!/usr/bin/env bash
# An envelope of a size of the user's own on a virtual display: Outils › "&Enveloppes..." opens the
# dialog; a recipient and a sender are typed; "Lar&geur :" 15 cm and "&Hauteur :" 10 cm make the
# size "Taille personnalisée", and the preview beside shows the wider envelope; a click on the
# preview opens the envelope laid out at 100 % in a window of its own (Échap closes it); "&Joindre
# au document" adds it (the recipient is then offered to the address books: "Non"); the document
# saved holds a section of 15 x 10 cm and the settings file keeps the size. Each step's screenshot
# is kept for a look.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

settings="$XDG_CONFIG_HOME/Corvalen/Corvalen.ini"
printf '{\\rtf1\\ansi Une lettre\\par}' >"$E2E_FILES/lettre.rtf"
e2e_start "$E2E_FILES/lettre.rtf"
e2e_wait_state "lettre.rtf.*saved.*active"

window() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
no_window() { ! window "$1"; }
to_window() { xdotool search --onlyvisible --name "^$1\$" windowactivate --sync 2>/dev/null || true; }
dialog_keys() { xdotool key --clearmodifiers "$@"; }
dialog_type() { LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 20 "$1"; }
# The origin of a window's client area on the screen: WX and WY.
client_origin() {
    read -r WX WY <<<"$(LC_ALL=C xwininfo -id "$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)" |
        awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')"
}

# From the Outils menu, by its letter.
e2e_keys alt+u
e2e_until e2e_menu_shown
e2e_keys e
e2e_until window Enveloppes
sleep 1
e2e_shot "$E2E_SHOTS/enveloppes.png"
dialog_type "M. Martin"
dialog_keys Return
dialog_type "1 rue Basse"
dialog_keys alt+e
dialog_type "Claire Dubois"
dialog_keys alt+g ctrl+a
dialog_type "15"
dialog_keys alt+h ctrl+a
dialog_type "10"
dialog_keys Tab
sleep 1
e2e_shot "$E2E_SHOTS/taille.png"

# The preview stands at (590, 108) of the dialog's layout, 230 x 150, scaled as the interface font
# scales it (14 pixels for 13).
client_origin Enveloppes
windows() { xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | wc -l; }
shown_before="$(windows)"
xdotool mousemove $((WX + (590 + 115) * 14 / 13)) $((WY + (108 + 75) * 14 / 13)) click 1
enlarged() { [ "$(windows)" -gt "$shown_before" ]; }
e2e_until enlarged
sleep 1
e2e_shot "$E2E_SHOTS/apercu.png"
dialog_keys Escape
sleep 1

to_window Enveloppes
dialog_keys alt+j
# The recipient is in no address book: the question, answered "Non".
question() { window Confirmation; }
e2e_until question
sleep 0.5
e2e_shot "$E2E_SHOTS/carnet.png"
dialog_keys alt+n
e2e_until no_window Enveloppes
e2e_wait_state "lettre.rtf.*modified"
e2e_keys ctrl+s
e2e_wait_state "lettre.rtf.*saved"
e2e_quit

# 15 cm and 10 cm, as twips: the envelope's section lies in landscape.
grep -Eq '\\pgwsxn85(0[0-9]|1[0-9])' "$E2E_FILES/lettre.rtf" || {
    echo "envelope size: the section is not 15 cm wide" >&2
    grep -o '\\pg[wh]sxn[0-9]*' "$E2E_FILES/lettre.rtf" >&2 || true
    exit 1
}
grep -Eq '\\pghsxn56[0-9][0-9]' "$E2E_FILES/lettre.rtf"
grep -Eq '^Width=85(0[0-9]|1[0-9])' "$settings"
echo "envelope size: ok"
