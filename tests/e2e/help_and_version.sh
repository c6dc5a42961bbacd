#!/usr/bin/env bash
# The three programs speak one way: -h and --help print the usage on standard
# output and end with 0, --version prints the name and the version, and a bogus
# option is refused on standard error with the way to the usage and status 2.
# Each runs in an empty directory, which stays empty.
source "$(dirname "$0")/../e2e_start.sh"
dir=$(dirname "$bin")
version='[0-9]+\.[0-9]+\.[0-9]+'

# program, argument, status, the stream written (out or err), its first line as
# an extended regular expression, and for err the second line.
cases=(
  "pellix|-h|0|out|Usage: pellix \[-C DIR\] \[-n \[--date=DATE\] \[--json\]\]"
  "pellix|--help|0|out|Usage: pellix \[-C DIR\] \[-n \[--date=DATE\] \[--json\]\]"
  "pellix|--version|0|out|pellix $version"
  "pellix|--bogus|2|err|pellix: unknown option '--bogus'|Try 'pellix --help' for more information."
  "pellix|-x|2|err|pellix: unknown option '-x'|Try 'pellix --help' for more information."
  "pellix-edit|-h|0|out|Usage: pellix-edit \[OPTION\]\.\.\. COMMAND \[ARGUMENTS\]"
  "pellix-edit|--help|0|out|Usage: pellix-edit \[OPTION\]\.\.\. COMMAND \[ARGUMENTS\]"
  "pellix-edit|--version|0|out|pellix-edit $version"
  "pellix-edit|--bogus|2|err|pellix-edit: unknown option '--bogus'|Try 'pellix-edit --help' for more information."
  "pellix-edit|-x|2|err|pellix-edit: unknown option '-x'|Try 'pellix-edit --help' for more information."
  "pellix-command|-h|0|out|Usage: pellix-command /C COMMAND-LINE"
  "pellix-command|--help|0|out|Usage: pellix-command /C COMMAND-LINE"
  "pellix-command|/?|0|out|Usage: pellix-command /C COMMAND-LINE"
  "pellix-command|--version|0|out|pellix-command $version"
  "pellix-command|--bogus|2|err|pellix-command: unknown option '--bogus'|Try 'pellix-command --help' for more information."
  "pellix-command|/K|2|err|pellix-command: unknown option '/K'|Try 'pellix-command --help' for more information."
)

mkdir "$work/empty"
for row in "${cases[@]}"; do
  IFS='|' read -r program argument want_status stream first second <<<"$row"
  what="$program $argument"
  (cd "$work/empty" && timeout -k 5 20 "$dir/$program" "$argument" </dev/null \
    >"$work/out" 2>"$work/err")
  status=$?
  [[ $status == "$want_status" ]] || fail "$what: status $status, not $want_status"
  other=err
  [[ $stream == err ]] && other=out
  [[ ! -s $work/$other ]] || fail "$what: standard $other: $(cat "$work/$other")"
  [[ $(head -1 "$work/$stream") =~ ^$first$ ]] ||
    fail "$what: standard $stream begins '$(head -1 "$work/$stream")', not /$first/"
  if [[ $stream == err ]]; then
    [[ $(sed -n 2p "$work/err") == "$second" && $(wc -l <"$work/err") == 2 ]] ||
      fail "$what: standard error: $(cat "$work/err")"
  fi
  [[ -z $(ls -A "$work/empty") ]] || fail "$what: made $(ls -A "$work/empty")"
done

# -h gives the same text as --help, and the three give one version.
for program in pellix pellix-edit pellix-command; do
  cmp -s <("$dir/$program" -h) <("$dir/$program" --help) || fail "$program: -h is not --help"
done
versions=$(for program in pellix pellix-edit pellix-command; do
  "$dir/$program" --version | cut -d' ' -f2
done | sort -u)
[[ $(wc -l <<<"$versions") == 1 ]] || fail "the programs give different versions: $versions"

echo "help_and_version: ok"
