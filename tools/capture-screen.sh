#!/usr/bin/env bash
# Prints, as 25 lines of text, the 80 x 25 screen that a run of the bundled
# example leaves on a real terminal. The example is prepared as
# examples/run-example.sh prepares it (a copy of examples/ whose schedule has
# today's and tomorrow's dates, lines ended by CR LF), in a temporary directory,
# and pellix runs there on a detached tmux session of its own at 80 x 25; once it
# has ended, tmux's capture-pane gives the screen. Trailing spaces are dropped.
#
#   tools/capture-screen.sh [PATH-TO-PELLIX]     (default: build/pellix)
set -uo pipefail

fail() {
  echo "capture-screen: $*" >&2
  exit 1
}

repo=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$repo/build/pellix}
[[ -x $bin ]] || fail "build pellix first ($bin)"
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
command -v tmux >/dev/null || fail "tmux is not installed"

work=$(mktemp -d) || fail "mktemp -d failed"
socket="pellix-capture-$$-$RANDOM"
# The server's socket lives in the work directory, so this works inside tmux too.
export TMUX_TMPDIR=$work
unset TMUX
tmx() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmx kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 2' INT TERM HUP

demo=$work/demo
mkdir -p "$demo"
cp -R "$repo/examples/screens" "$repo/examples/live" "$repo/examples/pellix.CFG" "$demo/"
today=$(date +%m-%d-%Y)
tomorrow=$(date -d tomorrow +%m-%d-%Y)
sed -e "s/TODAY/$today/g" -e "s/TOMORROW/$tomorrow/g" -e 's/$/\r/' \
  "$repo/examples/post.template" >"$demo/post.dat"

# Once pellix has ended the pane sets its title: tmux reads the pane's output in
# order, so the new title means pellix's last byte is on the screen. The pane then
# idles (bounded) so that it stays as pellix left it.
marker="pellix-ended-$$"
cat >"$work/pane.sh" <<PANE
cd '$demo' || exit 1
TERM=xterm-256color '$bin' </dev/tty
echo \$? >'$work/status'
printf '\\033]2;%s\\007' '$marker'
exec sleep 120
PANE

tmx new-session -d -x 80 -y 25 -s capture "sh '$work/pane.sh'" </dev/null ||
  fail "tmux could not start a session"
for _ in $(seq 300); do  # up to 30 s
  [[ $(tmx display -p -t capture '#{pane_title}' 2>/dev/null) == "$marker" && -s $work/status ]] &&
    break
  sleep 0.1
done
[[ -s $work/status ]] || fail "pellix did not end within 30 s"
[[ $(cat "$work/status") == 0 ]] || fail "pellix ended with status $(cat "$work/status")"

# capture-pane -p gives the 25 rows, blank ones included, without trailing spaces.
tmx capture-pane -p -t capture || fail "capture-pane failed"
