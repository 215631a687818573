#!/usr/bin/env bash
# Peak memory of a page image on a long page against a short one: the rows
# go to the PNG band by band, so the two peaks must stay within a few MB.
# Not a test (it measures); run it by hand or from CI:
#   tools/page_image_memory_bench.sh [build-dir]
set -euo pipefail
build="${1:-build}"
qorda="$(cd "$build" && pwd)/bin/qorda"
[ -x "$qorda" ] || { echo "no qorda in $build/bin: build first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
limit_kb="${LIMIT_KB:-4096}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
# Printer 4 prints 360 dots per inch, 4896 dots wide.  The long page is as
# long as the band lists reach, 221 bands of 96 rows (1.5 m); the short one
# is 7 cm.  A diagonal line puts dots into every band.
printf 'IN;IW0,0,60000,10000;PU0,0;PD60000,10000;' > long.plt
printf 'IN;IW0,0,2800,10000;PU0,0;PD2800,10000;' > short.plt

peak() {  # peak resident set in KB of one run
  /usr/bin/time -f %M -o peak.txt "$qorda" "$1.plt" -PRINTER=4 -OUTPUT="$1.prn" -IMAGE="$1.png" \
    </dev/null >/dev/null
  cat peak.txt
}
short_kb=$(peak short)
long_kb=$(peak long)
rows() { od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}'; }
echo "short page: $(rows short000.png) rows, peak ${short_kb} KB"
echo "long page:  $(rows long000.png) rows, peak ${long_kb} KB"
diff_kb=$((long_kb - short_kb))
echo "difference: ${diff_kb} KB (limit ${limit_kb} KB)"
[ "$diff_kb" -le "$limit_kb" ] || { echo "FAIL: the long page took more memory" >&2; exit 1; }
echo "ok"
