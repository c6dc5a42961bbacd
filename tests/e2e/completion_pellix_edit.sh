#!/usr/bin/env bash
# The bash completion of pellix-edit, loaded as bash-completion loads it, asked
# what each command line goes on with: the commands, the words of set, the
# options of each command as pellix-edit --help lists them (so that an option
# the usage gains and the completion lacks fails here), directories after -C and
# --directory, and today's date after --from.
source "$(dirname "$0")/../e2e_start.sh"
source "$(dirname "$0")/../completion_start.sh"
edit=$(dirname "$bin")/pellix-edit
load_completion "$(dirname "$0")/../../editor/pellix-edit.bash-completion"
mkdir -p "$work/site" "$work/screens"
cd "$work" || exit 1

# Each command, and no command yet: the options of the usage, no more, no fewer.
commands=$(usage_commands "$edit")
[[ -n $commands ]] || fail "pellix-edit --help lists no command"
# shellcheck disable=SC2046 # one reply a word
expect _pellix_edit "pellix-edit -" $(usage_options "$edit")
for command in $commands; do
  # shellcheck disable=SC2046
  expect _pellix_edit "pellix-edit $command -" $(usage_options "$edit" "$command")
done
# shellcheck disable=SC2086
expect _pellix_edit "pellix-edit " $commands

expect _pellix_edit "pellix-edit s" set show status
expect _pellix_edit "pellix-edit --fix-line-ends ch" check
expect _pellix_edit "pellix-edit -C site " add check remove set show status timeline
expect _pellix_edit "pellix-edit --directory = site s" set show status
expect _pellix_edit "pellix-edit --from 2026-12-01 t" timeline
expect _pellix_edit "pellix-edit --days = 5 t" timeline
expect _pellix_edit "pellix-edit status --c" --commands
expect _pellix_edit "pellix-edit status --m" --metrics
expect _pellix_edit "pellix-edit -C site status --j" --json
# An option goes with its own commands only.
expect _pellix_edit "pellix-edit timeline --c"
expect _pellix_edit "pellix-edit add --j"
expect _pellix_edit "pellix-edit show --f" --fix-line-ends
expect _pellix_edit "pellix-edit add --k" --keep-after-mark
expect _pellix_edit "pellix-edit set " live log source
expect _pellix_edit "pellix-edit set log " off on
expect _pellix_edit "pellix-edit set source s" screens site
expect _pellix_edit "pellix-edit -C s" screens site
expect _pellix_edit "pellix-edit --directory = s" screens site
expect _pellix_edit "pellix-edit --directory =" screens site
expect _pellix_edit "pellix-edit timeline --from " "$(date +%Y-%m-%d)" "$(date +%m-%d-%Y)"
expect _pellix_edit "pellix-edit timeline --from = $(date +%m)" "$(date +%m-%d-%Y)"
expect _pellix_edit "pellix-edit timeline --days "
expect _pellix_edit "pellix-edit add 2026-01-01 "
expect _pellix_edit "pellix-edit -- -"

echo "completion_pellix_edit: ok"
