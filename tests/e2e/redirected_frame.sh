#!/usr/bin/env bash
# Runs pellix with its screen text redirected and checks standard output byte for
# byte: the 80-character title line, CR LF, "working", CR LF, CR LF; status 0.
# Redirected means a file, a pipe, or a terminal with TERM dumb or unset.
source "$(dirname "$0")/../e2e_start.sh"
cd "$work" || fail "cannot enter $work"

printf 'LIVE\r\nNEW\r\nOFF\r\n' >pellix.CFG
: >post.dat
printf '   Orvelle%70s\r\nworking\r\n\r\n' '' >expected

# Compares $work/out with the expected bytes; $1 names the case.
check() {
  local name=$1 status=$2
  [[ $status == 0 ]] || fail "$name: pellix ended with status $status, not 0"
  if ! cmp -s expected out; then
    echo "redirected_frame: $name: standard output differs from the expected bytes" >&2
    echo "expected:" >&2
    od -c expected >&2
    echo "got:" >&2
    od -c out >&2
    exit 1
  fi
}

run_pellix "$work"
check "file" $?

rm -f out
timeout 20 "$bin" </dev/null | cat >out
check "pipe" "${PIPESTATUS[0]}"

# On a terminal: `script` gives pellix a pseudo-terminal and copies what it writes
# to our standard output. Output processing is turned off so that the terminal
# passes CR LF through unchanged instead of turning LF into CR LF.
command -v script >/dev/null || fail "script (util-linux) is not installed"
for term in dumb unset; do
  rm -f out is_tty
  if [[ $term == unset ]]; then set_term="unset TERM"; else set_term="TERM=$term; export TERM"; fi
  timeout 20 script -q -e -c "stty -opost -echo; test -t 1 && : >is_tty; $set_term; exec '$bin'" \
    /dev/null </dev/null >out
  status=$?
  [[ -e is_tty ]] || fail "terminal, TERM $term: standard output was not a terminal"
  check "terminal, TERM $term" $status
done

echo "redirected_frame: ok"
