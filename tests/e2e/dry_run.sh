#!/usr/bin/env bash
# pellix -n, the dry run of the built pellix. In a copy of the bundled example, the
# dry run of tomorrow lists the command lines that tomorrow's real run hands to a
# recording interpreter (the real run under faketime), and the log account it
# writes; a listing with sizes, modes, times and checksums is the same before and
# after, so no PELLIX.LOG is made. On schedules that end with 62 and with a
# 125-character command line it ends with the real run's status and names the same
# error and record. A real run that holds the log gives it 70, and it changes
# nothing. Bad usage exits 2. On a terminal it prints its report and draws no
# screen.
source "$(dirname "$0")/../e2e_start.sh"
root=$work
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

# Every entry with its type, size, mode and modification time, then every file's
# checksum.
listing() {  # dir
  (cd "$1" && find . -printf '%p %y %s %m %T@\n' | LC_ALL=C sort &&
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

# Runs the dry run in DIR with the ARGs: standard output in $root/out, standard
# error in $root/err; gives its status.
dry() {  # dir, arg...
  local dir=$1
  shift
  (cd "$dir" && timeout -k 5 20 "$bin" -n "$@" </dev/null >"$root/out" 2>"$root/err")
}

# Fails unless a dry run in DIR with the ARGs leaves DIR as it was.
dry_changes_nothing() {  # dir, arg...
  listing "$1" >"$root/before"
  dry "$@"
  local status=$?
  listing "$1" >"$root/after"
  cmp -s "$root/before" "$root/after" || {
    diff "$root/before" "$root/after" >&2
    fail "pellix -n ${*:2} in $1 changed the directory"
  }
  return $status
}

holding_interpreter "$root/record.sh"

# 1. The bundled example, tomorrow.
demo=$root/demo
"$examples/run-example.sh" --dir "$demo" --prepare-only >/dev/null || fail "cannot prepare the example"
rm "$demo/.pellix-example"
tomorrow=$(sed -n '4s/,.*//p' "$demo/post.dat")  # the template's TOMORROW
[[ $tomorrow =~ ^[0-9]{2}-[0-9]{2}-[0-9]{4}$ ]] || fail "no date in the example's fourth record"
iso=${tomorrow:6:4}-${tomorrow:0:2}-${tomorrow:3:2}
cp -R "$demo" "$root/real"

dry_changes_nothing "$demo" --date="$tomorrow" || fail "pellix -n --date=$tomorrow ended with status $?: $(cat "$root/err")"
[[ ! -s $root/err ]] || fail "pellix -n wrote on standard error: $(cat "$root/err")"
[[ $(head -1 "$root/out") == "Dry run of $tomorrow in $demo (nothing is changed)" ]] ||
  fail "pellix -n begins: $(head -1 "$root/out")"
[[ $(tail -1 "$root/out") == "The run would end normally (exit status 0)." ]] ||
  fail "pellix -n ends: $(tail -1 "$root/out")"
sed -n 's/^record [0-9]*: //p' "$root/out" >"$root/dry-commands"
sed -n '/^The activity log PELLIX.LOG would get:$/,/^The run/{s/^  //p}' "$root/out" >"$root/dry-log"
[[ -s $root/dry-commands ]] || fail "the dry run of tomorrow shows no command: $(cat "$root/out")"
cp "$root/out" "$root/text"
dry_changes_nothing "$demo" --date "$iso" --json || fail "pellix -n --json ended with status $?"
python3 - "$root/out" "$root/dry-commands" "$root/dry-log" <<'PY' || fail "the JSON report is not the plain one"
import json, sys
report = json.load(open(sys.argv[1], encoding="latin-1"))
commands = open(sys.argv[2]).read().splitlines()
log = open(sys.argv[3]).read().splitlines()
assert [c["command_line"] for c in report["commands"]] == commands, report["commands"]
assert report["log"] == log, report["log"]
assert report["report"] is None and report["outcome"]["ends"] == "normally", report
assert report["outcome"]["exit_status"] == 0, report
PY
python3 "$(dirname "$0")/../json_schema_check.py" "$(dirname "$0")/../../schema" pellix-dry-run \
  <"$root/out" >"$root/schema.out" || fail "pellix -n --json against its schema: $(cat "$root/schema.out")"

if command -v faketime >/dev/null; then
  # faketime's library comes before a sanitizer build's runtime, which then must not mind.
  (cd "$root/real" && COMSPEC=$root/record.sh \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    faketime -f "@$iso 12:00:00" timeout -k 5 20 "$bin" </dev/null >out 2>err) ||
    fail "tomorrow's real run ended with status $?: $(cat "$root/real/err")"
  cmp -s "$root/dry-commands" "$root/real/commands" || {
    diff "$root/dry-commands" "$root/real/commands" >&2
    fail "the dry run's commands are not those tomorrow's real run hands over"
  }
  tr -d '\r' <"$root/real/PELLIX.LOG" | cmp -s "$root/dry-log" - || {
    diff "$root/dry-log" <(tr -d '\r' <"$root/real/PELLIX.LOG") >&2
    fail "the dry run's log account is not the one tomorrow's real run writes"
  }
else
  skip_case "tomorrow's real run: faketime is not installed"
fi

# 2. The same status as the real run, 62 and 5, and the line on standard error.
long=$(printf 'S%.0s' $(seq 101))  # copy screens\S...S live\B.TXT: 125 characters
for case in "62 empty $today,12-31-2099,A.TXT,B.TXT" "5 long $today,12-31-2099,$long,B.TXT"; do
  read -r code name line <<<"$case"
  dir=$(site "$name" "$line")
  [[ $code != 62 ]] || printf '\r\n' >>"$dir/post.dat"
  dry_changes_nothing "$dir"
  status=$?
  [[ $status == "$code" ]] || fail "pellix -n on a schedule for $code ended with status $status"
  grep -q "^The run would end with error $code (" "$root/out" || fail "pellix -n for $code: $(cat "$root/out")"
  [[ $(wc -l <"$root/err") == 1 && $(cat "$root/err") == "pellix: dry run of $today in $dir: the run would end with error $code ("* ]] ||
    fail "pellix -n for $code: standard error: $(cat "$root/err")"
  pellix_fails "$code" "$dir" COMSPEC="$root/record.sh"
  # The same error at the same place and record: the real run's line up to its directory.
  real=$(sed "s| in $dir; .*||" "$dir/err")
  [[ $real == "pellix: $(sed 's/.*: the run would end with //' "$root/err")" ]] ||
    fail "for $code the real run says '$(cat "$dir/err")', the dry run '$(cat "$root/err")'"
done

# 3. A real run that holds the log: the dry run meets it as a second run would.
dir=$(site held "$today,12-31-2099,A.TXT,NEW.TXT")
first=
at_exit '[[ -n $first ]] && kill "$first" 2>/dev/null'
: >"$dir/hold"
(cd "$dir" && COMSPEC=$root/record.sh exec timeout 60 "$bin" </dev/null >"$dir/first.out" 2>&1) &
first=$!
wait_for "$dir/started" 20 || fail "the real run did not reach its command"
dry_changes_nothing "$dir"
status=$?
[[ $status == 70 ]] || fail "pellix -n beside a real run ended with status $status, not 70: $(cat "$root/out")"
grep -q '^The run would end with error 70 (Permission denied) opening the activity log PELLIX.LOG' "$root/out" ||
  fail "pellix -n beside a real run: $(cat "$root/out")"
: >"$dir/release"
wait "$first" || fail "the real run ended with status $?"
first=
[[ $(wc -l <"$dir/commands") == 1 ]] || fail "the dry run ran a command"

# 4. Bad usage: status 2, a message, nothing on standard output, nothing changed.
dir=$(site usage "$today,12-31-2099,A.TXT,B.TXT")
for args in "--date=$today" "--json" "-n --date=02-30-2026" "-n --date=12-31-2100" "-n --date"; do
  listing "$dir" >"$root/before"
  # shellcheck disable=SC2086 # the arguments split as written
  (cd "$dir" && "$bin" $args </dev/null >"$root/out" 2>"$root/err")
  status=$?
  [[ $status == 2 ]] || fail "pellix $args: status $status, not 2"
  [[ $(head -1 "$root/err") == "pellix: "* && ! -s $root/out ]] || fail "pellix $args: $(cat "$root/err" "$root/out")"
  listing "$dir" | cmp -s "$root/before" - || fail "pellix $args changed the directory"
done
# A report that cannot be written is no report: status 2 and why.
(cd "$dir" && "$bin" -n </dev/null >/dev/full 2>"$root/err")
status=$?
[[ $status == 2 && $(cat "$root/err") == "pellix: cannot write the dry run's report to standard output: No space left on device" ]] ||
  fail "pellix -n >/dev/full: status $status: $(cat "$root/err")"

# 5. On a terminal: the report, and neither the screen nor the line on standard
# error, which would say the report's last words again.
if command -v tmux >/dev/null; then
  dir=$(site terminal "$today,12-31-2099,A.TXT,B.TXT" "")
  pane dry "$dir" "TERM=xterm-256color '$bin' -n </dev/tty; echo \"status \$?\""
  for _ in $(seq 200); do
    tmx capture-pane -p -t dry >"$root/pane" 2>/dev/null
    grep -q '^status ' "$root/pane" && break
    sleep 0.1
  done
  grep -q '^status 62$' "$root/pane" || fail "on a terminal: $(cat "$root/pane")"
  grep -q "^Dry run of $today in $dir" "$root/pane" || fail "on a terminal, no report: $(cat "$root/pane")"
  ! grep -q 'Orvelle\|^pellix:' "$root/pane" || fail "on a terminal, more than the report: $(cat "$root/pane")"
else
  skip_case "the terminal: tmux is not installed"
fi

# 6. Where the run's own files stand in the way, the dry run ends as the run does
# and names the same file: each case is made afresh for the dry run and for the
# run, whose standard output is the null device, a pipe or a socket.
setup_case() {  # name: makes the directory $root/NAME as the case has it
  local dir
  rm -rf "$root/$1" "$root/${1^^}"
  dir=$(site "$1" "01-01-1980,12-31-2099,A.TXT,B.TXT")
  chmod 777 "$dir"
  case $1 in
  ro-log*) printf 'old\r\n' >"$dir/PELLIX.LOG" && chmod 444 "$dir/PELLIX.LOG" ;;
  ro-report) rm "$dir/pellix.CFG" && printf 'old\r\n' >"$dir/pellix.err" && chmod 444 "$dir/pellix.err" ;;
  twin-fifo) mkdir "$root/TWIN-FIFO" && mkfifo "$root/TWIN-FIFO/PELLIX.LOG" ;;
  own-fifo) mkdir "$root/OWN-FIFO" && printf 'twin\r\n' >"$root/OWN-FIFO/PELLIX.LOG" && mkfifo "$dir/PELLIX.LOG" ;;
  dangling) ln -s /nonexistent/dir/log "$dir/PELLIX.LOG" ;;
  stdout-*) ln -s /dev/stdout "$dir/PELLIX.LOG" ;;
  esac
  echo "$dir"
}
# Runs the COMMAND in DIR, standard error in $root/err, standard output as OUT
# says (null: into $root/out); gives its status.
run_with_output() {  # dir, out, command...
  local dir=$1 out=$2
  shift 2
  case $out in
  null) (cd "$dir" && timeout -k 5 20 "$@" </dev/null >"$root/out" 2>"$root/err") ;;
  pipe) (cd "$dir" && timeout -k 5 20 "$@" </dev/null 2>"$root/err" | cat >/dev/null && exit "${PIPESTATUS[0]}") ;;
  socket)
    (cd "$dir" && python3 -c 'import socket, subprocess, sys
a, b = socket.socketpair()
sys.exit(subprocess.run(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=a).returncode)' \
      timeout -k 5 20 "$@" 2>"$root/err")
    ;;
  esac
}
as_nobody=()
[[ $(id -u) == 0 ]] && command -v setpriv >/dev/null && as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
cases=(
  "ro-log|75|null||which is a read-only file"
  "ro-log-nobody|75|null|nobody|which is a read-only file"
  "ro-report|75|null||pellix.err, which is a read-only file"
  "twin-fifo|0|null||"
  "own-fifo|75|null||PELLIX.LOG, which is a FIFO"
  "dangling|53|null||opening the activity log PELLIX.LOG"
  "stdout-pipe|75|pipe||PELLIX.LOG, which is a symbolic link to a FIFO"
  "stdout-socket|75|socket||PELLIX.LOG, which is a symbolic link to a socket"
  "stdout-null|0|null||"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name want out user said <<<"$case"
  user_run=()
  if [[ $user == nobody ]]; then
    ((${#as_nobody[@]})) || {
      skip_case "$name: needs root and setpriv to run as nobody"
      continue
    }
    user_run=("${as_nobody[@]}")
  fi
  for form in dry real; do
    dir=$(setup_case "$name")
    args=()
    [[ $form == dry ]] && args=(-n)
    run_with_output "$dir" "$out" "${user_run[@]}" "$bin" "${args[@]}"
    status=$?
    [[ $status == "$want" ]] || fail "$name: the $form run ended with status $status, not $want: $(cat "$root/err")"
    # The dry run's report says more than its line, when there is one.
    [[ $out == null && $form == dry ]] || : >"$root/out"
    [[ -z $said ]] || cat "$root/err" "$root/out" | grep -qF "$said" ||
      fail "$name: the $form run says: $(cat "$root/err" "$root/out")"
  done
  [[ $name != own-fifo ]] || same "$name: the twin's log" "$root/OWN-FIFO/PELLIX.LOG" $'twin\r\n'
done

echo "dry_run: ok"
