#!/usr/bin/env bash
# Prints, as 25 lines of text, the 80 x 25 screen that a run of the bundled
# example leaves on a real terminal. The example is prepared by
# examples/run-example.sh --prepare-only (a copy of examples/ whose schedule has
# today's and tomorrow's dates, lines ended by CR LF) in a temporary directory,
# and pellix runs there on a detached tmux session of its own at 80 x 25; once it
# has ended, tmux's capture-pane gives the screen. Trailing spaces are dropped.
#
#   tools/capture-screen.sh [PATH-TO-PELLIX]     (default: build/pellix)
repo=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$repo/build/pellix}
[[ -x $bin ]] || { echo "capture-screen: build pellix first ($bin)" >&2; exit 1; }
command -v tmux >/dev/null || { echo "capture-screen: tmux is not installed" >&2; exit 1; }
# The end-to-end tests' start: fail, $bin made absolute, the work directory
# $work and a tmux server of its own with its 80 x 25 pane, both removed at the end.
set -- "$bin"
source "$repo/tests/e2e_start.sh"

demo=$work/demo
"$repo/examples/run-example.sh" --prepare-only --dir "$demo" >/dev/null ||
  fail "the example could not be prepared"

# Once pellix has ended the pane sets its title: tmux reads the pane's output in
# order, so the new title means pellix's last byte is on the screen. The pane then
# idles (bounded) so that it stays as pellix left it.
marker="pellix-ended-$$"
pane capture "$demo" "TERM=xterm-256color '$bin' </dev/tty" "echo \$? >'$work/status'" \
  "printf '\\033]2;%s\\007' '$marker'"
for _ in $(seq 300); do  # up to 30 s
  [[ $(tmx display -p -t capture '#{pane_title}' 2>/dev/null) == "$marker" && -s $work/status ]] &&
    break
  sleep 0.1
done
[[ -s $work/status ]] || fail "pellix did not end within 30 s"
[[ $(cat "$work/status") == 0 ]] || fail "pellix ended with status $(cat "$work/status")"

# capture-pane -p gives the 25 rows, blank ones included, without trailing spaces.
tmx capture-pane -p -t capture || fail "capture-pane failed"
