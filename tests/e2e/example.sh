#!/usr/bin/env bash
# examples/run-example.sh prepares its demo where it says and writes nowhere
# else: beside itself only in a source checkout whose examples/ it may write;
# from a read-only copy (as an installed one is), as root and as nobody, in a
# new temporary directory; with --dir in that directory, created if missing,
# and never in one that holds something else. The demo's first status asks for
# nothing and names nothing besides the run.
source "$(dirname "$0")/../e2e_start.sh"

source=$(cd "$(dirname "$0")/../.." && pwd)
out=$work/out
mkdir -p "$out"

# The examples without a demo: a read-only copy, and a writable checkout.
copy_examples() {
  mkdir -p "$(dirname "$1")"
  cp -R "$source/examples" "$1" && rm -rf "$1/demo"
}
readonly_copy=$work/readonly/examples
copy_examples "$readonly_copy"
chmod -R a-w "$work/readonly"
checkout=$work/checkout
copy_examples "$checkout/examples"
touch "$checkout/CMakeLists.txt"

# The user who runs this test, and nobody, which needs root.
as() {  # as me|nobody COMMAND...
  local who=$1
  shift
  if [[ $who == nobody ]]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
  else
    "$@"
  fi
}

# $1: who, $2: the directory it must name (a glob), then run-example.sh and its
# arguments. It must succeed, say that directory, prepare and run the demo there
# and change nothing outside it (its parent's time aside).
try() {
  local who=$1 expected=$2
  shift 2
  local home=$work/home-$who tmp=$work/tmp-$who
  mkdir -p "$home" "$tmp"
  [[ $who == nobody ]] && chown 65534:65534 "$home" "$tmp"
  touch "$out/stamp"
  sleep 0.01
  as "$who" env -u COMSPEC HOME="$home" TMPDIR="$tmp" PELLIX="$bin" timeout 60 \
    bash "$@" </dev/null >"$out/run" 2>&1 || fail "$who: $* failed: $(cat "$out/run")"
  local said
  said=$(sed -n 's/^run-example: the demo is in //p' "$out/run")
  # shellcheck disable=SC2053 # $expected is a glob.
  [[ -n $said && $said == $expected ]] || fail "$who: $* said '$said', not $expected"
  [[ $(cat "$said/PELLIX.LOG" 2>/dev/null | wc -l) == 4 && -f $said/live/SCREEN1.TXT ]] ||
    fail "$who: $* did not run the demo in $said: $(cat "$out/run")"
  local changed
  changed=$(find "$work" -newer "$out/stamp" -not -path "$out*" -not -path "$said" \
    -not -path "$said/*" -not -path "$(dirname "$said")")
  [[ -z $changed ]] || fail "$who: $* wrote outside $said: $changed"
}

try me "$work/tmp-me/pellix-example.*" "$readonly_copy/run-example.sh"
try me "$checkout/examples/demo" "$checkout/examples/run-example.sh"

# The first status of the demo: the run and the live directory as the schedule
# says, and nothing else (its 1980 copy of a screen not there is of no run).
edit=$(dirname "$bin")/pellix-edit
"$edit" -C "$checkout/examples/demo" status >"$out/status" ||
  fail "the demo's first status exited with $?: $(cat "$out/status")"
grep -qx 'Missed days: none.' "$out/status" && grep -qx 'Live directory live: as the schedule says.' "$out/status" &&
  [[ $(tail -n 1 "$out/status") == "Everything is as the schedule says." ]] ||
  fail "the demo's first status: $(cat "$out/status")"
! grep -q -e '^Information:' -e '^Problems' "$out/status" ||
  fail "the demo's first status names more than it needs to: $(cat "$out/status")"
if ((EUID == 0)); then
  try nobody "$work/tmp-nobody/pellix-example.*" "$readonly_copy/run-example.sh"
  mkdir -p "$work/given" && chown 65534:65534 "$work/given"
  try nobody "$work/given/demo" "$readonly_copy/run-example.sh" --dir "$work/given/demo"
  # An earlier demo is prepared afresh.
  try nobody "$work/given/demo" "$readonly_copy/run-example.sh" --dir "$work/given/demo"
  # A checkout that nobody may not write is treated as a read-only copy.
  try nobody "$work/tmp-nobody/pellix-example.*" "$checkout/examples/run-example.sh"
else
  skip_case "the runs as nobody: they need root"
fi

# A directory that holds something else is refused, and left as it was.
mkdir -p "$work/taken"
echo "keep" >"$work/taken/notes"
bash "$readonly_copy/run-example.sh" --dir "$work/taken" >"$out/run" 2>&1 &&
  fail "--dir on a directory holding notes was not refused"
[[ $(ls -A "$work/taken") == notes && $(cat "$work/taken/notes") == keep ]] ||
  fail "--dir on a directory holding notes changed it: $(ls -A "$work/taken")"
grep -q "neither empty nor an earlier demo" "$out/run" || fail "the refusal does not say why: $(cat "$out/run")"

# --prepare-only: the demo without a run, and no pellix needed.
PELLIX=/nonexistent bash "$readonly_copy/run-example.sh" --prepare-only --dir "$work/prepared" \
  >"$out/run" 2>&1 || fail "--prepare-only failed: $(cat "$out/run")"
[[ -f $work/prepared/post.dat && -f $work/prepared/pellix.CFG && ! -e $work/prepared/PELLIX.LOG ]] ||
  fail "--prepare-only did not prepare only: $(ls -A "$work/prepared")"
grep -q "^$(date +%m-%d-%Y),12-31-2099,WELCOME.TXT,SCREEN1.TXT"$'\r'"\$" "$work/prepared/post.dat" ||
  fail "the prepared schedule does not have today's date: $(cat -A "$work/prepared/post.dat")"

echo "example: ok"
