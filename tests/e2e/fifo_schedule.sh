#!/usr/bin/env bash
# A schedule file that is a FIFO, read by the built pellix: with no writer, and
# with a writer that never writes, SIGTERM ends the run (opening and reading a
# FIFO never wait past a stop request): the log keeps its date line, no report
# is written, one line says the run stopped, and the caller sees SIGTERM. A
# writer that does write is read as a schedule.
source "$(dirname "$0")/../e2e_start.sh"
root=$work
writer=
at_exit '[[ -n $writer ]] && kill -KILL "$writer" 2>/dev/null'

# A site whose schedule file is a FIFO.
fifo_site() {  # name
  local dir
  dir=$(site "$1") || return
  mkfifo "$dir/post.dat"
  echo "$dir"
}

# Starts pellix in DIR in the background and sends it SIGTERM once it has been
# waiting a second; checks that it then ends by it, as a stopped run.
stopped_while_waiting() {  # dir, case
  local dir=$1 what=$2 pid status
  (cd "$dir" && exec "$bin" </dev/null >"$dir/out" 2>"$dir/err") &
  pid=$!
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "$what: pellix ended before it was stopped: $(cat "$dir/err")"
  stop_and_wait "$pid"
  status=$?
  [[ $status == 143 ]] || fail "$what: status $status, not 143 (SIGTERM)"
  [[ $(cat "$dir/err") == "pellix: stopped by SIGTERM before record 1 of the schedule file post.dat in $dir; no record was handled" ]] ||
    fail "$what: standard error: $(cat "$dir/err")"
  [[ $(cat "$dir/PELLIX.LOG") == "$today"$'\r' ]] || fail "$what: PELLIX.LOG: $(od -c "$dir/PELLIX.LOG")"
  [[ ! -e $dir/pellix.err ]] || fail "$what: a report was written: $(od -c "$dir/pellix.err")"
}

# 1. No writer at all.
dir=$(fifo_site no-writer)
stopped_while_waiting "$dir" "no writer"

# 2. A writer that opens the FIFO and never writes.
dir=$(fifo_site silent-writer)
sleep 60 >"$dir/post.dat" &
writer=$!
stopped_while_waiting "$dir" "silent writer"
kill "$writer" 2>/dev/null
writer=

# 3. A writer that comes after pellix has started, and writes a schedule.
dir=$(fifo_site writer)
(sleep 0.5 && crlf "$today,12-31-2099,A.TXT,B.TXT" >"$dir/post.dat") &
writer=$!
pellix_ok "$dir"
wait "$writer"
writer=
[[ -e $dir/live/B.TXT ]] || fail "writer: the record the FIFO gave did not run"

echo "fifo_schedule: ok"
