#!/usr/bin/env bash
# What others may leave in a directory of the run, on the built programs: DEL
# removes no FIFO, socket or device node; a FIFO as PELLIX.LOG or pellix.err is
# refused with 75 at once (under timeout, so a blocked open fails the test) and
# takes no byte; a symbolic link that another user planted as the log, the
# report or a COPY destination is refused and the file it names is left as it
# was, or not made, while the user's own link and root's are followed; and a
# read-only screen or post.dat is refused to root by COPY and pellix-edit.
source "$(dirname "$0")/../e2e_start.sh"
root=$work
command=$(dirname "$bin")/pellix-command
edit=$(dirname "$bin")/pellix-edit
reader=
at_exit '[[ -n $reader ]] && kill -KILL "$reader" 2>/dev/null'

# A site with one copy due today and a COMSPEC that notes it.
noting_site() {  # name
  local dir
  dir=$(site "$1" "$today,12-31-2099,A.TXT,B.TXT") || return
  holding_interpreter "$dir/interpreter"
  echo "$dir"
}

printf -v title '   Orvelle%70s\r\n' ''
report_fatal="$title"$'\r\nPath/File access error in line No line number in module PELLIX10 at address 1A2F:0140\r\n'

# Runs pellix in DIR with the noting COMSPEC (and any further env ARGs), allowed
# a second: a blocked open ends in timeout's 124, not in a hung test.
quick_run() {  # dir [ARG...]
  local dir=$1
  shift
  (cd "$dir" && env COMSPEC="$dir/interpreter" "$@" timeout -k 1 1 "$bin" </dev/null \
    >"$dir/out" 2>"$dir/err")
}

# Fails unless the run in DIR ended with STATUS, ran no command and said LINE.
refused() {  # case dir status line
  local what=$1 dir=$2 status=$3
  [[ $status == 75 ]] || fail "$what: status $status, not 75: $(cat "$dir/err")"
  same "$what" "$dir/err" "$4"$'\n'
  [[ ! -e $dir/commands ]] || fail "$what: a command ran: $(cat "$dir/commands")"
}

# ---- DEL leaves what is no regular file ----

dir=$root/del
mkdir -p "$dir/live"
mkfifo "$dir/live/P.TXT"
kinds="P.TXT:p"
if command -v python3 >/dev/null &&
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$dir/live/S.TXT"; then
  kinds+=" S.TXT:s"
else
  skip_case "DEL of a socket: python3 cannot make one here"
fi
if [[ $(id -u) == 0 ]] && mknod "$dir/live/N.TXT" c 1 3 2>/dev/null; then
  kinds+=" N.TXT:c"  # a null device of the test's own: a wrong DEL costs only it
else
  skip_case "DEL of a device node: making one needs root"
fi
for kind in $kinds; do
  name=${kind%:*}
  out=$(cd "$dir" && "$command" /C "del live\\$name")
  status=$?
  [[ $status == 1 && $out == "Access denied - live\\$name"$'\r' ]] ||
    fail "DEL of $name: status $status, output: $out"
  case ${kind#*:} in
    p) test -p "$dir/live/$name" ;;
    s) test -S "$dir/live/$name" ;;
    c) test -c "$dir/live/$name" ;;
  esac || fail "DEL of $name: it is gone or no longer what it was"
done

# A read-only screen stays, to root and to its owner: alone, and matched by a
# wildcard whose other files go.
users=("$(id -un)")
[[ $(id -u) == 0 ]] && command -v setpriv >/dev/null && users+=(nobody)
for user in "${users[@]}"; do
  dir=$root/del-read-only-$user
  mkdir -p "$dir/live"
  printf 'kept\r\n' >"$dir/live/R.TXT"
  printf 'gone\r\n' >"$dir/live/S.TXT"
  chmod 444 "$dir/live/R.TXT"
  as=()
  if [[ $user == nobody ]]; then
    chown -R 65534:65534 "$dir"
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  for line in 'del live\R.TXT' 'del live\*.TXT'; do
    out=$(cd "$dir" && "${as[@]}" "$command" /C "$line")
    status=$?
    [[ $status == 1 && $out == 'Access denied - live\R.TXT'$'\r' ]] ||
      fail "$line as $user: status $status, output: $out"
  done
  same "DEL of a read-only screen as $user" "$dir/live/R.TXT" $'kept\r\n'
  [[ ! -e $dir/live/S.TXT ]] || fail "DEL live\\*.TXT as $user left S.TXT"
done

# ---- A FIFO as the log or the report ----

