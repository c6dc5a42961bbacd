#!/usr/bin/env bash
# The built pellix-edit where something could hold it for good. A schedule or
# settings file that is a FIFO (its writer silent) or a device is refused at once,
# with exit 1 and what it is, and read not at all. An edit whose output nobody
# reads holds no lock while it waits: a run meanwhile does not fail with 70, and
# another edit is not held up. A check or show waiting for its reader, and an add
# on a schedule of 10^6 records, end within a second of SIGTERM or SIGHUP, by the
# signal, every file as it was.
source "$(dirname "$0")/../e2e_start.sh"
edit=$(dirname "$bin")/pellix-edit
root=$work
running=
at_exit '[[ -n $running ]] && kill -KILL "$running" 2>/dev/null'

# A directory with RECORDS records, none due, each naming a screen that is not
# there (a finding of its own for check and for the warnings of an edit).
setup() {  # name, records
  local dir=$root/$1
  mkdir -p "$dir/screens" "$dir/live"
  crlf live screens ON >"$dir/pellix.CFG"
  awk -v n="$2" 'BEGIN { for (i = 0; i < n; i++) printf "01-01-2030,01-02-2030,A%d.TXT,B%d.TXT\r\n", i, i }' \
    >"$dir/post.dat"
  echo "$dir"
}

# Sends SIGNAL to the background job $running and gives its status; fails unless
# it ends within a second.
stop_within_a_second() {  # case, signal
  stop_and_wait "$running" "$2" 1 "$1: pellix-edit"
  local status=$?
  running=
  return $status
}

# 1. Refused at once: a FIFO whose writer is silent, a link to /dev/zero, a FIFO
# for the settings file; for every command that reads both files.
dir=$(setup special 3)
cp "$dir/post.dat" "$root/schedule"
cp "$dir/pellix.CFG" "$root/settings"
check_refused() {  # case, file, kind, command...
  local what=$1 file=$2 kind=$3 status
  shift 3
  (cd "$dir" && timeout -k 1 5 "$edit" "$@" >"$dir/out" 2>"$dir/err")
  status=$?
  [[ $status == 1 ]] || fail "$what, $*: status $status, not 1: $(cat "$dir/err")"
  [[ $(cat "$dir/err") == "pellix-edit: $file: cannot "*" (it is $kind, not a regular file)" ]] ||
    fail "$what, $*: standard error does not say what $file is: $(cat "$dir/err")"
}
rm "$dir/post.dat"
mkfifo "$dir/post.dat"
exec {writer}<>"$dir/post.dat"  # a writer that is there and writes nothing
for command in check show status "set live elsewhere" "add 01-01-2030 01-02-2030 A.TXT B.TXT"; do
  # shellcheck disable=SC2086
  check_refused "FIFO schedule" post.dat "a FIFO" $command
done
exec {writer}>&-
cmp -s "$root/settings" "$dir/pellix.CFG" || fail "FIFO schedule: pellix.CFG changed"
rm "$dir/post.dat"
ln -s /dev/zero "$dir/post.dat"
check_refused "schedule on /dev/zero" post.dat "a character device" check
check_refused "schedule on /dev/zero" post.dat "a character device" status
rm "$dir/post.dat" "$dir/pellix.CFG"
cp "$root/schedule" "$dir/post.dat"
mkfifo "$dir/pellix.CFG"
check_refused "FIFO settings" pellix.CFG "a FIFO" check
check_refused "FIFO settings" pellix.CFG "a FIFO" "add" 01-01-2030 01-02-2030 A.TXT B.TXT
cmp -s "$root/schedule" "$dir/post.dat" || fail "FIFO settings: post.dat changed"

# 2. An add whose output a pipe takes and nobody reads: it waits there with the
# file replaced and its lock let go, so a run meanwhile reads the schedule and
# another edit meanwhile is made; then SIGTERM ends it. A check waiting so ends by
# SIGTERM, a show by SIGHUP.
dir=$(setup waiting 20000)
coproc idle { exec sleep 60; }
at_exit "kill $idle_PID 2>/dev/null"
exec {to_idle}>&"${idle[1]}"  # a coprocess's own descriptors stay out of subshells
(cd "$dir" && exec "$edit" add 01-01-2030 01-02-2030 A.TXT NEW.TXT 1>&"$to_idle" 2>&1) &
running=$!
sleep 1
pellix_ok "$dir"
(cd "$dir" && timeout -k 1 10 "$edit" set log off >"$dir/out" 2>"$dir/err") ||
  fail "add waiting: another edit meanwhile failed: $(cat "$dir/err")"
stop_within_a_second "add waiting" TERM
status=$?
[[ $status == 143 ]] || fail "add waiting: status $status, not 143 (SIGTERM)"
grep -q '^01-01-2030,01-02-2030,A.TXT,NEW.TXT' "$dir/post.dat" || fail "add waiting: no record added"
for form in "check TERM 143" "show HUP 129"; do
  read -r command signal want <<<"$form"
  (cd "$dir" && exec "$edit" "$command" 1>&"$to_idle" 2>&1) &
  running=$!
  sleep 0.5
  stop_within_a_second "$command waiting" "$signal"
  status=$?
  [[ $status == "$want" ]] || fail "$command waiting: status $status, not $want (SIG$signal)"
done
exec {to_idle}>&-

# 3. An add on a schedule of 10^6 records, stopped while it reads and checks:
# the schedule stays byte for byte, and no new file is left behind.
dir=$(setup large 1000000)
cp "$dir/post.dat" "$root/large.dat"
(cd "$dir" && exec "$edit" add 01-01-2030 01-02-2030 A.TXT NEW.TXT >"$dir/out" 2>"$dir/err") &
running=$!
sleep 1
stop_within_a_second "large add" TERM
status=$?
[[ $status == 143 ]] || fail "large add: status $status, not 143 (SIGTERM)"
cmp -s "$root/large.dat" "$dir/post.dat" || fail "large add: post.dat changed"
leftover=$(ls -A "$dir" | grep -v -x -e post.dat -e pellix.CFG -e screens -e live -e out -e err)
[[ -z $leftover ]] || fail "large add: left behind: $leftover"

echo "edit_stalls: ok"
