#!/usr/bin/env bash
# The built pellix on terminals of 80 x 50 and 80 x 43 (the EGA and VGA text
# modes the display keeps): an interpreter that prints 30 lines fills rows the
# 25-row layout does not have, without scrolling, so the title stays on row 1 and
# every line shows below the record's echo. A display that took such a terminal
# for 80 x 25 would scroll the title away.
source "$(dirname "$0")/../e2e_start.sh"
command -v tmux >/dev/null || skip "tmux is not installed"

cat >"$work/thirty.sh" <<'SCRIPT'
#!/bin/sh
i=1
while [ $i -le 30 ]; do printf 'line %d\r\n' $i; i=$((i + 1)); done
SCRIPT
chmod +x "$work/thirty.sh"

for rows in 50 43; do
  dir=$work/rows-$rows
  mkdir -p "$dir"
  crlf LIVE NEW OFF >"$dir/pellix.CFG"
  crlf "$today,12-31-2099,A.TXT,B.TXT" >"$dir/post.dat"
  pane -y "$rows" "tall$rows" "$dir" 'stty size >size' \
    "COMSPEC='$work/thirty.sh' TERM=xterm-256color '$bin'" 'echo $? >status'
  wait_for "$dir/status" 20 || fail "80 x $rows: pellix did not end"
  sleep 0.3
  [[ $(cat "$dir/size") == "$rows 80" ]] || fail "80 x $rows: the pane is $(cat "$dir/size")"
  [[ $(cat "$dir/status") == 0 ]] || fail "80 x $rows: status $(cat "$dir/status")"
  mapfile -t shown < <(tmx capture-pane -p -t "tall$rows")
  ((${#shown[@]} == rows)) || fail "80 x $rows: the capture holds ${#shown[@]} rows"
  [[ ${shown[0]} == "   Orvelle" ]] || fail "80 x $rows: row 1 is '${shown[0]}', not the title"
  [[ ${shown[4]} == "$today    12-31-2099    A.TXT         B.TXT" ]] ||
    fail "80 x $rows: row 5 is '${shown[4]}', not the record's echo"
  for i in $(seq 30); do
    [[ ${shown[$((4 + i))]} == "line $i" ]] ||
      fail "80 x $rows: row $((5 + i)) is '${shown[$((4 + i))]}', not 'line $i'"
  done
done

echo "tall_terminal: ok"
