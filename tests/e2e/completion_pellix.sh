#!/usr/bin/env bash
# The bash completion of pellix, loaded as bash-completion loads it: the options
# as pellix --help lists them (the dry run's own once -n is given), directories
# after -C and --directory, and today's date in both forms after --date.
source "$(dirname "$0")/../e2e_start.sh"
source "$(dirname "$0")/../completion_start.sh"
load_completion "$(dirname "$0")/../../rotation/pellix.bash-completion"
mkdir -p "$work/site" "$work/screens"
cd "$work" || exit 1
today_iso=$(date +%Y-%m-%d)
today_us=$(date +%m-%d-%Y)

# The options of the usage, no more, no fewer: without -n and with it, in each
# of its spellings.
# shellcheck disable=SC2046 # one reply a word
expect _pellix "pellix " $(usage_options "$bin")
# shellcheck disable=SC2046
expect _pellix "pellix -" $(usage_options "$bin")
for dry in -n --dry-run -hn "-C site -n" "--directory = site --dry-run"; do
  # shellcheck disable=SC2046
  expect _pellix "pellix $dry -" $(usage_options "$bin" -n)
done

expect _pellix "pellix --d" --directory= --dry-run
expect _pellix "pellix -n --d" --date= --directory= --dry-run
expect _pellix "pellix -n --j" --json
# A -C whose directory holds an n is no -n.
expect _pellix "pellix -Cnew --j"
expect _pellix "pellix -C s" screens site
expect _pellix "pellix --directory = s" screens site
expect _pellix "pellix --directory s" screens site
expect _pellix "pellix -n --date " "$today_iso" "$today_us"
expect _pellix "pellix -n --date = ${today_iso:0:2}" "$today_iso"
expect _pellix "pellix -n --date =" "$today_iso" "$today_us"
expect _pellix "pellix -- "

echo "completion_pellix: ok"