# The log, with a reader: refused at its open, nothing reaches the reader.
dir=$(noting_site log-fifo)
mkfifo "$dir/PELLIX.LOG"
cat "$dir/PELLIX.LOG" >"$dir/heard" &
reader=$!
quick_run "$dir"
refused "FIFO log" "$dir" $? \
  "pellix: error 75 (Path/File access error) opening the activity log PELLIX.LOG, which is a FIFO in $dir; report written to $dir/pellix.err"
same "FIFO log" "$dir/pellix.err" "$today     75 "$'\r\n'
kill "$reader" 2>/dev/null
wait "$reader" 2>/dev/null
reader=
same "FIFO log" "$dir/heard" ""
[[ -p $dir/PELLIX.LOG ]] || fail "FIFO log: PELLIX.LOG is no longer a FIFO"

# The log with no reader: the open does not wait for one.
dir=$(noting_site log-fifo-alone)
mkfifo "$dir/PELLIX.LOG"
quick_run "$dir"
refused "FIFO log alone" "$dir" $? \
  "pellix: error 75 (Path/File access error) opening the activity log PELLIX.LOG, which is a FIFO in $dir; report written to $dir/pellix.err"

# The report, no settings file: the trap cannot write it, the fatal report says so.
dir=$root/report-fifo
mkdir -p "$dir"
mkfifo "$dir/pellix.err"
quick_run "$dir"
refused "FIFO report" "$dir" $? \
  "pellix: error 53 (File not found) reading the settings file pellix.CFG in $dir; report not written: error 75 (Path/File access error) opening the error report file pellix.err, which is a FIFO"
same "FIFO report" "$dir/out" "$report_fatal"
[[ -p $dir/pellix.err ]] || fail "FIFO report: pellix.err is no longer a FIFO"

# The report beside a schedule with a command due: refused before the first
# command, the log switch on or off, so that no later failure goes without its
# report; the trap's own attempt ends in the fatal report. The dry run ends so too.
report_kinds=("fifo|a FIFO" "directory|a directory" "read-only|a read-only file")
if command -v python3 >/dev/null; then
  report_kinds+=("socket|a socket")
else
  skip_case "a socket as the report: python3 cannot make one here"
fi
[[ $(id -u) == 0 ]] && report_kinds+=("planted|a symbolic link owned by user 65534")
for kind in "${report_kinds[@]}"; do
  IFS='|' read -r name what <<<"$kind"
  for switch in ON OFF; do
    dir=$(noting_site "report-$name-$switch")
    crlf live screens "$switch" >"$dir/pellix.CFG"
    case $name in
    fifo) mkfifo "$dir/pellix.err" ;;
    directory) mkdir "$dir/pellix.err" ;;
    read-only) printf 'old report\r\n' >"$dir/pellix.err" && chmod 444 "$dir/pellix.err" ;;
    socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$dir/pellix.err" ;;
    planted) ln -s "$root/victim-report" "$dir/pellix.err" && chown -h 65534:65534 "$dir/pellix.err" ;;
    esac
    quick_run "$dir"
    refused "$name report, log $switch" "$dir" $? \
      "pellix: error 75 (Path/File access error) checking the error report file pellix.err, which is $what in $dir; report not written: error 75 (Path/File access error) opening the error report file pellix.err, which is $what"
    grep -q 'Path/File access error in line No line number in module PELLIX10 at address 1A2F:0140' "$dir/out" ||
      fail "$name report, log $switch: no fatal report: $(cat "$dir/out")"
    [[ ! -e $dir/PELLIX.LOG && ! -e $root/victim-report ]] ||
      fail "$name report, log $switch: the log or the link's target was made"
    (cd "$dir" && timeout -k 1 5 "$bin" -n </dev/null >/dev/null 2>&1)
    status=$?
    [[ $status == 75 ]] || fail "$name report, log $switch: the dry run ended with $status, not 75"
  done
  [[ $name != read-only ]] || same "read-only report" "$dir/pellix.err" $'old report\r\n'
done

# ---- Symbolic links ----

