#!/usr/bin/env bash
# The README's first command, run as a newcomer runs it: in a Debian 12 root
# that holds only the build prerequisites the README names (cmake, g++, make,
# no GoogleTest), on a copy of this checkout as a fresh clone holds it. It ends
# with status 0, having built the three programs and nothing else, said in one
# line that the tests are left out and what to install for them, and run the
# example (two copies, two deletes); the test command's configure refuses to
# go on without GoogleTest, naming it; and cpack refuses to make the .deb
# without dpkg-shlibdeps, naming dpkg-dev. The root comes from debian_root.sh's
# cache (minutes the first time, then seconds); skipped where it cannot be made.
source "$(dirname "$0")/../e2e_start.sh"
source "$(dirname "$0")/../debian_root.sh"

source=$(cd "$(dirname "$0")/../.." && pwd)
readme=$source/README.md
# The README's commands: the first indented line under each heading.
readme_command() {
  awk -v heading="## $1" '$0 == heading { found = 1; next }
    found && /^    [^ ]/ { sub(/^    /, ""); print; exit }' "$readme"
}
first=$(readme_command "Run the example")
tests=$(readme_command "Run every test")
[[ $first == *examples/run-example.sh* ]] || fail "the README's first command does not run the example: '$first'"
[[ $tests == *ctest* ]] || fail "the README's test command runs no ctest: '$tests'"
# Its configure alone: what comes before the first build.
tests_configure=${tests%% && *}
[[ $tests_configure == cmake\ -S* ]] || fail "the README's test command does not start with a configure: '$tests'"

root=$work/root
debian_root "$root" cmake g++ make
for absent in /usr/include/gtest /usr/bin/dpkg-shlibdeps; do
  [[ ! -e $root$absent ]] || fail "the root of the build prerequisites holds $absent"
done

# The checkout as a clone of it holds it: what git tracks, and what it would
# add (.gitignore leaves out the build trees and the example's demo/).
command -v git >/dev/null && git -C "$source" rev-parse --git-dir >/dev/null 2>&1 ||
  skip "$source is not a git checkout"
mkdir -p "$root/src"
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
  tar --null -T - -cf -) | tar -C "$root/src" -xf - || fail "cannot copy the checkout into the root"

# ---- The first command ----

started=$SECONDS
in_root "$root" bash -c "cd /src && $first" >"$work/first.out" 2>&1 ||
  fail "the README's first command failed with status $?: $(tail -n 30 "$work/first.out")"
echo "first_command: '$first' took $((SECONDS - started)) s on $(nproc) processors"

notes=$(grep -i -e 'gtest' -e 'googletest' -e 'tests left out' "$work/first.out")
[[ $(wc -l <<<"$notes") == 1 && $notes == *"Tests left out"*libgtest-dev* ]] ||
  fail "the configure does not say in one line that the tests are left out and what they need: $notes"
for program in pellix pellix-command pellix-edit; do
  [[ -x $root/src/build/$program ]] || fail "the first command did not build $program"
done
# Nothing else: no test, benchmark or fuzz target, no compressed manual page.
built=$(cd "$root/src/build" && find . -type f -perm -u+x ! -name '*.sh' ! -path './CMakeFiles/*' \
  -printf '%P\n' | LC_ALL=C sort | paste -sd' ')
[[ $built == "pellix pellix-command pellix-edit" ]] || fail "the first command built more than the programs: $built"
[[ $(grep -c "1 file(s) copied" "$work/first.out") == 2 && $(wc -l <"$root/src/examples/demo/PELLIX.LOG") == 4 ]] ||
  fail "the first command did not rotate the example: $(tail -n 30 "$work/first.out")"

# ---- The test command needs GoogleTest, and says so ----

status=0
in_root "$root" bash -c "cd /src && ${tests_configure/-B build/-B build-tests}" >"$work/tests.out" 2>&1 ||
  status=$?
((status != 0)) || fail "the test command's configure went on without GoogleTest: $(tail "$work/tests.out")"
grep -q 'GoogleTest is missing' "$work/tests.out" && grep -q 'libgtest-dev' "$work/tests.out" ||
  fail "the test command's configure does not say that GoogleTest is missing: $(tail "$work/tests.out")"

# ---- The .deb needs dpkg-dev, and says so ----

status=0
in_root "$root" bash -c 'cd /src/build && cpack -G DEB' >"$work/cpack.out" 2>&1 || status=$?
((status != 0)) || fail "cpack made a .deb without dpkg-shlibdeps: $(tail "$work/cpack.out")"
grep -q 'apt-get install dpkg-dev' "$work/cpack.out" ||
  fail "cpack without dpkg-shlibdeps does not name dpkg-dev: $(cat "$work/cpack.out")"
[[ -z $(find "$root/src/build" -maxdepth 1 -name '*.deb') ]] || fail "cpack without dpkg-shlibdeps left a .deb"

echo "first_command: ok"
