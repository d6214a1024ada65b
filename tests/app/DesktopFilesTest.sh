#!/usr/bin/env bash
# Installs the program into a staging folder and checks its desktop files there:
# the menu entry is valid, the shared MIME database builds, and Qt's MIME
# database gives our files our types (by name, and the encrypted format also by
# its signature).
# Arguments: the build folder, the MIME query program.
set -euo pipefail
build="$1"
mimetypeof="$2"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

cmake --install "$build" --prefix "$stage/usr" >/dev/null
desktop-file-validate "$stage/usr/share/applications/corvalen.desktop"
grep -qx 'Exec=corvalen %F' "$stage/usr/share/applications/corvalen.desktop"
test -f "$stage/usr/share/icons/hicolor/scalable/apps/corvalen.svg"
update-mime-database "$stage/usr/share/mime"

mkdir "$stage/files" "$stage/home"
printf '*%%/Lettre.rtf\r\n/tmp/autre.rtf' > "$stage/files/projet.cvdp"
printf '987D Ttcad\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a' > "$stage/files/secret.cod"
cp "$stage/files/secret.cod" "$stage/files/sans-extension"

mapfile -t types < <(XDG_DATA_HOME="$stage/home" XDG_DATA_DIRS="$stage/usr/share:/usr/share" \
  QT_QPA_PLATFORM=offscreen "$mimetypeof" "$stage/files/projet.cvdp" "$stage/files/secret.cod" \
  "$stage/files/sans-extension")
expected=(application/x-corvalen-project application/x-corvalen-encrypted application/x-corvalen-encrypted)
for i in 0 1 2; do
  if [ "${types[$i]:-}" != "${expected[$i]}" ]; then
    echo "file $i: got '${types[$i]:-}', expected '${expected[$i]}'" >&2
    exit 1
  fi
done
echo "desktop files: ok"
