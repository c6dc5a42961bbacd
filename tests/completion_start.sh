# shellcheck shell=bash
# Sourced, after e2e_start.sh, by the test of a bash completion file. It gives
# what tests/usage_text.sh gives, and:
#   load_completion FILE
#       sources FILE as bash-completion loads it; fails when it does not load
#   completes FUNCTION LINE
#       the replies that the completion function FUNCTION gives for LINE completed
#       at its end, sorted, on one line, each followed by a space; LINE is split at
#       spaces, as bash splits a command line into COMP_WORDS (write "--from = x"
#       for --from=x, for bash makes "=" a word of its own), and a LINE that ends
#       with a space completes a new, empty word
#   expect FUNCTION LINE [REPLY]...
#       fails, naming LINE, unless the replies are the REPLYs, in sorted order
source "$(dirname "${BASH_SOURCE[0]}")/usage_text.sh"

load_completion() {
  # shellcheck source=/dev/null
  source "$1" || fail "$1 does not load"
}

completes() {
  local function=$1 line=$2
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' '
}

expect() {
  local function=$1 line=$2 got want
  shift 2
  got=$(completes "$function" "$line")
  want=$( (($# == 0)) || printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')
  [[ $got == "$want" ]] || fail "'$line' completes to '$got', not '$want'"
}
