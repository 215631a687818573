#!/usr/bin/env bash
# cups_test.sh BUILD_DIR SOURCE_DIR QORDA_BIN
# A real cupsd in a temporary configuration of its own (its own socket and
# folders, User lp, a ServerBin that links CUPS's backends and filters and
# adds qorda-cups), a queue with qorda's PPD on an AppSocket device whose
# listener is this test's: `lp` of the sample must deliver exactly the bytes
# `qorda -OUTPUT=` writes for the same printer.  Needs root (cupsd runs its
# filters as lp); skipped with the reason otherwise.
set -euo pipefail
build=$1 source=$2 qorda=$3
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; [ -f "$tmp/log/error_log" ] && tail -40 "$tmp/log/error_log" >&2; exit 1; }
# Waits until the job that lp reported in $tmp/lp.out has completed.
wait_for_job() {
  job=$(sed -n 's/.*request id is \([^ ]*\).*/\1/p' "$tmp/lp.out")
  for _ in $(seq 50); do
    state=$(lpstat -W not-completed -o qtest 2>/dev/null | grep -c "$job" || true)
    [ "$state" = 0 ] && break
    sleep 0.2
  done
  [ "$state" = 0 ] || fail "job $job did not complete"
  sleep 0.5
}
[ "$(id -u)" -eq 0 ] || skip "cupsd must start as root to run its filters as lp"
for tool in cupsd lpadmin lp lpstat python3; do
  command -v $tool > /dev/null || skip "$tool is not installed (packages cups, cups-client)"
done
id lp > /dev/null 2>&1 || skip "there is no user lp"

tmp=$(mktemp -d /tmp/qorda-cups-test.XXXXXX)
chmod 755 "$tmp"
cupsd_pid="" listener_pid=""
cleanup() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null
  [ -n "${KEEP:-}" ] || rm -rf "$tmp"
}
trap cleanup EXIT

# What the filter runs, where the user lp can reach it.
mkdir -p "$tmp/bin" "$tmp/share"
cp "$qorda" "$tmp/bin/qorda"
cp "$source/samples/qorda.cfg" "$tmp/share/qorda.cfg"

