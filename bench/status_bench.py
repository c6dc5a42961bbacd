#!/usr/bin/env python3
"""pellix-edit status and timeline on a large schedule and a long activity log.

Makes a directory with a schedule of RECORDS records (make_schedule.py: dates
within two years of today), every source screen it names, a live directory that
holds a screen under every destination name (most of them not the bytes the
schedule puts there, so status compares and lists them all), and an activity log
of YEARS years of daily accounts up to yesterday with a day missing now and then.
Then times pellix-edit status, status --json, status --commands, status
--metrics, timeline (80 columns) and, for scale, check on the same files: each RUNS times, the median
wall time, the user and system time and the peak resident memory from
/usr/bin/time. status and timeline are meant to take under a second on 100,000
records and a 10-year log; the figures are printed, never judged.

  status_bench.py --bin DIR [--records N] [--years Y] [--runs R] [--work DIR]
                  [--smoke]

--smoke runs 2,000 records and a one-year log once each, and checks only that
every run completes as it should (status finds the live directory not as the
schedule says, --commands lists as many lines as --json has drift, and
--metrics counts as many screens out of place).
"""
import argparse
import datetime
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TIME = "/usr/bin/time"
SETTINGS = b"live\r\nscreens\r\nON\r\n"
LIMIT_SECONDS = 1.0
MISSED_EVERY = 97  # one day in this many has no account


class BenchError(Exception):
    pass


def date_text(day):
    return day.strftime("%m-%d-%Y").encode()


def make_directory(work, records, years):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "live"))
    os.makedirs(os.path.join(work, "screens"))
    with open(os.path.join(work, "pellix.CFG"), "wb") as f:
        f.write(SETTINGS)
    schedule = os.path.join(work, "post.dat")
    subprocess.run([sys.executable, os.path.join(HERE, "make_schedule.py"), str(records), schedule],
                   check=True, stdout=subprocess.DEVNULL)
    sources, destinations = set(), set()
    with open(schedule, "rb") as f:
        for line in f:
            fields = line.rstrip(b"\r\n").split(b",")
            sources.add(fields[2].decode())
            destinations.add(fields[3].decode())
    for name in sources:
        with open(os.path.join(work, "screens", name), "wb") as f:
            f.write(b"screen %s\r\n" % name.encode())
    for name in destinations:
        with open(os.path.join(work, "live", name), "wb") as f:
            f.write(b"an old screen\r\n")

    today = datetime.date.today()
    accounts = 0
    with open(os.path.join(work, "PELLIX.LOG"), "wb") as log:
        for back in range(365 * years, 0, -1):
            if back % MISSED_EVERY == 0:
                continue
            day = today - datetime.timedelta(days=back)
            log.write(date_text(day) + b"\r\n")
            if back % 3 == 0:
                log.write(b"     No changes today.\r\n")
            else:
                log.write(b"     copy screens\\LOBBY01.TXT live\\SCREEN1.TXT\r\n"
                          b"     del live\\SCREEN2.TXT\r\n")
            accounts += 1
    return accounts, len(sources), len(destinations)


def timed(argv, cwd, use_time, expected_status, env):
    """Wall time, user + system time and peak RSS (KB) of one run, and its output."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as figures:
        wrapped = [TIME, "-f", "%U %S %M", "-o", figures.name] + argv if use_time else argv
        start = time.perf_counter()
        done = subprocess.run(wrapped, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
        if done.returncode != expected_status:
            raise BenchError("%s ended with status %d, not %d: %s" % (
                " ".join(argv[1:]), done.returncode, expected_status,
                done.stderr.decode(errors="replace")[-500:]))
        cpu = rss = None
        if use_time:
            user, system, rss = figures.read().split()[-3:]
            cpu, rss = float(user) + float(system), int(rss)
        return wall, cpu, rss, done.stdout


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", required=True, help="directory of pellix-edit")
    parser.add_argument("--records", type=int, default=100000)
    parser.add_argument("--years", type=int, default=10)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--work", help="where the directory is made (default: BIN/status-bench)")
    parser.add_argument("--smoke", action="store_true")
    args = parser.parse_args(argv)
    edit = os.path.join(os.path.abspath(args.bin), "pellix-edit")
    if not os.access(edit, os.X_OK):
        print("status_bench: no pellix-edit in %s" % args.bin, file=sys.stderr)
        return 2
    records, years, runs = (2000, 1, 1) if args.smoke else (args.records, args.years, args.runs)
    use_time = os.access(TIME, os.X_OK)
    if not use_time:
        if not args.smoke:
            print("status_bench: %s is needed" % TIME, file=sys.stderr)
            return 2
        print("status_bench: %s is missing: skipped" % TIME)
    work = os.path.abspath(args.work or os.path.join(args.bin, "status-bench"))
    env = dict(os.environ, COLUMNS="80")
    env.pop("NO_COLOR", None)

    accounts, sources, destinations = make_directory(work, records, years)
    print("pellix-edit status and timeline, %s%s: %d records (%d source screens, %d "
          "destinations), a log of %d accounts over %d years" % (
              time.strftime("%Y-%m-%d %H:%M"), " (smoke run)" if args.smoke else "", records,
              sources, destinations, accounts, years))
    print("  median of %d runs      wall       user+sys    peak RSS" % runs)
    commands = {
        "status": ([edit, "status"], 1),
        "status --json": ([edit, "status", "--json"], 1),
        "status --commands": ([edit, "status", "--commands"], 0),
        "status --metrics": ([edit, "status", "--metrics"], 0),
        "timeline": ([edit, "timeline"], 0),
        "check (for scale)": ([edit, "check"], 1),
    }
    outputs = {}
    try:
        for label, (command, status) in commands.items():
            figures = [timed(command, work, use_time, status, env) for _ in range(runs)]
            outputs[label] = figures[-1][3]
            wall = statistics.median(f[0] for f in figures)
            cpu = statistics.median(f[1] for f in figures) if use_time else None
            rss = max(f[2] for f in figures) if use_time else None
            verdict = ""
            if label in ("status", "timeline") and not args.smoke:
                verdict = "  under %g s" % LIMIT_SECONDS if wall < LIMIT_SECONDS else \
                    "  OVER %g s" % LIMIT_SECONDS
            print("  %-20s %8.3f s  %s  %s%s" % (
                label, wall, "%8.2f s" % cpu if cpu is not None else "     n/a",
                "%7d KB" % rss if rss is not None else "   n/a", verdict))
        drift = len(json.loads(outputs["status --json"])["drift"])
        listed = len(outputs["status --commands"].splitlines())
        if drift == 0 or drift != listed:
            raise BenchError("status --json has %d drift, --commands %d lines" % (drift, listed))
        counted = [line for line in outputs["status --metrics"].splitlines()
                   if line.startswith(b"pellix_screens_out_of_place{")]
        if len(counted) != 1 or counted[0].split()[-1] != str(drift).encode():
            raise BenchError("status --metrics counts %r, --json %d drift" % (counted, drift))
        if not outputs["timeline"].startswith(b"Timeline of post.dat"):
            raise BenchError("the timeline is not drawn: %r" % outputs["timeline"][:200])
    except BenchError as e:
        print("status_bench: %s" % e, file=sys.stderr)
        return 1
    shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
