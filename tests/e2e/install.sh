#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what an operator gets:
# the file list (programs, compressed manual pages, units and their helpers, the
# sysusers.d entry, the JSON Schemas, README and its pictures, copyright, changelog, the example
# without demo/ and the alert rules), the installed pellix
# running the installed example with today's dates through the installed
# pellix-command (and through nothing else), and the example crontab lines.
# The .deb is checked by package.sh, the units' commands by units.sh.
source "$(dirname "$0")/../e2e_start.sh"

build=$(dirname "$bin")
source=$(cd "$(dirname "$0")/../.." && pwd)
[[ -f $build/CMakeCache.txt ]] || fail "$build is not a build directory"
root=$work

# The files every installation holds, relative to the prefix, sorted.
expected_files() {
  {
    echo bin/pellix
    echo bin/pellix-command
    echo bin/pellix-edit
    echo share/bash-completion/completions/pellix
    echo share/bash-completion/completions/pellix-command
    echo share/bash-completion/completions/pellix-edit
    for page in "$source"/man/*.[15]; do
      echo "share/man/man${page##*.}/$(basename "$page").gz"
    done
    echo lib/systemd/system/pellix@.service
    echo lib/systemd/system/pellix@.timer
    echo lib/systemd/system/pellix-failure@.service
    echo libexec/pellix/write-metrics
    echo libexec/pellix/failure-line
    echo lib/sysusers.d/pellix.conf
    for schema in "$source"/schema/*.schema.json; do echo "share/pellix/schema/$(basename "$schema")"; done
    echo share/doc/pellix/examples/prometheus/pellix.rules.yml
    echo share/doc/pellix/README.md
    for picture in "$source"/pictures/*.svg; do echo "share/doc/pellix/pictures/$(basename "$picture")"; done
    echo share/doc/pellix/copyright
    echo share/doc/pellix/changelog.gz
    (cd "$source" && find examples -path examples/demo -prune -o -type f -print) |
      sed 's|^|share/doc/pellix/|'
  } | LC_ALL=C sort
}
expected_files >"$root/expected"

# $1: a prefix. Its files are the expected ones, the documents are the sources'
# own, and the programs and the example's script can be run.
check_tree() {
  local prefix=$1 what=$2
  (cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$root/found"
  diff "$root/expected" "$root/found" >"$root/diff" ||
    fail "$what does not hold the expected files (< missing, > extra):
$(cat "$root/diff")"
  local file
  while read -r file; do
    case $file in
      bin/*) [[ -x $prefix/$file ]] || fail "$what: $file is not executable" ;;
      libexec/pellix/*)
        [[ -x $prefix/$file ]] || fail "$what: $file is not executable"
        cmp -s "$source/dist/${file##*/}" "$prefix/$file" || fail "$what: $file differs from dist/${file##*/}" ;;
      share/pellix/schema/*) cmp -s "$source/schema/${file##*/}" "$prefix/$file" ||
        fail "$what: $file differs from schema/${file##*/}" ;;
      share/doc/pellix/examples/prometheus/*) cmp -s "$source/dist/${file##*/}" "$prefix/$file" ||
        fail "$what: $file differs from dist/${file##*/}" ;;
      share/man/man[15]/*) gzip -dc "$prefix/$file" | cmp -s "$source/man/$(basename "$file" .gz)" - ||
        fail "$what: $file is not man/$(basename "$file" .gz) compressed" ;;
      share/doc/pellix/changelog.gz) gzip -dc "$prefix/$file" | cmp -s "$source/dist/changelog" - ||
        fail "$what: $file is not dist/changelog compressed" ;;
      share/doc/pellix/copyright) cmp -s "$source/dist/copyright" "$prefix/$file" ||
        fail "$what: $file differs from dist/copyright" ;;
      share/bash-completion/completions/*)
        local completion
        completion=$(cd "$source" && ls ./*/"$(basename "$file")".bash-completion)
        cmp -s "$source/$completion" "$prefix/$file" ||
          fail "$what: $file differs from $completion" ;;
      share/doc/pellix/*) cmp -s "$source/${file#share/doc/pellix/}" "$prefix/$file" ||
        fail "$what: $file differs from the source" ;;
      lib/sysusers.d/pellix.conf) cmp -s "$source/dist/sysusers.conf" "$prefix/$file" ||
        fail "$what: $file differs from dist/sysusers.conf" ;;
      lib/systemd/system/pellix@.service | lib/systemd/system/pellix-failure@.service)
        sed "s|@PELLIX_BINDIR@|$prefix/bin|; s|@PELLIX_LIBEXECDIR@|$prefix/libexec/pellix|" \
          "$source/dist/${file##*/}.in" |
          cmp -s - "$prefix/$file" || fail "$what: $file is not dist/${file##*/}.in for $prefix" ;;
      lib/systemd/system/*) cmp -s "$source/dist/${file##*/}" "$prefix/$file" ||
        fail "$what: $file differs from dist/${file##*/}" ;;
    esac
  done <"$root/expected"
  [[ -x $prefix/share/doc/pellix/examples/run-example.sh ]] ||
    fail "$what: examples/run-example.sh is not executable"
}

