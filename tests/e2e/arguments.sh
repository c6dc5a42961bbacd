#!/usr/bin/env bash
# The arguments of the built pellix, in a directory that holds a due record:
# --help, --version, a bogus argument and a -C that cannot be entered touch
# nothing there (no copy, no log account, no report), and -C DIR runs in DIR.
# And a run started with standard output closed, or all three standard
# descriptors: the log holds only its account, not the screen text.
source "$(dirname "$0")/../e2e_start.sh"
root=$work

untouched() {  # dir, case
  [[ ! -e $1/live/B.TXT ]] || fail "$2: the screen was copied"
  [[ ! -e $1/PELLIX.LOG ]] || fail "$2: a log account was written"
  [[ ! -e $1/pellix.err ]] || fail "$2: a report was written"
}

account="$today"$'\r\n     copy screens\\A.TXT live\\B.TXT\r\n'

# Runs $bin in DIR with the ARGs, as run_pellix does: gives its status.
pellix_in() {  # dir, arg...
  local dir=$1
  shift
  (cd "$dir" && timeout -k 5 20 "$bin" "$@" </dev/null >"$dir/out" 2>"$dir/err")
}
ok_in() {
  pellix_in "$@" || fail "pellix ${*:2} in $1 ended with status $?: $(cat "$1/err")"
  [[ ! -s $1/err ]] || fail "pellix ${*:2} wrote on standard error: $(cat "$1/err")"
}

# 1. -h, --help and --version: on standard output, status 0, nothing run.
dir=$(site asked "$today,12-31-2099,A.TXT,B.TXT")
for help in -h --help; do
  ok_in "$dir" "$help"
  head -1 "$dir/out" | grep -qx 'Usage: pellix \[-C DIR\] \[-n \[--date=DATE\] \[--json\]\]' ||
    fail "$help: no usage: $(cat "$dir/out")"
  grep -q -- '--directory=DIR' "$dir/out" || fail "$help does not name -C"
  untouched "$dir" "$help"
done
ok_in "$dir" --version
[[ $(cat "$dir/out") =~ ^pellix\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $(cat "$dir/out")"
untouched "$dir" "--version"

# 2. Refused: status 2, a message on standard error, nothing run; the way to
# the usage only after a usage mistake, not after a directory that is not there.
for args in "anything" "--bogus" "-C" "-C $root/no-such-directory"; do
  # shellcheck disable=SC2086 # the arguments split as written
  pellix_in "$dir" $args
  status=$?
  [[ $status == 2 ]] || fail "pellix $args: status $status, not 2"
  [[ $(head -1 "$dir/err") == "pellix: "* && -s $dir/err ]] || fail "pellix $args: no message"
  [[ ! -s $dir/out ]] || fail "pellix $args: standard output: $(cat "$dir/out")"
  hint=$(sed -n 2p "$dir/err")
  if [[ $args == "-C $root/"* ]]; then
    [[ -z $hint ]] || fail "pellix $args: a usage hint, though the usage was right: $hint"
  else
    [[ $hint == "Try 'pellix --help' for more information." ]] || fail "pellix $args: hint '$hint'"
  fi
  untouched "$dir" "pellix $args"
done
[[ $(cat "$dir/err") == "pellix: cannot enter directory '$root/no-such-directory': No such file or directory" ]] ||
  fail "-C to a missing directory: $(cat "$dir/err")"

# 3. -C DIR (and --directory=DIR) from elsewhere: the run happens in DIR.
other=$(site other "$today,12-31-2099,A.TXT,B.TXT")
ok_in "$dir" -C "$other"
[[ $(cat "$other/live/B.TXT") == $'new screen\r' ]] || fail "-C: the screen was not copied in DIR"
printf '%s' "$account" >"$root/want"
cmp -s "$root/want" "$other/PELLIX.LOG" || fail "-C: the account: $(od -c "$other/PELLIX.LOG")"
untouched "$dir" "-C elsewhere"
rm -r "$other/live/B.TXT" "$other/PELLIX.LOG"
ok_in "$dir" "--directory=$other"
[[ -e $other/live/B.TXT ]] || fail "--directory=: the screen was not copied in DIR"
untouched "$dir" "--directory= elsewhere"

# 4. Standard output closed (`>&-`, which some schedulers do), alone and with
# standard input and error: the screen text goes nowhere, and the log (which
# would otherwise be opened on descriptor 1) holds the account alone.
for closed in out all; do
  dir=$(site "closed-$closed" "$today,12-31-2099,A.TXT,B.TXT")
  if [[ $closed == out ]]; then
    (cd "$dir" && timeout -k 5 20 "$bin" </dev/null >&- 2>/dev/null)
  else
    (cd "$dir" && timeout -k 5 20 "$bin" <&- >&- 2>&-)
  fi
  status=$?
  [[ $status == 0 ]] || fail "closed descriptors ($closed): status $status"
  printf '%s' "$account" >"$root/want"
  cmp -s "$root/want" "$dir/PELLIX.LOG" || {
    od -c "$dir/PELLIX.LOG" | head >&2
    fail "closed descriptors ($closed): PELLIX.LOG holds more than its account"
  }
  [[ -e $dir/live/B.TXT ]] || fail "closed descriptors ($closed): the screen was not copied"
done

echo "arguments: ok"
