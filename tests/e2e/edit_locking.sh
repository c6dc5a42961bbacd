#!/usr/bin/env bash
# pellix-edit beside other edits and beside a run, as an operator's scripts and a
# scheduler would start them: ten adds at once, several rounds, all exit 0 and all
# their records are on disk; an add while a run is held in a slow command waits,
# gives up after about 5 seconds with exit status 1 and a message naming the
# file, and the schedule and the run's account are whole afterwards.
source "$(dirname "$0")/../e2e_start.sh"
edit=$(dirname "$bin")/pellix-edit
[[ -x $edit ]] || fail "pellix-edit is not built beside pellix"
root=$work
run=
at_exit '[[ -n $run ]] && kill "$run" 2>/dev/null'

# 1. Ten adds at once, in five rounds; the first round starts the schedule.
dir=$root/adds
mkdir -p "$dir/live" "$dir/screens"
crlf live screens OFF >"$dir/pellix.CFG"
for round in 1 2 3 4 5; do
  pids=()
  for i in 0 1 2 3 4 5 6 7 8 9; do
    (cd "$dir" && exec "$edit" add 1980-01-01 2099-12-31 "R${round}N$i.TXT" "D${round}N$i.TXT" \
      >"$root/add.$i.out" 2>"$root/add.$i.err") &
    pids+=($!)
  done
  for i in 0 1 2 3 4 5 6 7 8 9; do
    wait "${pids[$i]}" || fail "round $round: add $i ended with status $?: $(cat "$root/add.$i.err")"
  done
  for i in 0 1 2 3 4 5 6 7 8 9; do
    grep -q "^01-01-1980,12-31-2099,R${round}N$i.TXT,D${round}N$i.TXT"$'\r'"\$" "$dir/post.dat" ||
      fail "round $round: the record of add $i is not in post.dat: $(cat -A "$dir/post.dat")"
  done
  [[ $(wc -l <"$dir/post.dat") == $((round * 10)) ]] ||
    fail "round $round: post.dat holds $(wc -l <"$dir/post.dat") lines, not $((round * 10))"
done
[[ $(ls -A "$dir") == $'live\npellix.CFG\npost.dat\nscreens' ]] ||
  fail "the adds left files behind: $(ls -A "$dir")"

# 2. An add while a run is held in its command, with the schedule open.
dir=$root/run
mkdir -p "$dir/screens" "$dir/live"
crlf live screens ON >"$dir/pellix.CFG"
crlf "$today,12-31-2099,A.TXT,NEW.TXT" >"$dir/post.dat"
cp "$dir/post.dat" "$root/schedule"
printf 'new screen\r\n' >"$dir/screens/a.txt"
holding_interpreter "$root/slow.sh"
: >"$dir/hold"
(cd "$dir" && COMSPEC=$root/slow.sh exec timeout 60 "$bin" </dev/null >"$dir/run.out" 2>&1) &
run=$!
wait_for "$dir/started" 20 || fail "the run did not reach its command"

start=$SECONDS
(cd "$dir" && exec timeout 30 "$edit" add 1980-01-01 2099-12-31 B.TXT OTHER.TXT \
  >"$root/held.out" 2>"$root/held.err")
status=$?
took=$((SECONDS - start))
[[ $status == 1 ]] || fail "the add during the run ended with status $status: $(cat "$root/held.err")"
((took >= 4 && took <= 8)) || fail "the add during the run gave up after $took seconds, not about 5"
[[ $(cat "$root/held.err") == "pellix-edit: post.dat: a run of pellix or another edit holds it; waited 5 seconds, nothing was changed" ]] ||
  fail "the add during the run said: $(cat "$root/held.err")"
kill -0 "$run" 2>/dev/null || fail "the run ended before it was released"

: >"$dir/release"
wait "$run"
status=$?
run=
[[ $status == 0 ]] || fail "the run ended with status $status: $(cat "$dir/run.out")"
cmp -s "$root/schedule" "$dir/post.dat" || fail "the schedule changed: $(cat -A "$dir/post.dat")"
[[ ! -e $dir/pellix.err ]] || fail "the run failed: $(cat -A "$dir/pellix.err")"
printf '%s\r\n     copy screens\\A.TXT live\\NEW.TXT\r\n' "$today" >"$root/account"
cmp -s "$root/account" "$dir/PELLIX.LOG" || fail "the run's account is not whole: $(cat -A "$dir/PELLIX.LOG")"

# 3. With the run gone, the same add goes through at once.
(cd "$dir" && "$edit" add 1980-01-01 2099-12-31 B.TXT OTHER.TXT >/dev/null 2>"$root/free.err") ||
  fail "the add after the run failed: $(cat "$root/free.err")"
[[ $(wc -l <"$dir/post.dat") == 2 ]] || fail "the add after the run did not add its record"

echo "edit_locking: ok"
