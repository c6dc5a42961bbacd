#!/usr/bin/env python3
"""Checks a picture of a text screen against the screen it was drawn from.

    screen_picture_check.py PICTURE.svg PICTURE.png ROWS CELLS
    screen_picture_check.py --rows PICTURE.svg

The second form prints the text of an 80 x 25 picture, one line a row.

PICTURE.png is PICTURE.svg as a renderer drew it. ROWS is the screen's text, one
line a row (trailing spaces aside); CELLS gives its colours, one line a row and
one word a cell, "FOREGROUND/BACKGROUND" as SGR numbers (39 and 49 the
terminal's defaults), "/rev" added for reverse video (e2e_start.sh's
cell_colours -c); a row that ends early has the default colours to its end, as
capture-pane leaves out the cells that nothing wrote. The screen is the 80 x 25
terminal that capture-screen.sh captures, and the picture a grid of as many
cells, which the SVG's size divides evenly.

The text: every <tspan> of a <text> of the SVG puts one character at its x, on
the row of the text's baseline; the rows so made are ROWS, character for character.
The colours, from the PNG's pixels: a blank cell is its background colour at its
centre; any other cell, inside its edges, holds only blends of its foreground
and background colours, some pixels nearer the one and some nearer the other. The colours are those of the PC's
text display, which the terminal's 16 stand for, and its default colours are
the display's white (light grey) on black.
"""
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib

# The colour of each SGR number, as the PC's text display shows it.
SGR_COLOUR = {
    30: (0x00, 0x00, 0x00), 31: (0xAA, 0x00, 0x00), 32: (0x00, 0xAA, 0x00), 33: (0xAA, 0x55, 0x00),
    34: (0x00, 0x00, 0xAA), 35: (0xAA, 0x00, 0xAA), 36: (0x00, 0xAA, 0xAA), 37: (0xAA, 0xAA, 0xAA),
    90: (0x55, 0x55, 0x55), 91: (0xFF, 0x55, 0x55), 92: (0x55, 0xFF, 0x55), 93: (0xFF, 0xFF, 0x55),
    94: (0x55, 0x55, 0xFF), 95: (0xFF, 0x55, 0xFF), 96: (0x55, 0xFF, 0xFF), 97: (0xFF, 0xFF, 0xFF),
}
DEFAULTS = {39: 37, 49: 30}
# The terminal's size, which capture-screen.sh captures.
COLUMNS, LINES = 80, 25
# How far (Euclidean, 0 to 255 a channel) a pixel may stray from a colour, or
# from the line between two, and still count as it: the renderer's smoothing.
TOLERANCE = 40


def fail(message):
    sys.exit(f"screen_picture_check: {message}")


def read_png(path):
    """The width, the height and the rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG")
    at, compressed, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace:
        fail(f"{path}: only 8-bit RGB or RGBA PNGs without interlacing are read here")
    channels = 3 if colour_type == 2 else 4
    stride = width * channels
    raw = zlib.decompress(compressed)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[i] = (line[i] + predictor) & 0xFF
            elif kind != 0:
                fail(f"{path}: row {y} has the unknown filter {kind}")
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows


def distance(a, b):
    return sum((p - q) ** 2 for p, q in zip(a, b)) ** 0.5


def blend(pixel, foreground, background):
    """The blend of the two colours nearest the pixel, as the share of the
    foreground in it (0 to 1), and how far the pixel lies from it."""
    span = [f - b for f, b in zip(foreground, background)]
    length = sum(s * s for s in span)
    t = 0 if length == 0 else sum((p - b) * s for p, b, s in zip(pixel, background, span)) / length
    t = min(1, max(0, t))
    return t, distance(pixel, [b + t * s for b, s in zip(background, span)])


def colours(word):
    """The foreground and background that a cell's word names."""
    parts = word.split("/")
    foreground, background = (int(p) for p in parts[:2])
    foreground, background = DEFAULTS.get(foreground, foreground), DEFAULTS.get(background, background)
    if background >= 40:
        background -= 10
    pair = (SGR_COLOUR[foreground], SGR_COLOUR[background])
    return pair[::-1] if "rev" in parts[2:] else pair


