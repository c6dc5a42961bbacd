#!/usr/bin/env bash
# The systemd units as `cmake --install` puts them into a scratch root: systemd
# reads them without a word, rates the service's exposure 2.0 or better, and
# their commands work when run as systemd would run them (as the unit's user,
# made from the package's sysusers.d entry, in the directory the instance names,
# with the unit's umask, environment and standard input): a day's rotation
# happens, a failing day leaves its error report, and the failure unit's line
# names the directory, how the run ended and the code of the report.
source "$(dirname "$0")/../e2e_start.sh"

build=$(dirname "$bin")
source=$(cd "$(dirname "$0")/../.." && pwd)
root=$work/root
cmake --install "$build" --prefix "$root/usr" >"$work/install.out" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.out")"
units=$root/usr/lib/systemd/system
for unit in pellix@.service pellix@.timer pellix-failure@.service; do
  [[ -f $units/$unit ]] || fail "$unit is not installed in lib/systemd/system"
done
[[ $(grep '^ExecStart=' "$units/pellix@.service") == "ExecStart=$root/usr/bin/pellix" ]] ||
  fail "pellix@.service does not start the installed pellix: $(grep ExecStart= "$units/pellix@.service")"

# ---- 1. As systemd reads them ----

if command -v systemd-analyze >/dev/null; then
  # The man: links must find the installed pages where man-db is present.
  man=no
  command -v man >/dev/null && man=yes
  verify() {
    MANPATH=$root/usr/share/man systemd-analyze verify --man=$man "$@" >"$work/verify.out" 2>&1 ||
      fail "systemd-analyze verify $* failed: $(cat "$work/verify.out")"
    [[ ! -s $work/verify.out ]] || fail "systemd-analyze verify $* says: $(cat "$work/verify.out")"
  }
  verify "$units/pellix@.service" "$units/pellix@.timer" "$units/pellix-failure@.service"

  # Each failure drop-in of the examples; a program it starts that this machine
  # lacks is the one thing systemd may say.
  for dropin in "$source"/examples/systemd/pellix-failure-*.conf; do
    dropins=$work/dropins/$(basename "$dropin" .conf)
    mkdir -p "$dropins/pellix-failure@.service.d"
    cp "$units/pellix-failure@.service" "$dropins/"
    cp "$dropin" "$dropins/pellix-failure@.service.d/"
    program=$(sed -n 's/^ExecStart=\([^ ]\{1,\}\).*/\1/p' "$dropin")
    [[ -n $program ]] || fail "$(basename "$dropin") starts no program"
    lacking=
    [[ -x $program ]] || lacking=$program
    MANPATH=$root/usr/share/man systemd-analyze verify --man=$man \
      "$dropins/pellix-failure@srv-pellix-lobby.service" >"$work/verify.out" 2>&1 ||
      [[ -n $lacking ]] || fail "systemd-analyze verify $(basename "$dropin") failed: $(cat "$work/verify.out")"
    said=$(grep -v -F "Command $lacking is not executable" "$work/verify.out")
    [[ -z $lacking ]] || grep -q -F "Command $lacking is not executable" "$work/verify.out" ||
      fail "systemd-analyze verify did not find $lacking missing: $(cat "$work/verify.out")"
    [[ -z $said ]] || fail "systemd-analyze verify $(basename "$dropin") says: $said"
  done

  systemd-analyze security --offline=yes "$units/pellix@.service" >"$work/security.out" 2>&1 ||
    fail "systemd-analyze security failed: $(cat "$work/security.out")"
  exposure=$(sed -n 's/^→ Overall exposure level for [^:]*: \([0-9.]*\) .*/\1/p' "$work/security.out")
  [[ -n $exposure ]] || fail "systemd-analyze security gave no exposure level: $(cat "$work/security.out")"
  awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }' ||
    fail "pellix@.service's exposure is $exposure, above 2.0: $(grep '✗' "$work/security.out")"
  echo "units: pellix@.service's exposure level: $exposure"
else
  skip_case "the units as systemd reads them: systemd-analyze is not installed"
fi

# ---- 2. Their commands, run as systemd would run them ----

if ((EUID != 0)); then
  skip_case "the units' commands: running them as their user needs root"
  exit 0
fi
source "$(dirname "$0")/../unit_commands.sh"
unit_user "$root"

# An instance directory whose name has a dash in it, which the instance escapes.
site=$work/srv/pellix/main-hall
instance=$(systemd-escape --path "$site")
mkdir -p "$site/live" "$site/screens"
crlf live screens ON >"$site/pellix.CFG"
crlf "New this morning." >"$site/screens/NEWS.TXT"
chown -R "$uid:$gid" "$site"

