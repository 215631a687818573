#!/usr/bin/env bash
# Prints each plot file with qorda (-FULL=1, printer 1 at 180 dots per inch,
# to a page image) and renders it with hp2xx at the same resolution and true
# size, then compares the two pictures page by page with plot_compare: one
# line per file, then a summary.
#
#   tools/compare-hp2xx.sh [--qorda=PATH] [--compare=PATH] [--min=N]
#                          [--keep=DIR] [--peer-defaults=none]
#                          FILE_OR_FOLDER...
#
# Two device defaults of hp2xx differ from qorda's: it puts the scaling
# points P1 and P2 at the corners of an A0 sheet (qorda: at those of its A4
# landscape sheet, 0,0 and 11040,7721), and its default label size is
# smaller than the language's SR 0.75, 1.5.  So that files that rely on them
# (SC alone, SR, labels of the default size, LT's default length) print at
# the same size, hp2xx is given a copy of each file with "IP0,0,11040,7721;
# SR0.75,1.5;" at its start and after every IN, and "SR0.75,1.5;" after
# every DF (hpgl_peer_defaults, beside plot_compare); --peer-defaults=none
# gives it the file as it is.
#
# Files may be gzip-compressed (.gz).  A folder stands for its files named
# *.hp, *.hpg, *.hpgl, *.plt, *.pcl (and the same with .gz).  --min: exit
# status 1 when fewer than N files match (default: every file must).
# --keep: leave the pictures and a difference picture per page in DIR.
# Exit status 77 when hp2xx is not installed (the test is skipped).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
qorda=$here/../build/bin/qorda
compare=$here/../build/tools/plot_compare
min=
keep=
peerDefaults=1
inputs=()
for arg in "$@"; do
  case $arg in
    --qorda=*) qorda=${arg#*=} ;;
    --compare=*) compare=${arg#*=} ;;
    --min=*) min=${arg#*=} ;;
    --keep=*) keep=${arg#*=} ;;
    --peer-defaults=none) peerDefaults= ;;
    -*) echo "compare-hp2xx.sh: unknown option $arg" >&2; exit 2 ;;
    *) inputs+=("$arg") ;;
  esac
done
if ! command -v hp2xx > /dev/null; then
  echo "skipped: hp2xx is not installed (tools/install-deps.sh installs it)"
  exit 77
fi
setdefaults=$(dirname "$compare")/hpgl_peer_defaults
for tool in "$qorda" "$compare" "$setdefaults"; do
  [ -x "$tool" ] || { echo "compare-hp2xx.sh: $tool is missing (build it first)" >&2; exit 2; }
done

files=()
for input in "${inputs[@]}"; do
  if [ ! -e "$input" ]; then
    echo "skipped: $input is not there (hp2xx's documentation ships its test files)"
    exit 77
  elif [ -d "$input" ]; then
    while IFS= read -r f; do files+=("$f"); done < <(
      find "$input" -maxdepth 1 -type f \( -name '*.hp' -o -name '*.hpg' -o -name '*.hpgl' \
        -o -name '*.plt' -o -name '*.pcl' -o -name '*.hp.gz' -o -name '*.hpg.gz' \
        -o -name '*.hpgl.gz' -o -name '*.plt.gz' -o -name '*.pcl.gz' \) | LC_ALL=C sort)
  else
    files+=("$input")
  fi
done
[ ${#files[@]} -gt 0 ] || { echo "compare-hp2xx.sh: no plot files given" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$keep" ] && mkdir -p "$keep"
dpi=180
matched=0
for file in "${files[@]}"; do
  name=$(basename "$file")
  plot=$work/${name%.gz}
  if [[ $file == *.gz ]]; then gzip -dc "$file" > "$plot"; else cp "$file" "$plot"; fi
  rm -f "$work"/q*.png "$work"/q*.prn "$work"/h*.pbm "$work"/peer-*
  timeout 60 "$qorda" "$plot" -FULL=1 -PRINTER=1 -OUTPUT="$work/q.prn" -IMAGE="$work/q.png" \
    < /dev/null > "$work/qorda.log" 2>&1
  peer=$plot
  if [ -n "$peerDefaults" ]; then
    peer=$work/peer-${name%.gz}
    "$setdefaults" "$plot" "$peer" "IP0,0,11040,7721;SR0.75,1.5;" "SR0.75,1.5;"
  fi
  timeout 60 hp2xx -q -m pbm -t -d $dpi -c 11111111 -f "$work/h.pbm" "$peer" > "$work/hp2xx.log" 2>&1
  # qorda numbers its pages q000.png, q001.png, ...; hp2xx h.pbm, h.1.pbm, ...
  qpages=$(find "$work" -maxdepth 1 -name 'q[0-9][0-9][0-9].png' | wc -l)
  hpages=$(find "$work" -maxdepth 1 -name 'h*.pbm' | wc -l)
  line=
  ok=1
  if [ "$qpages" -eq 0 ] || [ "$qpages" -ne "$hpages" ]; then
    line="$name: DIFFER  pages: qorda $qpages, hp2xx $hpages"
    ok=0
  fi
  for ((page = 0; ok && page < qpages; page++)); do
    q=$(printf '%s/q%03d.png' "$work" $page)
    if [ $page -eq 0 ]; then h=$work/h.pbm; else h=$work/h.$page.pbm; fi
    label=$name
    [ "$qpages" -gt 1 ] && label="$name page $((page + 1)) of $qpages"
    diff=()
    [ -n "$keep" ] && diff=(--diff="$keep/${name%.gz}.$page.ppm")
    line=$("$compare" "$q" "$h" --name="$label" "${diff[@]}")
    status=$?
    [ $status -eq 2 ] && line="$label: DIFFER  cannot compare"
    [ $status -eq 0 ] || ok=0
    if [ -n "$keep" ]; then cp "$q" "$keep/${name%.gz}.$page.png"; cp "$h" "$keep/${name%.gz}.$page.pbm"; fi
  done
  echo "$line"
  matched=$((matched + ok))
done
echo "$matched of ${#files[@]} files match hp2xx's rendering"
[ -n "$min" ] || min=${#files[@]}
if [ "$matched" -lt "$min" ]; then
  echo "fewer than the $min that must match"
  exit 1
fi
exit 0
