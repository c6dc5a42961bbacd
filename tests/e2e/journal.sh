#!/usr/bin/env bash
# The run's screen text in the journal, as a unit's standard output reaches it: a
# real systemd-journald, started as a plain process, the run's output sent to it
# through systemd-cat (the stream a unit's standard output is), read back with
# journalctl -o json: each line of the screen text is one entry; a line with text
# is stored without its CR (and without its trailing spaces), a blank line as its
# CR alone; plain journalctl shows every one of them without -a. Then the failure
# unit's helper finds a failed run's own line on standard error there and says
# its code's text and what the run was doing.
#
# journald runs in a mount namespace of the script's own, its sockets and files
# on tmpfs, so the machine's journal is left alone; where no namespace can be
# made, it runs on the machine's paths only when no journald has ever used them.

# A new mount namespace first, before anything is made that the end removes.
if [[ -z ${PELLIX_JOURNAL_NAMESPACE:-} ]] && ((EUID == 0)) &&
  unshare --mount --propagation private true 2>/dev/null; then
  exec unshare --mount --propagation private env PELLIX_JOURNAL_NAMESPACE=1 bash "$0" "$@"
fi
source "$(dirname "$0")/../e2e_start.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
journald=
for candidate in /lib/systemd/systemd-journald /usr/lib/systemd/systemd-journald; do
  [[ -x $candidate ]] && journald=$candidate && break
done
[[ -n $journald ]] || skip "systemd-journald is not installed (Debian's systemd)"
for tool in systemd-cat journalctl python3; do
  command -v $tool >/dev/null || fail "$tool is not installed"
done
((EUID == 0)) || skip "systemd-journald needs root to take its sockets in /run/systemd/journal"

if [[ -n ${PELLIX_JOURNAL_NAMESPACE:-} ]]; then
  mount -t tmpfs -o mode=755 tmpfs /run || fail "cannot mount a tmpfs on /run in the namespace"
  if [[ -d /var/log/journal ]]; then
    mount -t tmpfs tmpfs /var/log/journal || fail "cannot mount a tmpfs on /var/log/journal"
  fi
  # journald names its files after the machine; a machine without an id gets one.
  if [[ ! -s /etc/machine-id ]]; then
    python3 -c 'import uuid; print(uuid.uuid4().hex)' >/run/machine-id
    touch /etc/machine-id 2>/dev/null
    mount --bind /run/machine-id /etc/machine-id || skip "no machine id, and none can be bound on /etc/machine-id"
  fi
  mkdir -p /run/systemd/journal /run/log/journal
elif [[ -e /run/systemd/journal || -e /run/log/journal ]]; then
  skip "no private mount namespace can be made (unshare --mount fails), and a journald has used this machine's /run/systemd/journal, which a second one would take over"
else
  [[ -s /etc/machine-id ]] || skip "no private mount namespace can be made, and /etc/machine-id is empty"
  # What is made here is removed at the end: the topmost directory made of each.
  for path in /run/systemd/journal /run/log/journal; do
    made=$path
    while [[ ! -e $(dirname "$made") ]]; do made=$(dirname "$made"); done
    mkdir -p "$path"
    at_exit "rm -rf '$made'"
  done
fi
"$journald" >"$work/journald.out" 2>&1 &
journald_pid=$!
at_exit "kill $journald_pid 2>/dev/null; wait $journald_pid 2>/dev/null"
for _ in $(seq 50); do
  [[ -S /run/systemd/journal/stdout ]] && break
  kill -0 "$journald_pid" 2>/dev/null || fail "systemd-journald ended: $(cat "$work/journald.out")"
  sleep 0.1
done
[[ -S /run/systemd/journal/stdout ]] || fail "systemd-journald made no stdout socket: $(cat "$work/journald.out")"

# The example's run, once into a file and once into the journal, each in a demo
# of its own prepared the same day (a run across midnight is made again).
tag=pellix-e2e-$$
for attempt in 1 2; do
  day=$(date +%m-%d-%Y)
  for demo in file journal; do
    rm -rf "$work/$demo"
    bash "$source_dir/examples/run-example.sh" --dir "$work/$demo" --prepare-only >/dev/null ||
      fail "run-example.sh --prepare-only failed"
  done
  (cd "$work/file" && "$bin" </dev/null >"$work/screen" 2>"$work/file.err") ||
    fail "the run into a file failed: $(cat "$work/file.err")"
  (cd "$work/journal" && systemd-cat -t "$tag" "$bin" </dev/null) ||
    fail "the run through systemd-cat failed"
  [[ $(date +%m-%d-%Y) == "$day" ]] && break
done

# journald takes the stream's last lines a moment after the run has ended.
lines=$(grep -c $'\r$' "$work/screen")
for _ in $(seq 50); do
  journalctl -q -o json -t "$tag" --output-fields=MESSAGE >"$work/entries" 2>/dev/null
  [[ $(wc -l <"$work/entries") -ge $lines ]] && break
  sleep 0.1
done
python3 - "$work/screen" "$work/entries" <<'PY' || fail "the journal does not hold the screen text line for line"
import json, sys
screen = open(sys.argv[1], "rb").read()
assert screen.endswith(b"\r\n"), "the screen text does not end with CR LF"
lines = screen[:-2].split(b"\r\n")
messages = []
for entry in open(sys.argv[2]):
    message = json.loads(entry)["MESSAGE"]
    # A text of printable UTF-8 is a string; any other bytes come as numbers.
    messages.append(message.encode() if isinstance(message, str) else bytes(message))
    if isinstance(message, str):
        assert "\r" not in message, "an entry holds a CR: %r" % message
assert len(messages) == len(lines), "%d lines, %d entries" % (len(lines), len(messages))
for line, message in zip(lines, messages):
    if line.strip():
        assert message == line.rstrip(b" "), "%r became %r" % (line, message)
    else:
        assert message == line + b"\r", "the blank line %r became %r" % (line, message)
assert any(not line.strip() for line in lines), "the screen text has no blank line to look at"
assert lines[0].endswith(b" "), "the title line is not padded"
PY
journalctl -q -t "$tag" >"$work/shown"
! grep -q 'blob data' "$work/shown" || fail "journalctl without -a does not show every line: $(cat "$work/shown")"
[[ $(wc -l <"$work/shown") == "$lines" ]] || fail "journalctl shows $(wc -l <"$work/shown") lines, not $lines"

# A failed run through the journal, and the line pellix-failure@.service writes.
rm "$work/journal/post.dat"
(cd "$work/journal" && systemd-cat -t "$tag-failed" "$bin" </dev/null)
MONITOR_SERVICE_RESULT=exit-code MONITOR_EXIT_CODE=exited MONITOR_EXIT_STATUS=53 \
  sh "$source_dir/dist/failure-line" "$work/journal" pellix@x.service "SYSLOG_IDENTIFIER=$tag-failed" \
  >"$work/failure" 2>&1 || fail "failure-line failed: $(cat "$work/failure")"
expected="Pellix failed in $work/journal: exited with status 53 (exit-code): error 53 (File not found) opening the schedule file post.dat in $work/journal; report written to $work/journal/pellix.err; journalctl -u pellix@x.service tells more"
[[ $(cat "$work/failure") == "$expected" ]] ||
  fail "the failure line is $(cat "$work/failure"), not $expected"

echo "journal: ok"
