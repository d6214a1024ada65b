#!/usr/bin/env bash
# The built program on a virtual display: it starts on a file and shows its main window; a second
# copy started on another file hands it over and ends; the first shows both documents; Alt+F4
# ends it, and its temporary files go with it.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

printf '{\\rtf1\\ansi Lettre\\par}' >"$E2E_FILES/lettre.rtf"
printf '{\\rtf1\\ansi Autre\\par}' >"$E2E_FILES/autre.rtf"

e2e_start "$E2E_FILES/lettre.rtf"
e2e_wait_state "$E2E_FILES/lettre.rtf"

# The second copy shows no window, hands its file over and ends.
timeout "$E2E_TIMEOUT" "$E2E_CORVALEN" "$E2E_FILES/autre.rtf"
e2e_wait_state "autre.rtf.*active"
test "$(grep -c '^document' "$E2E_STATE")" -eq 2
test "$(xdotool search --onlyvisible --name '^Traitement de texte Corvalen' | wc -l)" -eq 1
# The tab bar stands in its stored place, at the bottom, between the documents and the status bar.
e2e_wait_state "^docbar.shown.*bottom"
read -r area_bottom status_top <<<"$(e2e_state | awk -F '\t' '$1 == "layout" { print $4, $5 }')"
[ $((status_top - area_bottom)) -eq "$(e2e_state | awk -F '\t' '$1 == "docbar" { print $3 }')" ] ||
    { echo "the tab bar does not stand between the documents ($area_bottom) and the status bar ($status_top)"; exit 1; }
e2e_shot "$E2E_SHOTS/two-documents.png"
test -s "$E2E_SHOTS/two-documents.png"
# It shows two tabs of 160 pixels side by side (one would be 160 wide).
read -r tabs_left _ tabs_right _ <<<"$("$E2E_SHOT" --ink "$E2E_SHOTS/two-documents.png" 0 "$((area_bottom + 3))" 4000 "$((status_top - 1))")"
[ $((tabs_right - tabs_left)) -ge 300 ] || { echo "the tab bar does not show two tabs"; exit 1; }

e2e_quit
# A normal end leaves no temporary file of the program behind.
test -z "$(find "$XDG_CACHE_HOME" -name '~Crv*' 2>/dev/null)"
echo "start, open, hand over, quit: ok"
