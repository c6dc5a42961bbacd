#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what an operator gets:
# the file list (programs, manual pages, README, the example without demo/), the
# installed pellix running the installed example with today's dates through the
# installed pellix-command (and through nothing else), the crontab line and the
# systemd units of the example, and the .deb that CPack makes of the same files.
source "$(dirname "$0")/../e2e_start.sh"
note() { echo "install: $*"; }

build=$(dirname "$bin")
source=$(cd "$(dirname "$0")/../.." && pwd)
[[ -f $build/CMakeCache.txt ]] || fail "$build is not a build directory"
root=$work

today=$(date +%m-%d-%Y)

# The files every installation holds, relative to the prefix, sorted.
expected_files() {
  {
    echo bin/pellix
    echo bin/pellix-command
    [[ -x $build/pellix-edit ]] && echo bin/pellix-edit
    for page in "$source"/man/*.1; do echo "share/man/man1/$(basename "$page")"; done
    echo share/doc/pellix/README.md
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
      share/man/man1/*) cmp -s "$source/man/${file##*/}" "$prefix/$file" ||
        fail "$what: $file differs from man/${file##*/}" ;;
      share/doc/pellix/*) cmp -s "$source/${file#share/doc/pellix/}" "$prefix/$file" ||
        fail "$what: $file differs from the source" ;;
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
(cd "$lone/site" && env -u COMSPEC timeout 20 "$lone/bin/pellix" </dev/null >screen.out 2>&1) ||
  fail "pellix without pellix-command beside it ended with a status other than 0"
[[ $(cat "$lone/site/pellix.err" 2>/dev/null) == "$today     5 "$'\r' ]] ||
  fail "pellix without pellix-command beside it did not report error 5; pellix.err: \
$(cat -A "$lone/site/pellix.err" 2>&1), live/: $(ls "$lone/site/live")"

# 3. The crontab line of the example, its paths made the prefix's: the run's
# screen text lands in pellix.out and the log is written.
site=$root/srv
mkdir -p "$site/live" "$site/screens"
printf 'live\r\nscreens\r\nON\r\n' >"$site/pellix.CFG"
: >"$site/post.dat"
crontab=$prefix/share/doc/pellix/examples/cron/pellix.crontab
mapfile -t entries < <(grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$crontab")
((${#entries[@]} == 1)) || fail "pellix.crontab holds ${#entries[@]} entries, not 1"
read -r minute hour day month weekday command <<<"${entries[0]}"
[[ $minute$hour$day$month$weekday =~ ^[0-9*]+$ ]] || fail "the crontab entry's times are odd"
command=${command//\/usr\/bin\/pellix/$prefix/bin/pellix}
command=${command//\/srv\/pellix/$site}
env -i PATH=/usr/bin:/bin HOME="$site" SHELL=/bin/sh timeout 20 sh -c "$command" ||
  fail "the crontab command failed: $command"
grep -q "Orvelle" "$site/pellix.out" 2>/dev/null || fail "the cron run left no screen text in pellix.out"
[[ $(cat "$site/PELLIX.LOG") == "$today"$'\r\n     No changes today.\r' ]] ||
  fail "the cron run's PELLIX.LOG is $(cat -A "$site/PELLIX.LOG")"

# 4. The systemd units, their paths made the prefix's, as systemd reads them.
if command -v systemd-analyze >/dev/null; then
  units=$root/units
  mkdir -p "$units"
  for unit in pellix.service pellix.timer; do
    sed -e "s|/usr/bin/pellix|$prefix/bin/pellix|g" -e "s|/srv/pellix|$site|g" \
      "$prefix/share/doc/pellix/examples/systemd/$unit" >"$units/$unit"
  done
  grep -q "^WorkingDirectory=$site\$" "$units/pellix.service" ||
    fail "pellix.service sets no WorkingDirectory"
  # With man-db present the units' man: links must find the installed pages.
  man=no
  command -v man >/dev/null && man=yes
  MANPATH=$prefix/share/man systemd-analyze verify --man=$man \
    "$units/pellix.service" "$units/pellix.timer" >"$root/verify.out" 2>&1 ||
    fail "systemd-analyze verify failed: $(cat "$root/verify.out")"
  [[ ! -s $root/verify.out ]] || fail "systemd-analyze verify warns: $(cat "$root/verify.out")"
else
  note "skip: the systemd units are not verified: systemd-analyze is not installed"
fi

# 5. The manual pages format without a warning.
if command -v groff >/dev/null; then
  for page in "$prefix"/share/man/man1/*.1; do
    warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
    [[ -z $warnings ]] || fail "$(basename "$page") has roff warnings: $warnings"
  done
else
  note "skip: the manual pages are not formatted: groff is not installed"
fi

# 6. The .deb: the same files under /usr, only the C and C++ runtimes as
# dependencies, and its programs run the example.
if command -v dpkg-deb >/dev/null; then
  mkdir -p "$root/deb"
  (cd "$root/deb" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$root/deb") \
    >"$root/cpack.out" 2>&1 || fail "cpack -G DEB failed: $(cat "$root/cpack.out")"
  # cpack brings the build up to date first, which may add a program.
  expected_files >"$root/expected"
  debs=("$root"/deb/pellix_*.deb)
  [[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made no pellix_*.deb: $(ls "$root/deb")"
  deb=${debs[0]}
  [[ $(dpkg-deb -f "$deb" Package) == pellix ]] || fail "the package is not named pellix"
  [[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "the package has no Maintainer"
  [[ -n $(dpkg-deb -f "$deb" Description) ]] || fail "the package has no Description"
  depends=$(dpkg-deb -f "$deb" Depends)
  for dependency in ${depends//,/ }; do
    case $dependency in
      libc6 | libgcc-s1 | libstdc++6 | "("* | *")" | ">="* | [0-9]*) ;;
      *) fail "the package depends on more than the C and C++ runtimes: $depends" ;;
    esac
  done
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort \
    >"$root/deb-files"
  diff "$root/expected" "$root/deb-files" >"$root/diff" ||
    fail "the .deb does not hold the installed files (< missing, > extra):
$(cat "$root/diff")"
  dpkg-deb -x "$deb" "$root/unpacked" || fail "dpkg-deb -x failed"
  check_example_run "$root/unpacked/usr" "the .deb"
else
  note "skip: no .deb is built: dpkg-deb is not installed"
fi

note "ok"
