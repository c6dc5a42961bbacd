#!/usr/bin/env python3
"""Pellix against what an operator would use instead, and against its floor.

For each size it times, on the same schedule (nothing due), pellix, a mawk one-liner
that does the same split, echo in print zones and date comparison, and the floor
program bench_floor (the least work of the record loop: block reads, the split, the
echo's bytes, a clock reading for each date comparison), each with its output to
/dev/null and to a regular file, and pellix on an 80 x 25 pseudo-terminal that is
drained as it runs (the display path). Runs alternate, and each ratio (pellix / mawk,
pellix / floor, pellix terminal / redirected) is the median of the ratios of its
pairs. Peak resident memory comes from /usr/bin/time. Instructions per record of
pellix and the floor come from perf stat where its counters count, otherwise from
callgrind, at 10^5 records and at 10^6 when that run takes under a minute, with the
run on an empty schedule subtracted. Then, at each size, the records of other
shapes (make_schedule.py --shape: every field quoted, a tab before each field,
spaces around them, names past the 14-column print zone) against a mawk program
for each shape, whose output is checked equal to pellix's with cmp, with output to
/dev/null, and their instructions per record beside the plain records'. Then, for
the command path, pellix with the bundled interpreter pellix-command against a
shell loop running cp and rm, and against one as durable as the interpreter's
copy (cp, then sync on the copy and on its directory, then rm), on a schedule of
due records. The end is markdown tables of the figures, which are printed, never
judged: run_bench.sh builds the Release programs and calls this.

  run_bench.py --bin DIR [--floor PROGRAM] [--sizes N,N,...] [--pairs P]
               [--due-records D] [--work DIR] [--smoke]

--smoke runs 10^4 records of every shape and D = 100 once each, counts no
instructions, and only checks that every run completes and does what it should
(the floor's output is pellix's record echo and each mawk program's is pellix's
whole output, byte for byte); a missing mawk, /usr/bin/time or pseudo-terminal is
then skipped with a note instead of failing.
"""
import argparse
import datetime
import fcntl
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TIME = "/usr/bin/time"
# What pellix writes on redirected output before the first record's echo: the
# title line of 80 columns, "working" and an empty line. Each mawk program writes
# it first, so that its whole output is pellix's, byte for byte.
MAWK_FRAME = 'printf "%-80s\\r\\nworking\\r\\n\\r\\n", "   Orvelle"'
MAWK_ZONES = '"%-14s%-14s%-14s%s\\r\\n"'
# The mawk peers, one for each shape of record: each takes the four fields of a
# CR LF line as the field reader takes that shape, echoes them in 14-column print
# zones and compares both dates with today's, t. Each splits at the commas and
# drops what stands around the values as the field reader does whatever the names
# hold: the quotes (the fields between them), the tab before each field, the
# spaces around each (kept inside a name); a name past a zone takes the print
# zones' rules, which may begin a new row, in full.
MAWK_PEERS = {
    "plain": ('BEGIN { FS = ","; RS = "\\r\\n"; %s } '
              '{ printf %s, $1, $2, $3, $4 } $1 == t { c++ } $2 == t { d++ }'
              % (MAWK_FRAME, MAWK_ZONES)),
    "quoted": ('BEGIN { FS = "\\""; RS = "\\r\\n"; %s } '
               '{ printf %s, $2, $4, $6, $8 } $2 == t { c++ } $4 == t { d++ }'
               % (MAWK_FRAME, MAWK_ZONES)),
    "tabs": ('BEGIN { FS = ",\\t"; RS = "\\r\\n"; %s } '
             '{ sub(/^\\t/, ""); printf %s, $1, $2, $3, $4 } $1 == t { c++ } $2 == t { d++ }'
             % (MAWK_FRAME, MAWK_ZONES)),
    "spaces": ('BEGIN { FS = " *, *"; RS = "\\r\\n"; %s } '
               '{ sub(/^ +/, ""); sub(/ +$/, ""); printf %s, $1, $2, $3, $4 } '
               '$1 == t { c++ } $2 == t { d++ }' % (MAWK_FRAME, MAWK_ZONES)),
    "long": ('function item(s, last,   n, k) { '
             'n = length(s); if (n > 80 - p && p > 0) { out = out "\\r\\n"; p = 0 } '
             'out = out s; p += n; if (last) { out = out "\\r\\n"; p = 0; return } '
             'k = 14 - p %% 14; if (k + 14 > 80 - p) { out = out "\\r\\n"; p = 0 } '
             'else { out = out substr("              ", 1, k); p += k } } '
             'BEGIN { FS = ","; RS = "\\r\\n"; %s } '
             '{ out = ""; item($1); item($2); item($3); item($4, 1); printf "%%s", out } '
             '$1 == t { c++ } $2 == t { d++ }' % MAWK_FRAME),
}
# The shapes timed beside the plain records, in the order of the tables.
SHAPES = ("quoted", "tabs", "spaces", "long")
# The command-path peers: cp for a copy date of today, rm for a delete date of
# today; the durable one syncs each copy and its directory, as pellix-command
# does before it reports the copy made.
SHELL_LOOP = r"""today=$1; n=0
while IFS=, read -r c d s t; do
  t=${t%$'\r'}
  if [ "$c" = "$today" ]; then cp "screens/$s" "live/$t"; n=$((n + 1)); fi
  if [ "$d" = "$today" ]; then rm "live/$t"; n=$((n + 1)); fi
done <post.dat
echo "$n commands"
"""
DURABLE_LOOP = SHELL_LOOP.replace('cp "screens/$s" "live/$t";',
                                  'cp "screens/$s" "live/$t" && sync "live/$t" live;')
