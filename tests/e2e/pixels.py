#!/usr/bin/python3
# Measures a picture of the main window taken at a scale (QT_SCALE_FACTOR) and checks that its lines
# are whole there: the table's border on all four sides, every grid line between rows equally
# thick, the captions' separators on the cells' grid lines, the bottom bar's bevel lines side by
# side and equally wide, the calculator glyph with sharp edges (its own few colours only, a border
# as wide as a line) and the about glyph round.
#
#   pixels.py PICTURE SCALE      prints the measured widths; exit 1 with the reason on a fault
# The colours are the Fusion style's; PIXEL_COLOURS="grid frame dark shadow" (hex) gives another
# style's (the Windows program's).
import os
import subprocess
import sys

path, scale = sys.argv[1], float(sys.argv[2])
line = max(1, int(scale + 1e-6))  # device pixels of a 1-pixel line
ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
header, rest = ppm.split(b"\n", 1)
size, rest = rest.split(b"\n", 1)
_, pixels = rest.split(b"\n", 1)
W, H = map(int, size.split())


def at(x, y):
    i = (y * W + x) * 3
    return pixels[i:i + 3].hex()


def fail(why):
    print(f"FAIL at {scale}: {why}")
    sys.exit(1)


def runs(values):
    """(value, start, length) of each run of equal values."""
    out = []
    for i, v in enumerate(values):
        if out and out[-1][0] == v:
            out[-1][2] += 1
        else:
            out.append([v, i, 1])
    return out


# The grid's lines, the table's border, the sunken bevel's outer and inner top lines.
GRID, FRAME, DARK, SHADOW = os.environ.get("PIXEL_COLOURS", "c7c7c7 ababab 9f9f9f 767676").split()

# The table: its longest horizontal grid line is the captions' bottom line, across all columns.
best = None
for y in range(H):
    for v, x, n in runs([at(x, y) for x in range(W)]):
        if v == GRID and (best is None or n > best[2]):
            best = (y, x, n)
if best is None or best[2] < 200 * scale:
    fail("no grid line found")
caption_bottom, left, width = best
right = left + width - 1

# Rows: along a column inside the first cell column, the horizontal lines and their widths.
column = [at(x, caption_bottom + 2 + int(4 * scale)) for x in range(left, right + 1)]
verticals = [left + x for v, x, n in runs(column) if v == GRID]
if len(verticals) < 5:
    fail(f"cell grid lines across a row: {verticals}")
inside = verticals[1] + 3 * line
rows = [(y, n) for v, y, n in runs([at(inside, y) for y in range(H)]) if v == GRID and y >= caption_bottom]
widths = sorted({n for _, n in rows})
print(f"row lines at x={inside}: {[y for y, _ in rows]} widths {widths}")
if widths != [1]:
    fail(f"row lines are {widths} device pixels wide, not all 1")

# Captions: their separators must be the cells' vertical lines, pixel for pixel.
cells = [left + x for v, x, n in runs([at(x, rows[1][0] - 3) for x in range(left, right + 1)]) if v == GRID]
captions = [left + x for v, x, n in runs([at(x, caption_bottom - 3 * line) for x in range(left, right + 1)]) if v == GRID]
print(f"cell lines {cells}")
print(f"caption separators {captions}")
if not cells or cells != captions[:len(cells)]:
    fail("the captions' separators are not on the cells' grid lines")

# The border: from the caption row out to the frame on the left and right, then along the left
# frame's column up and down to its corners. Each side must be frame-coloured over its whole length
# and a line wide.
y0 = caption_bottom - 2
def first(xs, y):
    return next((x for x in xs if at(x, y) == FRAME), None)
xl = first(range(left - 1, max(-1, left - 8 * line), -1), y0)
xr = first(range(right + 1, min(W, right + 8 * line)), y0)
if xl is None or xr is None:
    fail(f"no border left or right of the captions (left {xl}, right {xr})")