def svg_rows(svg_path, columns, lines):
    """The SVG's size, its cells' size and the text of its rows (trailing spaces
    dropped), read as a grid of the given cells."""
    svg = ElementTree.parse(svg_path).getroot()
    space = "{http://www.w3.org/2000/svg}"
    width, height = int(svg.get("width")), int(svg.get("height"))
    if width % columns or height % lines:
        fail(f"{svg_path}: {width} x {height} pixels are no grid of {columns} x {lines} cells")
    cell_width, cell_height = width // columns, height // lines
    grid = [[" "] * columns for _ in range(lines)]
    for text in svg.iter(f"{space}text"):
        if (text.text or "").strip():
            fail(f"{svg_path}: a text outside the cells: {text.text!r}")
        row = int(float(text.get("y")) // cell_height)
        for glyph in text.iter(f"{space}tspan"):
            x, character = float(glyph.get("x")), glyph.text or ""
            if len(character) != 1 or x % cell_width:
                fail(f"{svg_path}: {character!r} at {x} is not one character at a cell's left edge")
            grid[row][int(x // cell_width)] = character
    return width, height, cell_width, cell_height, ["".join(row).rstrip(" ") for row in grid]


def main():
    if sys.argv[1:2] == ["--rows"]:
        for row in svg_rows(sys.argv[2], COLUMNS, LINES)[4]:
            print(row)
        return
    svg_path, png_path, rows_path, cells_path = sys.argv[1:5]
    with open(rows_path, encoding="utf-8") as file:
        want_rows = [line.rstrip("\n").rstrip(" ") for line in file]
    with open(cells_path) as file:
        cells = [line.split() for line in file]
    columns, lines = COLUMNS, LINES
    if len(cells) != lines or max(len(row) for row in cells) > columns:
        fail(f"{cells_path} is no screen of {columns} x {lines} cells")

    # The text, cell by cell.
    width, height, cell_width, cell_height, got_rows = svg_rows(svg_path, columns, lines)
    want_rows += [""] * (lines - len(want_rows))
    for number, (got, want) in enumerate(zip(got_rows, want_rows), 1):
        if got != want:
            fail(f"{svg_path}: row {number} reads\n  {got!r}\nwhere the screen has\n  {want!r}")

    # The colours, from the renderer's pixels.
    png_width, png_height, pixels = read_png(png_path)
    if (png_width, png_height) != (width, height):
        fail(f"{png_path} is {png_width} x {png_height}, not the SVG's {width} x {height}")
    for row in range(lines):
        for column in range(columns):
            word = cells[row][column] if column < len(cells[row]) else "39/49"
            foreground, background = colours(word)
            character = (got_rows[row] + " " * columns)[column]
            place = f"row {row + 1}, column {column + 1} ({character!r}, {word})"
            left, top = column * cell_width, row * cell_height
            if character == " ":
                centre = pixels[top + cell_height // 2][left + cell_width // 2]
                if distance(centre, background) > TOLERANCE:
                    fail(f"{png_path}: {place}: {centre} at the centre, not the background {background}")
                continue
            inside = [pixels[y][x] for y in range(top + 1, top + cell_height - 1)
                      for x in range(left + 1, left + cell_width - 1)]
            blends = [blend(p, foreground, background) for p in inside]
            stray = max(range(len(inside)), key=lambda k: blends[k][1])
            if blends[stray][1] > TOLERANCE:
                fail(f"{png_path}: {place}: {inside[stray]} is no blend of {foreground} and {background}")
            if foreground != background:
                if max(t for t, _ in blends) < 0.5:
                    fail(f"{png_path}: {place}: no pixel is nearer the foreground {foreground} than the background")
                if min(t for t, _ in blends) > 0.5:
                    fail(f"{png_path}: {place}: no pixel is nearer the background {background} than the foreground")
    print(f"screen_picture_check: {svg_path}: {lines} rows of {columns} cells as the screen has them")


if __name__ == "__main__":
    main()
