#!/usr/bin/env bash
# Runs the built pellix in temporary directories with today's dates: screens
# really copied and deleted by the bundled interpreter, the activity log byte for
# byte, the command lines as a recording interpreter receives them, and a command
# line holding ">" refused before anything runs.
source "$(dirname "$0")/../e2e_start.sh"
[[ -x $(dirname "$bin")/pellix-command ]] || fail "pellix-command is not built beside pellix"
root=$work

# A site with the schedule given as the remaining arguments, one record a line,
# its screen named in lower case (the run finds it whatever its case), and a
# screen on show, live/OLD.TXT.
setup() {  # name, schedule line...
  local dir
  dir=$(site "$@") || return
  mv "$dir/screens/A.TXT" "$dir/screens/a.txt"
  printf 'old screen\r\n' >"$dir/live/OLD.TXT"
  echo "$dir"
}

# 1. The bundled interpreter, found beside pellix when COMSPEC is unset.
dir=$(setup bundled "$today,12-31-2099,A.TXT,NEW.TXT" "01-01-1980,$today,X.TXT,OLD.TXT")
pellix_ok "$dir" -u COMSPEC
[[ -f $dir/live/NEW.TXT ]] || fail "live/NEW.TXT was not copied; screen: $(cat "$dir/out")"
cmp -s "$dir/screens/a.txt" "$dir/live/NEW.TXT" || fail "live/NEW.TXT differs from screens/a.txt"
[[ ! -e $dir/live/OLD.TXT ]] || fail "live/OLD.TXT was not deleted"
expected=$(printf '%s\r\n     copy screens\\A.TXT live\\NEW.TXT\r\n     del live\\OLD.TXT\r\n' "$today")
[[ $(cat "$dir/PELLIX.LOG") == "$expected" ]] || {
  od -c "$dir/PELLIX.LOG" >&2
  fail "PELLIX.LOG is not the expected account"
}
grep -q "1 file(s) copied" "$dir/out" || fail "the interpreter's message is not in the output"

# 2. A recording interpreter: its arguments, one a line, byte for byte.
cat >"$root/record.sh" <<'REC'
#!/bin/sh
for a in "$@"; do printf '%s\n' "$a"; done >>"$RECORD"
REC
chmod +x "$root/record.sh"
dir=$(setup recorded "$today,$today,A.TXT,NEW.TXT")
pellix_ok "$dir" COMSPEC="$root/record.sh" RECORD="$dir/args"
printf '/C\ncopy screens\\A.TXT live\\NEW.TXT\n/C\ndel live\\NEW.TXT\n' >"$root/want"
cmp -s "$root/want" "$dir/args" || {
  cat "$dir/args" >&2
  fail "the recording interpreter received other arguments"
}

# 3. A name holding ">" is refused: nothing runs and nothing is created.
dir=$(setup refused "$today,12-31-2099,A.TXT,X>EVIL.TXT")
pellix_fails 5 "$dir" COMSPEC="$root/record.sh" RECORD="$dir/args"
[[ ! -e $dir/args ]] || fail "the interpreter ran for a command line holding '>'"
[[ -z $(find "$dir" -iname 'EVIL*' -print) ]] || fail "a file named after the redirection exists"
[[ $(cat "$dir/PELLIX.LOG") == "$(printf '%s\r\n' "$today")" ]] || fail "the log holds more than its date line"

echo "rotation_run: ok"
