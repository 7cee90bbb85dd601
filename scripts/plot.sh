#!/bin/sh
# Builds the library and the examples, and runs the main example.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKOR_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
./build/examples/messages
