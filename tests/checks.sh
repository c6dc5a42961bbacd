#!/usr/bin/env bash
# The checks beside the normal build, run by CI after it:
# 1. every test (unit, interpreter and end-to-end) in a tree built with
#    AddressSanitizer and UndefinedBehaviorSanitizer (build-asan); any report fails;
# 2. each fuzz target in a clang tree (build-fuzz), run for a bounded time on a copy
#    of its seed corpus, so that nothing is written into the repository.
# A build that fails stops it at once; otherwise every check runs, and it fails at
# the end when any failed. PELLIX_FUZZ_SECONDS sets each target's time (30).
#
# `tests/checks.sh --coverage` runs instead a coverage build (gcc --coverage, in
# build-coverage), every test in it, and prints the share of the product's lines
# (not tests, fuzz targets, benchmarks or the simulated machine) that the tests
# reach, by directory, with the files that have the most lines no test reaches;
# with gcovr installed (Debian's gcovr) it also writes a page of every line to
# build-coverage/coverage/index.html. It sets no target figure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS
fuzz_seconds=${PELLIX_FUZZ_SECONDS:-30}
jobs=$(nproc)

fail() {
  echo "checks: $*" >&2
  exit 1
}
failed=()

# ---- On request: the coverage build ----

if [[ ${1:-} == --coverage ]]; then
  command -v g++ >/dev/null && command -v gcov >/dev/null || fail "the coverage build needs g++ and gcov"
  cmake -S . -B build-coverage -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug \
    -DPELLIX_COVERAGE=ON -DPELLIX_BUILD_TESTS=ON -DPELLIX_BUILD_BENCH=OFF
  cmake --build build-coverage -j "$jobs"
  find build-coverage -name '*.gcda' -delete
  # Tests run programs as nobody too: their counts are written where anyone may
  # (the install and package tests, which check the modes and the hardening of
  # what they install, are left out, and so is the first command's, which
  # builds the checkout afresh in a root of its own).
  chmod -R a+rwX build-coverage
  status=0
  (umask 0 && ctest --test-dir build-coverage --output-on-failure -j 4 \
    -E '^e2e_(install|package|package_lifecycle|first_command)$') || status=$?
  if command -v gcovr >/dev/null; then
    # One pass of gcovr gives the page and the report the figures are read from.
    mkdir -p build-coverage/coverage
    gcovr --root "$root" --object-directory build-coverage --gcov-ignore-parse-errors \
      --exclude 'tests/' --exclude 'fuzz/' --exclude 'bench/' --exclude 'host/sim/' \
      --exclude 'build.*/' --html-details build-coverage/coverage/index.html \
      --json build-coverage/coverage/lines.json
    python3 tests/coverage_figures.py "$root" build-coverage build-coverage/coverage/lines.json
    echo "checks: every line: build-coverage/coverage/index.html"
  else
    python3 tests/coverage_figures.py "$root" build-coverage
  fi
  ((status == 0)) || fail "tests failed in the coverage build"
  echo "checks: coverage build done in $((SECONDS - started)) s"
  exit 0
fi

# ---- 1. The sanitizer build ----

cxx=$(command -v g++ || command -v clang++) || fail "no C++ compiler"
reports=$root/build-asan/sanitizer-reports

# A leak report needs LeakSanitizer to work on this machine (it stops the process's
# threads through ptrace, which some sandboxes refuse): a program that leaks tells.
mkdir -p build-asan
printf '#include <cstdlib>\nvoid* volatile kept;\nint main() { kept = std::malloc(64); kept = nullptr; }\n' \
  >build-asan/leak_probe.cpp
"$cxx" -fsanitize=address -g build-asan/leak_probe.cpp -o build-asan/leak_probe
probe=$(ASAN_OPTIONS=detect_leaks=1 build-asan/leak_probe 2>&1 || true)
if [[ $probe == *"detected memory leaks"* ]]; then
  leaks=1
