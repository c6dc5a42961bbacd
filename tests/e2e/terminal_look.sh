#!/usr/bin/env bash
# The built pellix on a real terminal (tmux), its bytes taken as the pane gets
# them: with NO_COLOR=1 not one colour escape is sent and the title shows in
# reverse video; with LC_ALL=C not one byte above 7F hex is sent, though a record
# holds code-page glyphs (which a UTF-8 locale does send as UTF-8).
source "$(dirname "$0")/../e2e_start.sh"
command -v tmux >/dev/null || skip "tmux is not installed"

# Runs pellix in a pane of its own with the environment entries given; the pane's
# bytes from before pellix starts land in $dir/bytes, its screen in $dir/screen.
look() {  # case, NAME=VALUE...
  local what=$1
  shift
  dir=$work/$what
  mkdir -p "$dir"
  crlf LIVE NEW OFF >"$dir/pellix.CFG"
  # Not due; its names hold a line, a corner, a shade and an accented letter.
  printf '01-01-1980,01-01-1980,\xc4\xc4\xbf\xb1,CAF\x82\r\n' >"$dir/post.dat"
  pane "$what" "$dir" 'while [ ! -e go ]; do sleep 0.05; done' \
    "env TERM=xterm-256color $* '$bin'" 'echo $? >status'
  tmx pipe-pane -o -t "$what" "cat >>'$dir/bytes'" || fail "$what: pipe-pane failed"
  : >"$dir/go"
  wait_for "$dir/status" 20 || fail "$what: pellix did not end"
  sleep 0.3  # the pipe's last bytes
  [[ $(cat "$dir/status") == 0 ]] || fail "$what: status $(cat "$dir/status")"
  tmx capture-pane -p -e -t "$what" >"$dir/screen" || fail "$what: capture-pane failed"
  [[ -s $dir/bytes ]] || fail "$what: no bytes were taken from the pane"
}

colour_escape=$'\e\\[([0-9]*;)*(3[0-9]|4[0-9]|9[0-7]|10[0-7])(;[0-9]*)*m'
high_byte='[\x80-\xff]'

look no-color NO_COLOR=1
LC_ALL=C grep -qaP "$colour_escape" "$dir/bytes" &&
  fail "NO_COLOR: a colour escape was sent: $(LC_ALL=C grep -aoP "$colour_escape" "$dir/bytes" | head -3 | od -c)"
head -1 "$dir/screen" | grep -q $'\e\\[7m   Orvelle' ||
  fail "NO_COLOR: the title is not in reverse video: $(head -1 "$dir/screen" | od -c | head -3)"

look ascii LC_ALL=C
LC_ALL=C grep -qaP "$high_byte" "$dir/bytes" && fail "LC_ALL=C: a byte above 7F hex was sent"
grep -q -- '--+#' "$dir/screen" || fail "LC_ALL=C: the glyphs are not their ASCII forms: $(grep 1980 "$dir/screen")"

# The other side: in colour and UTF-8, the same record sends both.
look utf8 LC_ALL=C.UTF-8
LC_ALL=C grep -qaP "$high_byte" "$dir/bytes" || fail "C.UTF-8: no UTF-8 glyph was sent"
LC_ALL=C grep -qaP "$colour_escape" "$dir/bytes" || fail "C.UTF-8: no colour was sent"

echo "terminal_look: ok"
