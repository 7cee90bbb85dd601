#!/bin/sh
# Builds the library, the interpreter and the examples, then plots the
# example script examples/curve.vsl into the PNG file velkor.png.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKOR_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
./build/vsl/velvsl -D=png examples/curve.vsl
echo "wrote velkor.png"
