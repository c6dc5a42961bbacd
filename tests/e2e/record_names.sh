#!/usr/bin/env bash
# The names of a record lead to files inside its two directories and nowhere
# else, on the built programs as root. A destination spelled exactly as a case
# twin of the working directory is that twin, and the working directory's file of
# the same name stays. A source or destination name that climbs out of its
# directory (a ".." component, a leading \ or /, a drive) is refused with 5 before
# its command, by the run and by its dry run alike, the record and the name on
# standard error and nothing outside touched; pellix-edit check names it, add
# refuses it, and `status --commands | pellix-command` leaves it alone. A name in a
# subdirectory below the directory still runs.
source "$(dirname "$0")/../e2e_start.sh"
edit=$(dirname "$bin")/pellix-edit
interpreter=$(dirname "$bin")/pellix-command
root=$work

scratch=$root/scratch
mkdir "$scratch"

# Every file under $root with its checksum, and every entry, but the test's
# scratch files and what a run writes of its own (its log and report, and the
# captured out and err).
snapshot() {
  (cd "$root" && find . -path ./scratch -prune -o ! -name out ! -name err ! -name PELLIX.LOG \
    ! -name pellix.err -printf '%p %y\n' | LC_ALL=C sort &&
    find . -path ./scratch -prune -o -type f ! -name out ! -name err ! -name PELLIX.LOG \
      ! -name pellix.err -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

# 1. Run in twin/run with the destination twin/RUN/live, which exists as spelled.
twin=$root/twin
mkdir -p "$twin/run/screens" "$twin/run/live" "$twin/RUN/live"
printf 'run\r\n' >"$twin/run/live/S.TXT"
printf 'RUN\r\n' >"$twin/RUN/live/S.TXT"
printf 'new\r\n' >"$twin/run/screens/A.TXT"
crlf "$twin/RUN/live" screens ON >"$twin/run/pellix.CFG"
crlf "$today,12-31-2099,A.TXT,NEW.TXT" "01-01-1980,$today,X.TXT,S.TXT" >"$twin/run/post.dat"
pellix_ok "$twin/run" -u COMSPEC
[[ -f $twin/run/live/S.TXT ]] || fail "the delete in RUN/live removed the working directory's live/S.TXT"
[[ ! -e $twin/RUN/live/S.TXT ]] || fail "RUN/live/S.TXT, as the command line spells it, is still there"
[[ -f $twin/RUN/live/NEW.TXT && ! -e $twin/run/live/NEW.TXT ]] ||
  fail "the copy went elsewhere than RUN/live: $(cd "$twin" && find . -name NEW.TXT)"
[[ -f $twin/run/PELLIX.LOG && ! -e $twin/RUN/PELLIX.LOG ]] || fail "the run's log is not in the working directory"
# The same destination in DOS spelling, upper-cased all the way as the DOS
# current directory is: RUN is still the twin spelled so, by the run and by
# pellix-command as it stands.
printf 'RUN\r\n' >"$twin/RUN/live/S.TXT"
upper=$(printf 'C:%s' "${twin//\//\\}" | tr a-z A-Z)
crlf "$upper\\RUN\\LIVE" screens ON >"$twin/run/pellix.CFG"
crlf "01-01-1980,$today,X.TXT,S.TXT" >"$twin/run/post.dat"
pellix_ok "$twin/run" -u COMSPEC
[[ -f $twin/run/live/S.TXT && ! -e $twin/RUN/live/S.TXT ]] ||
  fail "the delete in $upper\\RUN\\LIVE did not take RUN/live/S.TXT alone"
printf 'RUN\r\n' >"$twin/RUN/live/S.TXT"
(cd "$twin/run" && "$interpreter" /C "del ${twin^^}/RUN/live\\S.TXT") >"$scratch/out" 2>&1 ||
  fail "del ${twin^^}/RUN/live\\S.TXT: $(cat "$scratch/out")"
[[ -f $twin/run/live/S.TXT && ! -e $twin/RUN/live/S.TXT ]] ||
  fail "del ${twin^^}/RUN/live\\S.TXT did not take RUN/live/S.TXT alone"

# 2. Names that climb out, each in a directory of its own beside a file outside
# both directories. Record 1 is not due; record 2 is refused.
printf 'outside\r\n' >"$root/victim"
cases=(
  "parent-source|$today,12-31-2099,..\\..\\victim,NEW.TXT|copy screens\\..\\..\\victim live\\NEW.TXT"
  "parent-destination|$today,12-31-2099,A.TXT,..\\..\\victim|copy screens\\A.TXT live\\..\\..\\victim"
  "parent-delete|01-01-1980,$today,A.TXT,..\\*.*|del live\\..\\*.*"
  "root-backslash|$today,12-31-2099,\\etc\\hostname,NEW.TXT|copy screens\\\\etc\\hostname live\\NEW.TXT"
  "root-slash|01-01-1980,$today,A.TXT,/etc/hostname|del live\\/etc/hostname"
  "drive|$today,12-31-2099,C:\\etc\\hostname,NEW.TXT|copy screens\\C:\\etc\\hostname live\\NEW.TXT"
  "parent-blank|$today,12-31-2099,pellix.CFG,\".. \"|copy screens\\pellix.CFG live\\.. "
)
for case in "${cases[@]}"; do
  IFS='|' read -r name record line <<<"$case"
  dir=$(site "$name" "01-01-1980,12-31-2099,A.TXT,B.TXT" "$record")
  printf 'live screen\r\n' >"$dir/live/OLD.TXT"
  # What a climbing copy would put over the run's own settings file.
  crlf elsewhere screens ON >"$dir/screens/pellix.CFG"
  snapshot >"$scratch/before"
  pellix_fails 5 "$dir" -u COMSPEC
  kind=copy
  [[ $line == del* ]] && kind=delete
  said="error 5 (Illegal function call) running the $kind command of record 2: $line"
  [[ $(cat "$dir/err") == "pellix: $said in $dir;"* ]] || fail "$name: standard error says: $(cat "$dir/err")"
  snapshot | cmp -s "$scratch/before" - || {
    snapshot | diff "$scratch/before" - >&2
    fail "$name: the refused run changed files"
  }
  same "$name" "$dir/PELLIX.LOG" "$today"$'\r\n'
  # The dry run ends as the run did, and says so in the same words.
  (cd "$dir" && timeout -k 5 20 "$bin" -n </dev/null >"$scratch/out" 2>"$scratch/err")
  status=$?
  [[ $status == 5 ]] || fail "$name: pellix -n ended with status $status, not 5: $(cat "$scratch/err")"
  [[ $(cat "$scratch/err") == "pellix: dry run of $today in $dir: the run would end with $said" ]] ||
    fail "$name: pellix -n says: $(cat "$scratch/err")"
done

# 3. pellix-edit: check and show name every such name, add refuses one, and status
# --commands never puts one "right".
dir=$root/parent-source
(cd "$dir" && "$edit" check >"$scratch/out" 2>"$scratch/err")
status=$?
[[ $status == 1 ]] || fail "check of a climbing source name exited with $status: $(cat "$scratch/out" "$scratch/err")"
grep -q '^post.dat line 2: record 2: the source name ..\\..\\victim holds a ".." component, so it names a file outside' \
  "$scratch/out" || fail "check does not name the climbing source name: $(cat "$scratch/out")"
for name in parent-destination parent-delete root-backslash root-slash drive; do
  (cd "$root/$name" && "$edit" show --json >"$scratch/out")
  python3 -c 'import json, sys; o = json.load(open(sys.argv[1], encoding="latin-1"))
k = [f["kind"] for f in o["findings"]]
assert "climbing_name" in k, k' "$scratch/out" 2>"$scratch/err" ||
    fail "$name: show --json names no climbing_name: $(cat "$scratch/out" "$scratch/err")"
done
cp "$dir/post.dat" "$scratch/post.before"
for names in '..\..\etc\x NEW.TXT' 'A.TXT live\..\..\victim' 'A.TXT /etc/x' 'C:\X NEW.TXT'; do
  read -r source destination <<<"$names"
  (cd "$dir" && "$edit" add "$today" 12-31-2099 "$source" "$destination" >"$scratch/out" 2>"$scratch/err")
  status=$?
  [[ $status == 2 ]] || fail "add $names exited with $status: $(cat "$scratch/out" "$scratch/err")"
  grep -q 'names a file outside its directory, which a run refuses' "$scratch/err" ||
    fail "add $names: $(cat "$scratch/err")"
done
(cd "$dir" && "$edit" add "$today" 12-31-2099 pellix.CFG ".. " >"$scratch/out" 2>"$scratch/err")
status=$?
[[ $status == 2 ]] && grep -q 'holds a ".." component, so it names a file outside' "$scratch/err" ||
  fail "add of '.. ' exited with $status: $(cat "$scratch/out" "$scratch/err")"
cmp -s "$scratch/post.before" "$dir/post.dat" || fail "a refused add changed post.dat"

# Copied and deleted on past days, as far as the log can tell: a repair would
# copy over the file outside and delete the settings file.
days=$root/days
mkdir -p "$days/live" "$days/screens"
printf 'new screen\r\n' >"$days/screens/A.TXT"
crlf live screens ON >"$days/pellix.CFG"
past=$(date -d "3 days ago" +%m-%d-%Y) yesterday=$(date -d yesterday +%m-%d-%Y)
crlf elsewhere screens ON >"$days/screens/pellix.CFG"
crlf "$past,12-31-2099,A.TXT,..\\..\\victim" "$past,$yesterday,A.TXT,..\\pellix.CFG" \
  "$past,12-31-2099,pellix.CFG,\".. \"" >"$days/post.dat"
crlf "$past" '     No changes today.' "$yesterday" '     No changes today.' >"$days/PELLIX.LOG"
snapshot >"$scratch/before"
(cd "$days" && "$edit" status --commands >"$scratch/commands") || fail "status --commands exited with $?"
[[ ! -s $scratch/commands ]] || fail "status --commands lists: $(cat "$scratch/commands")"
(cd "$days" && "$edit" status --commands | "$interpreter" >"$scratch/out" 2>&1)
snapshot | cmp -s "$scratch/before" - || fail "the repair changed files: $(cat "$scratch/out")"
(cd "$days" && "$edit" status >"$scratch/out")
tr -s ' \n' ' ' <"$scratch/out" |
  grep -qF 'ends at its copy command line, which holds the destination name ..\..\victim, outside' ||
  fail "status does not say the run ends there: $(cat "$scratch/out")"

# 4. A name in a subdirectory below the directory runs as before.
dir=$root/below
mkdir -p "$dir/live/sub" "$dir/screens/sub"
printf 'below\r\n' >"$dir/screens/sub/A.TXT"
crlf live screens ON >"$dir/pellix.CFG"
crlf "$today,12-31-2099,sub\\A.TXT,sub\\NEW.TXT" >"$dir/post.dat"
pellix_ok "$dir" -u COMSPEC
cmp -s "$dir/screens/sub/A.TXT" "$dir/live/sub/NEW.TXT" || fail "sub\\A.TXT was not copied to live/sub/NEW.TXT"
(cd "$dir" && "$edit" check >"$scratch/out") || fail "check of a name below its directory: $(cat "$scratch/out")"

echo "record_names: ok"
