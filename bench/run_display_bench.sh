#!/usr/bin/env bash
# Builds display_bench in Release (in build-release/) and runs it; arguments go to
# the benchmark: [LINES [ROUNDS]].
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-release
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELLIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target display_bench -j8 >/dev/null
"$build/bench/display_bench" "$@"
