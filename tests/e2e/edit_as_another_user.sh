#!/usr/bin/env bash
# pellix-edit run by nobody on root's files, as an operator meets it: a settings
# file of root's that only root may write is refused with who owns it and the
# command line that edits it as root (the one typed, quoted for the shell), which
# then works as root; a read-only one is refused as read-only, with no such line,
# for its owner may not write it either. The files stay as they were.
source "$(dirname "$0")/../e2e_start.sh"
edit=$(dirname "$bin")/pellix-edit
if [[ $(id -u) != 0 ]] || ! command -v setpriv >/dev/null; then
  skip "needs root and setpriv to run as nobody"
fi
setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null ||
  skip "root here cannot become user nobody (65534)"

# A directory with a space and a quote in its name, which anyone may write, so that
# only the file's own permissions stand in the way.
site="lobby's site"
mkdir -p "$work/$site/live" "$work/$site/screens"
chmod 777 "$work/$site"
settings=$'live\r\nscreens\r\nON\r\n'
printf '%s' "$settings" >"$work/$site/pellix.CFG"
cd "$work" || exit 1

as_nobody() {
  setpriv --reuid=65534 --regid=65534 --clear-groups "$edit" "$@" </dev/null >"$work/out" 2>"$work/err"
}

# Root's, 0644: another user's file, not a read-only one.
chmod 644 "$site/pellix.CFG"
as_nobody -C "$site" set log off
status=$?
[[ $status == 1 ]] || fail "another user's file: status $status"
want="pellix-edit: pellix.CFG: cannot be written (it belongs to root)
pellix-edit: root may change it: sudo -u root $edit -C 'lobby'\\''s site' set log off"
[[ $(cat "$work/err") == "$want" ]] || fail "another user's file: standard error:
$(cat "$work/err")
not:
$want"
[[ ! -s $work/out ]] || fail "another user's file: standard output: $(cat "$work/out")"
same "another user's file" "$work/$site/pellix.CFG" "$settings"
[[ $(stat -c '%U %a' "$site/pellix.CFG") == "root 644" ]] || fail "another user's file changed hands"

# The command line given, run as root (here without sudo), does the edit.
line=$(sed -n 2p "$work/err")
eval "${line#*: sudo -u root }" >"$work/out" 2>"$work/err" ||
  fail "the command line given failed as root: $(cat "$work/err")"
same "the command line given" "$work/$site/pellix.CFG" $'live\r\nscreens\r\nOFF\r\n'
[[ $(stat -c '%U %a' "$site/pellix.CFG") == "root 644" ]] || fail "root's edit changed the owner"

# Read-only (0444): nobody may write it, root included: no line to edit it as root.
chmod 444 "$site/pellix.CFG"
as_nobody -C "$site" set log on
status=$?
[[ $status == 1 ]] || fail "a read-only file: status $status"
[[ $(cat "$work/err") == "pellix-edit: pellix.CFG: cannot be written (it is read-only)" ]] ||
  fail "a read-only file: standard error: $(cat "$work/err")"
same "a read-only file" "$work/$site/pellix.CFG" $'live\r\nscreens\r\nOFF\r\n'

echo "edit_as_another_user: ok"