SETTINGS = b"live\r\nscreens\r\nOFF\r\n"
FRAME_LINES = 3  # the title line, "working" and the empty line before the echo


class BenchError(Exception):
    pass


def today_text():
    return datetime.date.today().strftime("%m-%d-%Y")


class Runner:
    """Runs one program, timing it and taking its peak resident memory."""

    def __init__(self, use_time):
        self.use_time = use_time

    def _wrap(self, argv, rss_file):
        return [TIME, "-f", "%M", "-o", rss_file] + argv if self.use_time else argv

    def _rss(self, rss_file):
        if not self.use_time:
            return None
        with open(rss_file) as f:
            lines = f.read().split()
        # A program ended by a signal makes time write a note before the figure.
        return int(lines[-1])

    def redirected(self, argv, cwd, env, stdout_path=os.devnull):
        with tempfile.NamedTemporaryFile("r", suffix=".rss") as rss, \
                open(stdout_path, "wb") as out, open(os.devnull, "rb") as null:
            start = time.perf_counter()
            done = subprocess.run(self._wrap(argv, rss.name), cwd=cwd, env=env, stdin=null,
                                  stdout=out, stderr=subprocess.PIPE)
            wall = time.perf_counter() - start
            if done.returncode != 0:
                raise BenchError("%s ended with status %d: %s" % (
                    argv[0], done.returncode, done.stderr.decode(errors="replace")[-500:]))
            return wall, self._rss(rss.name)

    def on_terminal(self, argv, cwd, env):
        """On a fresh 80 x 25 pseudo-terminal whose output is read as it comes.

        The program is started as the redirected runs start theirs (the pseudo-terminal
        as its three streams, in a session of its own), not from a fork of this
        interpreter, which would cost some milliseconds the redirected runs do not pay.
        """
        with tempfile.NamedTemporaryFile("r", suffix=".rss") as rss:
            wrapped = self._wrap(argv, rss.name)
            master, slave = os.openpty()
            try:
                fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
                start = time.perf_counter()
                child = subprocess.Popen(wrapped, cwd=cwd, env=env, stdin=slave, stdout=slave,
                                         stderr=slave, start_new_session=True)
            finally:
                os.close(slave)
            received = 0
            while True:
                try:
                    chunk = os.read(master, 1 << 16)
                except OSError:  # EIO: every writer has closed the terminal
                    break
                if not chunk:
                    break
                received += len(chunk)
            status = child.wait()
            wall = time.perf_counter() - start
            os.close(master)
            if status != 0:
                raise BenchError("%s on the terminal ended with status %r" % (argv[0], status))
            if received == 0:
                raise BenchError("%s drew nothing on the terminal" % argv[0])
            return wall, self._rss(rss.name)


def has_pseudo_terminals():
    try:
        master, slave = os.openpty()
    except OSError:
        return False
    os.close(master)
    os.close(slave)
    return True


