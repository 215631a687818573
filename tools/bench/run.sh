#!/usr/bin/env bash
# qorda against hp2xx (Debian package hp2xx, `hp2xx -m esc2`) on seeded
# workloads: both print the same drawing at the same dots per inch to a
# printer file, alternating, RUNS times each; the table gives the median
# times, their ratio (qorda / hp2xx) and the peak resident memory of each.
# Not a test (it measures).  From the top of the tree, after a build:
#   tools/bench/run.sh [build-dir]
# Settings by environment (defaults in brackets):
#   KINDS [cad dense long circles turns labels]  SIZES [100000 1000000]
#   SHEETS [A4 A1]  DPIS [180 360]  RUNS [3]  QORDA_THREADS [all cores]
# qorda prints with printer 1 (180 dpi) or 4 (360 dpi) and -MAXDOT=5120,
# its widest print line; hp2xx with -d at the sheet's size in millimetres.
# On A1 at 360 dpi the sheet is wider than 5120 dots: qorda prints the
# first 5120 columns and hp2xx the whole width.
set -euo pipefail
build="${1:-build}"
qorda="$(cd "$build" && pwd)/bin/qorda"
gen="$(cd "$build" && pwd)/tools/bench/bench_workload"
timer="$(cd "$build" && pwd)/tools/bench/bench_timed_run"
[ -x "$qorda" ] && [ -x "$gen" ] && [ -x "$timer" ] ||
  { echo "build qorda, bench_workload and bench_timed_run in $build first" >&2; exit 2; }
command -v hp2xx >/dev/null || { echo "needs hp2xx (Debian package hp2xx)" >&2; exit 2; }

kinds="${KINDS:-cad dense long circles turns labels}"
sizes="${SIZES:-100000 1000000}"
sheets="${SHEETS:-A4 A1}"
dpis="${DPIS:-180 360}"
runs="${RUNS:-3}"
# Expanded memory for the largest drawings: 65535 pages hold 76 million units;
# only the pages written take memory.
export QORDA_EMS_PAGES=65535

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# One timed run: "seconds peak-KB" of the command, the seconds to the
# microsecond, read around the program alone (a shell's clock around a
# timing process would add some 5 ms to every run of either program).
timed() { "$timer" "$@"; }

printf '%-8s %8s %-3s %4s %9s %9s %7s %9s %9s\n' kind elements sh dpi qorda_s hp2xx_s ratio qorda_MB hp2xx_MB
for size in $sizes; do
  for sheet in $sheets; do
    case $sheet in A4) mm="-w 297 -h 210" ;; A1) mm="-w 841 -h 594" ;; esac
    for kind in $kinds; do
      "$gen" "$kind" "$size" "$sheet" 1 > in.plt
      for dpi in $dpis; do
        case $dpi in 180) printer=1 ;; 360) printer=4 ;; esac
        : > q.txt
        : > h.txt
        for ((i = 0; i < runs; i++)); do
          timed "$qorda" in.plt -PRINTER=$printer -MAXDOT=5120 -OUTPUT=q.prn >> q.txt
          rm -f q*.prn
          # shellcheck disable=SC2086
          timed hp2xx -q -m esc2 -d "$dpi" $mm -f h.esc in.plt >> h.txt
          rm -f h.esc
        done
        qs=$(cut -d' ' -f1 q.txt | median)
        hs=$(cut -d' ' -f1 h.txt | median)
        qm=$(cut -d' ' -f2 q.txt | median)
        hm=$(cut -d' ' -f2 h.txt | median)
        awk -v k="$kind" -v n="$size" -v s="$sheet" -v d="$dpi" -v qs="$qs" -v hs="$hs" \
          -v qm="$qm" -v hm="$hm" 'BEGIN {
            ratio = "-"
            if (hs > 0) ratio = sprintf("%.2f", qs / hs)
            printf "%-8s %8d %-3s %4d %9.3f %9.3f %7s %9.1f %9.1f\n", k, n, s, d, qs, hs, ratio,
              qm / 1024, hm / 1024 }'
      done
    done
  done
done
