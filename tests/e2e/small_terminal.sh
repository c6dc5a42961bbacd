#!/usr/bin/env bash
# The built pellix on terminals smaller than its screen, on one narrower but
# taller, and on terminals resized while a command runs: each shows the screen's
# top-left part (for the size it ends with) and nothing else, cell for cell
# (text and colours) as the same run shows it on a terminal of the screen's own
# size, the title on row 1, with the cursor on the nearest shown cell; a prompt
# printed after the run scrolls nothing away. A display that let such a terminal
# wrap or scroll would lose the title or leave a row blank.
source "$(dirname "$0")/../e2e_start.sh"
command -v tmux >/dev/null || skip "tmux is not installed"

# One line of the interpreter's, through the display like any child's output;
# then the holding interpreter (which waits where the flag file "hold" is).
holding_interpreter "$work/hold.sh"
cat >"$work/say.sh" <<SCRIPT
#!/bin/sh
printf 'carried out: %s\\r\\n' "\$2"
exec '$work/hold.sh' "\$@"
SCRIPT
chmod +x "$work/say.sh"

# Forty records, enough to scroll the window, whose echoes run past column 60 and
# column 40; the thirty-fifth is due today and runs the interpreter.
records=()
for i in $(seq 40); do
  copy=12-30-2099
  ((i == 35)) && copy=$today
  records+=("$copy,12-31-2099,LOBBY-SCREEN-NUMBER-$i.TXT,LOBBY$((i % 3)).TXT")
done

# Runs pellix in a pane of COLUMNS x ROWS (resized to RESIZED, COLUMNSxROWS,
# while the interpreter runs); leaves the pane's text in $dir/text, its cells'
# colours in $dir/colours and its cursor (row and column from 0) in $dir/cursor.
show() {  # columns rows [resized]
  local size=$1x$2${3:+-$3}
  dir=$work/$size
  mkdir -p "$dir"
  crlf LIVE NEW OFF >"$dir/pellix.CFG"
  crlf "${records[@]}" >"$dir/post.dat"
  [[ -z ${3:-} ]] || : >"$dir/hold"
  # The new title says that pellix's last byte has been drawn; after "go" the
  # pane prints a prompt where pellix left the cursor.
  pane -x "$1" -y "$2" "s$size" "$dir" \
    "COMSPEC='$work/say.sh' TERM=xterm-256color '$bin' </dev/tty" 'echo $? >status' \
    "printf '\\033]2;ended-%s\\007' '$size'" 'while [ ! -e go ]; do sleep 0.05; done' \
    "printf 'PROMPT'" ': >prompted'
  if [[ -n ${3:-} ]]; then
    wait_for "$dir/started" 20 || fail "$size: the interpreter did not start"
    tmx resize-window -t "s$size" -x "${3%x*}" -y "${3#*x}" || fail "$size: resize-window failed"
    : >"$dir/release"
  fi
  local ended=
  for _ in $(seq 200); do
    if [[ -s $dir/status && $(tmx display -p -t "s$size" '#{pane_title}') == "ended-$size" ]]; then
      ended=1
      break
    fi
    sleep 0.1
  done
  [[ -n $ended ]] || fail "$size: pellix did not end within 20 s"
  [[ $(cat "$dir/status") == 0 ]] || fail "$size: status $(cat "$dir/status")"
  tmx capture-pane -p -N -t "s$size" >"$dir/text" || fail "$size: capture-pane failed"
  tmx capture-pane -p -e -N -t "s$size" >"$dir/coloured" || fail "$size: capture-pane -e failed"
  cell_colours -c "$dir/coloured" >"$dir/colours"
  tmx display -p -t "s$size" '#{cursor_flag} #{cursor_y} #{cursor_x}' >"$dir/cursor"
}

# The reference: the screen whole, on terminals of its own sizes.
for columns in 80 40; do
  show "$columns" 25
  mapfile -t "text_$columns" <"$dir/text"
  mapfile -t "colours_$columns" <"$dir/colours"
  read -r _ "cursor_row_$columns" "cursor_column_$columns" <"$dir/cursor"
done
[[ ${text_80[0]} == "   Orvelle"* && ${colours_80[0]} == "30/47"* ]] ||
  fail "80 x 25: row 1 is not the title: '${text_80[0]}'"
printf '%s\n' "${text_80[@]}" | grep -q '^carried out: copy ' ||
  fail "80 x 25: the interpreter's line is not shown"

# A screen of 40 columns stays one (the display keeps that mode), the others are
# the 80 x 25 screen; a terminal resized during the run shows the part that fits
# its new size (the display keeps its mode).
for size in 80x21 60x20 40x10 60x30 80x25-60x20 80x21-80x25; do
  shown=${size#*-}
  columns=${shown%x*} rows=${shown#*x}
  screen=80
  ((columns == 40)) && screen=40
  declare -n want_text=text_$screen want_colours=colours_$screen
  declare -n want_row=cursor_row_$screen want_column=cursor_column_$screen
  if [[ $size == *-* ]]; then
    started=${size%-*}
    show "${started%x*}" "${started#*x}" "$shown"
  else
    show "$columns" "$rows"
  fi
  mapfile -t text <"$dir/text"
  mapfile -t colours <"$dir/colours"
  ((${#text[@]} == rows)) || fail "$size: the capture holds ${#text[@]} rows"
  for r in $(seq "$rows"); do
    got=${text[r - 1]}
    if ((r > 25)); then
      [[ -z ${got// /} ]] || fail "$size: row $r, below the screen, is not blank: '$got'"
      continue
    fi
    want=${want_text[r - 1]:0:columns}
    [[ $got == "$want" ]] || fail "$size: row $r is '$got', not '$want'"
    read -r -a got_cells <<<"${colours[r - 1]}"
    read -r -a want_cells <<<"${want_colours[r - 1]}"
    [[ ${got_cells[*]} == "${want_cells[*]:0:columns}" ]] ||
      fail "$size: the colours of row $r are '${got_cells[*]}', not '${want_cells[*]:0:columns}'"
  done
  want_cursor="1 $((want_row < rows ? want_row : rows - 1)) $((want_column < columns ? want_column : columns - 1))"
  [[ $(cat "$dir/cursor") == "$want_cursor" ]] ||
    fail "$size: cursor flag, row and column (from 0) are '$(cat "$dir/cursor")', not '$want_cursor'"

  # The shell's prompt lands on the cursor's row; the title stays where it was.
  : >"$dir/go"
  wait_for "$dir/prompted" 10 || fail "$size: the prompt was not printed"
  mapfile -t after < <(tmx capture-pane -p -N -t "s$size")
  [[ ${after[0]} == "${text[0]}" ]] || fail "$size: after the prompt row 1 is '${after[0]}'"
  read -r _ row column <<<"$want_cursor"
  [[ ${after[row]:column:6} == PROMPT ]] ||
    fail "$size: the prompt is not at the cursor; row $((row + 1)) is '${after[row]}'"
  unset -n want_text want_colours want_row want_column
done

echo "small_terminal: ok"
