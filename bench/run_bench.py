#!/usr/bin/env python3
"""Pellix against what an operator would use instead, on the same schedules.

For each size it times pellix with output redirected to /dev/null, pellix on an
80 x 25 pseudo-terminal that is drained as it runs (the display path), and a mawk
one-liner that does the same split, echo in print zones and date comparison; then,
for the command path, pellix with the bundled interpreter pellix-command against a
shell loop running cp and rm, on a schedule of due records. Runs alternate, and each
comparison is the median of the ratios of its pairs. Peak resident memory comes
from /usr/bin/time. The figures are printed, never judged: run_bench.sh builds the
Release programs and calls this.

  run_bench.py --bin DIR [--sizes N,N,...] [--pairs P] [--due-records D]
               [--work DIR] [--smoke]

--smoke runs 10^4 records and D = 100 once each, and only checks that every run
completes and does what it should; a missing mawk, /usr/bin/time or pseudo-terminal
is then skipped with a note instead of failing.
"""
import argparse
import datetime
import fcntl
import os
import pty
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
# The mawk peer: the four fields split at the commas of a CR LF line, echoed in
# 14-column print zones, and both dates compared with today's.
MAWK_PROGRAM = ('BEGIN { RS = "\\r\\n" } '
                '{ printf "%-14s%-14s%-14s%s\\r\\n", $1, $2, $3, $4 } '
                '$1 == t { c++ } $2 == t { d++ }')
# The command-path peer: cp for a copy date of today, rm for a delete date of today.
SHELL_LOOP = r'''today=$1; n=0
while IFS=, read -r c d s t; do
  t=${t%$'\r'}
  if [ "$c" = "$today" ]; then cp "screens/$s" "live/$t"; n=$((n + 1)); fi
  if [ "$d" = "$today" ]; then rm "live/$t"; n=$((n + 1)); fi
done <post.dat
echo "$n commands"
'''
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
        """On a fresh 80 x 25 pseudo-terminal whose output is read as it comes."""
        with tempfile.NamedTemporaryFile("r", suffix=".rss") as rss:
            wrapped = self._wrap(argv, rss.name)
            start = time.perf_counter()
            pid, master = pty.fork()
            if pid == 0:  # the child, on the terminal
                try:
                    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
                    os.chdir(cwd)
                    os.execve(wrapped[0], wrapped, env)
                finally:
                    os._exit(127)
            received = 0
            while True:
                try:
                    chunk = os.read(master, 1 << 16)
                except OSError:  # EIO: every writer has closed the terminal
                    break
                if not chunk:
                    break
                received += len(chunk)
            _, status, _ = os.wait4(pid, 0)
            wall = time.perf_counter() - start
            os.close(master)
            if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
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


