#!/usr/bin/env python3
"""Line coverage of the product's code, by directory, from a coverage build.

Usage: coverage_figures.py SOURCE_ROOT BUILD_DIR [GCOVR_JSON]

Reads what the tests left in BUILD_DIR (the .gcda files): from GCOVR_JSON, a
report that gcovr --json has written of them already; else through gcovr when it
is installed, else through gcov's own JSON output. It prints one line per directory
of the product (tests, fuzz targets, benchmarks and the simulated machine are not
product code), then the files with the most lines that no test reaches.
"""
import collections
import json
import os
import shutil
import subprocess
import sys

PRODUCT = ["app", "rotation", "editor", "interpreter", "schedule", "textio", "host/posix", "host"]
NOT_PRODUCT = ("tests/", "fuzz/", "bench/", "host/sim/", "build")


def directory_of(relative):
    for d in PRODUCT:
        if relative.startswith(d + "/") and "/" not in relative[len(d) + 1:]:
            return d
    return None


def lines_by_gcovr(root, build, report=None):
    if report:
        with open(report) as f:
            out = f.read()
    else:
        out = subprocess.run(
            ["gcovr", "--root", root, "--object-directory", build, "--json", "-",
             "--gcov-ignore-parse-errors"],
            check=True, capture_output=True, text=True).stdout
    files = {}
    for f in json.loads(out)["files"]:
        lines = [l for l in f["lines"] if not l.get("gcovr/noncode")]
        files[f["file"]] = (sum(1 for l in lines if l["count"] > 0), len(lines))
    return files


def lines_by_gcov(root, build):
    counts = collections.defaultdict(dict)  # file -> line -> reached
    for directory, _, names in os.walk(build):
        gcda = [n for n in names if n.endswith(".gcda")]
        if not gcda:
            continue
        out = subprocess.run(["gcov", "--json-format", "--stdout", *gcda], cwd=directory,
                             capture_output=True, text=True).stdout
        for document in out.splitlines():
            if not document.strip():
                continue
            report = json.loads(document)
            for f in report["files"]:
                path = os.path.join(report["current_working_directory"], f["file"])
                seen = counts[os.path.relpath(os.path.realpath(path), root)]
                for line in f["lines"]:
                    number = line["line_number"]
                    seen[number] = seen.get(number, False) or line["count"] > 0
    return {p: (sum(seen.values()), len(seen)) for p, seen in counts.items()}


def main():
    root, build = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    report = sys.argv[3] if len(sys.argv) > 3 else None
    if report or shutil.which("gcovr"):
        files = lines_by_gcovr(root, build, report)
    else:
        files = lines_by_gcov(root, build)
    by_directory = collections.defaultdict(lambda: [0, 0])
    missed = []
    for path, (reached, total) in files.items():
        relative = os.path.relpath(os.path.join(root, path), root)
        if relative.startswith(NOT_PRODUCT) or relative.startswith(".."):
            continue
        d = directory_of(relative)
        if d is None:
            continue
        by_directory[d][0] += reached
        by_directory[d][1] += total
        missed.append((total - reached, relative))
    print(f"{'directory':<14}{'lines':>8}{'reached':>9}{'share':>8}")
    all_reached = all_total = 0
    for d in PRODUCT:
        reached, total = by_directory.get(d, (0, 0))
        all_reached += reached
        all_total += total
        if total:
            print(f"{d + '/':<14}{total:>8}{reached:>9}{100 * reached / total:>7.1f}%")
    if all_total:
        print(f"{'product':<14}{all_total:>8}{all_reached:>9}{100 * all_reached / all_total:>7.1f}%")
    print("\nfiles with the most lines no test reaches:")
    for count, relative in sorted(missed, reverse=True)[:12]:
        if count:
            print(f"  {count:>4}  {relative}")


if __name__ == "__main__":
    main()
