# Sourced first by every script in e2e/. It gives:
#   fail MESSAGE   the script's name and the message on standard error, exit 1;
#   $bin           the built pellix, the script's first argument, as an absolute path;
#   $work          a fresh directory, searchable by anyone (a child may run as nobody),
#                  removed at the end;
#   tmx ARGS       tmux on a server of the script's own, its socket in $work (the test
#                  may itself run inside tmux), killed at the end;
#   at_exit CMD    a command the end runs first (a process to stop, say);
#   pane [-y ROWS] SESSION DIR LINE...
#                  starts SESSION, a detached 80 x 25 session of tmx (80 x ROWS with
#                  -y), whose shell in DIR runs the LINEs and then idles (60 s), so the
#                  pane stays as they left it; fails when tmux cannot start it;
#   today          the date as a run writes it, MM-DD-YYYY, taken at the start;
#   crlf LINE...   each argument as a line ended by CR LF;
#   same CASE FILE BYTES
#                  fails, naming CASE and showing the ends of both, unless FILE
#                  exists and holds exactly BYTES;
#   wait_for FILE SECONDS
#                  waits until FILE exists; false when it does not within SECONDS;
#   run_pellix DIR [ARG...]
#                  runs $bin in DIR through env(1) with the ARGs (NAME=VALUE, -u NAME,
#                  then perhaps a command that runs the rest, setpriv say), standard
#                  input from /dev/null, standard output in DIR/out and standard error
#                  in DIR/err, killed after 20 s; gives its exit status;
#   pellix_ok DIR [ARG...]
#                  the same, and fails unless the status is 0 and DIR/err is empty;
#   pellix_fails CODE DIR [ARG...]
#                  the same, and fails unless the status is CODE and DIR/err is the
#                  one line of a failed run, naming error CODE;
#   holding_interpreter FILE
#                  writes FILE, an interpreter for COMSPEC that notes each command line
#                  in the file "commands" of its working directory and then, while the
#                  flag file "hold" is there, makes the file "started" and waits until
#                  the flag file "release" appears (at most 30 s);
#   stop_and_wait PID
#                  sends SIGTERM to PID, a background job of the script, waits for it
#                  to end and gives its status; fails when it has not ended within 5 s;
#   skip REASON    says why the script cannot run here and ends it as skipped;
#   skip_case REASON
#                  says why a case cannot run here; the script goes on, and where it
#                  would pass it ends as skipped, for not every case ran.
set -uo pipefail

e2e_name=$(basename "$0" .sh)
fail() {
  echo "$e2e_name: $*" >&2
  exit 1
}

bin=${1:-}
[[ -n $bin && -x $bin ]] || fail "usage: $e2e_name.sh PATH-TO-PELLIX (got '${bin}')"
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")

work=$(mktemp -d) || fail "mktemp -d failed"
chmod 755 "$work"
export TMUX_TMPDIR=$work
unset TMUX
e2e_socket="pellix-$e2e_name-$$-$RANDOM"
tmx() { tmux -L "$e2e_socket" -f /dev/null "$@"; }

pane() {
  local rows=25
  if [[ $1 == -y ]]; then
    rows=$2
    shift 2
  fi
  local session=$1 dir=$2
  shift 2
  {
    echo "cd '$dir' || exit 1"
    printf '%s\n' "$@"
    echo "exec sleep 60"
  } >"$dir/pane.sh"
  tmx new-session -d -x 80 -y "$rows" -s "$session" "sh '$dir/pane.sh'" </dev/null ||
    fail "tmux could not start an 80 x $rows session"
}

today=$(date +%m-%d-%Y)
crlf() { printf '%s\r\n' "$@"; }

same() {
  local what=$1 file=$2 want=$3
  [[ -f $file ]] || fail "$what: $(basename "$file") is missing"
  printf '%s' "$want" >"$work/same.want"
  cmp -s "$work/same.want" "$file" || {
    echo "--- want:" >&2
    od -c "$work/same.want" | tail -8 >&2
    echo "--- got:" >&2
    od -c "$file" | tail -8 >&2
    fail "$what: $(basename "$file") differs"
  }
}

wait_for() {
  for _ in $(seq $(($2 * 10))); do
    [[ -e $1 ]] && return 0
    sleep 0.1
  done
  return 1
}

run_pellix() {
  local dir=$1
  shift
  (cd "$dir" && env "$@" timeout -k 5 20 "$bin" </dev/null >"$dir/out" 2>"$dir/err")
}

pellix_ok() {
  run_pellix "$@" || fail "pellix in $1 ended with status $?: $(cat "$1/err")"
  [[ ! -s $1/err ]] || fail "pellix in $1 wrote on standard error: $(cat "$1/err")"
}

pellix_fails() {
  local code=$1 status
  shift
  run_pellix "$@"
  status=$?
  [[ $status == "$code" ]] || fail "pellix in $1 ended with status $status, not $code: $(cat "$1/err")"
  [[ $(wc -l <"$1/err") == 1 && $(cat "$1/err") == "pellix: "*"error $code ("* ]] ||
    fail "pellix in $1: standard error is not one line naming error $code: $(cat "$1/err")"
}

holding_interpreter() {
  cat >"$1" <<'HOLD'
#!/bin/sh
printf '%s\n' "$2" >>commands
if [ -e hold ]; then
  : >started
  i=0
  while [ ! -e release ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
fi
HOLD
  chmod +x "$1"
}

stop_and_wait() {
  kill -TERM "$1"
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    kill -KILL "$1"
    fail "pellix did not end within 5 s of SIGTERM"
  fi
  wait "$1"
}

# The status CTest takes for a skipped test (SKIP_RETURN_CODE in CMakeLists.txt).
e2e_skipped=77
skip() {
  echo "$e2e_name: skipped: $*"
  exit $e2e_skipped
}
e2e_cases_skipped=0
skip_case() {
  echo "$e2e_name: skipping $*"
  e2e_cases_skipped=$((e2e_cases_skipped + 1))
}

e2e_at_exit=()
at_exit() { e2e_at_exit+=("$1"); }
e2e_end() {
  local status=$? command
  for command in "${e2e_at_exit[@]}"; do eval "$command"; done
  tmx kill-server >/dev/null 2>&1
  rm -rf "$work"
  if ((status == 0 && e2e_cases_skipped > 0)); then
    echo "$e2e_name: ends as skipped: $e2e_cases_skipped case(s) did not run"
    exit $e2e_skipped
  fi
}
trap e2e_end EXIT
trap 'exit 2' INT TERM HUP