def make_schedule(path, records, share=0.0, due="copy", seed=1):
    out = subprocess.run([sys.executable, os.path.join(HERE, "make_schedule.py"), str(records),
                          path, "--share", repr(share), "--due", due, "--seed", str(seed)],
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
    print("  %-30s %9.3f s %14.0f records/s  peak RSS %s" % (label, wall, records / wall,
                                                             fmt_rss(max_or_none(rss))))


def max_or_none(values):
    values = [v for v in values if v is not None]
    return max(values) if values else None


def same_echo(run, pellix, env, run_dir, records):
    """pellix's redirected record echo and the mawk peer's output are the same bytes."""
    mine = os.path.join(run_dir, "pellix.out")
    peer = os.path.join(run_dir, "mawk.out")
    run.redirected([pellix], run_dir, env, stdout_path=mine)
    run.redirected(["mawk", "-F,", "-v", "t=" + today_text(), MAWK_PROGRAM, "post.dat"],
                   run_dir, env, stdout_path=peer)
    with open(mine, "rb") as f:
        echo = f.read().split(b"\r\n", FRAME_LINES)[-1]
    with open(peer, "rb") as f:
        expected = f.read()
    os.remove(mine)
    os.remove(peer)
    if echo != expected or echo.count(b"\r\n") != records:
        raise BenchError("the mawk peer's output is not pellix's record echo")


def bench_size(run, bins, records, pairs, work, have_mawk, have_pty, results):
    run_dir = os.path.join(work, "records-%d" % records)
    fresh_run_dir(run_dir)
    make_schedule(os.path.join(run_dir, "post.dat"), records)
    env = dict(os.environ, TERM="xterm")
    env.pop("COMSPEC", None)
    pellix = os.path.join(bins, "pellix")
    if have_mawk and records == results["first_size"]:
        same_echo(run, pellix, env, run_dir, records)

    redirected, terminal, mawk = [], [], []
    for _ in range(pairs):
        redirected.append(run.redirected([pellix], run_dir, env))
        if have_mawk:
            mawk.append(run.redirected(
                ["mawk", "-F,", "-v", "t=" + today_text(), MAWK_PROGRAM, "post.dat"], run_dir,
                env))
        if have_pty:
            terminal.append(run.on_terminal([pellix], run_dir, env))
        check_no_failure(run_dir)

    print("%d records (median of %d alternating runs):" % (records, pairs))
    line("pellix, output to /dev/null", [w for w, _ in redirected], records,
         [r for _, r in redirected])
    if have_pty:
        line("pellix, 80 x 25 pseudo-terminal", [w for w, _ in terminal], records,
             [r for _, r in terminal])
    if have_mawk:
        line("mawk one-liner, to /dev/null", [w for w, _ in mawk], records, [r for _, r in mawk])
        ratio = median_ratio([w for w, _ in redirected], [w for w, _ in mawk])
        print("  ratio pellix / mawk (redirected)        %6.2f" % ratio)
    if have_pty:
        ratio = median_ratio([w for w, _ in terminal], [w for w, _ in redirected])
        print("  ratio pellix terminal / redirected      %6.2f" % ratio)
    results["rss"][records] = max_or_none([r for _, r in redirected + terminal])
    shutil.rmtree(run_dir)


SCREEN = b"".join(b"%-78s\r\n" % (b"line %d of a screen" % i) for i in range(1, 25))


def bench_commands(run, bins, due_records, pairs, work):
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

    mine, peer = [], []
    for _ in range(pairs):
        mine.append(run.redirected([os.path.join(bins, "pellix")], run_dir, env, stdout_path=out))
        with open(out, "rb") as f:
            copied = f.read().count(b"1 file(s) copied")
        check_no_failure(run_dir)
        if copied != due_records:
            raise BenchError("pellix copied %d screens, not %d (did the date change?)" %
                             (copied, due_records))
        peer.append(run.redirected(["bash", "-c", SHELL_LOOP, "loop", today_text()], run_dir, env,
                                   stdout_path=out))
        with open(out) as f:
            said = f.read().strip()
        if said != "%d commands" % commands:
            raise BenchError("the shell loop ran %r, not %d commands" % (said, commands))
        if os.listdir(os.path.join(run_dir, "live")):
            raise BenchError("the live directory is not empty after copy and delete")

    print("command path: %d due records, each copied and deleted: %d commands "
          "(median of %d alternating runs):" % (due_records, commands, pairs))
    for label, runs in (("pellix + pellix-command", mine), ("shell loop, cp and rm", peer)):
        wall = statistics.median(w for w, _ in runs)
        print("  %-30s %9.3f s %11.3f ms/command  peak RSS %s" % (
            label, wall, 1000 * wall / commands, fmt_rss(max_or_none([r for _, r in runs]))))
    print("  ratio pellix / shell loop, per command  %6.2f" % median_ratio(
        [w for w, _ in mine], [w for w, _ in peer]))
    shutil.rmtree(run_dir)
    os.remove(out)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", required=True, help="directory of pellix and pellix-command")
    parser.add_argument("--sizes", default="10000,100000,1000000,10000000")
    parser.add_argument("--pairs", type=int, default=3)
    parser.add_argument("--due-records", type=int, default=1000)
    parser.add_argument("--work", help="where the schedules are made (default: BIN/bench-run)")
    parser.add_argument("--smoke", action="store_true")
    args = parser.parse_args(argv)
    bins = os.path.abspath(args.bin)
    work = os.path.abspath(args.work or os.path.join(bins, "bench-run"))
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
    for program in ("pellix", "pellix-command"):
        if not os.access(os.path.join(bins, program), os.X_OK):
            print("run_bench: no %s in %s" % (program, bins), file=sys.stderr)
            return 2

    os.makedirs(work, exist_ok=True)
    run = Runner(have_time)
    results = {"first_size": sizes[0], "rss": {}}
    print("pellix benchmark, %s, today %s%s" % (
        time.strftime("%Y-%m-%d %H:%M"), today_text(), " (smoke run)" if args.smoke else ""))
    try:
        for records in sizes:
            bench_size(run, bins, records, pairs, work, have_mawk, have_pty, results)
        bench_commands(run, bins, due_records, pairs, work)
    except BenchError as e:
        print("run_bench: %s" % e, file=sys.stderr)
        return 1
    rss = results["rss"]
    if have_time and len(rss) > 1:
        print("peak RSS of pellix by size: " + ", ".join(
            "%d: %d KB" % (n, kb) for n, kb in sorted(rss.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
