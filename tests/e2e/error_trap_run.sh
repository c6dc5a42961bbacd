#!/usr/bin/env bash
# The error trap of the built pellix: a missing settings file (the report's bytes,
# the hint lines, status 53), a report file it may not write (the fatal report),
# and under tmux the pause key holding a run and the closing prompt waiting.
source "$(dirname "$0")/../e2e_start.sh"
root=$work

# 1. No settings file: the report, the hint lines in the redirected output.
mkdir "$root/missing"
pellix_fails 53 "$root/missing"
printf '%s     53 \r\nFile Not Found.\r\n' "$today" >"$root/want"
cmp -s "$root/want" "$root/missing/pellix.err" || fail "missing settings: pellix.err differs"
printf '   Orvelle%70s\r\nPlease run the Editor Program -- \r\nI'"'"'m having trouble finding a file.\r\nRefer the troubleshooting section in the docs!\r\n' '' >"$root/want"
cmp -s "$root/want" "$root/missing/out" || {
  od -c "$root/missing/out" >&2
  fail "missing settings: the screen text differs"
}

# 2. A report file the user may not write: the fatal report, the old report kept.
if [[ $(id -u) == 0 ]] && command -v setpriv >/dev/null; then
  dir=$root/locked
  mkdir "$dir"
  printf 'old report\r\n' >"$dir/pellix.err"
  chmod 444 "$dir/pellix.err"
  chmod 777 "$dir"
  pellix_fails 75 "$dir" setpriv --reuid=65534 --regid=65534 --clear-groups
  [[ $(cat "$dir/pellix.err") == $'old report\r' ]] || fail "read-only report: the old report changed"
  grep -aqE $'^Path/File access error in line No line number in module PELLIX10 at address [0-9A-F]{4}:[0-9A-F]{4}\r$' "$dir/out" ||
    fail "read-only report: no fatal report in the output: $(od -c "$dir/out" | head)"
  grep -aq "Hit any key" "$dir/out" && fail "read-only report: a prompt although output is redirected"
else
  skip_case "the read-only report case: needs root and setpriv to run as nobody"
fi

# 3. Under tmux: the pause key holds a run until an ordinary key.
dir=$root/pause
mkdir -p "$dir"
printf 'LIVE\r\nNEW\r\nOFF\r\n' >"$dir/pellix.CFG"
: >"$dir/post.dat"
for i in 1 2 3; do printf '%s,12-31-2099,A%s,B%s\r\n' "$today" "$i" "$i" >>"$dir/post.dat"; done
cat >"$dir/slow.sh" <<'SLOW'
#!/bin/sh
echo "$2" >>commands
sleep 0.3
SLOW
chmod +x "$dir/slow.sh"
# The user's terminal has no XON/XOFF flow control, so Ctrl-S typed while a
# command runs stays typed ahead and the run sees it at its next step.
pane pause "$dir" 'stty -ixon' "COMSPEC='$dir/slow.sh' TERM=xterm-256color '$bin'" 'echo $? >status'
wait_for "$dir/commands" 10 || fail "pause: the run did not start its first command"
tmx send-keys -t pause C-s
sleep 2
[[ -e $dir/status ]] && fail "pause: the run ended although the pause key was pressed"
held=$(wc -l <"$dir/commands")
((held < 3)) || fail "pause: all commands ran during the pause"
tmx send-keys -t pause x
wait_for "$dir/status" 20 || fail "pause: the run did not go on after an ordinary key"
[[ $(wc -l <"$dir/commands") == 3 ]] || fail "pause: not every command ran"

# 4. Under tmux: the closing prompt waits for a key after a fatal report; a key
# ends it with the failure's code, SIGTERM by the signal, which standard error
# names after the failure.
for ending in key TERM; do
  dir=$root/prompt-$ending
  mkdir -p "$dir/pellix.err"  # a directory: the report cannot be opened
  pane "prompt-$ending" "$dir" "TERM=xterm-256color sh -c 'echo \$\$ >pid; exec \"\$0\" 2>err' '$bin'" \
    'echo $? >status'
  for _ in $(seq 100); do
    tmx capture-pane -p -t "prompt-$ending" | grep -q "Hit any key to return to system" && break
    sleep 0.1
  done
  tmx capture-pane -p -t "prompt-$ending" | grep -q "Hit any key to return to system" ||
    fail "prompt: not shown"
  sleep 0.5
  [[ -e $dir/status ]] && fail "prompt: the program ended without waiting for a key"
  failed="pellix: error 53 (File not found) reading the settings file pellix.CFG in $dir; report not written: error 75 (Path/File access error) opening the error report file pellix.err, which is a directory"
  if [[ $ending == key ]]; then
    tmx send-keys -t prompt-key q
    want=75 said="$failed"$'\n'
  else
    kill -TERM "$(cat "$dir/pid")"
    want=143 said="$failed"$'\npellix: stopped by SIGTERM while waiting at the closing prompt\n'
  fi
  wait_for "$dir/status" 10 || fail "prompt: a $ending did not end the program"
  [[ $(cat "$dir/status") == "$want" ]] || fail "prompt: status $(cat "$dir/status") after a $ending, not $want"
  same "prompt: standard error after a $ending" "$dir/err" "$said"
done

echo "error_trap_run: ok"
