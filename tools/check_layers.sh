#!/usr/bin/env bash
# Checks that every include of the sources points down the layers that
# docs/architecture.md lists: each folder includes only itself and the
# folders named for it below.  Tests and their fixtures are free to
# include testing/.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
status=0

# check FOLDER ALLOWED...: the sources of FOLDER itself include only the
# headers of FOLDER (not of its subfolders) and the ALLOWED prefixes.
check() {
  local dir=$1
  shift
  local f inc a ok
  for f in "$dir"/*.h "$dir"/*.cc; do
    [ -e "$f" ] || continue
    case $f in *_test.cc | *_fixture.h) continue ;; esac
    while IFS= read -r inc; do
      ok=0
      [ "${inc%/*}" = "$dir" ] && ok=1
      for a in "$@"; do
        if [[ $inc == "$a"* ]]; then ok=1; fi
      done
      if [ $ok = 0 ]; then
        echo "$f includes $inc"
        status=1
      fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$f")
  done
}

check common
check platform common/
check print/run common/
check print/store print/run/ common/ platform/
check print/interp print/store/ print/run/ common/ platform/
check print/interp/full print/interp/ print/store/ print/run/ common/ platform/ print/raster/
check print/raster print/store/ print/run/ common/
check print/output print/raster/band_buffer.h print/run/ common/ platform/
check print/driver print/ common/ platform/
check defcomp print/output/ common/ platform/
check menu common/ platform/
exit $status
