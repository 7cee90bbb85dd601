#!/bin/sh
# The test command: installs what the build and the tests need (Debian 12,
# as root or through sudo; packages already present are skipped), then
# builds and runs every test twice, warnings as errors: with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-test/), and as released (build/, the
# main job's build folder); then builds the fuzz harnesses with clang and
# gives each a short run. VELKOR_JOBS sets the number of parallel jobs.
set -eu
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
install_missing $PACKAGES
jobs=$(build_jobs)

export VELKOR_HEADLESS=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== sanitizer build (build-test)"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SANITIZE=ON -DVELKOR_TESTS=ON -DVELKOR_WERROR=ON >/dev/null
cmake --build build-test -j "$jobs"
(cd build-test && ctest --output-on-failure -j "$jobs")

echo "== release build (build)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKOR_TESTS=ON -DVELKOR_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# The thread tests again under ThreadSanitizer (only they are built).
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_TSAN=ON -DVELKOR_TESTS=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target test_threads
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest -L threads --output-on-failure -j "$jobs")

# Fuzz harnesses: built with clang and libFuzzer in their own folder, each
# run on its seed corpus for a short fixed number of inputs.
echo "== fuzz harnesses (build-fuzz)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_FUZZ=ON -DVELKOR_TESTS=OFF -DVELKOR_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_harnesses
(cd build-fuzz && ctest -L fuzz --output-on-failure -j "$jobs")
