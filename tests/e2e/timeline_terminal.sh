#!/usr/bin/env bash
# pellix-edit timeline of the bundled example on a real 80 x 25 terminal (a tmux
# pane): in colour, today's column in reverse video, as many days as fit, and no
# line longer than the terminal; with NO_COLOR set, the same picture without
# colours; in a pipe, plain text of 80 columns.
source "$(dirname "$0")/../e2e_start.sh"
command -v tmux >/dev/null || skip "tmux is not installed"
edit=$(dirname "$bin")/pellix-edit
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

demo=$work/demo
bash "$examples/run-example.sh" --prepare-only --dir "$demo" >/dev/null ||
  fail "the example could not be prepared"

# $1: the session; the rest: the environment of the timeline. Waits until it has
# ended, then leaves the pane's text in $work/$1.text and with its escapes in
# $work/$1.coloured.
show() {
  local session=$1
  shift
  pane "$session" "$demo" "env TERM=xterm-256color $* '$edit' timeline; echo \$? >'$work/$session.status'"
  wait_for "$work/$session.status" 20 || fail "$session: the timeline did not end within 20 s"
  [[ $(cat "$work/$session.status") == 0 ]] || fail "$session: exit status $(cat "$work/$session.status")"
  tmx capture-pane -p -J -t "$session" >"$work/$session.text" || fail "capture-pane failed"
  tmx capture-pane -p -e -J -t "$session" >"$work/$session.coloured" || fail "capture-pane -e failed"
}

check_picture() {  # check_picture TEXT-FILE
  grep -q "^Timeline of post.dat, .*; today is $today\$" "$1" || fail "no title in $(cat "$1")"
  # 11 columns of names and one space, 3 for each day: 22 days fit 80 columns.
  local days
  days=$(sed -n '3p' "$1" | grep -o '[0-9][0-9]*' | wc -l)
  [[ $days == 22 ]] || fail "$days days in 80 columns, not 22: $(sed -n '3p' "$1")"
  awk 'length($0) > 80 { bad = 1; print "a line of " length($0) ": " $0 } END { exit bad }' "$1" ||
    fail "lines longer than the terminal"
  grep -q '^SCREEN1.TXT .* +A  A' "$1" || fail "no row of SCREEN1.TXT: $(cat "$1")"
  grep -q '^A WELCOME.TXT  B SEASON.TXT$' "$1" || fail "no legend: $(cat "$1")"
}

show colour
check_picture "$work/colour.text"
esc=$'\e'
grep -q "$esc\\[7m" "$work/colour.coloured" || fail "today's column is not in reverse video"
grep -q "$esc\\[3[1-6]mA" "$work/colour.coloured" || fail "the letters are not in colour"

show plain NO_COLOR=1
check_picture "$work/plain.text"
grep -q "$esc\\[" "$work/plain.coloured" && fail "NO_COLOR set, but colours: $(cat -v "$work/plain.coloured")"
cmp -s "$work/colour.text" "$work/plain.text" || fail "NO_COLOR changed the picture"

# In a pipe: no escapes, and 80 columns whatever the terminal.
(cd "$demo" && COLUMNS= "$edit" timeline >"$work/pipe.text") || fail "the timeline in a pipe failed"
grep -q "$esc" "$work/pipe.text" && fail "escapes in a pipe"
lines=$(wc -l <"$work/pipe.text")
head -n "$lines" "$work/plain.text" | cmp -s - "$work/pipe.text" ||
  fail "the pipe's picture is not the terminal's: $(head -n "$lines" "$work/plain.text" | diff - "$work/pipe.text")"

echo "timeline_terminal: ok"
