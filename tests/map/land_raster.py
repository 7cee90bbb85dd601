"""An independent rasterisation of the land of a built-in region file,
compared with a PNG the library drew of it.

    land_raster.py PNG MAP1 PAGE_W PAGE_H AXIS_X AXIS_Y LEN_X LEN_Y XA XE YA YE MODE

The region file is read here with its own parser (32-bit little-endian
values: a region value and a marker start a polygon, pairs of values are
points, -1000 is filler, -9000 ends), its points are placed on the page of
a plain longitude-latitude map (the axis system at AXIS_X, AXIS_Y, its
lower left corner, LEN_X by LEN_Y page units over XA ... XE, YA ... YE) and
filled with PIL by the even-odd rule over all polygons. MODE "land" expects
the land inked, "sea" the rest of the axis area. Prints "leak L lost M":
L the share of inked pixels farther than two pixels from the expected ink,
M the share of expected ink (shrunk by two pixels) that is not inked.
"""
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter


def polygons(path):
    data = open(path, 'rb').read()
    values = struct.unpack('<%di' % (len(data) // 4), data[:len(data) // 4 * 4])
    out, current, pending = [], None, None
    for v in values:
        if v == -9000:
            break
        if v == -1000:
            continue
        if v < 0:
            if current:
                out.append(current)
            current = [] if pending is not None else None
            pending = None
            continue
        if pending is None:
            pending = v
            continue
        if current is not None:
            current.append((pending / 1000.0 - 180.0, v / 1000.0 - 90.0))
        pending = None
    if current:
        out.append(current)
    return out


def main(argv):
    png, map1 = argv[1], argv[2]
    page_w, page_h, ax, ay, lx, ly = (float(v) for v in argv[3:9])
    xa, xe, ya, ye = (float(v) for v in argv[9:13])
    mode = argv[13]
    im = Image.open(png).convert('L')
    w, h = im.size
    sx, sy = w / page_w, h / page_h

    def pixel(lon, lat):
        x = ax + (lon - xa) / (xe - xa) * lx
        y = ay - (lat - ya) / (ye - ya) * ly
        return (x * sx, y * sy)

    expected = Image.new('1', (w, h), 0)
    for poly in polygons(map1):
        layer = Image.new('1', (w, h), 0)
        ImageDraw.Draw(layer).polygon([pixel(*p) for p in poly], fill=1)
        expected = ImageChops.logical_xor(expected, layer)
    if mode == 'sea':
        area = Image.new('1', (w, h), 0)
        ImageDraw.Draw(area).rectangle([pixel(xa, ye), pixel(xe, ya)], fill=1)
        expected = ImageChops.logical_xor(area, expected)
    expected = expected.convert('L')

    hist = im.histogram()
    background = max(range(256), key=lambda v: hist[v])
    ink = im.point(lambda v: 255 if abs(v - background) > 64 else 0)
    near = expected.filter(ImageFilter.MaxFilter(5))
    core = expected.filter(ImageFilter.MinFilter(5))
    ink_count = sum(1 for v in ink.getdata() if v)
    core_count = sum(1 for v in core.getdata() if v)
    if ink_count == 0 or core_count == 0:
        print('FAIL nothing inked or expected')
        return 2
    leak = sum(1 for a, b in zip(ink.getdata(), near.getdata()) if a and not b)
    lost = sum(1 for a, b in zip(ink.getdata(), core.getdata()) if b and not a)
    print('leak %.5f lost %.5f' % (leak / ink_count, lost / core_count))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
