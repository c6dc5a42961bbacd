#!/usr/bin/env bash
# Runs pellix on a real 80 x 25 terminal (a detached tmux session on its own
# server) and checks what the terminal shows once it has ended: the title line
# in black on white on row 1, "working" in black on white on row 3, every other
# row blank, and a visible cursor at row 5, column 1.
source "$(dirname "$0")/../e2e_start.sh"
command -v tmux >/dev/null || skip "tmux is not installed"

# Once pellix has ended the pane sets its title: tmux reads the pane's output in
# order, so the new title means pellix's last byte has been drawn.
marker="pellix-ended-$$"
printf 'LIVE\r\nNEW\r\nOFF\r\n' >"$work/pellix.CFG"
: >"$work/post.dat"
pane e2e "$work" 'stty size >size' "TERM=xterm-256color '$bin' </dev/tty" 'echo $? >status' \
  "printf '\\033]2;%s\\007' '$marker'"

ended=
for _ in $(seq 200); do  # up to 20 s
  if [[ $(tmx display -p -t e2e '#{pane_title}' 2>/dev/null) == "$marker" && -s $work/status ]]; then
    ended=1
    break
  fi
  sleep 0.1
done
[[ -n $ended ]] || fail "pellix did not end within 20 s"

[[ $(cat "$work/size") == "25 80" ]] || fail "the pane is $(cat "$work/size") (rows columns), not 25 80"
status=$(cat "$work/status")
[[ $status == 0 ]] || fail "pellix ended with status $status, not 0"

tmx capture-pane -p -t e2e >"$work/text" || fail "capture-pane failed"
tmx capture-pane -p -e -N -t e2e >"$work/coloured" || fail "capture-pane -e failed"
cursor=$(tmx display -p -t e2e '#{cursor_flag} #{cursor_y} #{cursor_x}')

mapfile -t rows <"$work/text"
((${#rows[@]} == 25)) || fail "capture holds ${#rows[@]} rows, not 25"

mapfile -t colours < <(cell_colours "$work/coloured")

[[ ${rows[0]} == "   Orvelle" ]] || fail "row 1 is '${rows[0]}', not the title line '   Orvelle'"
[[ ${colours[0]} == "30/47x80" ]] ||
  fail "row 1's 80 cells are not all black on white (30/47); colour runs: ${colours[0]}"
[[ ${rows[2]} == "working" ]] || fail "row 3 is '${rows[2]}', not 'working'"
[[ ${colours[2]} == "30/47x7"* && ${colours[2]} != "30/47x7"[0-9]* ]] ||
  fail "'working' on row 3 is not black on white (30/47); colour runs: ${colours[2]}"
for r in 2 $(seq 4 25); do
  [[ -z ${rows[r - 1]} ]] || fail "row $r is not blank: '${rows[r - 1]}'"
done
[[ $cursor == "1 4 0" ]] ||
  fail "cursor flag, row and column (from 0) are '$cursor', not '1 4 0' (visible at row 5, column 1)"

echo "terminal_frame: ok"
