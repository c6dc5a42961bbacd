#!/usr/bin/env bash
# An interpreter that COMSPEC names but that cannot be started: the run ends with
# 5 as before, and its line on standard error says which interpreter it tried,
# where the host looked for it and why the host refused it; a command line the
# run refuses itself says nothing of the sort.
source "$(dirname "$0")/../e2e_start.sh"
root=$work

mkdir -p "$root/sub"
printf '#!/bin/sh\nexit 0\n' >"$root/not-executable"
chmod 644 "$root/not-executable"
# COMSPEC | what the line says after the working directory
cases=(
  "/nonexistent|could not start the command interpreter \"/nonexistent\": No such file or directory"
  "|could not start the command interpreter \"\" (DIR): Permission denied"
  "sh|could not start the command interpreter \"sh\" (DIR/sh): No such file or directory"
  "$root/not-executable|could not start the command interpreter \"$root/not-executable\": Permission denied"
  "$root/sub|could not start the command interpreter \"$root/sub\": Permission denied"
)
n=0
for c in "${cases[@]}"; do
  comspec=${c%%|*} said=${c#*|}
  dir=$root/case$((n += 1))
  mkdir -p "$dir/screens" "$dir/live"
  crlf live screens ON >"$dir/pellix.CFG"
  crlf "$today,12-31-2099,A.TXT,B.TXT" >"$dir/post.dat"
  pellix_fails 5 "$dir" COMSPEC="$comspec"
  want="pellix: error 5 (Illegal function call) running the copy command of record 1: copy"
  want+=" screens\\A.TXT live\\B.TXT in $dir: ${said//DIR/$dir}; report written to $dir/pellix.err"
  [[ $(cat "$dir/err") == "$want" ]] ||
    fail "COMSPEC='$comspec': standard error is
  $(cat "$dir/err")
not
  $want"
  same "COMSPEC='$comspec'" "$dir/pellix.err" "$today     5 "$'\r\n'
done

# A command line the run refuses (a control byte in a name) starts nothing: the
# line names the command line and no interpreter.
dir=$root/refused
mkdir -p "$dir/screens" "$dir/live"
crlf live screens ON >"$dir/pellix.CFG"
printf '%s,12-31-2099,"A\001.TXT",B.TXT\r\n' "$today" >"$dir/post.dat"
pellix_fails 5 "$dir" COMSPEC=/nonexistent
grep -q "interpreter" "$dir/err" && fail "a refused command line names an interpreter: $(cat "$dir/err")"

echo "interpreter_start: ok"
