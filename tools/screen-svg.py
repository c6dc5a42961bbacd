#!/usr/bin/env python3
"""Draws a captured text screen as an SVG picture of its character cells.

    tools/capture-screen.sh --colours build/pellix | tools/screen-svg.py [--title TEXT] >pictures/run.svg

Standard input holds the screen, one line a row, each cell a character, its
colours set by SGR escapes as tmux's capture-pane -e gives them: the colours
carry on from cell to cell and from row to row until an escape changes them.
The picture is a grid of 10 x 20 pixel cells, as many a row as the terminal's
columns (80, or --columns; a row that ends early is blank in the default colours
to its end, as capture-pane leaves out cells that nothing wrote) and as many
rows as the lines: one <rect> for each run of a background colour in a row, one
<text> for each run of a foreground colour (and weight) that holds more than
blanks, in a monospace font, each of its characters a <tspan> placed at the
left edge of its own cell (a renderer may not take a list of places for the
characters of one text, and the font's advance need not be the cell's width). The colours
are the 16 of the PC's text display, the terminal's 8 colours and their bright
forms taken as the display's; the terminal's default colours are the display's
start colours, white (light grey) on black. SGR 1 draws bold, SGR 7 swaps the
colours. Any other escape, or a colour outside the 16, is refused with a message
naming its row, for a picture that cannot show it must not pretend to.
"""
import argparse
import re
import sys
from xml.sax.saxutils import escape

# The PC's 16 colours, by their numbers on the text display.
PC_PALETTE = [
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
]
# The display's colour number for each of the terminal's 8 (SGR 30 + n): the
# terminal counts red, green, yellow; the display blue, green, cyan.
FROM_TERMINAL = [0, 4, 2, 6, 1, 5, 3, 7]
DEFAULT_FOREGROUND, DEFAULT_BACKGROUND = 7, 0
# What each SGR number but 0 (all back to the defaults) sets in the pen.
SGR_SETTINGS = {
    1: ("bold", True), 22: ("bold", False), 7: ("reverse", True), 27: ("reverse", False),
    39: ("foreground", DEFAULT_FOREGROUND), 49: ("background", DEFAULT_BACKGROUND),
}
for n, colour in enumerate(FROM_TERMINAL):
    SGR_SETTINGS.update({30 + n: ("foreground", colour), 90 + n: ("foreground", 8 + colour),
                         40 + n: ("background", colour), 100 + n: ("background", 8 + colour)})

CELL_WIDTH, CELL_HEIGHT = 10, 20
FONT_SIZE, BASELINE = 16, 15
FONT_FAMILY = "DejaVu Sans Mono, Menlo, Consolas, Liberation Mono, monospace"

ESCAPE = re.compile(r"\x1b\[([0-9;:]*)m")


class BadScreen(Exception):
    pass


class Pen:
    """The colours and weight that the escapes so far leave in force."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.foreground = DEFAULT_FOREGROUND
        self.background = DEFAULT_BACKGROUND
        self.bold = False
        self.reverse = False

    def apply(self, parameters):
        codes = [int(p) if p else 0 for p in re.split("[;:]", parameters)] if parameters else [0]
        k = 0
        while k < len(codes):
            code = codes[k]
            if code in (38, 48) and codes[k + 1:k + 2] == [5] and k + 2 < len(codes) and codes[k + 2] < 16:
                # One of the 256 colours that is one of the 16: 30 + n, or 90 + n - 8.
                n = codes[k + 2]
                code = code - 8 + n if n < 8 else code + 52 + n - 8
                k += 2
            if code == 0:
                self.reset()
            elif code in SGR_SETTINGS:
                setattr(self, *SGR_SETTINGS[code])
            else:
                raise BadScreen(f"SGR {parameters} is no colour or weight of the PC's text display")
            k += 1

    def cell(self, character):
        foreground, background = self.foreground, self.background
        if self.reverse:
            foreground, background = background, foreground
        return (character, foreground, background, self.bold)


def read_cells(lines):
    """The rows of (character, foreground, background, bold) that the lines hold."""
    pen = Pen()
    rows = []
    for number, line in enumerate(lines, 1):
        row = []
        at = 0
        try:
            for found in ESCAPE.finditer(line):
                row.extend(pen.cell(c) for c in line[at:found.start()])
                pen.apply(found.group(1))
                at = found.end()
            row.extend(pen.cell(c) for c in line[at:])
            for character, *_ in row:
                if character == "\x1b" or ord(character) < 32:
                    raise BadScreen(f"a control character {ord(character):#04x} that is no SGR escape")
        except BadScreen as bad:
            raise BadScreen(f"row {number}: {bad}") from None
        rows.append(row)
    return rows


def runs(cells, key):
    """The runs of cells that share key(cell): (first column, cells)."""
    start = 0
    for column in range(1, len(cells) + 1):
        if column == len(cells) or key(cells[column]) != key(cells[start]):
            yield start, cells[start:column]
            start = column


def svg(rows, columns, title):
    width, height = columns * CELL_WIDTH, len(rows) * CELL_HEIGHT
    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" font-family="{FONT_FAMILY}" font-size="{FONT_SIZE}">'
    ]
    if title:
        out.append(f"<title>{escape(title)}</title>")
    blank = (" ", DEFAULT_FOREGROUND, DEFAULT_BACKGROUND, False)
    for number, row in enumerate(rows):
        row = row + [blank] * (columns - len(row))
        top = number * CELL_HEIGHT
        for first, cells in runs(row, lambda cell: cell[2]):
            out.append(
                f'<rect x="{first * CELL_WIDTH}" y="{top}" width="{len(cells) * CELL_WIDTH}" '
                f'height="{CELL_HEIGHT}" fill="{PC_PALETTE[cells[0][2]]}"/>'
            )
        for first, cells in runs(row, lambda cell: (cell[1], cell[3])):
            glyphs = "".join(
                f'<tspan x="{(first + k) * CELL_WIDTH}">{escape(cell[0])}</tspan>'
                for k, cell in enumerate(cells) if cell[0] != " ")
            if not glyphs:
                continue
            weight = ' font-weight="bold"' if cells[0][3] else ""
            out.append(f'<text y="{top + BASELINE}" fill="{PC_PALETTE[cells[0][1]]}"{weight}>{glyphs}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Draws a captured text screen as an SVG picture.")
    parser.add_argument("--columns", type=int, default=80, help="the terminal's width in cells (80)")
    parser.add_argument("--title", help="the picture's title, for readers that cannot see it")
    arguments = parser.parse_args()
    try:
        lines = sys.stdin.buffer.read().decode("utf-8").split("\n")
    except UnicodeDecodeError as bad:
        sys.exit(f"screen-svg: the screen on standard input is not UTF-8: {bad}")
    if lines and lines[-1] == "":
        lines.pop()
    try:
        rows = read_cells(lines)
    except BadScreen as bad:
        sys.exit(f"screen-svg: {bad}")
    if not rows:
        sys.exit("screen-svg: the screen on standard input has no rows")
    if arguments.columns < 1:
        sys.exit(f"screen-svg: --columns must be 1 or more, not {arguments.columns}")
    for number, row in enumerate(rows, 1):
        if len(row) > arguments.columns:
            sys.exit(f"screen-svg: row {number} holds {len(row)} cells, more than the {arguments.columns} columns")
    sys.stdout.buffer.write(svg(rows, arguments.columns, arguments.title).encode("utf-8"))


if __name__ == "__main__":
    main()
