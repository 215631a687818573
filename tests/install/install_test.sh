#!/usr/bin/env bash
# install_test.sh BUILD_DIR SOURCE_DIR QORDA_BIN
# cmake --install into a temporary prefix must give the programs, the shared
# files, the manual pages (lint-clean) and the completion; the installed qorda
# must print the sample as the built one does; cpack -G DEB must package the
# same files with the run-time libraries declared.
set -euo pipefail
build=$1 source=$2 built_qorda=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/p" > "$tmp/install.log"
expected=(bin/qorda bin/qordac bin/qordam
          share/qorda/qorda.cfg share/qorda/QORDAC.CFG share/qorda/sample.plt
          share/man/man1/qorda.1 share/man/man1/qordac.1 share/man/man1/qordam.1
          share/man/man5/qorda.cfg.5
          share/bash-completion/completions/qorda share/bash-completion/completions/qordac
          share/bash-completion/completions/qordam)
for f in "${expected[@]}"; do
  [ -e "$tmp/p/$f" ] || fail "not installed: $f"
done
for f in "$tmp"/p/bin/*; do [ -x "$f" ] || fail "not executable: $f"; done

# The manual pages: no warning from man's own check.
for page in "$tmp"/p/share/man/man*/*; do
  out=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man $page"
  [ -z "$out" ] || fail "man warnings in $page: $out"
done
bash -n "$tmp/p/share/bash-completion/completions/qorda" || fail "completion syntax"

# The installed program prints the sample byte for byte as the built one.
mkdir -p "$tmp/run" "$tmp/home"
cp "$source/samples/qorda.cfg" "$tmp/run/"
(cd "$tmp/run" && HOME="$tmp/home" QORDA_DIR="$tmp/run" QORDA_PRINTER="$tmp/run/printer" \
   "$tmp/p/bin/qorda" "$source/samples/sample.plt" -OUTPUT=installed.prn > /dev/null)
(cd "$tmp/run" && HOME="$tmp/home" QORDA_DIR="$tmp/run" QORDA_PRINTER="$tmp/run/printer" \
   "$built_qorda" "$source/samples/sample.plt" -OUTPUT=built.prn > /dev/null)
cmp "$tmp/run/installed000.prn" "$tmp/run/built000.prn" || fail "installed qorda prints differently"

# The Debian package: the same files under /usr, its dependencies declared.
if command -v dpkg-deb > /dev/null; then
  (cd "$build" && cpack -G DEB -B "$tmp/pkg" > "$tmp/cpack.log" 2>&1) || {
    cat "$tmp/cpack.log"; fail "cpack"; }
  deb=$(ls "$tmp"/pkg/*.deb | head -n 1)
  [ -n "$deb" ] || fail "no package built"
  echo "package contents of $(basename "$deb"):"
  dpkg-deb -c "$deb" | awk '{print $6}' | tee "$tmp/contents"
  for f in "${expected[@]}"; do
    grep -qx "./usr/$f" "$tmp/contents" || fail "not in the package: $f"
  done
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libpng libx11; do
    [[ $depends == *$lib* ]] || fail "package does not depend on $lib: $depends"
  done
else
  echo "dpkg-deb missing: package not checked"
fi
echo "install test passed"
