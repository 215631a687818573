#!/usr/bin/env bash
# Writes plot files of the project's own (tests/plots) with the tools people
# print from: gnuplot's hpgl and pcl5 terminals (the second plot with a
# font, wider lines, fill patterns, shading and turned text), plotutils'
# graph at HP-GL versions 1, 1.5 and 2, and pstoedit's HP-GL and HP-GL/2 (in
# PCL) drivers and its driver through plotutils (fills by the non-zero
# rule).  The tools are installed by tools/install-deps.sh, never bundled.
#
#   tools/make-test-plots.sh DIR                  writes the files into DIR
#   tools/make-test-plots.sh --compare [OPTION]...
#       writes them into a temporary folder and runs compare-hp2xx.sh over
#       it with the options given (--qorda=, --compare=, --min=, --keep=)
#
# Exit status 77 when one of the tools is not installed (the test is
# skipped).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
plots=$here/../tests/plots

for tool in gnuplot graph pstoedit; do
  if ! command -v $tool > /dev/null; then
    echo "skipped: $tool is not installed (tools/install-deps.sh installs it)"
    exit 77
  fi
done

make_plots() {
  local out=$1
  mkdir -p "$out"
  gnuplot -e "set terminal hpgl; set output '$out/gnuplot.hpgl'" "$plots/curves.gp"
  gnuplot -e "set terminal pcl5; set output '$out/gnuplot-pcl5.pcl'" "$plots/curves.gp"
  gnuplot -e "set terminal hpgl; set output '$out/gnuplot-bars.hpgl'" "$plots/bars.gp"
  gnuplot -e "set terminal pcl5 font 'stick,14' linewidth 2; set output '$out/gnuplot-bars-pcl5.pcl'" \
    "$plots/bars.gp"
  local version name
  for version in 1 1.5 2; do
    name=graph-hpgl${version/./}.hpgl
    HPGL_VERSION=$version graph -T hpgl -L "waves" -X "time" -Y "amplitude" -S 4 \
      "$plots/waves.dat" > "$out/$name"
  done
  pstoedit -q -f hpgl "$plots/figure.ps" "$out/pstoedit.hpgl" 2> /dev/null
  pstoedit -q -f "hpgl:-hpgl2" "$plots/figure.ps" "$out/pstoedit-hpgl2.pcl" 2> /dev/null
  pstoedit -q -f hpgl "$plots/shapes.ps" "$out/pstoedit-shapes.hpgl" 2> /dev/null
  pstoedit -q -f "hpgl:-hpgl2" "$plots/shapes.ps" "$out/pstoedit-shapes-hpgl2.pcl" 2> /dev/null
  pstoedit -q -f plot-hpgl "$plots/shapes.ps" "$out/pstoedit-plot-shapes.hpgl" 2> /dev/null
}

if [ "${1:-}" = --compare ]; then
  shift
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  make_plots "$work"
  status=0
  "$here/compare-hp2xx.sh" "$@" "$work" || status=$?
  exit $status
fi
[ $# -eq 1 ] || { echo "usage: make-test-plots.sh DIR | --compare [OPTION]..." >&2; exit 2; }
make_plots "$1"
