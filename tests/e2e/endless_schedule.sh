#!/usr/bin/env bash
# A schedule file that is a device whose data never end (/dev/zero: bytes of code
# 0, which the field reader drops): SIGTERM still ends the run through its normal
# end, with the log's date line written and no error report, and then by SIGTERM.
source "$(dirname "$0")/../e2e_start.sh"
cd "$work" || fail "cannot enter $work"

printf 'LIVE\r\nNEW\r\nON\r\n' >pellix.CFG
ln -s /dev/zero post.dat
"$bin" </dev/null >out 2>err &
pid=$!
sleep 1
kill -0 "$pid" 2>/dev/null || fail "pellix ended before it was stopped: $(od -c out | head -3)"
stop_and_wait "$pid"
status=$?
[[ $status == 143 ]] || fail "status $status, not 143 (SIGTERM)"
[[ $(cat err) == "pellix: stopped by SIGTERM at record 1 of the schedule file post.dat in $work; record 1 and the records after it were not handled" ]] ||
  fail "standard error is not the stop line: $(cat err)"
[[ ! -e pellix.err ]] || fail "an error report was written: $(od -c pellix.err)"
[[ $(cat PELLIX.LOG) == "$today"$'\r' ]] || fail "PELLIX.LOG is not the date line: $(od -c PELLIX.LOG)"
echo "endless_schedule: ok"
