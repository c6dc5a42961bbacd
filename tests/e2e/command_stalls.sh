#!/usr/bin/env bash
# The built pellix-command where it waits: its prompt reading a FIFO whose writer
# is silent ends within a second of SIGTERM or SIGHUP, by the signal; a COPY of a
# large screen stopped by SIGTERM while it writes the new file ends within a
# second, by the signal, with the destination as it was, and whatever new file it
# leaves the next COPY in the directory sweeps.
source "$(dirname "$0")/../e2e_start.sh"
command=$(dirname "$bin")/pellix-command
running=
at_exit '[[ -n $running ]] && kill -KILL "$running" 2>/dev/null'

# Sends SIGNAL to the background job $running and gives its status; fails unless
# it ends within a second.
stop_within_a_second() {  # case, signal
  stop_and_wait "$running" "$2" 1 "$1: pellix-command"
  local status=$?
  running=
  return $status
}

# 1. The prompt, reading command lines from a FIFO that this script holds open
# and never writes.
mkfifo "$work/lines"
exec {silent}<>"$work/lines"
for form in "TERM 143" "HUP 129"; do
  read -r signal want <<<"$form"
  (cd "$work" && exec "$command" <"$work/lines" >/dev/null 2>&1) &
  running=$!
  sleep 0.3
  stop_within_a_second "prompt" "$signal"
  status=$?
  [[ $status == "$want" ]] || fail "prompt: status $status, not $want (SIG$signal)"
done
exec {silent}>&-

# 2. A COPY stopped while it writes the new file: seen as the copy holding a file
# that has no name yet (or a hidden one) in the destination directory.
dir=$work/copy
mkdir -p "$dir/live"
truncate -s 256M "$dir/BIG.TXT"
echo old >"$dir/live/SCREEN.TXT"
echo small >"$dir/SMALL.TXT"
(cd "$dir" && exec "$command" /C 'copy BIG.TXT live\SCREEN.TXT' >"$dir/out" 2>&1) &
running=$!
for _ in $(seq 200); do
  ls -l "/proc/$running/fd" 2>/dev/null | grep -q -e "$dir/live/.* (deleted)" -e "$dir/live/\.pellix-new-" && break
  sleep 0.01
done
ls -l "/proc/$running/fd" 2>/dev/null | grep -q -e "$dir/live/" ||
  skip_case "copy: the copy ended before it could be seen writing"
if [[ -n $running ]] && kill -0 "$running" 2>/dev/null; then
  stop_within_a_second copy TERM
  status=$?
  [[ $status == 143 ]] || fail "copy: status $status, not 143 (SIGTERM)"
  same "copy: the destination" "$dir/live/SCREEN.TXT" $'old\n'
  (cd "$dir" && "$command" /C 'copy SMALL.TXT live\OTHER.TXT' >"$dir/out" 2>&1) ||
    fail "copy: the next copy failed: $(cat "$dir/out")"
  left=$(ls -A "$dir/live" | grep -v -x -e SCREEN.TXT -e OTHER.TXT)
  [[ -z $left ]] || fail "copy: left behind after the next copy: $left"
fi

echo "command_stalls: ok"
