#!/usr/bin/env python3
# Draws the program icon (32 x 32, 32-bit) and writes it as PNG and as a Windows .ico, and the
# same picture at the other sizes of the desktop's icon theme (hicolor/NxN.png).
# The build uses the committed files; run this again only to change the picture.
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 32  # the picture is drawn in these units, whatever size it is rendered at
SCALE = 8  # supersampling per side at 32 x 32, for smooth edges
THEME_SIZES = (16, 22, 24, 48, 64, 128, 256)


def inside_rounded_square(x, y, margin, radius):
    lo, hi = margin, SIZE - margin
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def shade(x, y):
    """The colour (r, g, b, a) of one subsample point, in 0..1."""
    if not inside_rounded_square(x, y, 1.0, 6.0):
        return (0.0, 0.0, 0.0, 0.0)
    if not inside_rounded_square(x, y, 2.0, 5.0):
        return (0.05, 0.08, 0.16, 1.0)  # dark rim
    # Night-blue face, lighter towards the top.
    t = (y - 2.0) / (SIZE - 4.0)
    colour = (0.13 - 0.06 * t, 0.22 - 0.10 * t, 0.42 - 0.16 * t)
    d = math.hypot(x - 16.0, y - 16.0)
    # The core: a ring of memory cells, with one cell lit every 30 degrees.
    if 9.0 <= d <= 11.0:
        angle = math.degrees(math.atan2(y - 16.0, x - 16.0)) % 30.0
        lit = angle < 9.0
        colour = (0.95, 0.80, 0.25) if lit else (0.45, 0.75, 0.90)
    # Two warriors inside the core: a red one and a green one.
    if math.hypot(x - 12.5, y - 13.0) <= 3.2:
        colour = (0.90, 0.20, 0.18)
    if math.hypot(x - 19.5, y - 19.0) <= 3.2:
        colour = (0.30, 0.82, 0.35)
    return colour + (1.0,)


def render(size=SIZE):
    pixels = []
    scale = max(2, SCALE * SIZE // size)
    n = scale * scale
    unit = SIZE / size
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(scale):
                for sx in range(scale):
                    cr, cg, cb, ca = shade((px + (sx + 0.5) / scale) * unit,
                                           (py + (sy + 0.5) / scale) * unit)
                    r, g, b, a = r + cr * ca, g + cg * ca, b + cb * ca, a + ca
            if a > 0:
                r, g, b = r / a, g / a, b / a  # straight, not premultiplied, alpha
            row.append(tuple(int(round(v * 255)) for v in (r, g, b, a / n)))
        pixels.append(row)
    return pixels


def png_bytes(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)
    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_bytes(pixels):
    # One 32-bit DIB image: BGRA rows bottom-up, then a 1-bit AND mask (all zero: the alpha
    # channel decides), rows padded to 4 bytes.
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask = bytes(4 * SIZE)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, len(xor) + len(mask),
                       0, 0, 0, 0)
    image = info + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    pixels = render()
    (out / "TarnwicksRedcodeEditor.png").write_bytes(png_bytes(pixels))
    (out / "TarnwicksRedcodeEditor.ico").write_bytes(ico_bytes(pixels))
    (out / "hicolor").mkdir(exist_ok=True)
    for size in THEME_SIZES:
        (out / "hicolor" / f"{size}x{size}.png").write_bytes(png_bytes(render(size)))


if __name__ == "__main__":
    main()
