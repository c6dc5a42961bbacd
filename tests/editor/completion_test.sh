#!/usr/bin/env bash
# The bash completion of pellix-edit, loaded as bash-completion loads it, asked
# what each command line goes on with: commands, the words of set, options, and
# directories after -C and --directory.
set -uo pipefail
completion=${1:?usage: completion_test.sh PATH-TO-COMPLETION-FILE}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/site" "$work/screens"
cd "$work" || exit 1
source "$completion" || { echo "completion_test: $completion does not load" >&2; exit 1; }

# $1: the line, completed at its end; the rest: the replies expected, in order.
expect() {
  local line=$1
  shift
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _pellix_edit
  local got want
  got=$(printf '%s ' $(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort))
  want=$(printf '%s ' "$@")
  [[ $got == "$want" ]] || {
    echo "completion_test: '$line' gives '$got', not '$want'" >&2
    exit 1
  }
}

expect "pellix-edit " add check remove set show status timeline
expect "pellix-edit s" set show status
expect "pellix-edit --fix-line-ends ch" check
expect "pellix-edit -C site " add check remove set show status timeline
expect "pellix-edit --directory = site s" set show status
expect "pellix-edit --from 2026-12-01 t" timeline
expect "pellix-edit --days = 5 t" timeline
expect "pellix-edit status --c" --commands
expect "pellix-edit set " live log source
expect "pellix-edit set log " off on
expect "pellix-edit set source s" screens site
expect "pellix-edit -C s" screens site
expect "pellix-edit --directory = s" screens site
expect "pellix-edit --fi" --fix-line-ends
expect "pellix-edit add --k" --keep-after-mark
expect "pellix-edit add 2026-01-01 " 
expect "pellix-edit -- -" 
echo "completion_test: ok"
