#!/usr/bin/env bash
# The built pellix asked to stop during a slow command: by SIGTERM to its whole
# process group (as a scheduler's time limit), by SIGHUP to it alone while its
# command goes on, and under tmux by SIGTERM with the terminal in key-watching
# mode. Each time: pellix ends by the signal it was sent (the caller sees it
# killed by it), with one line on standard error saying how far the schedule got
# (none on the terminal, where the screen is the message), no pellix.err,
# PELLIX.LOG holds the date line and the entry line of every command that ran,
# the last record's command never runs; on the terminal, the modes afterwards are
# the user's. A SIGTERM during a copy whose record's delete is due as well: the
# delete never starts.
source "$(dirname "$0")/../e2e_start.sh"
root=$work
running=
at_exit '[[ -n $running ]] && kill -KILL "$running" 2>/dev/null'

# Waits for the background pellix $running to end and gives its status; fails
# when it has not ended within 20 s.
status_of_running() {
  for _ in $(seq 200); do
    kill -0 "$running" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$running" 2>/dev/null && fail "pellix did not end after the stop request"
  wait "$running"
  local status=$?
  running=
  return $status
}

# The interpreter notes each command line; for the SLOW record it records its
# parent (pellix), then waits for the flag file "release" (at most 30 s).
cat >"$root/slow.sh" <<'SLOW'
#!/bin/sh
echo "$2" >>commands
case "$2" in
*SLOW*)
  echo "$PPID" >pellix.pid
  : >started
  i=0
  while [ ! -e release ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
  : >finished
  ;;
esac
SLOW
chmod +x "$root/slow.sh"

setup() {  # name: the fast, the slow and the last record, all due today
  site "$1" "$today,12-31-2099,A.TXT,FAST.TXT" "$today,12-31-2099,A.TXT,SLOW.TXT" \
    "$today,12-31-2099,A.TXT,LAST.TXT"
}

# The one line on standard error of a run stopped by $3 after the slow record.
check_stop_line() {  # dir, case, signal
  printf 'pellix: stopped by %s after record 2 of the schedule file post.dat in %s; the records after it were not handled\n' \
    "$3" "$1" >"$root/want"
  cmp -s "$root/want" "$1/err" || fail "$2: standard error is not the stop line: $(cat "$1/err")"
}

# What every stopped run leaves: the commands up to the slow one, each logged.
check_account() {  # dir, case
  printf 'copy screens\\A.TXT live\\FAST.TXT\ncopy screens\\A.TXT live\\SLOW.TXT\n' >"$root/want"
  cmp -s "$root/want" "$1/commands" || fail "$2: other commands ran: $(cat "$1/commands")"
  printf '%s\r\n     copy screens\\A.TXT live\\FAST.TXT\r\n     copy screens\\A.TXT live\\SLOW.TXT\r\n' \
    "$today" >"$root/want"
  cmp -s "$root/want" "$1/PELLIX.LOG" || {
    od -c "$1/PELLIX.LOG" >&2
    fail "$2: PELLIX.LOG is not the date line and the entry lines so far"
  }
  [[ ! -e $1/pellix.err ]] || fail "$2: a report was written: $(od -c "$1/pellix.err")"
}

# 1. SIGTERM to the process group of pellix (its own, by setsid): the command is
# ended with it, and pellix ends after it.
dir=$(setup term)
(cd "$dir" && COMSPEC=$root/slow.sh exec setsid "$bin" </dev/null >"$dir/out" 2>"$dir/err") &
running=$!
wait_for "$dir/started" 20 || fail "term: the run did not reach its slow command"
[[ $(cat "$dir/pellix.pid") == "$running" ]] || fail "term: setsid did not run pellix itself"
kill -TERM -- "-$running" || fail "term: no process group $running"
status_of_running
status=$?
[[ $status == 143 ]] || fail "term: status $status, not 143 (SIGTERM)"
[[ ! -e $dir/finished ]] || fail "term: the command was not ended with the group"
check_account "$dir" term
check_stop_line "$dir" term SIGTERM

# 2. SIGHUP to pellix alone: it waits for its command to end, then ends.
dir=$(setup hup)
(cd "$dir" && COMSPEC=$root/slow.sh exec "$bin" </dev/null >"$dir/out" 2>"$dir/err") &
running=$!
wait_for "$dir/started" 20 || fail "hup: the run did not reach its slow command"
kill -HUP "$running"
sleep 0.5
kill -0 "$running" 2>/dev/null || fail "hup: pellix ended before its command"
: >"$dir/release"
status_of_running
status=$?
[[ $status == 129 ]] || fail "hup: status $status, not 129 (SIGHUP)"
[[ -e $dir/finished ]] || fail "hup: the command did not finish"
check_account "$dir" hup
check_stop_line "$dir" hup SIGHUP

# 3. Under tmux: SIGTERM to pellix while its terminal is in key-watching mode;
# the terminal modes afterwards are those from before.
dir=$(setup tty)
pane stop "$dir" 'stty -g >modes.before' "COMSPEC='$root/slow.sh' TERM=xterm-256color '$bin'" \
  'echo $? >status.tmp' 'stty -g >modes.after' 'mv status.tmp status'
wait_for "$dir/started" 20 || fail "tty: the run did not reach its slow command"
kill -TERM "$(cat "$dir/pellix.pid")"
: >"$dir/release"
wait_for "$dir/status" 20 || fail "tty: pellix did not end after SIGTERM"
[[ $(cat "$dir/status") == 143 ]] || fail "tty: status $(cat "$dir/status"), not 143 (SIGTERM)"
tmx capture-pane -p -t stop | grep -q 'stopped by' && fail "tty: a stop line on the terminal"
[[ -s $dir/modes.before ]] || fail "tty: no terminal modes from before"
cmp -s "$dir/modes.before" "$dir/modes.after" ||
  fail "tty: terminal modes changed: $(cat "$dir/modes.before") then $(cat "$dir/modes.after")"
check_account "$dir" tty

# 4. SIGTERM while a record's copy runs, its delete due as well: the copy is
# logged, and neither that delete nor any later command starts.
dir=$root/both
mkdir -p "$dir/screens" "$dir/live"
crlf live screens ON >"$dir/pellix.CFG"
crlf "$today,$today,A.TXT,BOTH.TXT" "$today,12-31-2099,A.TXT,LATER.TXT" >"$dir/post.dat"
holding_interpreter "$root/hold.sh"
: >"$dir/hold"
(cd "$dir" && COMSPEC=$root/hold.sh exec "$bin" </dev/null >"$dir/out" 2>"$dir/err") &
running=$!
wait_for "$dir/started" 20 || fail "both: the run did not reach its copy"
kill -TERM "$running"
sleep 0.3
: >"$dir/release"
status_of_running
status=$?
[[ $status == 143 ]] || fail "both: status $status, not 143 (SIGTERM)"
same "both: the commands" "$dir/commands" $'copy screens\\A.TXT live\\BOTH.TXT\n'
same "both: the log" "$dir/PELLIX.LOG" "$today"$'\r\n     copy screens\\A.TXT live\\BOTH.TXT\r\n'
printf 'pellix: stopped by SIGTERM at record 1 of the schedule file post.dat in %s; the rest of record 1 and the records after it were not handled\n' \
  "$dir" >"$root/want"
cmp -s "$root/want" "$dir/err" || fail "both: standard error is not the stop line: $(cat "$dir/err")"

# 5. Under tmux, a command that leaves a process behind holding its output: the
# run waits for the command, not for that process, and ends by itself, then a
# second time by SIGTERM sent while its command still runs.
cat >"$root/leaves.sh" <<'LEAVES'
#!/bin/sh
sh -c 'i=0; while [ ! -e release ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done; : >ended' &
if [ -e hold ]; then
  echo "$PPID" >pellix.pid
  : >started
  i=0
  while [ ! -e go ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
fi
exit 0
LEAVES
chmod +x "$root/leaves.sh"
for form in "alone 0" "term 143"; do
  read -r name want <<<"$form"
  dir=$(site "leaves-$name" "$today,12-31-2099,A.TXT,NEW.TXT")
  [[ $name == term ]] && : >"$dir/hold"
  pane "leaves-$name" "$dir" "COMSPEC='$root/leaves.sh' TERM=xterm '$bin'" 'echo $? >status.tmp' \
    'mv status.tmp status'
  if [[ $name == term ]]; then
    wait_for "$dir/started" 20 || fail "leaves-term: the run did not reach its command"
    kill -TERM "$(cat "$dir/pellix.pid")"
    sleep 0.3
    [[ ! -e $dir/status ]] || fail "leaves-term: pellix ended before its command"
    : >"$dir/go"
  fi
  wait_for "$dir/status" 10 || fail "leaves-$name: pellix waited for what its command left behind"
  [[ ! -e $dir/ended ]] || fail "leaves-$name: the process left behind ended before pellix"
  : >"$dir/release"
  wait_for "$dir/ended" 5
  [[ $(cat "$dir/status") == "$want" ]] || fail "leaves-$name: status $(cat "$dir/status"), not $want"
done

echo "stop_run: ok"
