#!/usr/bin/env bash
# What the built pellix tells the program that started it: the exit status and
# the one line on standard error, for a missing settings file (53), an empty line
# after the last record (62), a pellix.err that user nobody may not write (the
# fatal report), and a normal run (0, nothing on standard error). Standard
# output, pellix.err and PELLIX.LOG keep their bytes exactly.
source "$(dirname "$0")/../e2e_start.sh"
root=$work

printf -v title '   Orvelle%70s\r\n' ''
working="${title}working"$'\r\n\r\n'
hints=$'Please run the Editor Program -- \r\nI\'m having trouble finding a file.\r\nRefer the troubleshooting section in the docs!\r\n'
due_echo="$today"$'    12-31-2099    A.TXT         B.TXT\r\n'
copied=$'        1 file(s) copied\r\n'

# 1. No settings file: 53, through the error trap.
dir=$root/missing
mkdir -p "$dir"
run_pellix "$dir"
status=$?
[[ $status == 53 ]] || fail "missing settings: status $status, not 53"
same "missing settings" "$dir/err" "pellix: error 53 (File not found) reading the settings file pellix.CFG in $dir; report written to $dir/pellix.err"$'\n'
same "missing settings" "$dir/pellix.err" "$today     53 "$'\r\nFile Not Found.\r\n'
same "missing settings" "$dir/out" "$title$hints"
[[ ! -e $dir/PELLIX.LOG ]] || fail "missing settings: a log was made"

# 2. An empty line after the last record: the record runs, then 62.
dir=$(site empty-line)
crlf "$today,12-31-2099,A.TXT,B.TXT" "" >"$dir/post.dat"
run_pellix "$dir"
status=$?
[[ $status == 62 ]] || fail "empty last line: status $status, not 62"
same "empty last line" "$dir/err" "pellix: error 62 (Input past end of file) reading the schedule file post.dat at record 2 in $dir; report written to $dir/pellix.err"$'\n'
same "empty last line" "$dir/pellix.err" "$today     62 "$'\r\n'
same "empty last line" "$dir/PELLIX.LOG" "$today"$'\r\n     copy screens\\A.TXT live\\B.TXT\r\n'
same "empty last line" "$dir/out" "$working$due_echo$copied"

# 3. A read-only pellix.err, as user nobody, and no settings file: the fatal
# report; the line names the failure met and the one that kept the report out.
if [[ $(id -u) == 0 ]] && command -v setpriv >/dev/null; then
  dir=$root/locked
  mkdir -p "$dir"
  printf 'old report\r\n' >"$dir/pellix.err"
  chmod 444 "$dir/pellix.err"
  chmod 777 "$dir"
  run_pellix "$dir" setpriv --reuid=65534 --regid=65534 --clear-groups
  status=$?
  [[ $status == 75 ]] || fail "read-only report: status $status, not 75"
  same "read-only report" "$dir/err" "pellix: error 53 (File not found) reading the settings file pellix.CFG in $dir; report not written: error 75 (Path/File access error) opening the error report file pellix.err, which is a read-only file"$'\n'
  same "read-only report" "$dir/pellix.err" $'old report\r\n'
  same "read-only report" "$dir/out" \
    "$title"$'\r\nPath/File access error in line No line number in module PELLIX10 at address 1A2F:0140\r\n'
else
  skip_case "the read-only report: needs root and setpriv to run as nobody"
fi

# 4. A normal run: 0, nothing on standard error, an old report left alone.
dir=$(site normal)
crlf "$today,12-31-2099,A.TXT,B.TXT" >"$dir/post.dat"
printf '01-05-1995     53 \r\nFile Not Found.\r\n' >"$dir/pellix.err"
pellix_ok "$dir"
same "normal run" "$dir/err" ""
same "normal run" "$dir/pellix.err" $'01-05-1995     53 \r\nFile Not Found.\r\n'
same "normal run" "$dir/PELLIX.LOG" "$today"$'\r\n     copy screens\\A.TXT live\\B.TXT\r\n'
same "normal run" "$dir/out" "$working$due_echo$copied"
same "normal run" "$dir/live/B.TXT" $'new screen\r\n'

echo "exit_status: ok"
