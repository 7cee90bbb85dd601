#!/usr/bin/python3
"""The pixels an image file should decode to, by PIL: prints the width and
height, the red-green-blue bytes in hexadecimal, and the alpha bytes (or
"-" where the image memory keeps no alpha).

PIL's values get the conversions the library's readers apply: 16-bit
samples their high byte, 1, 2 and 4-bit grey scaled to 0..255,
floating-point grey scaled by its own value range (NaN and a missing range
give 0), transparency
values compared on the raw samples, and alpha blended into a PNG's own
background colour (bKGD), with no alpha kept then. Files whose picture
their generator wrote beside them (tests/images/expected/NAME.ppm: the
run-length BMP files, whose deltas and odd RLE4 runs PIL mishandles) are
compared with that picture."""
import math
import os
import struct
import sys

from PIL import Image

SCALE = {1: 255, 2: 85, 4: 17, 8: 1}


def png_background(raw, depth, ctype, palette):
    """The bKGD colour as the readers take it (PIL keeps none for images
    with alpha), or None."""
    at = 8
    while at + 8 <= len(raw):
        n = struct.unpack_from(">I", raw, at)[0]
        kind, body = raw[at + 4:at + 8], raw[at + 8:at + 8 + n]
        at += 12 + n
        if kind != b"bKGD":
            continue
        if ctype == 3 and n == 1:
            i = body[0]
            return tuple(palette[3 * i:3 * i + 3]) if 3 * i + 3 <= len(palette) else None
        lo = 0 if depth == 16 else 1
        if ctype in (0, 4) and n == 2:
            g = body[lo] if depth >= 8 else (body[1] & ((1 << depth) - 1)) * SCALE[depth]
            return (g, g, g)
        if ctype in (2, 6) and n == 6:
            return tuple(body[2 * c + lo] for c in range(3))
    return None


def ppm_rgb(path):
    ppm = open(path, "rb").read()
    parts = ppm.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    data = parts[4]
    return w, h, [tuple(data[3 * i:3 * i + 3]) for i in range(w * h)]


def png_pixels(path, raw, im):
    depth, ctype = raw[24], raw[25]
    info = im.info
    alpha = None
    if ctype == 0:
        values = list(im.getdata())
        if depth == 16:
            raw_samples = values
            grey = [v >> 8 for v in values]
        elif depth == 1 and im.mode == "1":
            grey = values
            raw_samples = [v // 255 for v in values]
        else:
            grey = values
            raw_samples = [v // SCALE[depth] for v in values]
        rgb = [(g, g, g) for g in grey]
        if "transparency" in info:
            key = info["transparency"] if depth == 16 else info["transparency"] & 255
            alpha = [0 if r == key else 255 for r in raw_samples]
    elif ctype == 2:
        rgb = list(im.convert("RGB").getdata())
        if "transparency" in info:
            if depth == 16:
                raise SystemExit("16-bit RGB transparency is not in the matrix")
            key = tuple(v & 255 for v in info["transparency"])
            alpha = [0 if p == key else 255 for p in rgb]
    elif ctype == 3:
        rgba = list(im.convert("RGBA").getdata())
        rgb = [p[:3] for p in rgba]
        if "transparency" in info:
            alpha = [p[3] for p in rgba]
    else:
        rgba = list(im.convert("RGBA").getdata())
        rgb = [p[:3] for p in rgba]
        alpha = [p[3] for p in rgba]
    bg = png_background(raw, depth, ctype, im.getpalette() or [])
    if bg is not None and alpha is not None:
        if ctype in (4, 6):
            rgb = [tuple((2 * (bg[c] * (255 - a) + p[c] * a) + 255) // 510 for c in range(3))
                   for p, a in zip(rgb, alpha)]
        alpha = None
    return rgb, alpha


def tiff_pixels(im):
    if im.mode in ("I;16", "I;16B", "I;16L"):
        return [(v >> 8,) * 3 for v in im.getdata()]
    if im.mode == "F":
        values = list(im.getdata())
        finite = [v for v in values if math.isfinite(v)]
        lo, hi = (min(finite), max(finite)) if finite else (0.0, 0.0)

        def scale(v):
            if math.isnan(v) or not hi > lo:
                return 0
            return max(0, min(255, math.floor((v - lo) * 255.0 / (hi - lo) + 0.5)))
        return [(scale(v),) * 3 for v in values]
    return list(im.convert("RGB").getdata())


def main(path):
    raw = open(path, "rb").read()
    alpha = None
    picture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected",
                           os.path.splitext(os.path.basename(path))[0] + ".ppm")
    if os.path.exists(picture):
        w, h, rgb = ppm_rgb(picture)
    else:
        im = Image.open(path)
        w, h = im.size
        if im.format == "PNG":
            rgb, alpha = png_pixels(path, raw, im)
        elif im.format == "TIFF":
            rgb = tiff_pixels(im)
        else:
            im.seek(0)
            rgb = list(im.convert("RGB").getdata())
    print(w, h)
    print(bytes(v for p in rgb for v in p).hex())
    print(bytes(alpha).hex() if alpha is not None else "-")


if __name__ == "__main__":
    main(sys.argv[1])
