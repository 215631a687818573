#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer included) and runs each for a bounded time on a
# copy of its seed corpus.  Any crash, leak, undefined behaviour, failed
# check, input over 10 s or run over 512 MB fails the script; the input is
# left in build-fuzz/findings/<target>/ to be kept as a regression case.
# libFuzzer's limit per input counts wall-clock time, so it is ten times
# what the slowest input may take alone: a loaded machine cannot reach it,
# and the pipeline target's work budget keeps each input within a second
# of CPU time by itself (the full target's likewise).
#
#   fuzz/run.sh [seconds per target, default 60] [target ...]
#
# FUZZ_SEED=n fixes libFuzzer's random seed, so that a run explores the same
# inputs every time (CI does this; a run by hand explores new ones).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(pipeline full settings definitions set_file)
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQORDA_FUZZ=ON -DQORDA_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzz}"

# The checks' scratch files stay in the build folder, also after a crash.
export TMPDIR="$PWD/$build/tmp"
mkdir -p "$TMPDIR"
# A smaller quarantine keeps the long runs well under the memory limit.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  findings="$build/findings/$t"
  rm -rf "$work" "$findings"
  mkdir -p "$work" "$findings"
  cp fuzz/corpus/"$t"/* "$work"/
  cp fuzz/regressions/"$t"/* "$work"/ 2>/dev/null || true
  echo "== $t: ${seconds}s"
  seed=()
  [ -n "${FUZZ_SEED:-}" ] && seed=(-seed="$FUZZ_SEED")
  if ! "$build/fuzz/${t}_fuzz" "$work" "${seed[@]}" -max_total_time="$seconds" -rss_limit_mb=512 -timeout=10 \
       -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/" \
       >"$build/findings/$t.log" 2>&1; then
    failed+=("$t")
    tail -40 "$build/findings/$t.log"
  else
    grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units)' "$build/findings/$t.log" || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]} (inputs in $build/findings/)"
  exit 1
fi
echo "fuzzing passed: ${targets[*]}"
