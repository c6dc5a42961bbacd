#!/usr/bin/env bash
# The metrics as pellix@.service writes them after every run, as `cmake
# --install` puts the unit into a scratch root: its ExecStopPost= command, run
# as systemd runs it (as root, the status read as the unit's user), writes
# pellix-INSTANCE.prom into the textfile directory of its setting after a good
# run and after a failed one, whole, readable by everyone and with no other file
# left beside it, as promtool check metrics finds them clean, and never into a
# directory that others than root may change; and the real
# prometheus-node-exporter, started on a loopback port with that directory,
# serves them over HTTP, labelled with the run's directory, without a scrape
# error. Without root the file is written by pellix-edit alone.
source "$(dirname "$0")/../e2e_start.sh"
edit=$(dirname "$bin")/pellix-edit
build=$(dirname "$bin")
for tool in promtool prometheus-node-exporter curl python3; do
  command -v $tool >/dev/null || fail "$tool is not installed (Debian's prometheus, prometheus-node-exporter, curl)"
done

root=$work/root
cmake --install "$build" --prefix "$root/usr" >"$work/install.out" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.out")"
unit=$root/usr/lib/systemd/system/pellix@.service
textfiles=$work/textfile
mkdir -p "$textfiles"

site=$work/srv/pellix/main-hall
instance=$(systemd-escape --path "$site")
mkdir -p "$site/live" "$site/screens"
crlf live screens ON >"$site/pellix.CFG"
crlf "New this morning." >"$site/screens/NEWS.TXT"
crlf "$today,12-31-2099,NEWS.TXT,SCREEN1.TXT" >"$site/post.dat"
prom=$textfiles/pellix-$instance.prom

# What the unit does after a run: its own command where it can run as systemd runs
# it, else pellix-edit's output written the same way.
as_root=0
if ((EUID == 0)); then
  as_root=1
  source "$(dirname "$0")/../unit_commands.sh"
  unit_user "$root"
  chown -R "$uid:$gid" "$site"
else
  skip_case "the unit's own ExecStopPost= command: it runs as root"
fi
after_run() {
  if ((as_root)); then
    run_unit "$unit" "$instance" ExecStopPost PELLIX_TEXTFILE_DIRECTORY="$textfiles" \
      SERVICE_RESULT=success EXIT_CODE=exited EXIT_STATUS=0
    [[ $unit_prefix == -+ ]] || fail "ExecStopPost= is not run as root whatever it ends with ($unit_prefix)"
    [[ $(cat "$work/status") == 0 && ! -s $work/err ]] ||
      fail "ExecStopPost= ended with $(cat "$work/status"): $(cat "$work/err")"
  else
    (cd "$site" && "$edit" status --metrics >"$prom.new") && mv "$prom.new" "$prom" ||
      fail "pellix-edit status --metrics failed"
  fi
  [[ $(ls -A "$textfiles") == "pellix-$instance.prom" ]] ||
    fail "the textfile directory holds $(ls -A "$textfiles")"
  [[ $(stat -c %a "$prom") == 644 ]] || fail "the metrics are mode $(stat -c %a "$prom"), not 644"
  promtool check metrics <"$prom" >"$work/promtool.out" 2>&1 ||
    fail "promtool check metrics: $(cat "$work/promtool.out")"
}
label="directory=\"$site\""
has() {  # has SAMPLE: the metrics file holds that line
  grep -qxF "$1" "$prom" || fail "the metrics lack '$1': $(cat "$prom")"
}

# A good run, then a failed one: both leave their metrics.
if ((as_root)); then run_unit "$unit" "$instance"; else run_pellix "$site"; fi
after_run
has "pellix_last_run_exit_status{$label} 0"
has "pellix_screens_out_of_place{$label} 0"
has "pellix_records{$label} 1"
rm "$site/post.dat"
if ((as_root)); then run_unit "$unit" "$instance"; else run_pellix "$site"; fi
after_run
has "pellix_problems{$label} 1"

# Written as root, the metrics go only into a directory that only root may change.
if ((as_root)); then
  shared=$work/shared
  mkdir -p "$shared"
  chmod 0777 "$shared"
  run_unit "$unit" "$instance" ExecStopPost PELLIX_TEXTFILE_DIRECTORY="$shared"
  [[ $(cat "$work/status") != 0 && -z $(ls -A "$shared") ]] ||
    fail "the metrics were written into a directory anyone may change: $(ls -A "$shared")"
  grep -q "users other than root may change it" "$work/err" || fail "the refusal does not say why: $(cat "$work/err")"
fi

# The node exporter on a free loopback port, with only the textfile collector.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
prometheus-node-exporter --web.listen-address="127.0.0.1:$port" --collector.disable-defaults \
  --collector.textfile --collector.textfile.directory="$textfiles" >"$work/exporter.out" 2>&1 &
exporter=$!
at_exit "kill $exporter 2>/dev/null; wait $exporter 2>/dev/null"
served=
for _ in $(seq 50); do
  curl -fsS "http://127.0.0.1:$port/metrics" >"$work/served" 2>/dev/null && served=1 && break
  kill -0 "$exporter" 2>/dev/null || break
  sleep 0.1
done
[[ -n $served ]] || fail "the node exporter serves nothing on port $port: $(cat "$work/exporter.out")"
grep -qxF 'node_textfile_scrape_error 0' "$work/served" ||
  fail "the node exporter could not read the metrics: $(grep textfile "$work/served") $(cat "$work/exporter.out")"
for sample in "pellix_problems{$label} 1" "pellix_records{$label} 0"; do
  grep -qxF "$sample" "$work/served" || fail "the node exporter does not serve '$sample': $(grep pellix "$work/served")"
done
grep -q '^# TYPE pellix_problems gauge$' "$work/served" || fail "the node exporter serves no TYPE of pellix_problems"

echo "metrics: ok"
