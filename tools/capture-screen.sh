#!/usr/bin/env bash
# Prints the 80 x 25 screen that the bundled example leaves on a real terminal:
# by default what a run of pellix leaves; with --timeline what pellix-edit
# timeline (beside pellix) draws of the example once that run has been made.
# The example is prepared by examples/run-example.sh --prepare-only (a copy of
# examples/ whose schedule has today's and tomorrow's dates, lines ended by
# CR LF) in a temporary directory, and the program runs there on a detached tmux
# session of its own at 80 x 25, in colour (NO_COLOR unset); once it has ended,
# tmux's capture-pane gives the screen.
#
#   tools/capture-screen.sh [--colours] [--timeline] [--date YYYY-MM-DD] [PATH-TO-PELLIX]
#
# PATH-TO-PELLIX defaults to build/pellix. The 25 rows are text, trailing spaces
# dropped; with --colours every row holds its 80 cells, each run of colours
# opened by its SGR escapes, as capture-pane -e -N gives them (the input of
# tools/screen-svg.py). With --date every program, the example's preparation
# included, runs as if it were noon of that day (faketime), so that a picture
# can be drawn again as it was.
repo=$(cd "$(dirname "$0")/.." && pwd)
usage() {
  sed -n 's/^#   //p' "$0" >&2
  exit 2
}
colours=0 timeline=0 day=
while (($#)); do
  case $1 in
    --colours) colours=1; shift ;;
    --timeline) timeline=1; shift ;;
    --date) (($# >= 2)) || usage; day=$2; shift 2 ;;
    --date=*) day=${1#--date=}; shift ;;
    -*) usage ;;
    *) break ;;
  esac
done
(($# <= 1)) || usage
bin=${1:-$repo/build/pellix}
[[ -x $bin ]] || { echo "capture-screen: build pellix first ($bin)" >&2; exit 1; }
edit=$(dirname "$bin")/pellix-edit
((!timeline)) || [[ -x $edit ]] || { echo "capture-screen: build pellix-edit first ($edit)" >&2; exit 1; }
command -v tmux >/dev/null || { echo "capture-screen: tmux is not installed" >&2; exit 1; }
clock=()
if [[ -n $day ]]; then
  if ! [[ $day =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || ! date -d "$day" >/dev/null 2>&1; then
    echo "capture-screen: --date wants a day as YYYY-MM-DD, not '$day'" >&2
    exit 2
  fi
  command -v faketime >/dev/null || { echo "capture-screen: --date needs faketime, which is not installed" >&2; exit 1; }
  # faketime's library comes before a sanitizer build's runtime, which then must not mind.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
  clock=(faketime -f "@$day 12:00:00")
fi
# The end-to-end tests' start: fail, $bin made absolute, the work directory
# $work and a tmux server of its own with its 80 x 25 pane, both removed at the end.
set -- "$bin"
source "$repo/tests/e2e_start.sh"
edit=$(dirname "$bin")/pellix-edit

demo=$work/demo
"${clock[@]}" "$repo/examples/run-example.sh" --prepare-only --dir "$demo" >/dev/null ||
  fail "the example could not be prepared"

if ((timeline)); then
  (cd "$demo" && "${clock[@]}" "$bin" </dev/null >/dev/null 2>"$work/run.err") ||
    fail "pellix ended with status $?: $(cat "$work/run.err")"
  program="'$edit' timeline"
else
  program="'$bin' </dev/tty"
fi
[[ -n $day ]] && program="faketime -f '@$day 12:00:00' $program"

# Once the program has ended the pane sets its title: tmux reads the pane's
# output in order, so the new title means the program's last byte is on the
# screen. The pane then idles (bounded) so that it stays as the program left it.
marker="pellix-ended-$$"
pane capture "$demo" "env -u NO_COLOR TERM=xterm-256color $program" "echo \$? >'$work/status'" \
  "printf '\\033]2;%s\\007' '$marker'"
for _ in $(seq 300); do  # up to 30 s
  [[ $(tmx display -p -t capture '#{pane_title}' 2>/dev/null) == "$marker" && -s $work/status ]] &&
    break
  sleep 0.1
done
[[ -s $work/status ]] || fail "the program did not end within 30 s"
[[ $(cat "$work/status") == 0 ]] || fail "the program ended with status $(cat "$work/status")"

# capture-pane -p gives the 25 rows, blank ones included, without trailing
# spaces; -e adds the colours and -N keeps every cell of a row.
if ((colours)); then
  tmx capture-pane -p -e -N -t capture || fail "capture-pane failed"
else
  tmx capture-pane -p -t capture || fail "capture-pane failed"
fi
