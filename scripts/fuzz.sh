#!/bin/sh
# Runs the fuzz harnesses of tests/fuzz for as long as one wants:
#   sh scripts/fuzz.sh [seconds-each] [harness ...]
# (default 600 seconds each, every harness), one after another at the lowest
# priority on one core. Inputs that reach new code are kept in
# build-fuzz/corpus/<harness>, inputs that fail in build-fuzz/findings/<harness>;
# each harness ends with a line "<harness>: N runs in S s". Exits non-zero when
# a harness failed. FUZZ_TIMEOUT sets the seconds one input may take (default
# 25; more on a loaded machine).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-600}
timeout=${FUZZ_TIMEOUT:-25}
case $timeout in
  ''|*[!0-9]*) echo "FUZZ_TIMEOUT must be a number of seconds" >&2; exit 2 ;;
esac
[ $# -gt 0 ] && shift

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_FUZZ=ON -DVELKOR_TESTS=OFF -DVELKOR_WERROR=ON >/dev/null
cmake --build build-fuzz -j "${FUZZ_BUILD_JOBS:-3}" --target fuzz_harnesses >/dev/null

names="$*"
if [ -z "$names" ]; then
  names=$(ls tests/fuzz/*_fuzz.cpp | sed 's#.*/##; s/_fuzz\.cpp$//')
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for name in $names; do
  corpus=$root/build-fuzz/corpus/$name
  findings=$root/build-fuzz/findings/$name
  mkdir -p "$corpus" "$findings"
  # The script harnesses give up root's rights: their folders must be theirs.
  chmod 777 "$corpus" "$findings"
  dict=""
  [ -f "tests/fuzz/$name.dict" ] && dict="-dict=$root/tests/fuzz/$name.dict"
  log=$root/build-fuzz/findings/$name.log
  status=0
  nice -n 19 "build-fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2560 \
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$findings/" $dict "$corpus" "$root/tests/fuzz/corpus/$name" \
    >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "$name: FAILED after ${runs:-?} runs (see $log)"
  else
    echo "$name: ${runs:-?} runs in ${took:-?} s"
  fi
done
exit $failed