# $1: a prefix. Its run-example.sh, run with its pellix and COMSPEC unset, copies
# WELCOME.TXT live and deletes SCREEN2.TXT, copies and deletes SCREEN3.TXT, and
# leaves SCREEN4.TXT for tomorrow; the log is that account, byte for byte.
check_example_run() {
  local prefix=$1 what=$2
  local examples=$prefix/share/doc/pellix/examples demo=$root/demo
  # A run across midnight mixes two days' dates: it is made again on the new day
  # (run-example.sh starts its demo afresh).
  local attempt
  for attempt in 1 2; do
    env -u COMSPEC PELLIX="$prefix/bin/pellix" timeout 60 \
      bash "$examples/run-example.sh" --dir "$demo" </dev/null >"$root/example.out" 2>&1 ||
      fail "$what: run-example.sh failed: $(cat "$root/example.out")"
    [[ $(date +%m-%d-%Y) == "$today" ]] && break
    today=$(date +%m-%d-%Y)
  done
  [[ ! -e $demo/pellix.err ]] || fail "$what: the run wrote pellix.err: $(cat -A "$demo/pellix.err")"
  [[ $(cd "$demo/live" && echo *) == "SCREEN1.TXT SCREEN4.TXT" ]] ||
    fail "$what: live/ holds $(cd "$demo/live" && echo *), not SCREEN1.TXT SCREEN4.TXT"
  cmp -s "$examples/screens/WELCOME.TXT" "$demo/live/SCREEN1.TXT" ||
    fail "$what: live/SCREEN1.TXT is not screens/WELCOME.TXT"
  cmp -s "$examples/live/SCREEN4.TXT" "$demo/live/SCREEN4.TXT" ||
    fail "$what: live/SCREEN4.TXT was changed"
  local log
  log=$(printf '%s\r\n     copy screens\\WELCOME.TXT live\\SCREEN1.TXT\r\n' "$today"
    printf '     del live\\SCREEN2.TXT\r\n     del live\\SCREEN3.TXT\r\n')
  [[ $(cat "$demo/PELLIX.LOG") == "$log" ]] || {
    od -c "$demo/PELLIX.LOG" >&2
    fail "$what: PELLIX.LOG is not the expected account"
  }
  [[ $(grep -c "1 file(s) copied" "$root/example.out") == 2 ]] ||
    fail "$what: the interpreter did not report two copies: $(cat "$root/example.out")"
  rm -rf "$demo"
}

# 1. cmake --install into a prefix.
prefix=$root/prefix
cmake --install "$build" --prefix "$prefix" >"$root/install.out" 2>&1 ||
  fail "cmake --install failed: $(cat "$root/install.out")"
check_tree "$prefix" "the installation"
check_example_run "$prefix" "the installation"

