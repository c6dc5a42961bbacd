# Sourced first by every script in e2e/. It gives:
#   fail MESSAGE   the script's name and the message on standard error, exit 1;
#   $bin           the built pellix, the script's first argument, as an absolute path;
#   $work          a fresh directory, searchable by anyone (a child may run as nobody),
#                  removed at the end;
#   tmx ARGS       tmux on a server of the script's own, its socket in $work (the test
#                  may itself run inside tmux), killed at the end;
#   at_exit CMD    a command the end runs first (a process to stop, say).
set -uo pipefail

e2e_name=$(basename "$0" .sh)
fail() {
  echo "$e2e_name: $*" >&2
  exit 1
}

bin=${1:-}
[[ -n $bin && -x $bin ]] || fail "usage: $e2e_name.sh PATH-TO-PELLIX (got '${bin}')"
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")

work=$(mktemp -d) || fail "mktemp -d failed"
chmod 755 "$work"
export TMUX_TMPDIR=$work
unset TMUX
e2e_socket="pellix-$e2e_name-$$-$RANDOM"
tmx() { tmux -L "$e2e_socket" -f /dev/null "$@"; }

e2e_at_exit=()
at_exit() { e2e_at_exit+=("$1"); }
e2e_end() {
  local command
  for command in "${e2e_at_exit[@]}"; do eval "$command"; done
  tmx kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap e2e_end EXIT
trap 'exit 2' INT TERM HUP
