#!/usr/bin/env bash
# The built program lays out a long document while the user does nothing: opened, the 300-page
# French novel shows its first pages at once; left alone, its page count in the status bar grows to
# the whole document's, the count the program reports as complete.
# Arguments: the program, the screenshot tool, a folder for the screenshots, the clipboard tool, the
# tool that writes the novel (bench/files/WriteFrenchRtf.cpp) and the tool that lays a file out in
# one go and says how many pages it has (bench/render/Render.cpp).
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

"$5" "$E2E_FILES/roman.rtf"
# The whole novel's page count, laid out in one go by the same layout.
whole="$(QT_QPA_PLATFORM=offscreen "$6" "$E2E_FILES/roman.rtf" 2>&1 | awk '$1 == "pages:" { print $2 }')"
[ "$whole" -ge 250 ] || { echo "the novel is shorter than expected: $whole pages" >&2; exit 1; }
e2e_start "$E2E_FILES/roman.rtf"
e2e_wait_state "roman.rtf.*saved.*active"

# "pages", path, the pages laid out so far and how far the layout is.
pages_line() { e2e_state | awk -F '\t' '$1 == "pages" && $2 ~ /roman\.rtf$/'; }
first="$(pages_line)"
echo "first state: $first"

# No key, no click: the program works alone. A busy machine gives it more time.
complete() { pages_line | grep -q $'\tcomplete$'; }
E2E_TIMEOUT=$((E2E_TIMEOUT * 9)) e2e_until complete
pages="$(pages_line | cut -f 3)"
echo "laid out: $pages pages of $whole"
[ "$pages" -eq "$whole" ] || { echo "not the whole novel: $pages pages of $whole" >&2; exit 1; }

# The status bar reads the same count, without the "+" of a count still open.
shown() { e2e_state_matches $'^statusbar\tPage 1/'"$pages"' '; }
e2e_until shown
e2e_shot "$E2E_SHOTS/paginated.png"
e2e_quit
echo "a long document laid out while idle: ok"
