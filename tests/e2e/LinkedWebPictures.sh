#!/usr/bin/env bash
# A document that links to a picture on the Internet: opening it asks nothing of the network (the
# loopback server it names sees no request), the document window's strip says that the document
# holds such pictures, and the strip's button fetches the picture, which then shows in red where the
# frame stood; a save keeps the link, not the picture.
# Arguments: the program, the screenshot tool, a folder for the screenshots.
source "$(dirname "$0")/session.sh"
e2e_begin "$@"

served="$E2E_HOME/served"
mkdir -p "$served"
# A red picture of 160 x 100 pixels.
python3 - "$served/rouge.png" <<'EOF'
import struct, sys, zlib
width, height = 160, 100
rows = b"".join(b"\x00" + b"\xdd\x10\x10" * width for _ in range(height))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
EOF

# The loopback server, with a certificate made for the run that the program is told to trust.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 -keyout "$E2E_HOME/key.pem" -out "$E2E_HOME/cert.pem" >/dev/null 2>&1
requests="$E2E_HOME/requests"
: >"$requests"
python3 "$(dirname "$0")/../support/https_server.py" "$served" "$E2E_HOME/cert.pem" "$E2E_HOME/key.pem" \
    "$E2E_HOME/port" "$requests" &
E2E_PIDS+=("$!")
E2E_TIMEOUT=60 e2e_until test -s "$E2E_HOME/port"
port="$(cat "$E2E_HOME/port")"
export CORVALEN_TEST_CA_FILE="$E2E_HOME/cert.pem"

printf '{\\rtf1\\ansi Avant {\\field{\\*\\fldinst INCLUDEPICTURE "https://127.0.0.1:%s/rouge.png"}{\\fldrslt }} Fin\\par}' \
    "$port" >"$E2E_FILES/liens.rtf"
e2e_start "$E2E_FILES/liens.rtf"
e2e_wait_state 'liens.rtf.*active'

# The strip tells, with its button; the server has seen nothing.
e2e_wait_state '^notice	Ce document contient des images liées à des adresses Internet\.	action	'
e2e_until e2e_find notice 3 action 3 action 4
e2e_shot "$E2E_SHOTS/strip.png"
red() { "$E2E_SHOT" --red "$1" 0 0 1024 768; }
[ "$(red "$E2E_SHOTS/strip.png")" = "0 0 0 0" ] || { echo "a picture shows before it was asked for" >&2; exit 1; }
sleep 1
[ ! -s "$requests" ] || { echo "opening the document asked the server: $(cat "$requests")" >&2; exit 1; }

# The button fetches the picture: the server sees one request, the strip goes and the picture shows.
xdotool mousemove "$E2E_X" "$E2E_Y" click 1
e2e_wait_state '^notice	none'
[ "$(cat "$requests")" = "/rouge.png" ] || { echo "requests: $(cat "$requests")" >&2; exit 1; }
shown() {
    e2e_shot "$E2E_SHOTS/fetched.png"
    local left top right bottom
    read -r left top right bottom <<<"$(red "$E2E_SHOTS/fetched.png")"
    # The picture is 160 pixels wide at 100 %, a little less or more at the window's zoom.
    [ $((right - left)) -ge 60 ] && [ $((bottom - top)) -ge 40 ]
}
e2e_until shown

# Changed and saved, the document keeps the link and not the picture.
e2e_keys ctrl+Home
e2e_type 'zut '
e2e_wait_state 'liens.rtf.*modified'
e2e_keys ctrl+s
e2e_wait_state 'liens.rtf.*saved'
grep -qi 'zut' "$E2E_FILES/liens.rtf"
grep -q 'INCLUDEPICTURE "https://127.0.0.1:'"$port"'/rouge.png"' "$E2E_FILES/liens.rtf"
if grep -q '\\pict' "$E2E_FILES/liens.rtf"; then
    echo "the save holds the picture" >&2
    exit 1
fi
e2e_quit
echo "linked web pictures: nothing fetched on opening, fetched on asking: ok"
