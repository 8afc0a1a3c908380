#!/usr/bin/python3
# The contrast of a text against its ground in a picture, as WCAG 2 counts it: the ground is the
# area's most common colour, the text the colour farthest from it in luminance among those that
# cover at least a few pixels (edges blended by anti-aliasing are not counted apart).
#
#   contrast.py PICTURE X Y WIDTH HEIGHT MIN    prints the ratio; exit 1 when it is below MIN
import subprocess
import sys
from collections import Counter

path = sys.argv[1]
x0, y0, w, h = map(int, sys.argv[2:6])
least = float(sys.argv[6])
ppm = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x0}+{y0}", "+repage", "-depth", "8", "ppm:-"],
                     check=True, capture_output=True).stdout
header, rest = ppm.split(b"\n", 1)
size, rest = rest.split(b"\n", 1)
_, pixels = rest.split(b"\n", 1)
W, H = map(int, size.split())
colours = Counter(pixels[i:i + 3] for i in range(0, W * H * 3, 3))


def luminance(c):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in c)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


ground = colours.most_common(1)[0][0]
text = max((c for c, n in colours.items() if n >= 3 and c != ground), key=lambda c: ratio(c, ground), default=None)
if text is None:
    print(f"FAIL: no text in {w}x{h}+{x0}+{y0} (all {ground.hex()})")
    sys.exit(1)
r = ratio(text, ground)
print(f"{r:.1f} (text {text.hex()} on {ground.hex()})")
sys.exit(0 if r >= least else 1)
