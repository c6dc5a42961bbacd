#!/usr/bin/env bash
# The bash completion of pellix-command, loaded as bash-completion loads it: the
# options as pellix-command --help lists them, then after /C the command words
# of the usage, in the case the word is begun in, and file names for them (as
# bash completes them, in their own case).
source "$(dirname "$0")/../e2e_start.sh"
source "$(dirname "$0")/../completion_start.sh"
program=$(dirname "$bin")/pellix-command
load_completion "$(dirname "$0")/../../interpreter/pellix-command.bash-completion"
mkdir -p "$work/screens"
touch "$work/screens/A.TXT" "$work/SEASON.TXT"
cd "$work" || exit 1

words=$(usage_commands "$program")
[[ -n $words ]] || fail "pellix-command --help lists no command"
# shellcheck disable=SC2046 # one reply a word
expect _pellix_command "pellix-command " $(usage_options "$program")
# shellcheck disable=SC2086
expect _pellix_command "pellix-command /C " ${words,,}
# shellcheck disable=SC2046
expect _pellix_command "pellix-command /c E" $(grep '^E' <<<"$words")

expect _pellix_command "pellix-command -" --help --version -h
expect _pellix_command "pellix-command /" /? /C
expect _pellix_command "pellix-command /C co" copy
expect _pellix_command "pellix-command /C CO" COPY
expect _pellix_command "pellix-command /C copy s" screens
expect _pellix_command "pellix-command /C COPY screens/A.TXT S" SEASON.TXT
expect _pellix_command "pellix-command /C del screens/" screens/A.TXT
expect _pellix_command "pellix-command /C exit "
expect _pellix_command "pellix-command --help "
expect _pellix_command "pellix-command copy "

echo "completion_pellix_command: ok"
