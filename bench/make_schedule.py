#!/usr/bin/env python3
"""Writes a schedule file of any size for the benchmarks.

One record a line, ended by CR LF: copy date, delete date, source name and
destination name, separated by commas. The names are 8.3 names of screen files;
the dates are MM-DD-YYYY dates within two years of today, none of them today,
except in exactly round(SHARE * RECORDS) records, spread at random, whose copy
date, delete date or both (--due) are today. The same seed gives the same file.

--shape says how the fields stand in the line: plain (as above), quoted (each
field in double quotes), tabs (a tab before each field), spaces (a space before
and two after each field), or long (source and destination names of 14 to 40
characters, so that they pass the 14-column print zone and some echoes take two
rows). Every shape reads as the same kind of records.

  make_schedule.py RECORDS OUTPUT [--share S] [--due copy|delete|both]
                   [--seed N] [--today MM-DD-YYYY] [--shape SHAPE]

"Today" is the local date, as the run sees it (TZ holds), unless --today says.
Prints the number of due records.
"""
import argparse
import datetime
import random
import sys

STEMS = [
    "LOBBY", "MENU", "WEATHR", "NEWS", "PROMO", "SPECL", "EVENT", "HOURS",
    "WELCOM", "SALE", "DEPART", "ARRIVE", "GATE", "CAFE", "TRAFIC", "SCORE",
    "FLOOR", "EXIT", "NOTICE", "SEASON", "FLASH", "AGENDA", "ROOM", "TICKER",
]
EXTENSIONS = ["TXT", "SCR", "TXT", "DAT"]
WINDOW_DAYS = 2 * 365  # dates lie within this many days of today
BLOCK = 65536  # records formed before each write
# How each shape sets down a record's four fields, and its line end.
SHAPES = {
    "plain": "%s,%s,%s,%s\r\n",
    "quoted": '"%s","%s","%s","%s"\r\n',
    "tabs": "\t%s,\t%s,\t%s,\t%s\r\n",
    "spaces": " %s  , %s  , %s  , %s  \r\n",
    "long": "%s,%s,%s,%s\r\n",
}


def names(count, rng):
    """`count` distinct 8.3 names: a stem and two digits, then an extension."""
    pool = set()
    while len(pool) < count:
        stem = "%s%02d" % (rng.choice(STEMS), rng.randrange(100))
        pool.add("%s.%s" % (stem[:8], rng.choice(EXTENSIONS)))
    return sorted(pool)


def long_names(count, rng):
    """`count` distinct names of 14 to 40 characters: stems joined by hyphens,
    a number, then an extension."""
    pool = set()
    while len(pool) < count:
        length = rng.randrange(14, 41)
        stem = "-".join(rng.choice(STEMS) for _ in range(8))
        tail = "-%02d.%s" % (rng.randrange(100), rng.choice(EXTENSIONS))
        pool.add(stem[:length - len(tail)] + tail)
    return sorted(pool)


def parse_today(text):
    if text is None:
        return datetime.date.today()
    return datetime.datetime.strptime(text, "%m-%d-%Y").date()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("records", type=int)
    parser.add_argument("output")
    parser.add_argument("--share", type=float, default=0.0,
                        help="share of records due today, 0 to 1 (default 0)")
    parser.add_argument("--due", choices=["copy", "delete", "both"], default="copy",
                        help="which date of a due record is today (default copy)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--today", help="today's date as MM-DD-YYYY (default: the local date)")
    parser.add_argument("--shape", choices=sorted(SHAPES), default="plain",
                        help="how the fields stand in the line (default plain)")
    args = parser.parse_args(argv)
    if args.records < 0 or not 0.0 <= args.share <= 1.0:
        parser.error("RECORDS must be 0 or more and SHARE between 0 and 1")

    rng = random.Random(args.seed)
    today = parse_today(args.today)
    today_text = today.strftime("%m-%d-%Y")
    # Every date but today, within the window, as the text a record holds.
    other_dates = [(today + datetime.timedelta(days=d)).strftime("%m-%d-%Y")
                   for d in range(-WINDOW_DAYS, WINDOW_DAYS + 1) if d != 0]
    if args.shape == "long":
        sources, targets = long_names(240, rng), long_names(159, rng)
    else:
        sources = names(240, rng)
        targets = ["SCREEN%d.TXT" % i for i in range(1, 100)] + names(60, rng)
    form = SHAPES[args.shape]

    due_left = round(args.share * args.records)
    due_total = due_left
    copy_due = args.due in ("copy", "both")
    delete_due = args.due in ("delete", "both")
    n_dates, n_sources, n_targets = len(other_dates), len(sources), len(targets)

    with open(args.output, "wb") as out:
        left = args.records
        while left > 0:
            lines = []
            for _ in range(min(BLOCK, left)):
                bits = rng.getrandbits(64)  # 16 bits for each choice
                copy_date = other_dates[(bits & 0xFFFF) % n_dates]
                delete_date = other_dates[(bits >> 16 & 0xFFFF) % n_dates]
                source = sources[(bits >> 32 & 0xFFFF) % n_sources]
                target = targets[(bits >> 48) % n_targets]
                # Selection sampling: exactly due_total records are due, any of them
                # equally likely, without holding the positions.
                if due_left and rng.random() * left < due_left:
                    due_left -= 1
                    if copy_due:
                        copy_date = today_text
                    if delete_due:
                        delete_date = today_text
                left -= 1
                lines.append(form % (copy_date, delete_date, source, target))
            out.write("".join(lines).encode("ascii"))
    print(due_total)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
