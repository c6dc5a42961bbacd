#!/usr/bin/env bash
# The usage and the version of each program, written where standard output
# cannot take them (/dev/full): exit status 1 and one line on standard error that
# says so, never a silent 0; written where it can, status 0 and nothing else.
source "$(dirname "$0")/../e2e_start.sh"
[[ -w /dev/full ]] || skip "/dev/full is missing here"
dir=$(dirname "$bin")

for program in pellix pellix-command pellix-edit; do
  for option in --help --version; do
    what="$program $option"
    "$dir/$program" "$option" >/dev/full 2>"$work/err"
    status=$?
    ((status == 1)) || fail "$what to /dev/full: status $status, not 1"
    [[ $(cat "$work/err") == "$program: cannot write standard output: No space left on device" ]] ||
      fail "$what to /dev/full: standard error is '$(cat "$work/err")'"
    "$dir/$program" "$option" >"$work/out" 2>"$work/err" || fail "$what: status $?"
    [[ -s $work/out && ! -s $work/err ]] || fail "$what: no output, or a word on standard error"
  done
done

echo "output_refused: ok"
