#!/usr/bin/env bash
# Two runs of the built pellix at once in one directory, as a scheduler that starts
# a second run before the first has ended: the first is held in a slow command;
# the second finds the activity log held and ends in the error trap with 70; the
# first, released, leaves its account whole. A third run afterwards appends as
# usual: the locks went with the runs.
source "$(dirname "$0")/../e2e_start.sh"
root=$work
first=
at_exit '[[ -n $first ]] && kill "$first" 2>/dev/null'

dir=$root/run
mkdir -p "$dir/screens" "$dir/live"
crlf live screens ON >"$dir/pellix.CFG"
crlf "$today,12-31-2099,A.TXT,NEW.TXT" >"$dir/post.dat"
printf 'new screen\r\n' >"$dir/screens/a.txt"

holding_interpreter "$root/slow.sh"

# 1. The first run, held in its command with the log and the schedule open.
: >"$dir/hold"
(cd "$dir" && COMSPEC=$root/slow.sh exec timeout 60 "$bin" </dev/null >"$dir/first.out" 2>&1) &
first=$!
wait_for "$dir/started" 20 || fail "the first run did not reach its command"
rm -f "$dir/hold"

# 2. The second run meanwhile: the settings are read (nobody holds them), the log
# open fails with 70, and the error report (which the first run does not hold)
# records it. The second run runs no command.
pellix_fails 70 "$dir" COMSPEC="$root/slow.sh"
printf '%s     70 \r\n' "$today" >"$root/want"
cmp -s "$root/want" "$dir/pellix.err" || {
  od -c "$dir/pellix.err" >&2
  fail "the second run's pellix.err does not hold code 70"
}
[[ $(wc -l <"$dir/commands") == 1 ]] || fail "the second run ran a command"
kill -0 "$first" 2>/dev/null || fail "the first run ended before it was released"

# 3. The first run released: its account is whole, the report is the second's.
: >"$dir/release"
wait "$first"
status=$?
first=
[[ $status == 0 ]] || fail "the first run ended with status $status"
printf '%s\r\n     copy screens\\A.TXT live\\NEW.TXT\r\n' "$today" >"$root/account"
cmp -s "$root/account" "$dir/PELLIX.LOG" || {
  od -c "$dir/PELLIX.LOG" >&2
  fail "PELLIX.LOG is not the first run's whole account"
}
cmp -s "$root/want" "$dir/pellix.err" || fail "the first run touched pellix.err"

# 4. A third run alone: nothing is held any more.
rm -f "$dir/pellix.err"
run_pellix "$dir" COMSPEC="$root/slow.sh" || fail "the third run ended with status not 0"
[[ ! -e $dir/pellix.err ]] || fail "the third run failed: $(od -c "$dir/pellix.err")"
cat "$root/account" "$root/account" >"$root/accounts"
cmp -s "$root/accounts" "$dir/PELLIX.LOG" || {
  od -c "$dir/PELLIX.LOG" >&2
  fail "the third run did not append its account"
}

echo "two_runs: ok"
