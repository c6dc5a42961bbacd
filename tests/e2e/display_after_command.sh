#!/usr/bin/env bash
# Keys typed while a command runs are echoed by the terminal itself, outside the
# display: afterwards the screen must still show exactly what the display holds,
# the next record's echo at column 1 and nothing typed left on it.
source "$(dirname "$0")/../e2e_start.sh"
command -v tmux >/dev/null || skip "tmux is not installed"

printf 'LIVE\r\nNEW\r\nOFF\r\n' >"$work/pellix.CFG"
printf '%s,12-31-2099,A.TXT,B.TXT\r\n01-01-1980,12-31-2099,C.TXT,D.TXT\r\n' "$today" >"$work/post.dat"
cat >"$work/slow.sh" <<'SLOW'
#!/bin/sh
: >started
while [ ! -e go ]; do sleep 0.05; done
SLOW
chmod +x "$work/slow.sh"
pane drift "$work" "COMSPEC='$work/slow.sh' TERM=xterm-256color '$bin'" 'echo $? >status'
wait_for "$work/started" 10 || fail "the command did not start"
tmx send-keys -t drift 'typed'
sleep 0.3
: >"$work/go"
wait_for "$work/status" 10 || fail "pellix did not end"
sleep 0.2

mapfile -t rows < <(tmx capture-pane -p -t drift)
[[ ${rows[4]} == "$today    12-31-2099    A.TXT         B.TXT" ]] || fail "row 5 is '${rows[4]}'"
[[ ${rows[5]} == "01-01-1980    12-31-2099    C.TXT         D.TXT" ]] ||
  fail "row 6 is '${rows[5]}': the display drifted after the command"
for r in "${rows[@]}"; do
  [[ $r == *typed* ]] && fail "the typed keys are still on the screen: '$r'"
done
echo "display_after_command: ok"