def make_schedule(path, records, share=0.0, due="copy", seed=1, shape="plain"):
    out = subprocess.run([sys.executable, os.path.join(HERE, "make_schedule.py"), str(records),
                          path, "--share", repr(share), "--due", due, "--seed", str(seed),
                          "--shape", shape],
                         check=True, stdout=subprocess.PIPE, text=True)
    return int(out.stdout)


def fresh_run_dir(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(os.path.join(path, "live"))
    os.makedirs(os.path.join(path, "screens"))
    with open(os.path.join(path, "pellix.CFG"), "wb") as f:
        f.write(SETTINGS)


def check_no_failure(run_dir):
    report = os.path.join(run_dir, "pellix.err")
    if os.path.exists(report):
        with open(report, "rb") as f:
            raise BenchError("pellix failed in %s: pellix.err holds %r" % (run_dir, f.read()))


def median_ratio(a, b):
    return statistics.median(x / y for x, y in zip(a, b))


def fmt_rss(kb):
    return "   n/a" if kb is None else "%6d KB" % kb


def line(label, walls, records, rss):
    wall = statistics.median(walls)
    print("  %-32s %9.3f s %14.0f records/s  peak RSS %s" % (label, wall, records / wall,
                                                             fmt_rss(max_or_none(rss))))


def max_or_none(values):
    values = [v for v in values if v is not None]
    return max(values) if values else None


def mawk_argv(shape="plain"):
    return ["mawk", "-v", "t=" + today_text(), MAWK_PEERS[shape], "post.dat"]


def same_bytes(a, b):
    return subprocess.run(["cmp", "-s", a, b]).returncode == 0


def same_output(run, progs, env, run_dir, records, shape="plain"):
    """The mawk peer's output (when mawk is there) is pellix's redirected output,
    as cmp compares them; for plain records, the floor's output is pellix's
    record echo, the same bytes after the title lines."""
    mine = os.path.join(run_dir, "pellix.out")
    peer = os.path.join(run_dir, "peer.out")
    try:
        run.redirected([progs.pellix], run_dir, env, stdout_path=mine)
        check_no_failure(run_dir)
        if progs.have_mawk:
            run.redirected(mawk_argv(shape), run_dir, env, stdout_path=peer)
            if not same_bytes(mine, peer):
                raise BenchError("the mawk program for %s records does not write pellix's "
                                 "output (cmp %s %s)" % (shape, mine, peer))
        if shape != "plain":
            return
        with open(mine, "rb") as f:
            echo = f.read().split(b"\r\n", FRAME_LINES)[-1]
        if echo.count(b"\r\n") != records:
            raise BenchError("pellix echoed %d lines for %d records" % (echo.count(b"\r\n"),
                                                                       records))
        run.redirected([progs.floor], run_dir, env, stdout_path=peer)
        with open(peer, "rb") as f:
            if f.read() != echo:
                raise BenchError("the floor program's output is not pellix's record echo")
    finally:
        for path in (mine, peer):
            if os.path.exists(path):
                os.remove(path)


def floor_counts_due(progs, work):
    """The floor program finds every date of today: on a schedule where nothing is
    due, a floor that never matched would look the same."""
    path = os.path.join(work, "due.dat")
    due = make_schedule(path, 1000, share=0.25, due="both")
    done = subprocess.run([progs.floor, path], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    os.remove(path)
    if done.returncode != 0 or done.stderr.strip() != "%d due dates" % (2 * due):
        raise BenchError("the floor program counted %r, not %d due dates" % (
            done.stderr.strip(), 2 * due))


class Programs:
    """The programs compared, and which of the optional ones are there."""

    def __init__(self, pellix, floor, have_mawk, have_pty):
        self.pellix, self.floor = pellix, floor
        self.have_mawk, self.have_pty = have_mawk, have_pty


# The outputs a run is timed on: standard output to /dev/null, to a regular file in
# the work directory, and (pellix only) an 80 x 25 pseudo-terminal.
DEVNULL, FILE, TERMINAL = "/dev/null", "file", "terminal"


def bench_size(run, progs, records, pairs, work, results):
    run_dir = os.path.join(work, "records-%d" % records)
    fresh_run_dir(run_dir)
    make_schedule(os.path.join(run_dir, "post.dat"), records)
    env = dict(os.environ, TERM="xterm")
    env.pop("COMSPEC", None)
    same_output(run, progs, env, run_dir, records)
    echo_file = os.path.join(work, "echo-%d.out" % records)

    commands = [("pellix", [progs.pellix]), ("floor", [progs.floor])]
    if progs.have_mawk:
        commands.insert(1, ("mawk", mawk_argv()))
    timed = {}  # (program, output): [(wall, rss)] in the order of the pairs
    try:
        for _ in range(pairs):
            for output in (DEVNULL, FILE):
                for name, argv in commands:
                    if output == FILE and os.path.exists(echo_file):
                        os.remove(echo_file)  # a new file each time, not a rewritten one
                    target = echo_file if output == FILE else os.devnull
                    timed.setdefault((name, output), []).append(
                        run.redirected(argv, run_dir, env, stdout_path=target))
            if progs.have_pty:
                timed.setdefault(("pellix", TERMINAL), []).append(
                    run.on_terminal([progs.pellix], run_dir, env))
            check_no_failure(run_dir)
    finally:
        if os.path.exists(echo_file):
            os.remove(echo_file)
        shutil.rmtree(run_dir)

    def walls(key):
        return [w for w, _ in timed.get(key, [])]

    print("%d records (median of %d alternating runs):" % (records, pairs))
    labels = {"pellix": "pellix", "mawk": "mawk one-liner", "floor": "floor program"}
    for output in (DEVNULL, FILE, TERMINAL):
        for name, _ in commands:
            runs = timed.get((name, output))
            if runs:
                where = "80 x 25 pseudo-terminal" if output == TERMINAL else output
                line("%s, %s" % (labels[name], where), [w for w, _ in runs], records,
                     [r for _, r in runs])
    row = {}
    for output in (DEVNULL, FILE):
        figures = {"output": output}
        for name, _ in commands:
            figures[name] = statistics.median(walls((name, output)))
        figures["rss"] = max_or_none([r for _, r in timed[("pellix", output)]])
        for peer in ("mawk", "floor"):
            if (peer, output) in timed:
                figures["pellix/" + peer] = median_ratio(walls(("pellix", output)),
                                                         walls((peer, output)))
                label = "ratio pellix / %s (%s)" % (peer, output)
                print("  %-42s %6.2f" % (label, figures["pellix/" + peer]))
        row[output] = figures
    if progs.have_pty:
        ratio = median_ratio(walls(("pellix", TERMINAL)), walls(("pellix", DEVNULL)))
        print("  %-42s %6.2f" % ("ratio pellix terminal / redirected", ratio))
        row[TERMINAL] = {"output": TERMINAL,
                         "pellix": statistics.median(walls(("pellix", TERMINAL))),
                         "terminal/redirected": ratio,
                         "rss": max_or_none([r for _, r in timed[("pellix", TERMINAL)]])}
    results[records] = row


def bench_shapes(run, progs, records, pairs, work, results):
    """The records of each other shape against the mawk program for that shape, on
    the same schedule, output to /dev/null; the mawk program's output is checked
    equal to pellix's first."""
    env = dict(os.environ, TERM="xterm")
    env.pop("COMSPEC", None)
    print("%d records of each shape, output to /dev/null (median of %d alternating runs):" % (
        records, pairs))
    for shape in SHAPES:
        run_dir = os.path.join(work, "%s-%d" % (shape, records))
        fresh_run_dir(run_dir)
        mine, peer = [], []
        try:
            make_schedule(os.path.join(run_dir, "post.dat"), records, shape=shape)
            same_output(run, progs, env, run_dir, records, shape)
            for _ in range(pairs):
                mine.append(run.redirected([progs.pellix], run_dir, env))
                if progs.have_mawk:
                    peer.append(run.redirected(mawk_argv(shape), run_dir, env))
            check_no_failure(run_dir)
        finally:
            shutil.rmtree(run_dir)
        figures = {"pellix": statistics.median(w for w, _ in mine),
                   "cmp": "equal" if progs.have_mawk else "no mawk"}
        line("pellix, %s" % shape, [w for w, _ in mine], records, [r for _, r in mine])
        if peer:
            figures["mawk"] = statistics.median(w for w, _ in peer)
            figures["pellix/mawk"] = median_ratio([w for w, _ in mine], [w for w, _ in peer])
            line("mawk program, %s" % shape, [w for w, _ in peer], records, [r for _, r in peer])
            print("  %-42s %6.2f  (output equal, cmp)" % (
                "ratio pellix / mawk (%s)" % shape, figures["pellix/mawk"]))
        results[(shape, records)] = figures


SCREEN = b"".join(b"%-78s\r\n" % (b"line %d of a screen" % i) for i in range(1, 25))


def bench_commands(run, bins, due_records, pairs, work, results):
    run_dir = os.path.join(work, "commands")
    fresh_run_dir(run_dir)
    schedule = os.path.join(run_dir, "post.dat")
    make_schedule(schedule, due_records, share=1.0, due="both")
    with open(schedule, "rb") as f:
        for record in f:
            source = record.split(b",")[2].decode()
            with open(os.path.join(run_dir, "screens", source), "wb") as screen:
                screen.write(SCREEN)
    commands = 2 * due_records  # each record: its copy, then its delete
    env = dict(os.environ, COMSPEC=os.path.join(bins, "pellix-command"))
    out = os.path.join(work, "commands.out")

    def loop(script):
        wall = run.redirected(["bash", "-c", script, "loop", today_text()], run_dir, env,
                              stdout_path=out)
        with open(out) as f:
            said = f.read().strip()
        if said != "%d commands" % commands:
            raise BenchError("the shell loop ran %r, not %d commands" % (said, commands))
        return wall

    timed = {"pellix": [], "loop": [], "durable": []}
    for _ in range(pairs):
        timed["pellix"].append(run.redirected([os.path.join(bins, "pellix")], run_dir, env,
                                              stdout_path=out))
        with open(out, "rb") as f:
            copied = f.read().count(b"1 file(s) copied")
        check_no_failure(run_dir)
        if copied != due_records:
            raise BenchError("pellix copied %d screens, not %d (did the date change?)" %
                             (copied, due_records))
        timed["loop"].append(loop(SHELL_LOOP))
        timed["durable"].append(loop(DURABLE_LOOP))
        if os.listdir(os.path.join(run_dir, "live")):
            raise BenchError("the live directory is not empty after copy and delete")

    print("command path: %d due records, each copied and deleted: %d commands "
          "(median of %d alternating runs):" % (due_records, commands, pairs))
    labels = {"pellix": "pellix + pellix-command", "loop": "shell loop, cp and rm",
              "durable": "shell loop, cp, sync and rm"}
    walls = {name: [w for w, _ in runs] for name, runs in timed.items()}
    for name, runs in timed.items():
        wall = statistics.median(walls[name])
        results[name] = {"wall": wall, "per command": 1000 * wall / commands}
        print("  %-32s %9.3f s %11.3f ms/command  peak RSS %s" % (
            labels[name], wall, 1000 * wall / commands,
            fmt_rss(max_or_none([r for _, r in runs]))))
    for peer in ("loop", "durable"):
        ratio = median_ratio(walls["pellix"], walls[peer])
        results[peer]["pellix/peer"] = ratio
        print("  %-42s %6.2f" % ("ratio pellix / %s, per command" % labels[peer], ratio))
    shutil.rmtree(run_dir)
    os.remove(out)


INSTRUCTION_SIZES = (100000, 1000000)
CALLGRIND_BUDGET = 60.0  # seconds a callgrind run of 10^6 records may take


class InstructionCounter:
    """Counts the user-space instructions of one run: with perf stat where the
    machine's counters count, otherwise with callgrind (its total Ir)."""

    def __init__(self):
        self.tool = None
        if shutil.which("perf") and self._perf_counts():
            self.tool = "perf stat"
        elif shutil.which("valgrind"):
            self.tool = "callgrind"

    @staticmethod
    def _perf_total(report):
        with open(report) as f:
            for row in f:
                fields = row.strip().split(",")
                if len(fields) > 2 and fields[2].startswith("instructions"):
                    return int(fields[0]) if fields[0].isdigit() else None
        return None

    def _perf_counts(self):
        with tempfile.NamedTemporaryFile("r", suffix=".perf") as report:
            done = subprocess.run(["perf", "stat", "-x,", "-e", "instructions:u", "-o",
                                   report.name, "--", "true"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return done.returncode == 0 and self._perf_total(report.name) is not None

    def count(self, argv, cwd, env):
        """The instructions of one run of argv, and its wall time."""
        with tempfile.NamedTemporaryFile("r", suffix=".count") as report:
            if self.tool == "perf stat":
                wrapped = ["perf", "stat", "-x,", "-e", "instructions:u", "-o", report.name,
                           "--"] + argv
            else:
                wrapped = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + report.name,
                           "--"] + argv
            start = time.perf_counter()
            with open(os.devnull, "rb") as null:
                done = subprocess.run(wrapped, cwd=cwd, env=env, stdin=null,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            wall = time.perf_counter() - start
            if done.returncode != 0:
                raise BenchError("%s under %s ended with status %d: %s" % (
                    argv[0], self.tool, done.returncode,
                    done.stderr.decode(errors="replace")[-500:]))
            if self.tool == "perf stat":
                total = self._perf_total(report.name)
            else:
                total = None
                with open(report.name) as f:
                    for row in f:
                        if row.startswith(("summary:", "totals:")):
                            total = int(row.split()[1])
            if total is None:
                raise BenchError("%s gave no instruction count for %s" % (self.tool, argv[0]))
            return total, wall


def bench_instructions(counter, progs, work, results):
    """Instructions per record of pellix and of the floor program on plain records,
    and of pellix on the records of each other shape: a run on N records less a run
    on an empty schedule (the start and the end), divided by N."""
    run_dir = os.path.join(work, "instructions")
    env = dict(os.environ, TERM="xterm")
    env.pop("COMSPEC", None)
    schedule = os.path.join(run_dir, "post.dat")
    print("instructions per record (%s, the run on an empty schedule subtracted):" %
          counter.tool)
    # What is counted: its name, the program, the shape of the records it reads.
    counted = [("pellix", [progs.pellix], "plain"), ("floor", [progs.floor], "plain")]
    counted += [(shape, [progs.pellix], shape) for shape in SHAPES]
    try:
        fresh_run_dir(run_dir)
        make_schedule(schedule, 0)
        fixed = {name: counter.count(argv, run_dir, env)[0]
                 for name, argv in (("pellix", [progs.pellix]), ("floor", [progs.floor]))}
        slow = set()  # what a 10^6 run would take over the budget for
        made = None  # the shape and size of the schedule there now
        for records in INSTRUCTION_SIZES:
            figures = {}
            for name, argv, shape in counted:
                if name in slow:
                    print("  %-8s %8d records: skipped, callgrind would take over %.0f s" % (
                        name, records, CALLGRIND_BUDGET))
                    continue
                if made != (shape, records):
                    make_schedule(schedule, records, shape=shape)
                    made = (shape, records)
                total, wall = counter.count(argv, run_dir, env)
                check_no_failure(run_dir)
                figures[name] = (total - fixed["floor" if name == "floor" else "pellix"]) / records
                print("  %-8s %8d records: %10.1f instructions/record (%.1f s)" % (
                    name, records, figures[name], wall))
                if counter.tool == "callgrind" and wall * 10 > CALLGRIND_BUDGET:
                    slow.add(name)
            results[records] = figures
    finally:
        shutil.rmtree(run_dir, ignore_errors=True)


def size_text(records):
    digits = str(records)
    if records >= 10 and digits == "1" + "0" * (len(digits) - 1):
        return "10^%d" % (len(digits) - 1)
    return digits


def summary(sizes, timings, shapes, instructions, commands):
    """Markdown tables of every figure: the plain records by size and output, the
    records of each shape beside mawk, and the command path."""
    def num(figures, key, form):
        value = figures.get(key)
        return "" if value is None else form % value

    print()
    print("| records | output | pellix s | mawk s | floor s | pellix / mawk | pellix / floor "
          "| terminal / redirected | peak RSS pellix | instructions/record pellix "
          "| instructions/record floor |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for records in sizes:
        for output, figures in timings[records].items():
            counted = instructions.get(records, {}) if output == DEVNULL else {}
            print("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
                size_text(records), output, num(figures, "pellix", "%.3f"),
                num(figures, "mawk", "%.3f"), num(figures, "floor", "%.3f"),
                num(figures, "pellix/mawk", "%.2f"), num(figures, "pellix/floor", "%.2f"),
                num(figures, "terminal/redirected", "%.2f"), num(figures, "rss", "%d KB"),
                num(counted, "pellix", "%.0f"), num(counted, "floor", "%.0f")))
    for records in sorted(set(instructions) - set(sizes)):
        counted = instructions[records]
        print("| %s | %s |  |  |  |  |  |  |  | %s | %s |" % (
            size_text(records), DEVNULL, num(counted, "pellix", "%.0f"),
            num(counted, "floor", "%.0f")))

    print()
    print("| shape (to /dev/null) | records | pellix s | mawk s | pellix / mawk | cmp | "
          "instructions/record | instructions / plain records' |")
    print("|---|---|---|---|---|---|---|---|")
    for records in sizes:
        plain = dict(timings[records][DEVNULL], cmp="equal" if "mawk" in
                     timings[records][DEVNULL] else "")
        for shape in ("plain",) + SHAPES:
            figures = plain if shape == "plain" else shapes.get((shape, records), {})
            counted = instructions.get(records, {})
            key = "pellix" if shape == "plain" else shape
            share = None
            if key in counted and "pellix" in counted:
                share = counted[key] / counted["pellix"]
            print("| %s | %s | %s | %s | %s | %s | %s | %s |" % (
                shape, size_text(records), num(figures, "pellix", "%.3f"),
                num(figures, "mawk", "%.3f"), num(figures, "pellix/mawk", "%.2f"),
                figures.get("cmp", ""), num(counted, key, "%.0f"),
                "" if share is None else "%.2f" % share))

    if commands:
        print()
        print("| command path | s | ms/command | pellix / loop |")
        print("|---|---|---|---|")
        for name, label in (("pellix", "pellix + pellix-command"),
                            ("loop", "shell loop: cp, rm"),
                            ("durable", "shell loop: cp, sync FILE DIR, rm")):
            figures = commands[name]
            print("| %s | %.3f | %.3f | %s |" % (label, figures["wall"], figures["per command"],
                                                 num(figures, "pellix/peer", "%.2f")))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", required=True, help="directory of pellix and pellix-command")
    parser.add_argument("--floor", help="the floor program (default: BIN/bench/bench_floor)")
    parser.add_argument("--sizes", default="100000,1000000,10000000")
    parser.add_argument("--pairs", type=int, default=3)
    parser.add_argument("--due-records", type=int, default=1000)
    parser.add_argument("--work", help="where the schedules are made (default: BIN/bench-run)")
    parser.add_argument("--smoke", action="store_true")
    args = parser.parse_args(argv)
    bins = os.path.abspath(args.bin)
    work = os.path.abspath(args.work or os.path.join(bins, "bench-run"))
    floor = os.path.abspath(args.floor or os.path.join(bins, "bench", "bench_floor"))
    sizes = [10000] if args.smoke else [int(s) for s in args.sizes.split(",")]
    pairs = 1 if args.smoke else args.pairs
    due_records = 100 if args.smoke else args.due_records

    have_time = os.access(TIME, os.X_OK)
    have_mawk = shutil.which("mawk") is not None
    have_pty = has_pseudo_terminals()
    for name, present in ((TIME, have_time), ("mawk", have_mawk),
                          ("a pseudo-terminal", have_pty)):
        if not present:
            if not args.smoke:
                print("run_bench: %s is needed" % name, file=sys.stderr)
                return 2
            print("run_bench: %s is missing: skipped" % name)
    for program in (os.path.join(bins, "pellix"), os.path.join(bins, "pellix-command"), floor):
        if not os.access(program, os.X_OK):
            print("run_bench: no program %s" % program, file=sys.stderr)
            return 2
    counter = None if args.smoke else InstructionCounter()
    if counter is not None and counter.tool is None:
        print("run_bench: neither perf stat nor valgrind counts instructions here: "
              "instructions per record skipped")

    os.makedirs(work, exist_ok=True)
    run = Runner(have_time)
    progs = Programs(os.path.join(bins, "pellix"), floor, have_mawk, have_pty)
    timings, shapes, instructions, commands = {}, {}, {}, {}
    print("pellix benchmark, %s, today %s%s" % (
        time.strftime("%Y-%m-%d %H:%M"), today_text(), " (smoke run)" if args.smoke else ""))
    try:
        floor_counts_due(progs, work)
        for records in sizes:
            bench_size(run, progs, records, pairs, work, timings)
            bench_shapes(run, progs, records, pairs, work, shapes)
        if counter is not None and counter.tool is not None:
            bench_instructions(counter, progs, work, instructions)
        bench_commands(run, bins, due_records, pairs, work, commands)
    except BenchError as e:
        print("run_bench: %s" % e, file=sys.stderr)
        return 1
    summary(sizes, timings, shapes, instructions, commands)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
