#!/usr/bin/env bash
# A run held by the pause key still ends on SIGTERM, through its normal end: the
# log lines written so far are in the file, no error report, and the shell sees
# the run killed by SIGTERM (status 143).
source "$(dirname "$0")/../e2e_start.sh"
command -v tmux >/dev/null || skip "tmux is not installed"

printf 'LIVE\r\nNEW\r\nON\r\n' >"$work/pellix.CFG"
for i in 1 2; do printf '%s,12-31-2099,A%s,B%s\r\n' "$today" "$i" "$i"; done >"$work/post.dat"
cat >"$work/slow.sh" <<'SLOW'
#!/bin/sh
echo "$2" >>commands
while [ ! -e go ]; do sleep 0.05; done
SLOW
chmod +x "$work/slow.sh"
pane stop "$work" 'stty -ixon' \
  "COMSPEC='$work/slow.sh' TERM=xterm-256color sh -c 'echo \$\$ >pid; exec \"\$0\"' '$bin'" \
  'echo $? >status'
for _ in $(seq 100); do [[ -s $work/commands ]] && break; sleep 0.1; done
[[ -s $work/commands ]] || fail "the first command did not start"
tmx send-keys -t stop C-s  # typed ahead while the command runs: the run pauses after it
: >"$work/go"
sleep 1
[[ -e $work/status ]] && fail "the run ended although it was paused"
[[ $(wc -l <"$work/commands") == 1 ]] || fail "the run went on during the pause"
kill -TERM "$(cat "$work/pid")"
wait_for "$work/status" 5 || fail "SIGTERM did not end the paused run"
[[ $(cat "$work/status") == 143 ]] || fail "status $(cat "$work/status"), not 143 (SIGTERM)"
[[ ! -e $work/pellix.err ]] || fail "an error report was written"
printf '%s\r\n     copy NEW\\A1 LIVE\\B1\r\n' "$today" >"$work/want"
cmp -s "$work/want" "$work/PELLIX.LOG" || fail "PELLIX.LOG: $(od -c "$work/PELLIX.LOG" | head -5)"
echo "stop_while_paused: ok"
