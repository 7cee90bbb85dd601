#!/usr/bin/python3
"""Writes PNG files with chunks the common tools do not make on request:
tRNS on grey and RGB images, palette transparency, bKGD with alpha, the
image data split over several IDAT chunks, and every scanline filter type
in turn."""
import struct
import sys
import zlib

from PIL import Image


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def filtered(rows, bpp):
    """Scanlines with filter types 0 to 4 in turn (the row bytes given)."""
    out = b""
    prev = bytes(len(rows[0]))
    for k, row in enumerate(rows):
        t = k % 5
        f = bytearray()
        for i, x in enumerate(row):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if t == 0:
                p = 0
            elif t == 1:
                p = a
            elif t == 2:
                p = b
            elif t == 3:
                p = (a + b) // 2
            else:
                q = a + b - c
                pa, pb, pc = abs(q - a), abs(q - b), abs(q - c)
                p = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            f.append((x - p) & 255)
        out += bytes((t,)) + bytes(f)
        prev = row
    return out


def png(width, height, depth, ctype, rows, bpp, extra=b"", idat_parts=1, extra_after=b""):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, ctype, 0, 0, 0)
    data = zlib.compress(filtered(rows, bpp))
    cut = [len(data) * i // idat_parts for i in range(idat_parts + 1)]
    idats = b"".join(chunk(b"IDAT", data[cut[i]:cut[i + 1]]) for i in range(idat_parts))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + idats + extra_after + chunk(b"IEND", b"")


def pack_bits(values, depth):
    out, acc, n = bytearray(), 0, 0
    for v in values:
        acc = acc << depth | v
        n += depth
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


def main(source, out):
    im = Image.open(source).convert("RGB")
    w, h = im.size
    px = list(im.getdata())
    grey = [(r * 299 + g * 587 + b * 114) // 1000 for r, g, b in px]
    # 1-bit grey, transparency value 1: every set bit is transparent.
    rows = [pack_bits([grey[y * w + x] >> 7 for x in range(w)], 1) for y in range(h)]
    open(out + "/gen_grey1_trns_37x23.png", "wb").write(
        png(w, h, 1, 0, rows, 1, chunk(b"tRNS", struct.pack(">H", 1))))
    # 8-bit RGB with pure green transparent; some pixels made pure green.
    rgb = [((0, 255, 0) if (x + y) % 7 == 0 else px[y * w + x]) for y in range(h) for x in range(w)]
    rows = [bytes(v for p in rgb[y * w:(y + 1) * w] for v in p) for y in range(h)]
    open(out + "/gen_rgb8_trns_37x23.png", "wb").write(
        png(w, h, 8, 2, rows, 3, chunk(b"tRNS", struct.pack(">HHH", 0, 255, 0))))
    # The same image with its data in three IDAT chunks.
    open(out + "/gen_rgb8_3idat_37x23.png", "wb").write(png(w, h, 8, 2, rows, 3, idat_parts=3))
    # 16-bit grey with a 16-bit transparency value and a gAMA chunk.
    rows = [b"".join(struct.pack(">H", grey[y * w + x] * 257 + (x & 1)) for x in range(w)) for y in range(h)]
    open(out + "/gen_grey16_trns_37x23.png", "wb").write(
        png(w, h, 16, 0, rows, 2, chunk(b"gAMA", struct.pack(">I", 45455)) +
            chunk(b"tRNS", struct.pack(">H", grey[0] * 257))))
    # Palette with partial transparency (tRNS shorter than the palette).
    pal = bytes(v for i in range(16) for v in (i * 16, 255 - i * 16, (i * 77) & 255))
    rows = [pack_bits([(grey[y * w + x] >> 4) for x in range(w)], 4) for y in range(h)]
    open(out + "/gen_pal4_trns_37x23.png", "wb").write(
        png(w, h, 4, 3, rows, 1, chunk(b"PLTE", pal) + chunk(b"tRNS", bytes(range(0, 160, 20)))))
    # RGBA with a background colour: drawn blended with it.
    rows = [bytes(v for x in range(w) for v in px[y * w + x] + ((x * 255) // (w - 1),)) for y in range(h)]
    open(out + "/gen_rgba8_bkgd_37x23.png", "wb").write(
        png(w, h, 8, 6, rows, 4, chunk(b"bKGD", struct.pack(">HHH", 20, 200, 90))))
    # Grey with alpha, 8 bits, as PIL writes it.
    lum = im.convert("L")
    alpha = Image.linear_gradient("L").resize((w, h))
    Image.merge("LA", (lum, alpha)).save(out + "/pil_greya8_37x23.png")
    # Grey with alpha, 16 bits, with a background grey.
    rows = [b"".join(struct.pack(">HH", grey[y * w + x] * 257, y * 65535 // (h - 1)) for x in range(w))
            for y in range(h)]
    open(out + "/gen_greya16_bkgd_37x23.png", "wb").write(
        png(w, h, 16, 4, rows, 4, chunk(b"bKGD", struct.pack(">H", 0x80FF))))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