ytop, ybot = y0, y0
while ytop > 0 and at(xl, ytop - 1) == FRAME:
    ytop -= 1
while ybot + 1 < H and at(xl, ybot + 1) == FRAME:
    ybot += 1
def thickness(points):
    n = 0
    for x, y in points:
        if at(x, y) != FRAME:
            break
        n += 1
    return n
mx = (xl + xr) // 2
found = {
    "left": thickness((x, y0) for x in range(xl, -1, -1)),
    "right": thickness((x, y0) for x in range(xr, W)),
    "top": thickness((mx, y) for y in range(ytop, H)),
    "bottom": thickness((mx, y) for y in range(ybot, -1, -1)),
}
print(f"border {xr - xl + 1}x{ybot - ytop + 1}, widths {found}")
for side, n in found.items():
    if n != line:
        fail(f"the table's {side} border is {n} device pixels wide, expected {line}")
for side, y in (("top", ytop), ("bottom", ybot)):
    gaps = [x for x in range(xl, xr + 1) if at(x, y) != FRAME]
    if gaps:
        fail(f"the table's {side} border has gaps at {gaps[:10]}")
gaps = [y for y in range(ytop, ybot + 1) if at(xr, y) != FRAME]
if gaps:
    fail(f"the table's right border has gaps at {gaps[:10]}")

# The bottom bar's sunken bevel at its top edge: the dark line above the shadow line, each a line
# wide (the window's own bottom edge may fall between two device pixels).
column = runs([at(W // 2, y) for y in range(H - 1, H - 1 - int(40 * scale), -1)])
shadow = next((i for i, (v, _, _) in enumerate(column) if v == SHADOW), None)
if shadow is None or shadow + 1 >= len(column) or column[shadow + 1][0] != DARK:
    fail(f"no bevel at the bottom bar's top: {[(v, n) for v, _, n in column]}")
bevel = [column[shadow + 1][2], column[shadow][2]]
print(f"bottom bar bevel, dark and shadow lines: {bevel}")
if bevel != [line, line]:
    fail(f"the bottom bar's bevel lines are {bevel} wide")

# The calculator glyph: the bounding box of its body colour, its black border, its colours.
BODY = "505868"
body = [(x, y) for y in range(H - int(30 * scale), H) for x in range(0, int(90 * scale)) if at(x, y) == BODY]
if not body:
    fail("no calculator glyph")
bx0, by0 = min(x for x, _ in body), min(y for _, y in body)
bx1, by1 = max(x for x, _ in body), max(y for _, y in body)
middle = (by0 + by1) // 2
row = [at(x, middle) for x in range(bx0 - 3 * line, bx0)]
black = [n for v, _, n in runs(row) if v == "000000"]
colours = {at(x, y) for y in range(by0 - line, by1 + line + 1) for x in range(bx0 - line, bx1 + line + 1)}
print(f"calculator body {bx1 - bx0 + 1}x{by1 - by0 + 1}, left border {black}, {len(colours)} colours")
if black != [line]:
    fail(f"the calculator's border is {black} wide, expected [{line}]")
if len(colours) > 8:
    fail(f"the calculator is blurred: {len(colours)} colours")

# The about glyph: its yellow disc as wide as high and as large as the scale makes 15 pixels.
YELLOW = "ffe600"
disc = [(x, y) for y in range(H - int(30 * scale), H) for x in range(0, int(50 * scale)) if at(x, y) == YELLOW]
if not disc:
    fail("no about glyph")
dw = max(x for x, _ in disc) - min(x for x, _ in disc) + 1
dh = max(y for _, y in disc) - min(y for _, y in disc) + 1
print(f"about disc {dw}x{dh}")
if abs(dw - dh) > 1 or abs(dw - 14 * scale) > 2 * line + 1:
    fail(f"the about glyph's disc is {dw}x{dh}")
print("ok")
