#!/bin/sh
# Installs what the build and the tests need (Debian 12, as root; packages
# already present are skipped), builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test; then builds the fuzz
# harnesses with clang and gives each a short run.
set -eu
cd "$(dirname "$0")/.."

PACKAGES="g++ cmake ninja-build zlib1g-dev libgtest-dev libx11-dev python3 pngcheck python3-pil hp2xx openjdk-17-jdk-headless xvfb x11-apps x11-utils ghostscript poppler-utils qpdf librsvg2-bin libxml2-utils w3c-sgml-lib giflib-tools libtiff-tools netpbm libreoffice-impress-nogui clang libclang-rt-14-dev imagemagick libpng-dev"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SANITIZE=ON >/dev/null
cmake --build build-test -j "$(nproc)"
export VELKOR_HEADLESS=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-test && ctest --output-on-failure -j "$(nproc)")

# Fuzz harnesses: built with clang and libFuzzer in their own folder, each
# run on its seed corpus for a short fixed number of inputs.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_FUZZ=ON -DVELKOR_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_harnesses
(cd build-fuzz && ctest -L fuzz --output-on-failure -j "$(nproc)")
