#!/bin/sh
# The test command: installs what the build and the tests need (Debian 12,
# as root or through sudo; packages already present are skipped), then
# builds and runs every test twice, warnings as errors: with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-test/), and as released (build/, the
# main job's build folder, configured as the main job configures it, so
# nothing of it is compiled again); then the thread tests under
# ThreadSanitizer, and the fuzz harnesses built with clang, each given a
# short run. Every stage runs even when one before it failed (the tests of
# a build that failed are not run); a summary of the stages ends the run,
# and the status is 1 when any failed. VELKOR_JOBS sets the number of
# parallel jobs.
set -u
cd "$(dirname "$0")/.."
. scripts/packages.sh

# Build: compiler, CMake, Ninja, zlib, X11 and GoogleTest. Tests: Python
# with PIL, the independent readers of every file the library writes, the
# font data the generators' checks read, and clang with libFuzzer.
PACKAGES="g++ cmake ninja-build zlib1g-dev libdeflate-dev libgtest-dev libx11-dev python3 python3-pil pngcheck hp2xx openjdk-17-jdk-headless xvfb x11-apps x11-utils ghostscript poppler-utils qpdf librsvg2-bin libxml2-utils w3c-sgml-lib giflib-tools libtiff-tools netpbm hershey-fonts-data fonts-dejavu-core fonts-urw-base35 pkgconf libreoffice-impress-nogui clang libclang-rt-14-dev imagemagick libpng-dev python3-numpy python3-astropy fitsverify"
PACKAGES="$PACKAGES python3-scipy"  # the colour-matrix tests' oracle (bilinear interpolation)
PACKAGES="$PACKAGES ipe texlive-fonts-recommended texlive-latex-recommended libwmf-bin emf2svg python3-meshio"  # readers of IPE, WMF, EMF and PLY files
PACKAGES="$PACKAGES python3-contourpy"  # the contour tests' oracle (lines and filled-band areas)
PACKAGES="$PACKAGES libfontconfig-dev libfreetype-dev fonts-liberation xdotool"  # screen text in system fonts; cursor tests under Xvfb
PACKAGES="$PACKAGES python3-pyproj"  # the oracle of the map projection tests (PROJ)
PACKAGES="$PACKAGES gmt-gshhg-low python3-netcdf4"  # map data converter and its check (tools/mapgen; npm comes with the machine's Node.js)
PACKAGES="$PACKAGES libfreetype-dev fonts-liberation fontconfig"  # TrueType fonts: FreeType the tests' oracle, the test fonts, fc-list
PACKAGES="$PACKAGES binutils"  # nm and readelf: the check that each test program holds one copy of the library
jobs=$(build_jobs)

export VELKOR_HEADLESS=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# stage NAME COMMAND...: runs one stage and notes how it ended; not_run
# NAME WHY notes a stage that could not run.
summary=""
failures=0
stage() {
  name=$1
  shift
  echo "== $name"
  if "$@"; then
    summary="$summary
  passed   $name"
    return 0
  fi
  summary="$summary
  FAILED   $name"
  failures=$((failures + 1))
  return 1
}
not_run() {
  echo "== $1: not run, $2"
  summary="$summary
  not run  $1 ($2)"
  failures=$((failures + 1))
}

# configure FOLDER CMAKE-OPTION...: the configure log is shown when it fails.
configure() {
  folder=$1
  shift
  mkdir -p "$folder" || return 1
  if cmake -S . -B "$folder" -G Ninja "$@" >"$folder/configure.log" 2>&1; then
    rm -f "$folder/configure.log"
    return 0
  fi
  cat "$folder/configure.log" >&2
  return 1
}

sanitizer_build() {
  configure build-test -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SANITIZE=ON -DVELKOR_TESTS=ON -DVELKOR_WERROR=ON &&
    cmake --build build-test -j "$jobs"
}
sanitizer_tests() {
  (cd build-test && ctest --output-on-failure -j "$jobs")
}
# The main job's configuration (scripts/plot.sh) with the tests added.
release_build() {
  configure build -DCMAKE_BUILD_TYPE=Release -DVELKOR_WERROR=ON -DVELKOR_TESTS=ON &&
    cmake --build build -j "$jobs"
}
release_tests() {
  (cd build && ctest --output-on-failure -j "$jobs")
}
# The thread tests again under ThreadSanitizer (only they are built).
thread_build() {
  configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DVELKOR_TSAN=ON -DVELKOR_TESTS=ON &&
    cmake --build build-tsan -j "$jobs" --target test_threads
}
thread_tests() {
  (cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest -L threads --output-on-failure -j "$jobs")
}
# Fuzz harnesses: built with clang and libFuzzer in their own folder, each
# run on its seed corpus for a short fixed number of inputs.
fuzz_build() {
  (
    export CC=clang CXX=clang++
    configure build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVELKOR_FUZZ=ON -DVELKOR_TESTS=OFF -DVELKOR_WERROR=ON
  ) && cmake --build build-fuzz -j "$jobs" --target fuzz_harnesses
}
fuzz_runs() {
  (cd build-fuzz && ctest -L fuzz --output-on-failure -j "$jobs")
}

stage "packages" install_missing $PACKAGES
for pair in "sanitizer:build-test" "release:build" "thread:build-tsan" "fuzz:build-fuzz"; do
  kind=${pair%%:*}
  folder=${pair#*:}
  case $kind in
    fuzz) runs=fuzz_runs; what="fuzz runs ($folder)" ;;
    *) runs=${kind}_tests; what="$kind tests ($folder)" ;;
  esac
  if stage "$kind build ($folder)" ${kind}_build; then
    stage "$what" $runs
  else
    not_run "$what" "its build failed"
  fi
done

echo "== summary$summary"
if [ "$failures" -gt 0 ]; then
  echo "test.sh: $failures stage(s) did not pass" >&2
  exit 1
fi
