#!/bin/sh
# every_stage.sh SOURCE_DIR: scripts/test.sh runs every stage when one
# fails, skips the tests of a build that failed, ends with a summary and
# fails; when all pass it says so and succeeds. cmake, ctest and dpkg-query
# are stand-ins that log their calls, in a copy of the scripts.
set -u
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/scripts" "$tmp/bin"
cp "$src/scripts/test.sh" "$src/scripts/packages.sh" "$tmp/scripts/"
cat >"$tmp/bin/cmake" <<'SHIM'
#!/bin/sh
echo "cmake $*" >>"$CALLS"
case " $* " in
  *" --build $FAIL_BUILD "*) exit 1 ;;
esac
exit 0
SHIM
cat >"$tmp/bin/ctest" <<'SHIM'
#!/bin/sh
echo "ctest in $(basename "$(pwd)")" >>"$CALLS"
exit 0
SHIM
cat >"$tmp/bin/dpkg-query" <<'SHIM'
#!/bin/sh
printf 'install ok installed'
SHIM
chmod +x "$tmp/bin/"*

status=0
check() {
  case $2 in
    *"$3"*) ;;
    *) echo "$1: no \"$3\" in:"; echo "$2"; status=1 ;;
  esac
}
refute() {
  case $2 in
    *"$3"*) echo "$1: unexpected \"$3\" in:"; echo "$2"; status=1 ;;
  esac
}

# A failing sanitizer build: its tests are not run, every later stage is.
export CALLS="$tmp/calls" FAIL_BUILD=build-test
: >"$CALLS"
out=$(cd "$tmp" && PATH="$tmp/bin:$PATH" VELKOR_JOBS=2 sh scripts/test.sh 2>&1)
code=$?
[ $code = 1 ] || { echo "failing build: status $code, not 1"; status=1; }
calls=$(cat "$CALLS")
for s in "FAILED   sanitizer build (build-test)" "not run  sanitizer tests (build-test)" \
  "passed   release build (build)" "passed   release tests (build)" "passed   thread tests (build-tsan)" \
  "passed   fuzz runs (build-fuzz)" "== summary"; do
  check "failing build" "$out" "$s"
done
for s in "--build build -j 2" "--build build-tsan" "--build build-fuzz" "ctest in build-fuzz"; do
  check "failing build, calls" "$calls" "$s"
done
refute "failing build, calls" "$calls" "ctest in build-test"

# Every stage passes.
FAIL_BUILD=none
: >"$CALLS"
out=$(cd "$tmp" && PATH="$tmp/bin:$PATH" VELKOR_JOBS=2 sh scripts/test.sh 2>&1)
code=$?
[ $code = 0 ] || { echo "all passing: status $code, not 0"; echo "$out"; status=1; }
check "all passing" "$out" "passed   sanitizer tests (build-test)"
refute "all passing" "$out" "FAILED"
refute "all passing" "$out" "not run"
exit $status