if [[ $(id -u) == 0 ]] && command -v setpriv >/dev/null; then
  # As root, in a directory anyone may write: nobody's links are refused.
  dir=$(noting_site planted-log)
  chmod 1777 "$dir"
  printf 'precious\n' >"$root/victim"
  ln -s "$root/victim" "$dir/PELLIX.LOG"
  chown -h 65534:65534 "$dir/PELLIX.LOG"
  quick_run "$dir"
  refused "planted log" "$dir" $? \
    "pellix: error 75 (Path/File access error) opening the activity log PELLIX.LOG, which is a symbolic link owned by user 65534 in $dir; report written to $dir/pellix.err"
  same "planted log" "$root/victim" $'precious\n'

  dir=$(noting_site planted-dangling-log)
  ln -s "$root/made-by-link" "$dir/PELLIX.LOG"
  chown -h 65534:65534 "$dir/PELLIX.LOG"
  quick_run "$dir"
  refused "planted dangling log" "$dir" $? \
    "pellix: error 75 (Path/File access error) opening the activity log PELLIX.LOG, which is a symbolic link owned by user 65534 in $dir; report written to $dir/pellix.err"
  [[ ! -e $root/made-by-link ]] || fail "planted dangling log: its target was created"

  dir=$root/planted-report
  mkdir -p "$dir"
  ln -s "$root/victim" "$dir/pellix.err"
  chown -h 65534:65534 "$dir/pellix.err"
  quick_run "$dir"
  refused "planted report" "$dir" $? \
    "pellix: error 53 (File not found) reading the settings file pellix.CFG in $dir; report not written: error 75 (Path/File access error) opening the error report file pellix.err, which is a symbolic link owned by user 65534"
  same "planted report" "$root/victim" $'precious\n'

  # The operator's own link, made by root, is followed.
  dir=$(noting_site own-log)
  mkdir -p "$root/var-log"
  ln -s "$root/var-log/lobby.log" "$dir/PELLIX.LOG"
  quick_run "$dir"
  status=$?
  [[ $status == 0 ]] || fail "root's own log link: status $status: $(cat "$dir/err")"
  same "root's own log link" "$root/var-log/lobby.log" "$today"$'\r\n     copy screens\\A.TXT live\\B.TXT\r\n'

  # As nobody: its own link is followed.
  dir=$(noting_site nobodys-log)
  mkdir -p "$root/nobody-log"
  chown 65534:65534 "$dir" "$dir/live" "$root/nobody-log"
  ln -s "$root/nobody-log/lobby.log" "$dir/PELLIX.LOG"
  chown -h 65534:65534 "$dir/PELLIX.LOG"
  quick_run "$dir" setpriv --reuid=65534 --regid=65534 --clear-groups
  status=$?
  [[ $status == 0 ]] || fail "nobody's own log link: status $status: $(cat "$dir/err")"
  same "nobody's own log link" "$root/nobody-log/lobby.log" "$today"$'\r\n     copy screens\\A.TXT live\\B.TXT\r\n'

  # COPY as root over nobody's link, and over a read-only screen.
  dir=$root/copy
  mkdir -p "$dir/live" "$dir/screens"
  printf 'new screen\r\n' >"$dir/screens/A.TXT"
  printf 'old screen\r\n' >"$root/screen-victim"
  ln -s "$root/screen-victim" "$dir/live/B.TXT"
  chown -h 65534:65534 "$dir/live/B.TXT"
  printf 'kept screen\r\n' >"$dir/live/C.TXT"
  chmod 444 "$dir/live/C.TXT"
  for name in B.TXT C.TXT; do
    out=$(cd "$dir" && "$command" /C "copy screens\\A.TXT live\\$name")
    status=$?
    [[ $status == 1 && $out == "Access denied - live\\$name"$'\r\n        0 file(s) copied\r' ]] ||
      fail "COPY over $name as root: status $status, output: $out"
  done
  same "COPY over nobody's link" "$root/screen-victim" $'old screen\r\n'
  same "COPY over a read-only screen" "$dir/live/C.TXT" $'kept screen\r\n'
  [[ -L $dir/live/B.TXT ]] || fail "COPY over nobody's link: the link is gone"

  # The run as root on a read-only log: refused before any command, the log kept.
  dir=$(noting_site log-read-only)
  printf 'old account\r\n' >"$dir/PELLIX.LOG"
  chmod 444 "$dir/PELLIX.LOG"
  quick_run "$dir"
  refused "a read-only log as root" "$dir" $? \
    "pellix: error 75 (Path/File access error) opening the activity log PELLIX.LOG, which is a read-only file in $dir; report written to $dir/pellix.err"
  same "a read-only log as root" "$dir/PELLIX.LOG" $'old account\r\n'

  # pellix-edit as root on a read-only post.dat.
  dir=$(noting_site edit-read-only)
  chmod 444 "$dir/post.dat"
  cp "$dir/post.dat" "$dir/post.before"
  out=$(cd "$dir" && "$edit" add "$today" 12-31-2099 A.TXT C.TXT 2>&1)
  status=$?
  [[ $status == 1 && $out == "pellix-edit: post.dat: cannot be written (it is read-only)" ]] ||
    fail "pellix-edit on a read-only post.dat as root: status $status, output: $out"
  cmp -s "$dir/post.dat" "$dir/post.before" || fail "pellix-edit: the read-only post.dat changed"
else
  skip_case "the links and read-only files: they need root and setpriv"
fi

echo "planted_files: ok"
