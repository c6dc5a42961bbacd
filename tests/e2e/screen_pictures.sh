#!/usr/bin/env bash
# The README's pictures, pictures/run.svg (the screen a run of the example leaves) and
# pictures/timeline.svg (pellix-edit timeline of the example after that run), against
# fresh captures of the same day: tools/capture-screen.sh captures the terminal
# again as on the day the picture shows (under faketime), rsvg-convert renders
# the picture, and screen_picture_check.py finds the capture's text in the SVG's
# text, row by row, and its colours in the rendered pixels, cell by cell; the
# run's title row is black on white across its 80 cells. A picture drawn from
# the fresh capture by tools/screen-svg.py passes the same checks.
source "$(dirname "$0")/../e2e_start.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
check=$source_dir/tests/screen_picture_check.py
command -v tmux >/dev/null || skip "tmux is not installed"
command -v rsvg-convert >/dev/null || skip "rsvg-convert is not installed (Debian's librsvg2-bin)"
command -v faketime >/dev/null || skip "faketime is not installed, and the pictures show the day they were captured"

# $1: the picture's name; $2: the pattern before the day it shows (MM-DD-YYYY,
# the first one after the pattern); the rest: capture-screen.sh's options.
check_picture() {
  local name=$1 before=$2 picture=$source_dir/pictures/$1.svg
  shift 2
  [[ -f $picture ]] || fail "pictures/$name.svg is missing"
  local shown
  shown=$(python3 "$check" --rows "$picture" | grep -o "${before}[0-9][0-9]-[0-9][0-9]-[0-9]\{4\}" | head -1)
  shown=${shown: -10}
  [[ -n $shown ]] || fail "pictures/$name.svg shows no day"
  local day=${shown:6:4}-${shown:0:2}-${shown:3:2}

  local capture=$work/$name.capture
  "$source_dir/tools/capture-screen.sh" --colours --date "$day" "$@" "$bin" >"$capture" ||
    fail "$name: capture-screen.sh failed"
  sed 's/\x1b\[[0-9;:]*m//g' "$capture" >"$work/$name.rows"
  cell_colours -c "$capture" >"$work/$name.cells"
  if [[ $name == run ]]; then
    [[ $(cell_colours "$capture" | head -1) == "30/47x80" ]] ||
      fail "the run's title row is not black on white: $(cell_colours "$capture" | head -1)"
  fi

  python3 "$source_dir/tools/screen-svg.py" <"$capture" >"$work/$name.fresh.svg" ||
    fail "$name: screen-svg.py failed"
  local svg
  for svg in "$picture" "$work/$name.fresh.svg"; do
    rsvg-convert -o "$work/$name.png" "$svg" || fail "rsvg-convert could not render $svg"
    python3 "$check" "$svg" "$work/$name.png" \
      "$work/$name.rows" "$work/$name.cells" || fail "$svg is not the screen of $day"
  done
}

check_picture run ''
check_picture timeline 'today is ' --timeline

echo "screen_pictures: ok"
