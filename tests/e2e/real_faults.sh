#!/usr/bin/env bash
# Real faults met by the built pellix in temporary directories: a disk that fills
# while a line of the activity log is written out, and a read-only disk for the error report
# (tmpfs mounts in a private mount namespace, as root), a settings file that is a
# directory, a schedule that is a character device, an interpreter that cannot
# be executed, and a file size limit (which pellix-edit meets too). Each run ends with the status of the failure it met (0 when it met
# none), and its report, fatal report, screen text and activity log are compared
# byte for byte.
source "$(dirname "$0")/../e2e_start.sh"
root=$work

printf -v title '   Orvelle%70s\r\n' ''
# What a run whose settings were read shows, output redirected, before the schedule.
working="${title}working"$'\r\n\r\n'
not_due="01-01-1980,01-01-1980,A.TXT,B.TXT"
not_due_echo=$'01-01-1980    01-01-1980    A.TXT         B.TXT\r\n'
place=" in line No line number in module PELLIX10 at address 1A2F:"

absent() { [[ ! -e $2 ]] || fail "$1: $(basename "$2") exists"; }

# Sets `old` to earlier accounts of the activity log, whole lines, exactly $1 bytes
# (at least 40), and writes them to $root/old.log.
old_log() {
  local size=$1 text="" account=$'01-02-2026\r\n     No changes today.\r\n'
  while ((${#text} + ${#account} + 40 <= size)); do text+=$account; done
  # The last account's entry line takes up the rest: 12 + 5 + 9 + name + 2 bytes.
  local name_length=$((size - ${#text} - 28))
  local name
  name=$(printf '%*s' "$name_length" '' | tr ' ' N)
  old=$text$'01-03-2026\r\n     del live\\'"$name"$'\r\n'
  printf '%s' "$old" >"$root/old.log"
}

# ---- A full disk and a read-only disk: tmpfs mounts of their own ----

page=$(getconf PAGESIZE)
private_mounts=no
if [[ $(id -u) != 0 ]]; then
  skip_case "the full and read-only disks: they need root to mount a tmpfs"
elif ! unshare -m true 2>/dev/null; then
  skip_case "the full and read-only disks: unshare -m is refused here"
else
  private_mounts=yes
fi

# In a private mount namespace, mounts a tmpfs of $3 pages on $1 and runs the
# shell code $2 there to set it up; then pellix runs in it, output redirected to
# $1.result/out, and the tmpfs's files are copied to $1.result. The run must end by
# itself with status $4.
in_tmpfs() {
  local dir=$1 setup=$2 pages=$3 status=$4
  mkdir -p "$dir" "$dir.result"
  # shellcheck disable=SC2016 # expanded by the inner shell
  unshare -m --propagation private bash -c '
    set -e
    dir=$1 bin=$2 setup=$3 pages=$4 page=$5
    mount -t tmpfs -o size=$((pages * page)),mode=755 tmpfs "$dir"
    cd "$dir"
    eval "$setup"
    set +e
    (timeout -k 5 20 "$bin" </dev/null >"$dir.result/out" 2>"$dir.result/err")
    echo $? >"$dir.result/status"
    cp -a "$dir"/. "$dir.result/"
  ' in_tmpfs "$dir" "$bin" "$setup" "$pages" "$page" || fail "$dir: the tmpfs could not be set up"
  rm -f "$dir.result/filler"
  [[ $(cat "$dir.result/status") == "$status" ]] ||
    fail "pellix in $dir ended with status $(cat "$dir.result/status"), not $status: $(cat "$dir.result/err")"
}

# Fills what the disk has left, in whole pages, and makes sure nothing is left.
# shellcheck disable=SC2016 # expanded where the setup runs
fill='dd if=/dev/zero of=filler bs=$page 2>/dev/null || true; [[ $(stat -f -c %a .) == 0 ]]'

if [[ $private_mounts == yes ]]; then
  # 1. The disk fills while the log's account is written out: the log's last page
  # has room for 20 bytes, the disk for nothing more. The date line fits; the
  # closing line's write-out stores the 8 bytes left, so the disk is full: 61,
  # through the error trap. The old report's page is freed when the report is cut,
  # so the new one fits.
  old_log $((page - 20))
  dir=$root/full
  in_tmpfs "$dir" "
    cp '$root/old.log' PELLIX.LOG
    printf 'live\r\nscreens\r\nON\r\n' >pellix.CFG
    printf '%s\r\n' '$not_due' >post.dat
    printf '01-05-1995     53 \r\nFile Not Found.\r\n' >pellix.err
    $fill" 16 61
  account="$today"$'\r\n     No changes today.\r\n'
  same "full disk" "$dir.result/PELLIX.LOG" "$old${account:0:20}"
  same "full disk" "$dir.result/pellix.err" "$today     61 "$'\r\n'
  same "full disk" "$dir.result/out" "$working$not_due_echo"

  # 2. The same disk, but the log's last page is full and there is no old report
  # to make room: the date line's write-out stores nothing (61), before the
  # schedule is read, the report file is created and cannot take its line either.
  # The fatal report shows the trap's failure; with output redirected no prompt
  # waits. The old log lines stay whole.
  old_log "$page"
  dir=$root/full-trap
  in_tmpfs "$dir" "
    cp '$root/old.log' PELLIX.LOG
    printf 'live\r\nscreens\r\nON\r\n' >pellix.CFG
    printf '%s\r\n' '$not_due' >post.dat
    $fill" 16 61
  same "full disk in the trap" "$dir.result/PELLIX.LOG" "$old"
  same "full disk in the trap" "$dir.result/pellix.err" ""
  same "full disk in the trap" "$dir.result/out" \
    "$working"$'\r\n'"Disk full${place}0170"$'\r\n'

  # 3. A read-only disk: the schedule is missing (53), and the error report
  # cannot be opened for writing there: a write-protected disk, 70, shown by the
  # fatal report; the old report stays, and no hint lines follow.
  dir=$root/read-only
  in_tmpfs "$dir" "
    printf 'live\r\nscreens\r\nOFF\r\n' >pellix.CFG
    printf 'old report\r\n' >pellix.err
    mount -o remount,ro \"\$dir\"" 16 70
  same "read-only disk" "$dir.result/pellix.err" $'old report\r\n'
  same "read-only disk" "$dir.result/out" \
    "$working"$'\r\n'"Permission denied${place}0140"$'\r\n'
  absent "read-only disk" "$dir.result/PELLIX.LOG"
fi

# ---- Names that stand for something other than a file ----

# 4. The settings file is a directory: the platform refuses access (5), which
# gives 75 for a file to read. The report holds it; nothing else is shown.
dir=$root/settings-directory
mkdir -p "$dir/pellix.CFG"
pellix_fails 75 "$dir"
same "settings directory" "$dir/pellix.err" "$today     75 "$'\r\n'
same "settings directory" "$dir/out" "$title"
absent "settings directory" "$dir/PELLIX.LOG"

# 5. The schedule is a character device that gives no data: the pass meets the
# end at once, so the run ends normally with the log's closing line and no report.
devices=(link)
if [[ $(id -u) == 0 ]]; then
  devices+=(node)
else
  skip_case "the schedule as a device node: mknod needs root"
fi
for kind in "${devices[@]}"; do
  dir=$root/device-$kind
  mkdir -p "$dir"
  crlf live screens ON >"$dir/pellix.CFG"
  if [[ $kind == link ]]; then
    ln -s /dev/null "$dir/post.dat"
  else
    mknod "$dir/post.dat" c 1 3 || fail "mknod refused a /dev/null node"
  fi
  pellix_ok "$dir"
  same "schedule as a device ($kind)" "$dir/PELLIX.LOG" "$today"$'\r\n     No changes today.\r\n'
  absent "schedule as a device ($kind)" "$dir/pellix.err"
  same "schedule as a device ($kind)" "$dir/out" "$working"
done

# 6. The interpreter named by COMSPEC is not executable: it cannot be started for a
# reason other than memory, 5. The log has its date line and no entry line, and
# the screen file was not copied.
dir=$root/interpreter
mkdir -p "$dir/screens" "$dir/live"
crlf live screens ON >"$dir/pellix.CFG"
crlf "$today,12-31-2099,A.TXT,B.TXT" >"$dir/post.dat"
printf 'new screen\r\n' >"$dir/screens/A.TXT"
printf '#!/bin/sh\nexit 0\n' >"$root/not-executable"
chmod 644 "$root/not-executable"
pellix_fails 5 "$dir" COMSPEC="$root/not-executable"
same "interpreter not executable" "$dir/pellix.err" "$today     5 "$'\r\n'
same "interpreter not executable" "$dir/PELLIX.LOG" "$today"$'\r\n'
same "interpreter not executable" "$dir/out" \
  "$working$today"$'    12-31-2099    A.TXT         B.TXT\r\n'
absent "interpreter not executable" "$dir/live/B.TXT"

# 7. A file size limit (ulimit -f, in KiB): the log's last 20 bytes reach it, so
# the closing line's write-out stores 8 bytes and then meets the limit, which is
# a short write as on a full disk: 61, through the error trap, and no SIGXFSZ.
# pellix-edit, whose new post.dat would pass the limit, says why and changes
# nothing.
old_log $((8 * 1024 - 20))
dir=$root/size-limit
mkdir -p "$dir/live" "$dir/screens"
cp "$root/old.log" "$dir/PELLIX.LOG"
crlf live screens ON >"$dir/pellix.CFG"
crlf "$not_due" >"$dir/post.dat"
pellix_fails 61 "$dir" bash -c 'ulimit -f 8 && exec "$@"' size-limit
account="$today"$'\r\n     No changes today.\r\n'
same "file size limit" "$dir/PELLIX.LOG" "$old${account:0:20}"
same "file size limit" "$dir/pellix.err" "$today     61 "$'\r\n'
same "file size limit" "$dir/out" "$working$not_due_echo"
for i in $(seq 1000 1200); do crlf "01-01-1980,12-31-2099,A$i.TXT,B$i.TXT"; done >"$dir/post.dat"
cp "$dir/post.dat" "$root/post.before"
(cd "$dir" && bash -c 'ulimit -f 8 && exec "$@"' size-limit "$(dirname "$bin")/pellix-edit" \
  add 01-01-2030 12-31-2099 X.TXT Y.TXT >"$dir/out" 2>"$dir/err")
status=$?
[[ $status == 1 && $(cat "$dir/err") == "pellix-edit: post.dat: cannot be written (writing: File too large)" ]] ||
  fail "pellix-edit add past the file size limit: status $status: $(cat "$dir/err")"
cmp -s "$root/post.before" "$dir/post.dat" || fail "pellix-edit add past the file size limit changed post.dat"
[[ $(ls -A "$dir" | grep -c pellix-new) == 0 ]] || fail "pellix-edit add left a new file behind"

echo "real_faults: ok"
