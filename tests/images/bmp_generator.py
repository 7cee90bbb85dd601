#!/usr/bin/python3
"""Writes BMP files that the common tools do not: RLE4 data with absolute
runs of 1 to 4 pixels and encoded runs, RLE8 with deltas and absolute runs
of 3, 4 and 5 pixels, top-down (negative height) files, and 16 and 32-bit
pixels without bit fields. Colour 0 is black, so pixels that a delta skips
read the same everywhere.

The run-length files come with the picture they encode (as a PPM file in
tests/images/expected), since the decoders at hand mishandle deltas and odd
RLE4 runs."""
import os
import struct
import sys


def bmp(width, height, bits, compression, palette, data):
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression,
                       len(data), 2835, 2835, len(palette), 0)
    head = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    return head + info + table + data


PAL16 = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255),
         (255, 0, 255), (255, 255, 255), (128, 0, 0), (0, 128, 0), (0, 0, 128), (128, 128, 0),
         (0, 128, 128), (128, 0, 128), (128, 128, 128), (64, 64, 64)]


# The pictures the run-length files encode, top row first.
RLE4_PICTURE = ["555500077", "F12323232", "6789ABCDE", "121345454"]
RLE8_PICTURE = [[0, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0], [9, 10, 11, 1, 2, 0, 0, 0, 0, 0, 0],
                [1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8]]


def ppm(rows, palette):
    w, h = len(rows[0]), len(rows)
    return b"P6\n%d %d\n255\n" % (w, h) + bytes(v for row in rows for i in row for v in palette[i])


def rle4_9x4():
    # Rows from the bottom; each 9 pixels wide. Absolute runs need at least
    # 3 pixels (0 1 ends the bitmap, 0 2 is a delta).
    d = b""
    d += bytes((3, 0x12)) + bytes((0, 5, 0x34, 0x54, 0x50, 0)) + bytes((1, 0x40))  # enc 3, abs 5 (+pad), enc 1
    d += bytes((0, 0))
    d += bytes((0, 3, 0x67, 0x80)) + bytes((0, 4, 0x9A, 0xBC)) + bytes((2, 0xDE))   # abs 3, abs 4, enc 2
    d += bytes((0, 0))
    d += bytes((0, 6, 0xF1, 0x23, 0x23, 0)) + bytes((3, 0x23))                      # abs 6 (+pad), enc 3
    d += bytes((0, 0))
    d += bytes((4, 0x55)) + bytes((0, 2, 3, 0)) + bytes((2, 0x77))  # delta 3 right: skipped pixels stay colour 0
    d += bytes((0, 1))
    return bmp(9, 4, 4, 2, PAL16, d)


RLE8_PAL = [(0, 0, 0)] + [(i * 20 % 256, 255 - i * 9, i * 31 % 256) for i in range(1, 12)]


def rle8_11x3():
    pal = [(0, 0, 0)] + [(i * 20 % 256, 255 - i * 9, i * 31 % 256) for i in range(1, 12)]
    d = b""
    d += bytes((0, 3, 1, 2, 3, 0)) + bytes((0, 4, 4, 5, 6, 7)) + bytes((4, 8))  # abs 3 (+pad), abs 4, enc 4
    d += bytes((0, 0))
    d += bytes((0, 5, 9, 10, 11, 1, 2, 0)) + bytes((0, 2, 2, 1)) + bytes((2, 3))  # abs 5 (+pad), delta (2, 1)
    d += bytes((0, 1))
    return bmp(11, 3, 8, 1, pal, d)


def top_down(path):
    """A bottom-up BMP turned into the same picture stored top-down."""
    raw = open(path, "rb").read()
    offset = struct.unpack_from("<I", raw, 10)[0]
    width, height = struct.unpack_from("<ii", raw, 18)
    bits = struct.unpack_from("<H", raw, 28)[0]
    row = (width * bits + 31) // 32 * 4
    rows = [raw[offset + k * row: offset + (k + 1) * row] for k in range(height)]
    head = bytearray(raw[:offset])
    struct.pack_into("<i", head, 22, -height)
    return bytes(head) + b"".join(reversed(rows))


def direct(path, bits):
    """The 24-bit picture of a BMP file as uncompressed 16-bit (5-5-5) or
    32-bit (blue, green, red, unused) pixels without bit fields."""
    raw = open(path, "rb").read()
    offset = struct.unpack_from("<I", raw, 10)[0]
    width, height = struct.unpack_from("<ii", raw, 18)
    row24 = (width * 24 + 31) // 32 * 4
    row = (width * bits + 31) // 32 * 4
    data = b""
    for k in range(height):
        line = b""
        for x in range(width):
            b, g, r = raw[offset + k * row24 + 3 * x: offset + k * row24 + 3 * x + 3]
            if bits == 16:
                line += struct.pack("<H", (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
            else:
                line += bytes((b, g, r, 0x5A))
        data += line + bytes(row - len(line))
    return bmp(width, height, bits, 0, [], data)


def main(out):
    open(out + "/gen_rle4_9x4.bmp", "wb").write(rle4_9x4())
    open(out + "/gen_rle8_delta_11x3.bmp", "wb").write(rle8_11x3())
    expected = os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected")
    os.makedirs(expected, exist_ok=True)
    open(expected + "/gen_rle4_9x4.ppm", "wb").write(
        ppm([[int(c, 16) for c in row] for row in RLE4_PICTURE], PAL16))
    open(expected + "/gen_rle8_delta_11x3.ppm", "wb").write(ppm(RLE8_PICTURE, RLE8_PAL))
    open(out + "/gen_topdown_rgb24_37x23.bmp", "wb").write(top_down(out + "/rgb24_37x23.bmp"))
    open(out + "/gen_topdown_pal8_37x23.bmp", "wb").write(top_down(out + "/pal8_37x23.bmp"))
    open(out + "/gen_rgb555_37x23.bmp", "wb").write(direct(out + "/rgb24_37x23.bmp", 16))
    open(out + "/gen_rgb32_37x23.bmp", "wb").write(direct(out + "/rgb24_37x23.bmp", 32))


if __name__ == "__main__":
    main(sys.argv[1])