# 2a. A day's rotation. A run across midnight mixes two days: it is made again.
for attempt in 1 2; do
  today=$(date +%m-%d-%Y)
  printf '%s,12-31-2099,NEWS.TXT,SCREEN1.TXT\r\n01-01-1980,%s,OLD.TXT,OLD.TXT\r\n' \
    "$today" "$today" >"$site/post.dat"
  crlf "Gone today." >"$site/live/OLD.TXT"
  rm -f "$site/live/SCREEN1.TXT" "$site/PELLIX.LOG"
  chown -R "$uid:$gid" "$site"
  run_unit "$units/pellix@.service" "$instance"
  [[ $(date +%m-%d-%Y) == "$today" ]] && break
done
[[ $unit_dir == "$site" ]] || fail "%f of $instance is $unit_dir, not $site"
[[ $(cat "$work/status") == 0 ]] ||
  fail "the day's run ended with status $(cat "$work/status"): $(cat "$work/err")"
[[ ! -e $site/pellix.err ]] || fail "the day's run failed: $(cat -A "$site/pellix.err")"
cmp -s "$site/screens/NEWS.TXT" "$site/live/SCREEN1.TXT" ||
  fail "NEWS.TXT did not go live as SCREEN1.TXT: live/ holds $(ls "$site/live")"
[[ ! -e $site/live/OLD.TXT ]] || fail "live/OLD.TXT was not deleted"
log=$(printf '%s\r\n     copy screens\\NEWS.TXT live\\SCREEN1.TXT\r\n     del live\\OLD.TXT\r' "$today")
[[ $(cat "$site/PELLIX.LOG") == "$log" ]] || fail "PELLIX.LOG is $(cat -A "$site/PELLIX.LOG")"
grep -q 'working' "$work/out" || fail "the screen text did not go to standard output: $(cat "$work/out")"
# What the run made is the user's, and the umask keeps it from others.
for made in PELLIX.LOG live/SCREEN1.TXT; do
  [[ $(stat -c '%u:%g %a' "$site/$made") == "$uid:$gid 640" ]] ||
    fail "$made is $(stat -c '%u:%g %a' "$site/$made"), not $uid:$gid 640"
done

# 2b. A failing day: no schedule file. Its report is written, as the user's.
# What OnFailure= and the journal see of it is in $work/status and $work/err.
rm "$site/post.dat"
run_unit "$units/pellix@.service" "$instance"
today=$(date +%m-%d-%Y)
[[ $(head -n 1 "$site/pellix.err" 2>/dev/null) == "$today     53 "$'\r' ]] ||
  fail "the failing day's pellix.err is $(cat -A "$site/pellix.err" 2>&1)"
[[ $(stat -c '%u:%g %a' "$site/pellix.err") == "$uid:$gid 640" ]] ||
  fail "pellix.err is $(stat -c '%u:%g %a' "$site/pellix.err"), not $uid:$gid 640"
# The service fails with the error code, and the journal gets the run's one line.
[[ $(cat "$work/status") == 53 ]] ||
  fail "the failing day's run ended with status $(cat "$work/status"), not 53: OnFailure= would not start"
[[ $(cat "$work/err") == "pellix: error 53 (File not found) opening the schedule file post.dat in $site; report written to $site/pellix.err" ]] ||
  fail "the failing day's standard error is $(cat -A "$work/err"), not the run's one line"

# 2c. The failure unit that OnFailure= starts, with what systemd hands it. With no
# journal to read the run's line from, it names the code of today's report.
on_failure=$(sed -n 's/^OnFailure=//p' "$units/pellix@.service")
[[ $on_failure == 'pellix-failure@%i.service' ]] ||
  fail "pellix@.service's OnFailure= is '$on_failure', not pellix-failure@%i.service"
grep -q '^SyslogLevel=err$' "$units/pellix-failure@.service" ||
  fail "pellix-failure@.service does not write at priority err"
run_unit "$units/pellix-failure@.service" "$instance" \
  MONITOR_SERVICE_RESULT=exit-code MONITOR_EXIT_CODE=exited MONITOR_EXIT_STATUS=53 \
  MONITOR_UNIT="pellix@$instance.service"
[[ $(cat "$work/status") == 0 && ! -s $work/err ]] ||
  fail "pellix-failure@.service's command failed: $(cat "$work/err")"
expected="Pellix failed in $site: exited with status 53 (exit-code): pellix.err of $today holds error 53; journalctl -u pellix@$instance.service tells more"
[[ $(cat "$work/out") == "$expected" ]] ||
  fail "pellix-failure@.service wrote $(cat -A "$work/out"), not one line: $expected"

echo "units: ok"
