#!/usr/bin/env bash
# The benchmark of pellix against its peers (see run_bench.py). Builds the Release
# programs in build-release/ and runs there; arguments go to run_bench.py:
#   run_bench.sh [--sizes N,N,...] [--pairs P] [--due-records D] [--smoke]
# With --bin DIR it builds nothing and takes pellix and pellix-command from DIR
# (and the floor program from DIR/bench, unless --floor names it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
args=("$@")
for arg in "$@"; do
  if [[ $arg == --bin || $arg == --bin=* ]]; then
    exec python3 "$here/run_bench.py" "${args[@]}"
  fi
done
build=$root/build-release
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELLIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target pellix pellix-command bench_floor -j"$(nproc)" >/dev/null
cd "$build"
exec python3 "$here/run_bench.py" --bin "$build" --floor "$build/bench/bench_floor" "${args[@]}"
