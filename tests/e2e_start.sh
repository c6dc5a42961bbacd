# Sourced first by every script in e2e/. It gives:
#   fail MESSAGE   the script's name and the message on standard error, exit 1;
#   $bin           the built pellix, the script's first argument, as an absolute path;
#   $work          a fresh directory, searchable by anyone (a child may run as nobody),
#                  removed at the end;
#   tmx ARGS       tmux on a server of the script's own, its socket in $work (the test
#                  may itself run inside tmux), killed at the end;
#   at_exit CMD    a command the end runs first (a process to stop, say);
#   pane [-x COLUMNS] [-y ROWS] SESSION DIR LINE...
#                  starts SESSION, a detached 80 x 25 session of tmx (COLUMNS wide
#                  with -x, ROWS high with -y), whose shell in DIR runs the LINEs and
#                  then idles (60 s), so the pane stays as they left it; fails when
#                  tmux cannot start it;
#   cell_colours [-c] FILE
#                  the colours of the cells of FILE, a capture-pane -p -e -N, one line
#                  a row: runs such as "30/47x7 37/40x73" (foreground and background
#                  SGR numbers, 39 and 49 for the defaults, "/rev" for reverse video),
#                  or with -c one word a cell;
#   today          the date as a run writes it, MM-DD-YYYY, taken at the start;
#   crlf LINE...   each argument as a line ended by CR LF;
#   site NAME [LINE...]
#                  makes $work/NAME, a directory to run in, and gives its path: the
#                  directories live and screens, the screen screens/A.TXT, the
#                  settings file pellix.CFG with the log on, and the schedule
#                  post.dat of the LINEs when there are any;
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
#   stop_and_wait PID [SIGNAL [SECONDS [WHAT]]]
#                  sends SIGNAL (TERM) to PID, a background job of the script that must
#                  still be running, waits for it to end and gives its status; fails,
#                  naming WHAT (pellix), when it had ended already or has not ended
#                  within SECONDS (5);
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
  local columns=80 rows=25
  while [[ $1 == -x || $1 == -y ]]; do
    if [[ $1 == -x ]]; then columns=$2; else rows=$2; fi
    shift 2
  done
  local session=$1 dir=$2
  shift 2
  {
    echo "cd '$dir' || exit 1"
    printf '%s\n' "$@"
    echo "exec sleep 60"
  } >"$dir/pane.sh"
  tmx new-session -d -x "$columns" -y "$rows" -s "$session" "sh '$dir/pane.sh'" </dev/null ||
    fail "tmux could not start a $columns x $rows session"
}

cell_colours() {
  local each=0
  if [[ $1 == -c ]]; then
    each=1
    shift
  fi
  LC_ALL=C awk -v each="$each" '
  function reset() { fg = "39"; bg = "49"; rev = 0 }
  function sgr(params,   n, a, k, p) {
    n = split(params, a, ";")
    if (n == 0) reset()
    for (k = 1; k <= n; k++) {
      p = a[k]
      if (p == "" || p == "0") reset()
      else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97) || p == 39) fg = p
      else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107) || p == 49) bg = p
      else if (p == 7) rev = 1
      else if (p == 27) rev = 0
      else if ((p == 38 || p == 48) && a[k + 1] == 5) {
        if (p == 38) fg = "38:5:" a[k + 2]; else bg = "48:5:" a[k + 2]
        k += 2
      } else if ((p == 38 || p == 48) && a[k + 1] == 2) {
        if (p == 38) fg = "38:2:" a[k + 2] ":" a[k + 3] ":" a[k + 4]
        else bg = "48:2:" a[k + 2] ":" a[k + 3] ":" a[k + 4]
        k += 4
      }
    }
  }
  function add(cell) {
    if (each) { out = out (out == "" ? "" : " ") cell; return }
    if (cell == last) { count++; return }
    if (count) out = out (out == "" ? "" : " ") last "x" count
    last = cell; count = 1
  }
  BEGIN { esc = sprintf("%c", 27); reset() }
  {
    out = ""; last = ""; count = 0; i = 1; len = length($0)
    while (i <= len) {
      c = substr($0, i, 1)
      if (c == esc && substr($0, i + 1, 1) == "[") {
        j = i + 2
        while (j <= len && substr($0, j, 1) ~ /[0-9;:]/) j++
        if (substr($0, j, 1) == "m") sgr(substr($0, i + 2, j - i - 2))
        i = j + 1
        continue
      }
      if (c == esc) { i += 2; continue }
      add(fg "/" bg (rev ? "/rev" : ""))
      i++
    }
    if (count) out = out (out == "" ? "" : " ") last "x" count
    print out
  }' "$1"
}

today=$(date +%m-%d-%Y)
crlf() { printf '%s\r\n' "$@"; }

site() {
  local dir=$work/$1
  shift
  mkdir -p "$dir/live" "$dir/screens"
  printf 'new screen\r\n' >"$dir/screens/A.TXT"
  crlf live screens ON >"$dir/pellix.CFG"
  (($# == 0)) || crlf "$@" >"$dir/post.dat"
  echo "$dir"
}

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
  local pid=$1 signal=${2:-TERM} seconds=${3:-5} what=${4:-pellix}
  kill -0 "$pid" 2>/dev/null || fail "$what ended before SIG$signal"
  kill "-$signal" "$pid"
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$what did not end within $seconds s of SIG$signal"
  fi
  wait "$pid"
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