else
  leaks=0
  echo "checks: LeakSanitizer does not work here; leaks are not checked"
fi

# Every report ends the program with a failure. AddressSanitizer's reports also go
# to files, so that one from a program whose exit status a test does not look at
# still fails the check; the undefined-behaviour checks of gcc's runtime write to
# standard error whatever log_path says, so the tests' output is searched as well.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=$leaks:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
rm -rf "$reports"
mkdir -p "$reports"

# Unoptimised: it builds in less than half the time, and hides no fault.
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug -DPELLIX_SANITIZE=ON \
  -DPELLIX_BUILD_TESTS=ON
cmake --build build-asan -j "$jobs"
# Tests that cannot mean anything in this build: the sanitizers map far more address
# space than a limit on it leaves, and their runtimes are dependencies that a
# package of the normal build must not have; the first command's test builds the
# checkout afresh, not this build.
not_here='^(FieldReaderTest\.RunningOutOfMemoryWhileGatheringFailsWith14|PosixProcessTest\.ASpawnWithoutMemoryEndsTheRunWith7|e2e_memory_limits|e2e_package|e2e_package_lifecycle|e2e_first_command)$'
status=0
ctest --test-dir build-asan --output-on-failure -j 4 -E "$not_here" || status=$?
if compgen -G "$reports/*" >/dev/null; then
  for report in "$reports"/*; do
    echo "==== $report"
    cat "$report"
  done
  failed+=("the sanitizers reported faults")
fi
if grep -n -E 'runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer' \
  build-asan/Testing/Temporary/LastTest.log; then
  failed+=("the tests' output holds sanitizer reports (above)")
fi
((status == 0)) || failed+=("tests failed in the sanitizer build")
echo "checks: sanitizer build and tests done ($((SECONDS - started)) s so far)"

# ---- 2. The fuzz targets ----

command -v clang++ >/dev/null || fail "the fuzz targets need clang++ (package clang)"
unset ASAN_OPTIONS UBSAN_OPTIONS
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DPELLIX_FUZZ=ON \
  -DPELLIX_BUILD_TESTS=OFF -DPELLIX_BUILD_BENCH=OFF
cmake --build build-fuzz --target pellix_fuzz -j "$jobs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every target built, each with its seed corpus: a target without one is an error,
# not a target left out.
targets=("$root"/build-fuzz/fuzz/fuzz_*)
[[ -x ${targets[0]} ]] || fail "no fuzz target was built"
for target in "${targets[@]}"; do
  [[ -x $target && -f $target ]] || continue
  name=$(basename "$target")
  name=${name#fuzz_}
  corpus=fuzz/corpus/$name/
  [[ -d $corpus ]] || fail "the fuzz target $name has no seed corpus in $corpus"
  cp -r "$corpus" "$work/$name"
  mkdir "$work/$name.found"
  status=0
  from=$SECONDS
  (cd "$work" && "$target" -max_total_time="$fuzz_seconds" -timeout=10 -detect_leaks="$leaks" \
    -print_final_stats=1 -artifact_prefix="$work/$name.found/" "$work/$name" \
    >"$work/$name.log" 2>&1) || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
  echo "checks: fuzz_$name: ${runs:-?} executions in $((SECONDS - from)) s"
  if ((status != 0)); then
    tail -n 60 "$work/$name.log"
    mkdir -p build-fuzz/found
    for input in "$work/$name.found"/*; do
      [[ -e $input ]] || continue
      cp "$input" "build-fuzz/found/$name-$(basename "$input")"
      echo "==== the input, kept as build-fuzz/found/$name-$(basename "$input"):"
      od -A d -c "$input" | head -n 40
    done
    failed+=("fuzz_$name found a fault")
  fi
done
if ((${#failed[@]})); then
  printf 'checks: FAILED: %s\n' "${failed[@]}" >&2
  echo "checks: done in $((SECONDS - started)) s" >&2
  exit 1
fi
echo "checks: all passed in $((SECONDS - started)) s"
