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
          share/bash-completion/completions/qordam
          lib/cups/filter/qorda-cups share/cups/mime/qorda.types share/cups/mime/qorda.convs
          share/ppd/qorda/qorda-escp24.ppd share/ppd/qorda/qorda-nm24.ppd
          share/ppd/qorda/qorda-pr24.ppd share/ppd/qorda/qorda-escp48.ppd)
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
# Every keyword that qorda --help names is offered by the completion.
completion=$(cat "$tmp/p/share/bash-completion/completions/qorda")
while read -r keyword; do
  [[ $completion == *" $keyword"* || $completion == *"\"$keyword"* ]] ||
    fail "the completion does not offer $keyword"
done < <("$tmp/p/bin/qorda" --help | sed -n 's/^      \(-[A-Z]*\)\(i\{0,1\}\)=.*/\1\2=/p' |
         sed 's/i=$/1=/')

# What the completion offers PROGRAM for the word WORD, one per line, as
# bash calls its function.
offered() {
  (cd "$tmp/names" && bash -c 'source "$0"; COMP_WORDS=("$1" "$2"); COMP_CWORD=1; "_$1"
                               printf "%s\n" "${COMPREPLY[@]}"' \
     "$tmp/p/share/bash-completion/completions/$1" "$1" "$2")
}
# A file name with a blank is one candidate, for each program.
mkdir -p "$tmp/names" && touch "$tmp/names/my plot.plt"
for program in qorda qordac qordam; do
  [ "$(offered $program my)" = "my plot.plt" ] ||
    fail "$program: the completion splits 'my plot.plt': $(offered $program my | tr '\n' '|')"
done
# Every option of qordac --help is offered.  The offers are read whole
# first: grep -q ends at its first match, and the completion still
# writing would then die of SIGPIPE, which pipefail counts as a failure.
qordac_offers=$(offered qordac --)
for option in $("$tmp/p/bin/qordac" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -qx -- "$option" <<< "$qordac_offers" || fail "the completion does not offer qordac $option"
done

# The installed program prints the sample byte for byte as the built one.
mkdir -p "$tmp/run" "$tmp/home"
cp "$source/samples/qorda.cfg" "$tmp/run/"
(cd "$tmp/run" && HOME="$tmp/home" QORDA_DIR="$tmp/run" QORDA_PRINTER="$tmp/run/printer" \
   "$tmp/p/bin/qorda" "$source/samples/sample.plt" -OUTPUT=installed.prn > /dev/null)
(cd "$tmp/run" && HOME="$tmp/home" QORDA_DIR="$tmp/run" QORDA_PRINTER="$tmp/run/printer" \
   "$built_qorda" "$source/samples/sample.plt" -OUTPUT=built.prn > /dev/null)
cmp "$tmp/run/installed000.prn" "$tmp/run/built000.prn" || fail "installed qorda prints differently"

# Without QORDA_DIR the installed qorda keeps its settings in the user's
# folder, made on first use with the installed qorda.cfg; =name is read there.
user=(env -u QORDA_DIR -u XDG_CONFIG_HOME HOME="$tmp/home" QORDA_PRINTER="$tmp/run/printer")
(cd "$tmp/run" && "${user[@]}" "$tmp/p/bin/qorda" "$source/samples/sample.plt" -OUTPUT=user.prn \
   > "$tmp/user.log")
cmp "$tmp/home/.config/qorda/qorda.cfg" "$tmp/p/share/qorda/qorda.cfg" ||
  fail "the user's folder did not start from the installed qorda.cfg"
grep -q "not found" "$tmp/user.log" && fail "the user's qorda.cfg was not read: $(cat "$tmp/user.log")"
cmp "$tmp/run/user000.prn" "$tmp/run/built000.prn" || fail "the user's folder prints differently"
printf 'PRINTER=4\r\n' > "$tmp/home/.config/qorda/draft.cfg"
(cd "$tmp/run" && "${user[@]}" "$tmp/p/bin/qorda" "$source/samples/sample.plt" =draft.cfg \
   -OUTPUT=draft.prn > /dev/null)
(cd "$tmp/run" && QORDA_DIR="$tmp/run" QORDA_PRINTER="$tmp/run/printer" \
   "$built_qorda" "$source/samples/sample.plt" -PRINTER=4 -OUTPUT=p4.prn > /dev/null)
cmp "$tmp/run/draft000.prn" "$tmp/run/p4000.prn" || fail "=draft.cfg was not read from the user's folder"

# The installed CUPS filter runs the installed qorda: the same bytes again,
# on standard output, with its page count on standard error.
(cd "$tmp/run" && HOME="$tmp/home" TMPDIR="$tmp/run" PPD="$tmp/p/share/ppd/qorda/qorda-escp24.ppd" \
   "$tmp/p/lib/cups/filter/qorda-cups" 1 user title 1 "" "$source/samples/sample.plt" \
   > filter.prn 2> filter.err) || { cat "$tmp/run/filter.err"; fail "qorda-cups"; }
cmp "$tmp/run/filter.prn" "$tmp/run/built000.prn" || fail "qorda-cups prints differently"
grep -qx "PAGE: 1 1" "$tmp/run/filter.err" || fail "qorda-cups reports no page"
# The log keeps the file's closing line, not the progress of every band.
grep -q "^INFO: job.plt  *385 unit use\.  *[0-9:]*$" "$tmp/run/filter.err" ||
  fail "qorda-cups logs no line of the file: $(cat "$tmp/run/filter.err")"
! grep -q "unit use\.  \[\| reading\.$" "$tmp/run/filter.err" ||
  fail "qorda-cups logs the progress: $(grep -c . "$tmp/run/filter.err") lines"
if command -v cupstestppd > /dev/null; then
  # The PPDs pass CUPS's own check, their filter found where CUPS looks.
  mkdir -p "$tmp/root/usr/lib/cups"
  ln -s "$tmp/p/lib/cups/filter" "$tmp/root/usr/lib/cups/filter"
  for ppd in "$tmp"/p/share/ppd/qorda/*.ppd; do
    cupstestppd -W translations -R "$tmp/root" "$ppd" > "$tmp/ppd.log" ||
      { cat "$tmp/ppd.log"; fail "cupstestppd $ppd"; }
  done
fi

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
