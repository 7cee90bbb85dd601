#!/bin/sh
# The main job: installs what the build needs when it is missing (Debian 12,
# as root or through sudo), builds the library and the interpreter in release
# mode (nothing else), plots the example script examples/curve.vsl into
# velkor.png and checks the file: a PNG that pngcheck accepts, with the curve
# drawn inside its axis system. Prints the file's path; on failure says what
# failed and exits with status 1.
set -u
cd "$(dirname "$0")/.."
top=$(pwd)
. scripts/packages.sh

fail() {
  echo "plot.sh: $*" >&2
  exit 1
}

install_missing g++ cmake ninja-build zlib1g-dev libdeflate-dev pkgconf pngcheck python3 python3-pil ||
  fail "could not install the packages the build needs"
# Warnings are errors here as in the test command, which adds the tests to
# this folder and so compiles nothing of the library again.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKOR_WERROR=ON >build-configure.log 2>&1 ||
  { cat build-configure.log >&2; fail "configuring the build failed"; }
rm -f build-configure.log
cmake --build build -j "$(build_jobs)" --target velvsl || fail "the build failed"

out="$top/velkor.png"
rm -f "$out"
./build/vsl/velvsl -D=png examples/curve.vsl >velkor.log 2>&1
status=$?
cat velkor.log
if grep -q ">>>>" velkor.log; then
  rm -f velkor.log
  fail "the interpreter reported errors running examples/curve.vsl"
fi
rm -f velkor.log
[ "$status" = 0 ] || fail "velvsl ended with status $status"
[ -s "$out" ] || fail "velvsl wrote no file $out"
pngcheck -q "$out" >/dev/null 2>&1 || fail "pngcheck does not accept $out: $(pngcheck "$out" 2>&1 | head -1)"
/usr/bin/python3 scripts/curve_ink.py "$out" || fail "$out does not show the curve inside its axis system"
echo "wrote $out"