# ServerBin: CUPS's own programs, and our filter.
for sub in backend filter cgi-bin daemon notifier monitor; do
  mkdir -p "$tmp/serverbin/$sub"
  [ -d "/usr/lib/cups/$sub" ] || continue
  for f in /usr/lib/cups/$sub/*; do ln -s "$f" "$tmp/serverbin/$sub/"; done
done
install -m 755 "$source/packaging/cups/qorda-cups" "$tmp/serverbin/filter/qorda-cups"

mkdir -p "$tmp/etc/ppd" "$tmp/spool/tmp" "$tmp/cache" "$tmp/state" "$tmp/log"
chown lp:lp "$tmp/spool/tmp"
chmod 1777 "$tmp/spool/tmp"
cp "$source/packaging/cups/qorda.types" "$source/packaging/cups/qorda.convs" "$tmp/etc/"
cat > "$tmp/etc/cups-files.conf" <<CONF
User lp
Group lp
SystemGroup root
ServerRoot $tmp/etc
ServerBin $tmp/serverbin
DataDir /usr/share/cups
RequestRoot $tmp/spool
TempDir $tmp/spool/tmp
CacheDir $tmp/cache
StateDir $tmp/state
ErrorLog $tmp/log/error_log
AccessLog $tmp/log/access_log
PageLog $tmp/log/page_log
FileDevice No
Sandboxing Relaxed
SetEnv QORDA_CUPS_PROGRAM $tmp/bin/qorda
SetEnv QORDA_CUPS_DATADIR $tmp/share
CONF
cat > "$tmp/etc/cupsd.conf" <<CONF
Listen $tmp/cups.sock
LogLevel debug
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

# The printer: a listener on a free loopback port that keeps what it gets.
python3 - "$tmp/received" "$tmp/port" <<'PY' &
import socket, sys
out, portfile = sys.argv[1], sys.argv[2]
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(4)
s.settimeout(120)
open(portfile, "w").write(str(s.getsockname()[1]))
with open(out, "ab") as f:
    while True:
        try:
            c, _ = s.accept()
        except socket.timeout:
            break
        c.settimeout(60)
        while True:
            data = c.recv(65536)
            if not data:
                break
            f.write(data)
            f.flush()
        c.close()
PY
listener_pid=$!
for _ in $(seq 50); do [ -s "$tmp/port" ] && break; sleep 0.1; done
port=$(cat "$tmp/port")

cupsd -f -c "$tmp/etc/cupsd.conf" -s "$tmp/etc/cups-files.conf" &
cupsd_pid=$!
for _ in $(seq 100); do [ -S "$tmp/cups.sock" ] && break; sleep 0.1; done
[ -S "$tmp/cups.sock" ] || fail "cupsd did not start"
export CUPS_SERVER=$tmp/cups.sock

# The one lpadmin line of the README, then a plain lp.
lpadmin -p qtest -E -v "socket://127.0.0.1:$port" \
  -P "$build/cups/ppd/qorda-escp24.ppd" || fail "lpadmin"
lp -d qtest "$source/samples/sample.plt" > "$tmp/lp.out" || fail "lp"
wait_for_job

# The bytes qorda writes itself for printer 1.
mkdir -p "$tmp/ref"
cp "$source/samples/qorda.cfg" "$tmp/ref/"
(cd "$tmp/ref" && QORDA_DIR="$tmp/ref" "$qorda" "$source/samples/sample.plt" -PRINTER=1 \
   -OUTPUT=ref.prn < /dev/null > /dev/null)
[ -s "$tmp/received" ] || fail "the printer received nothing"
cmp "$tmp/received" "$tmp/ref/ref000.prn" || fail "the printer received other bytes than qorda writes"
grep -q "PAGE: 1 1" "$tmp/log/error_log" || grep -q "PAGE" "$tmp/log/page_log" ||
  fail "no page count reported"
bytes=$(stat -c %s "$tmp/received")

# The PPD's sheet options become -PAPER=A4 and -FIT=1: the fitted page.
: > "$tmp/received"
lp -d qtest -o QordaPaper=A4 -o QordaFit=True "$source/samples/sample.plt" > "$tmp/lp.out" ||
  fail "lp with the sheet options"
wait_for_job
(cd "$tmp/ref" && QORDA_DIR="$tmp/ref" "$qorda" "$source/samples/sample.plt" -PRINTER=1 \
   -PAPER=A4 -FIT=1 -OUTPUT=fit.prn < /dev/null > /dev/null)
[ -s "$tmp/received" ] || fail "the printer received nothing of the fitted job"
cmp "$tmp/received" "$tmp/ref/fit000.prn" || fail "the fitted job's bytes differ from qorda's"

# QordaTile: the drawing at twice its size over A5 sheets, each sheet a page
# of the job, in order.
: > "$tmp/received"
lp -d qtest -o QordaPaper=A5 -o QordaTile=True -o QordaMag=200 "$source/samples/sample.plt" \
  > "$tmp/lp.out" || fail "lp with the tiling options"
wait_for_job
(cd "$tmp/ref" && QORDA_DIR="$tmp/ref" "$qorda" "$source/samples/sample.plt" -PRINTER=1 \
   -PAPER=A5 -TILE=1 -MAG=200 -OUTPUT=tile.prn < /dev/null > /dev/null)
sheets=$(ls "$tmp/ref"/tile[0-9][0-9][0-9].prn | wc -l)
[ "$sheets" -gt 1 ] || fail "the tiled drawing took one sheet"
cat "$tmp/ref"/tile[0-9][0-9][0-9].prn > "$tmp/ref/tiles"
cmp "$tmp/received" "$tmp/ref/tiles" || fail "the tiled job's bytes differ from qorda's sheets"
echo "cups test passed: $bytes bytes through cupsd, the fitted sheet and $sheets tiles"
