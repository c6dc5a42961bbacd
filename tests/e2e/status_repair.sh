#!/usr/bin/env bash
# pellix-edit status in a directory whose log has a gap over a delete date: the
# missed day, the screen still live, exit status 1; then
# `pellix-edit status --commands | pellix-command` puts the live directory right
# through the bundled interpreter, and status exits 0. Its --json (and show's)
# is one object that a JSON reader takes, saying the same, as its schema says.
source "$(dirname "$0")/../e2e_start.sh"
edit=$(dirname "$bin")/pellix-edit
interpreter=$(dirname "$bin")/pellix-command
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

day() { date -d "$1" +%m-%d-%Y; }
copied=$(day "3 days ago") deleted=$(day "2 days ago") yesterday=$(day yesterday)

dir=$work/lobby
mkdir -p "$dir/live"
cp -R "$examples/screens" "$dir/"
crlf live screens ON >"$dir/pellix.CFG"
crlf "$copied,12-31-2099,WELCOME.TXT,SCREEN1.TXT" "$copied,$deleted,SEASON.TXT,SCREEN2.TXT" \
  >"$dir/post.dat"
# The accounts a daily run kept, but none of the day of the delete.
crlf "$copied" '     copy screens\WELCOME.TXT live\SCREEN1.TXT' \
  '     copy screens\SEASON.TXT live\SCREEN2.TXT' "$yesterday" '     No changes today.' \
  >"$dir/PELLIX.LOG"
cp "$dir/screens/WELCOME.TXT" "$dir/live/SCREEN1.TXT"
cp "$dir/screens/SEASON.TXT" "$dir/live/SCREEN2.TXT"

status() {  # status [ARG...]: pellix-edit status in the directory, its output in $out
  (cd "$dir" && "$edit" status "$@" >"$work/out" 2>"$work/err")
}
json() {  # json EXPRESSION: the expression over the object in $work/out, printed
  python3 -c 'import json, sys; o = json.load(open(sys.argv[1])); print(eval(sys.argv[2]))' \
    "$work/out" "$1"
}

status && fail "status of the stale directory exited 0: $(cat "$work/out")"
[[ $? == 1 ]] || fail "status exited with $?, not 1: $(cat "$work/err")"
grep -q "^  $deleted, needs attention:\$" "$work/out" || fail "no missed day $deleted: $(cat "$work/out")"
grep -q "^  SCREEN2.TXT: still there, although record 2 deleted it on $deleted\$" "$work/out" ||
  fail "the stale screen is not named: $(cat "$work/out")"
grep -q '^1 thing needs attention\.$' "$work/out" || fail "no summary: $(cat "$work/out")"

schema() {  # schema NAME: the object in $work/out against schema/NAME.schema.json
  python3 "$(dirname "$0")/../json_schema_check.py" "$(dirname "$0")/../../schema" "$1" \
    <"$work/out" >"$work/schema.out" || fail "$1: $(cat "$work/schema.out")"
}

status --json
[[ $(json 'o["drift"][0]["state"], o["drift"][0]["date_text"], o["missed_days"][0]["date"], o["attention"]') == \
  "('still_there', '$deleted', '$(date -d "2 days ago" +%F)', 1)" ]] ||
  fail "status --json says otherwise: $(cat "$work/out")"
schema pellix-edit-status
(cd "$dir" && "$edit" show --json >"$work/out") || fail "show --json found something"
[[ $(json 'len(o["schedule"]["records"]), o["exit_status"]') == "(2, 0)" ]] ||
  fail "show --json: $(cat "$work/out")"
schema pellix-edit-show

# The repair through the same interpreter a run uses.
(cd "$dir" && "$edit" status --commands | "$interpreter" >"$work/repair" 2>&1) ||
  fail "the repair failed: $(cat "$work/repair")"
grep -q 'del live\\SCREEN2.TXT' "$work/repair" || fail "the repair ran: $(cat "$work/repair")"
[[ ! -e $dir/live/SCREEN2.TXT && -e $dir/live/SCREEN1.TXT ]] ||
  fail "the live directory holds $(ls "$dir/live")"
status || fail "status after the repair exited with $?: $(cat "$work/out")"
grep -q "^  $deleted, in place now:\$" "$work/out" || fail "the missed day is not in place: $(cat "$work/out")"
grep -q '^Everything is as the schedule says\.$' "$work/out" || fail "$(cat "$work/out")"
status --commands || fail "status --commands exited with $?"
[[ ! -s $work/out ]] || fail "status --commands prints $(cat "$work/out") when nothing needs doing"

echo "status_repair: ok"
