#!/usr/bin/env bash
# The benchmarks of the built programs, each against its yardstick. The first
# argument names one; the rest go to its script:
#   run_bench.sh [--sizes N,N,...] [--pairs P] [--due-records D] [--smoke]
#       pellix against its peers and the floor program (run_bench.py);
#   run_bench.sh status [--records N] [--years Y] [--runs R] [--smoke]
#       pellix-edit status and timeline on 100,000 records and a 10-year log
#       (status_bench.py).
# Each builds its Release programs in build-release/ and runs there. With --bin DIR
# it builds nothing and takes the programs from DIR (pellix's benchmark takes the
# floor program from DIR/bench, unless --floor names it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
script=run_bench.py
targets=(pellix pellix-command bench_floor)
if [[ ${1:-} == status ]]; then
  shift
  script=status_bench.py
  targets=(pellix-edit)
fi
for arg in "$@"; do
  if [[ $arg == --bin || $arg == --bin=* ]]; then
    exec python3 "$here/$script" "$@"
  fi
done
build=$root/build-release
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELLIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)" >/dev/null
cd "$build"
floor=()
[[ $script == run_bench.py ]] && floor=(--floor "$build/bench/bench_floor")
exec python3 "$here/$script" --bin "$build" "${floor[@]}" "$@"