# 2. The interpreter is the one beside pellix: a pellix with no pellix-command
# beside it cannot start one (error 5 in pellix.err), whatever was built where.
lone=$root/lone
mkdir -p "$lone/bin" "$lone/site/live" "$lone/site/screens"
cp "$prefix/bin/pellix" "$lone/bin/"
printf 'live\r\nscreens\r\nOFF\r\n' >"$lone/site/pellix.CFG"
printf '%s,12-31-2099,A.TXT,B.TXT\r\n' "$today" >"$lone/site/post.dat"
: >"$lone/site/screens/A.TXT"
(cd "$lone/site" && env -u COMSPEC timeout 20 "$lone/bin/pellix" </dev/null >screen.out 2>&1)
status=$?
[[ $status == 5 ]] || fail "pellix without pellix-command beside it ended with status $status, not 5"
[[ $(cat "$lone/site/pellix.err" 2>/dev/null) == "$today     5 "$'\r' ]] ||
  fail "pellix without pellix-command beside it did not report error 5; pellix.err: \
$(cat -A "$lone/site/pellix.err" 2>&1), live/: $(ls "$lone/site/live")"

# 3. The crontab lines of the example, the user's table and /etc/cron.d's, their
# paths made the prefix's: the run's screen text lands in pellix.out and the log
# is written. Standard error stays cron's, which mails it: a day on which the
# directory is missing tells so there.
cron=$prefix/share/doc/pellix/examples/cron
for table in pellix.crontab pellix.cron.d; do
  site=$root/srv-$table
  mkdir -p "$site/live" "$site/screens"
  printf 'live\r\nscreens\r\nON\r\n' >"$site/pellix.CFG"
  : >"$site/post.dat"
  mapfile -t entries < <(grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' -e '^[A-Z_]*=' "$cron/$table")
  ((${#entries[@]} == 1)) || fail "$table holds ${#entries[@]} entries, not 1"
  if [[ $table == *.cron.d ]]; then
    read -r minute hour day month weekday user command <<<"${entries[0]}"
    [[ $user == pellix ]] || fail "$table runs as '$user', not pellix"
  else
    read -r minute hour day month weekday command <<<"${entries[0]}"
  fi
  [[ $minute$hour$day$month$weekday =~ ^[0-9*]+$ ]] || fail "the times of $table's entry are odd"
  [[ $command != *2\>* ]] || fail "$table sends standard error away: $command"
  command=${command//\/usr\/bin\/pellix/$prefix/bin/pellix}
  command=${command//\/srv\/pellix\/lobby/$site}
  env -i PATH=/usr/bin:/bin HOME="$site" SHELL=/bin/sh timeout 20 sh -c "$command" ||
    fail "the command of $table failed: $command"
  grep -q "Orvelle" "$site/pellix.out" 2>/dev/null || fail "the run of $table left no screen text in pellix.out"
  [[ $(cat "$site/PELLIX.LOG") == "$today"$'\r\n     No changes today.\r' ]] ||
    fail "the run of $table wrote PELLIX.LOG $(cat -A "$site/PELLIX.LOG")"
  rm -rf "$site"
  env -i PATH=/usr/bin:/bin HOME=/ SHELL=/bin/sh timeout 20 sh -c "$command" \
    >"$root/cron.out" 2>"$root/cron.err" && fail "the command of $table ran without its directory"
  [[ -s $root/cron.err && ! -s $root/cron.out ]] ||
    fail "the command of $table did not tell of its missing directory on standard error"
done

# 4. The manual pages format without a warning.
if command -v groff >/dev/null; then
  for page in "$prefix"/share/man/man1/*.1.gz "$prefix"/share/man/man5/*.5.gz; do
    warnings=$(gzip -dc "$page" | groff -man -ww -z -Tutf8 2>&1)
    [[ -z $warnings ]] || fail "$(basename "$page") has roff warnings: $warnings"
  done
else
  skip_case "the manual pages' formatting: groff is not installed"
fi

echo "install: ok"
