#!/usr/bin/env bash
# A private print scheduler for the tests: its own configuration, spool and socket in a temporary
# folder, one queue "CorvalenTest" from tests/data/print/CorvalenTest.ppd that writes every job to
# a PDF file. The system's scheduler is never touched.
#
#   scripts/test-cups.sh start <state file>   starts it; the state file names its folder
#   scripts/test-cups.sh stop <state file>    stops it by its pid and removes the folder
#
# Clients reach it with CUPS_SERVER=<folder>/cups.sock; jobs land in <folder>/out/.
set -euo pipefail

command=${1:?start or stop}
state=${2:?state file}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

stop() {
  [ -f "$state" ] || return 0
  local dir
  dir=$(cat "$state")
  if [ -f "$dir/cupsd.pid" ]; then
    kill "$(cat "$dir/cupsd.pid")" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || break
      sleep 0.1
    done
  fi
  case "$dir" in
    /tmp/corvalen-cups.*) rm -rf "$dir" ;;
  esac
  rm -f "$state"
}

if [ "$command" = stop ]; then
  stop
  exit 0
fi

for tool in cupsd lpadmin; do
  if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
    echo "test-cups.sh: $tool is missing (cups-daemon, cups-client)" >&2
    exit 1
  fi
done
PATH=$PATH:/usr/sbin

stop
# A short path: the socket's name must fit a Unix socket address.
dir=$(mktemp -d /tmp/corvalen-cups.XXXXXX)
echo "$dir" >"$state"
mkdir -p "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log" "$dir/out" "$dir/ppd"
chmod 755 "$dir" "$dir/out"

user_lines=""
if [ "$(id -u)" -ne 0 ]; then
  # cupsd refuses to run its filters as root, and as a plain user it runs them as that user.
  user_lines="User $(id -un)
Group $(id -gn)"
fi

cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice Yes
Printcap $dir/printcap
$user_lines
CONF

cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
WebInterface No
Browsing Off
BrowseLocalProtocols none
DefaultAuthType None
PreserveJobFiles No
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF

cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"

export CUPS_SERVER="$dir/cups.sock"
for _ in $(seq 100); do
  [ -S "$dir/cups.sock" ] && lpstat -r 2>/dev/null | grep -q "is running" && break
  sleep 0.1
done
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  echo "test-cups.sh: the scheduler did not start:" >&2
  cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null >&2 || true
  stop
  exit 1
fi
lpadmin -p CorvalenTest -E -v "file://$dir/out/job.pdf" -P "$source_dir/tests/data/print/CorvalenTest.ppd" \
  -o printer-error-policy=abort-job
lpadmin -d CorvalenTest
echo "test-cups.sh: scheduler at $CUPS_SERVER"
