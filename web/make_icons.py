#!/usr/bin/env python3
"""Draws the home-screen icons: an aircraft climbing to the upper right, trailing its white
contrail from the lower left across a dusk sky. Writes icon-192.png, icon-512.png and icon-maskable.png (the same
picture kept inside the middle 80 %, the part every launcher's mask leaves) into the folder given.
Pure standard library, so the browser build needs nothing more to make them."""

import math
import struct
import sys
import zlib
from pathlib import Path

SKY_TOP = (22, 35, 58)
SKY_BOTTOM = (74, 126, 196)
TRAIL = (242, 245, 250)
BODY = (255, 178, 63)

# The aircraft seen from above, nose up (y up): fuselage, wings and tail plane.
PARTS_LOCAL = [
    [(-0.04, -0.30), (0.04, -0.30), (0.04, 0.20), (0.0, 0.30), (-0.04, 0.20)],
    [(0.0, 0.10), (0.32, -0.07), (0.32, -0.12), (0.0, -0.03), (-0.32, -0.12), (-0.32, -0.07)],
    [(0.0, -0.19), (0.13, -0.29), (0.13, -0.33), (0.0, -0.28), (-0.13, -0.33), (-0.13, -0.29)],
]
HEADING = math.radians(45)  # nose towards the upper right
CENTRE = (0.60, 0.40)  # in the picture's unit square, y down
TAIL = (CENTRE[0] - 0.30 * math.sin(HEADING), CENTRE[1] + 0.30 * math.cos(HEADING))


def place(point):
    x, y = point
    c, s = math.cos(HEADING), math.sin(HEADING)
    return (CENTRE[0] + x * c + y * s, CENTRE[1] - (-x * s + y * c))


PARTS = [[place(p) for p in part] for part in PARTS_LOCAL]
BOX = (min(p[0] for part in PARTS for p in part), max(p[0] for part in PARTS for p in part),
       min(p[1] for part in PARTS for p in part), max(p[1] for part in PARTS for p in part))
# The contrail: a gentle curve from the lower left corner to the tail.
TRAIL_POINTS = [(TAIL[0] * t ** 0.9, 1.0 + (TAIL[1] - 1.0) * t ** 1.3)
                for t in (k / 24 for k in range(25))]


def inside(polygon, x, y):
    crossings = False
    j = len(polygon) - 1
    for i, (xi, yi) in enumerate(polygon):
        xj, yj = polygon[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            crossings = not crossings
        j = i
    return crossings


def trail_distance(x, y):
    """Distance from the contrail's centre line."""
    if x > TAIL[0] + 0.05 or y < TAIL[1] - 0.05:
        return 1.0
    best = 1.0
    for (ax, ay), (bx, by) in zip(TRAIL_POINTS, TRAIL_POINTS[1:]):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
    return best


def on_aircraft(x, y):
    if not (BOX[0] <= x <= BOX[1] and BOX[2] <= y <= BOX[3]):
        return False
    return any(inside(part, x, y) for part in PARTS)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def draw(size, inset):
    """RGB rows of the icon; inset shrinks the picture towards the middle, the sky fills all."""
    samples = 2  # per axis, for smooth edges
    rows = []
    scale = 1.0 - 2.0 * inset
    for py in range(size):
        row = bytearray()
        for px in range(size):
            colour = mix(SKY_TOP, SKY_BOTTOM, py / (size - 1))
            body = trail = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = ((px + (sx + 0.5) / samples) / size - inset) / scale
                    y = ((py + (sy + 0.5) / samples) / size - inset) / scale
                    if on_aircraft(x, y):
                        body += 1
                    elif trail_distance(x, y) < 0.01 + 0.025 * (1.0 - y):
                        trail += 1
            total = samples * samples
            colour = mix(colour, TRAIL, 0.85 * trail / total)
            colour = mix(colour, BODY, body / total)
            row += bytes(colour)
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + row for row in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    path.write_bytes(png)


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write_png(out / "icon-192.png", 192, draw(192, 0.0))
    write_png(out / "icon-512.png", 512, draw(512, 0.0))
    write_png(out / "icon-maskable.png", 512, draw(512, 0.12))


if __name__ == "__main__":
    main()
