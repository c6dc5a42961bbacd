#!/usr/bin/env bash
# pellix-edit status and timeline on 100,000 records and a 10-year log (see
# status_bench.py). Builds the Release pellix-edit in build-release/ and runs
# there; arguments go to status_bench.py:
#   run_status_bench.sh [--records N] [--years Y] [--runs R] [--smoke]
# With --bin DIR it builds nothing and takes pellix-edit from DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
for arg in "$@"; do
  if [[ $arg == --bin || $arg == --bin=* ]]; then
    exec python3 "$here/status_bench.py" "$@"
  fi
done
build=$root/build-release
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELLIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target pellix-edit -j"$(nproc)" >/dev/null
cd "$build"
exec python3 "$here/status_bench.py" --bin "$build" "$@"
