#!/usr/bin/python3
"""Writes TIFF files the common tools do not make on request: the
uncompressed kind with five 16-bit samples a pixel (little- and big-endian,
several strips), a floating-point grey image with NaN and equal values,
and a WhiteIsZero 8-bit image with the values 0, 100 and 255. Beside each
five-sample file goes its picture as the reader shows it (third, second
and first sample's high byte) in tests/images/expected/NAME.ppm.

usage: tiff_generator.py OUT_DIR EXPECTED_DIR"""
import os
import struct
import sys

SHORT, LONG = 3, 4


def five_sample(x, y, k):
    """Sample k of pixel (x, y): every bit of a 16-bit value in use."""
    return (x * 2741 + y * 6007 + k * 12043 + x * y * 97) & 0xFFFF


def tiff(width, height, spp, bits, photometric, strips, big, extra=()):
    """An uncompressed TIFF: header, the strips, then the directory."""
    e = ">" if big else "<"
    rows_per = (height + len(strips) - 1) // len(strips) if strips else height
    data = b"".join(strips)
    out = bytearray((b"MM" if big else b"II") + struct.pack(e + "HI", 42, 0))
    offsets = []
    for s in strips:
        offsets.append(len(out))
        out += s
    if len(out) % 2:
        out += b"\0"
    # Lists that do not fit an entry go before the directory.
    def put_list(fmt, values):
        at = len(out)
        out.extend(struct.pack(e + fmt * len(values), *values))
        return at
    bits_at = put_list("H", [bits] * spp) if spp > 2 else None
    offs_at = put_list("I", offsets) if len(offsets) > 1 else None
    counts_at = put_list("I", [len(s) for s in strips]) if len(strips) > 1 else None
    entries = [
        (256, LONG, 1, width),
        (257, LONG, 1, height),
        (258, SHORT, spp, bits_at if bits_at is not None else bits),
        (259, SHORT, 1, 1),
        (262, SHORT, 1, photometric),
        (273, LONG, len(offsets), offs_at if offs_at is not None else offsets[0]),
        (277, SHORT, 1, spp),
        (278, LONG, 1, rows_per),
        (279, LONG, len(strips), counts_at if counts_at is not None else len(strips[0])),
    ] + list(extra)
    entries.sort()
    if len(out) % 2:
        out += b"\0"
    directory = len(out)
    out += struct.pack(e + "H", len(entries))
    for tag, kind, count, value in entries:
        if kind == SHORT and count == 1:
            out += struct.pack(e + "HHIHH", tag, kind, count, value, 0)
        else:
            out += struct.pack(e + "HHII", tag, kind, count, value)
    out += struct.pack(e + "I", 0)
    struct.pack_into(e + "I", out, 4, directory)
    del data
    return bytes(out)


def write_five(out_dir, expected_dir, name, width, height, rows_per_strip, big):
    e = ">" if big else "<"
    strips = []
    for y0 in range(0, height, rows_per_strip):
        s = bytearray()
        for y in range(y0, min(height, y0 + rows_per_strip)):
            for x in range(width):
                s += struct.pack(e + "5H", *(five_sample(x, y, k) for k in range(5)))
        strips.append(bytes(s))
    with open(os.path.join(out_dir, name + ".tif"), "wb") as f:
        f.write(tiff(width, height, 5, 16, 1, strips, big))
    with open(os.path.join(expected_dir, name + ".ppm"), "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(bytes(five_sample(x, y, k) >> 8 for y in range(height) for x in range(width) for k in (2, 1, 0)))


def main(out_dir, expected_dir):
    write_five(out_dir, expected_dir, "gen_five_le_9x7", 9, 7, 3, False)
    write_five(out_dir, expected_dir, "gen_five_be_9x7", 9, 7, 7, True)
    # Floating-point grey: 0.0, 0.5 and 1.0 with a NaN, and a constant row.
    values = [0.0, 0.5, 1.0, float("nan"), 0.25, -0.0]
    strip = struct.pack("<6f", *values) + struct.pack("<6f", *([0.75] * 6))
    with open(os.path.join(out_dir, "gen_float_nan_6x2.tif"), "wb") as f:
        f.write(tiff(6, 2, 1, 32, 1, [strip], False, extra=[(339, SHORT, 1, 3)]))
    # WhiteIsZero 8-bit grey, big-endian.
    with open(os.path.join(out_dir, "gen_white_is_zero_3x1.tif"), "wb") as f:
        f.write(tiff(3, 1, 1, 8, 0, [bytes([0, 100, 255])], True))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
