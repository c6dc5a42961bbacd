#!/usr/bin/env bash
# The built pellix whose output nobody reads: standard output a pipe whose reader
# never reads, a FIFO held open by a reader that never reads, and a terminal whose
# other end is never read (under a schedule that never ends). Each time the run
# waits for room, and SIGTERM or SIGHUP ends it within a second by that signal,
# with the stop line on standard error (none on the terminal, where the screen
# is the message), the log's date line and no report.
source "$(dirname "$0")/../e2e_start.sh"
root=$work
running=
at_exit '[[ -n $running ]] && kill -KILL "$running" 2>/dev/null'

# A run directory whose schedule's echo is far more than a pipe holds; nothing
# is due.
setup() {  # name
  local dir=$root/$1
  mkdir -p "$dir/screens" "$dir/live"
  crlf live screens ON >"$dir/pellix.CFG"
  awk 'BEGIN { for (i = 0; i < 50000; i++) printf "01-01-2000,01-02-2000,A%d.TXT,B.TXT\r\n", i }' \
    >"$dir/post.dat"
  echo "$dir"
}

# Sends SIGNAL to the background pellix $running once it waits for its reader,
# and gives its status; fails unless it ends within a second.
stop_stalled() {  # case, signal
  sleep 0.5
  kill -0 "$running" 2>/dev/null || fail "$1: pellix ended although nobody read its output"
  stop_and_wait "$running" "$2" 1 "$1: pellix"
  local status=$?
  running=
  return $status
}

check_stopped() {  # dir, case, signal
  local line
  line=$(cat "$1/err")
  [[ $line =~ ^"pellix: stopped by $3 at record "([0-9]+)" of the schedule file post.dat in $1; record "([0-9]+)" and the records after it were not handled"$ ]] ||
    fail "$2: standard error is not the stop line: $line"
  same "$2: the log" "$1/PELLIX.LOG" "$today"$'\r\n'
  [[ ! -e $1/pellix.err ]] || fail "$2: a report was written"
}

# 1. A pipe whose reader never reads, SIGTERM.
dir=$(setup pipe)
coproc idle { exec sleep 60; }
at_exit "kill $idle_PID 2>/dev/null"
exec {to_idle}>&"${idle[1]}"  # a coprocess's own descriptors stay out of subshells
(cd "$dir" && exec "$bin" </dev/null 1>&"$to_idle" 2>"$dir/err") &
running=$!
stop_stalled pipe TERM
status=$?
exec {to_idle}>&-
[[ $status == 143 ]] || fail "pipe: status $status, not 143 (SIGTERM)"
check_stopped "$dir" pipe SIGTERM

# 2. A FIFO that this script holds open and never reads, SIGHUP.
dir=$(setup fifo)
mkfifo "$dir/out"
exec {hold}<>"$dir/out"
(cd "$dir" && exec "$bin" </dev/null >"$dir/out" 2>"$dir/err") &
running=$!
stop_stalled fifo HUP
status=$?
exec {hold}>&-
[[ $status == 129 ]] || fail "fifo: status $status, not 129 (SIGHUP)"
check_stopped "$dir" fifo SIGHUP

# 3. A terminal nobody reads: the display's frames fill it. The schedule is a
# FIFO that never ends, so that the run is still drawing when the terminal is full.
if ! command -v python3 >/dev/null; then
  skip_case "terminal: no python3 to open a terminal that nobody reads"
else
  dir=$(setup terminal)
  rm "$dir/post.dat"
  mkfifo "$dir/post.dat"
  awk 'BEGIN { for (i = 0; ; i++) printf "01-01-2000,01-02-2000,A%d.TXT,B%d.TXT\r\n", i, i * 7 }' \
    >"$dir/post.dat" 2>/dev/null &
  writer=$!
  at_exit "kill $writer 2>/dev/null"
  python3 - "$bin" "$dir" <<'PY' || fail "terminal: $(cat "$dir/verdict" 2>/dev/null)"
import fcntl, os, pty, signal, struct, subprocess, sys, termios, time
program, directory = sys.argv[1], sys.argv[2]
verdict = open(directory + "/verdict", "w")
master, slave = pty.openpty()
fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
run = subprocess.Popen([program], cwd=directory, stdin=subprocess.DEVNULL, stdout=slave,
                       stderr=slave, env=dict(os.environ, TERM="xterm"), start_new_session=True)
os.close(slave)
time.sleep(3)  # the frames fill what the terminal holds
with open("/proc/%d/wchan" % run.pid) as wchan:
    waiting = wchan.read()
if run.poll() is not None:
    verdict.write("pellix ended, status %d" % run.returncode)
    sys.exit(1)
run.send_signal(signal.SIGTERM)
try:
    run.wait(timeout=1)
except subprocess.TimeoutExpired:
    run.kill()
    verdict.write("pellix did not end within a second of SIGTERM (waiting in %s)" % waiting)
    sys.exit(1)
if run.returncode != -signal.SIGTERM:
    verdict.write("pellix ended with %d, not by SIGTERM" % run.returncode)
    sys.exit(1)
PY
  [[ ! -e $dir/pellix.err ]] || fail "terminal: a report was written"
fi

echo "stalled_output: ok"
