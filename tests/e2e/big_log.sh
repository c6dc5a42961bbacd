#!/usr/bin/env bash
# Runs of the built pellix that append to activity logs past the edges of 32-bit
# offsets: sparse files of 2 GiB - 1, 2 GiB, 4 GiB and 5 GiB that end with an old
# account, without and with a ^Z mark after it. The dry run says what the log
# would get and leaves it as it was; two runs each end 0 and append their account
# in place of the mark or at the end, with the bytes before it and the size as
# they should be; pellix-edit status then reads the run's account as the last one
# (on the logs of 2 GiB - 1 and 2 GiB: see there).
# The test reads only the ends of the logs. Skipped where the file system keeps no
# sparse files.
source "$(dirname "$0")/../e2e_start.sh"
edit=$(dirname "$bin")/pellix-edit
dir=$work/run
log=$dir/PELLIX.LOG
mkdir -p "$dir/screens" "$dir/live"
crlf live screens ON >"$dir/pellix.CFG"
crlf "$today,12-31-2099,A.TXT,NEW.TXT" >"$dir/post.dat"
printf 'new screen\r\n' >"$dir/screens/a.txt"

# A file system that would write the zeros out is found on a small file first.
truncate -s 1M "$dir/probe" || fail "truncate cannot make a file of 1 MiB"
(($(stat -c %b "$dir/probe") * 512 < 1048576)) || skip "the file system of $work keeps no sparse files"
rm "$dir/probe"

crlf 01-05-1995 "     No changes today." >"$work/old"
crlf "$today" '     copy screens\A.TXT live\NEW.TXT' >"$work/account"
cat "$work/old" "$work/account" "$work/account" >"$work/want"
account_size=$(stat -c %s "$work/account")

for size in 2147483647 2147483648 4294967296 5368709120; do
  for mark in none '^Z'; do
    what="a log of $size bytes, mark $mark"
    cp "$work/old" "$work/end"
    [[ $mark == none ]] || printf '\x1a' >>"$work/end"
    end_size=$(stat -c %s "$work/end")
    rm -f "$log"
    truncate -s $((size - end_size)) "$log" && cat "$work/end" >>"$log" ||
      fail "$what: cannot make it"
    old_end=$((size - end_size + $(stat -c %s "$work/old")))

    # The dry run: the account it would append, and the log as it was.
    (cd "$dir" && timeout -k 5 60 "$bin" -n </dev/null >"$dir/out" 2>"$dir/err") ||
      fail "$what: pellix -n ended with status $?: $(cat "$dir/err")"
    printf 'The activity log PELLIX.LOG would get:\n  %s\n       %s\n' "$today" \
      'copy screens\A.TXT live\NEW.TXT' >"$work/dry-want"
    grep -A2 '^The activity log' "$dir/out" | cmp -s "$work/dry-want" - ||
      fail "$what: pellix -n says: $(cat "$dir/out")"
    [[ $(stat -c %s "$log") == "$size" ]] || fail "$what: pellix -n changed the size"
    tail -c "$end_size" "$log" | cmp -s "$work/end" - || fail "$what: pellix -n changed its end"

    # Two runs, each appending its account.
    pellix_ok "$dir"
    pellix_ok "$dir"
    [[ $(stat -c %s "$log") == $((old_end + 2 * account_size)) ]] ||
      fail "$what: it is $(stat -c %s "$log") bytes after two runs, not $((old_end + 2 * account_size))"
    tail -c "$(stat -c %s "$work/want")" "$log" | cmp -s "$work/want" - || {
      tail -c 120 "$log" | od -c >&2
      fail "$what: its end after two runs is not the old account and two new ones"
    }
  done

  # Status reads the run's account as the last one. It reads the whole log into
  # memory, which takes up to twice the log's size and, past 4 GiB, some 20 s: it
  # is asked on the logs of 2 GiB - 1 and 2 GiB, where a signed 32-bit offset ends,
  # and where the machine has the memory to spare.
  ((size <= 2147483648)) || continue
  available=$(awk '/^MemAvailable:/ { print $2 * 1024 }' /proc/meminfo)
  if ((${available:-0} < 2 * size)); then
    skip_case "pellix-edit status on a log of $size bytes: it needs twice that in memory"
    continue
  fi
  (cd "$dir" && "$edit" status </dev/null >"$dir/status" 2>&1)
  grep -qxF "Last run: $today, 1 record with commands:" "$dir/status" &&
    grep -qxF '    copy screens\A.TXT live\NEW.TXT' "$dir/status" ||
    fail "a log of $size bytes: pellix-edit status says: $(cat "$dir/status")"
done

echo "big_log: ok"
