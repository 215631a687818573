#!/bin/sh
# Every .cc file of the tree is named in the CMakeLists.txt of its folder:
# the build lists its sources instead of globbing them, so a file left out
# would silently not be built (or, for a test, not run).
#   tools/check-source-lists.sh [SOURCE_DIR]
cd "${1:-$(dirname "$0")/..}" || exit 2
missing=0
for file in $(find common defcomp fuzz menu packaging platform print testing tests tools \
                -name '*.cc' 2>/dev/null | sort); do
  dir=$(dirname "$file")
  name=$(basename "$file")
  if ! grep -qw -- "$name" "$dir/CMakeLists.txt" 2>/dev/null; then
    echo "$file is not listed in $dir/CMakeLists.txt"
    missing=1
  fi
done
exit $missing
