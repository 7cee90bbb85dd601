"""A small reader of TrueType outlines: the cmap (format 4), loca and glyf
tables, simple and composite glyphs, quadratic curves flattened."""
import struct


class Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        n = struct.unpack(">H", self.data[4:6])[0]
        self.tables = {}
        for i in range(n):
            tag, _, off, length = struct.unpack(">4sIII", self.data[12 + 16 * i:28 + 16 * i])
            self.tables[tag.decode("latin-1")] = (off, length)
        head = self.tables["head"][0]
        self.units_per_em = struct.unpack(">H", self.data[head + 18:head + 20])[0]
        self.loca_long = struct.unpack(">h", self.data[head + 50:head + 52])[0] == 1
        maxp = self.tables["maxp"][0]
        self.num_glyphs = struct.unpack(">H", self.data[maxp + 4:maxp + 6])[0]
        self._read_loca()
        self._read_cmap()

    def _read_loca(self):
        off = self.tables["loca"][0]
        d = self.data
        if self.loca_long:
            self.loca = list(struct.unpack(">%dI" % (self.num_glyphs + 1), d[off:off + 4 * (self.num_glyphs + 1)]))
        else:
            self.loca = [2 * v for v in struct.unpack(">%dH" % (self.num_glyphs + 1), d[off:off + 2 * (self.num_glyphs + 1)])]

    def _read_cmap(self):
        d = self.data
        base = self.tables["cmap"][0]
        n = struct.unpack(">H", d[base + 2:base + 4])[0]
        self.cmap = {}
        for i in range(n):
            pid, eid, off = struct.unpack(">HHI", d[base + 4 + 8 * i:base + 12 + 8 * i])
            if pid == 3 and eid == 1:
                t = base + off
                assert struct.unpack(">H", d[t:t + 2])[0] == 4
                segx2 = struct.unpack(">H", d[t + 6:t + 8])[0]
                seg = segx2 // 2
                ends = struct.unpack(">%dH" % seg, d[t + 14:t + 14 + segx2])
                starts = struct.unpack(">%dH" % seg, d[t + 16 + segx2:t + 16 + 2 * segx2])
                deltas = struct.unpack(">%dh" % seg, d[t + 16 + 2 * segx2:t + 16 + 3 * segx2])
                roff_pos = t + 16 + 3 * segx2
                roffs = struct.unpack(">%dH" % seg, d[roff_pos:roff_pos + segx2])
                for k in range(seg):
                    for c in range(starts[k], ends[k] + 1):
                        if c == 0xFFFF:
                            continue
                        if roffs[k] == 0:
                            g = (c + deltas[k]) & 0xFFFF
                        else:
                            p = roff_pos + 2 * k + roffs[k] + 2 * (c - starts[k])
                            g = struct.unpack(">H", d[p:p + 2])[0]
                            if g:
                                g = (g + deltas[k]) & 0xFFFF
                        self.cmap[c] = g
                return
        raise ValueError("no unicode cmap")

    def contours(self, gid, depth=0):
        """Contours of a glyph as lists of (x, y, on_curve)."""
        d = self.data
        start, end = self.loca[gid], self.loca[gid + 1]
        if start == end:
            return []
        g = self.tables["glyf"][0] + start
        nc = struct.unpack(">h", d[g:g + 2])[0]
        if nc >= 0:
            ends = struct.unpack(">%dH" % nc, d[g + 10:g + 10 + 2 * nc])
            npts = ends[-1] + 1 if nc else 0
            p = g + 10 + 2 * nc
            ilen = struct.unpack(">H", d[p:p + 2])[0]
            p += 2 + ilen
            flags = []
            while len(flags) < npts:
                f = d[p]
                p += 1
                flags.append(f)
                if f & 8:
                    r = d[p]
                    p += 1
                    flags.extend([f] * r)
            xs, ys = [], []
            v = 0
            for f in flags:
                if f & 2:
                    dv = d[p]
                    p += 1
                    v += dv if f & 16 else -dv
                elif not f & 16:
                    v += struct.unpack(">h", d[p:p + 2])[0]
                    p += 2
                xs.append(v)
            v = 0
            for f in flags:
                if f & 4:
                    dv = d[p]
                    p += 1
                    v += dv if f & 32 else -dv
                elif not f & 32:
                    v += struct.unpack(">h", d[p:p + 2])[0]
                    p += 2
                ys.append(v)
            out, s = [], 0
            for e in ends:
                out.append([(xs[i], ys[i], flags[i] & 1) for i in range(s, e + 1)])
                s = e + 1
            return out
        # composite
        out = []
        p = g + 10
        while depth < 8:
            flags, sub = struct.unpack(">HH", d[p:p + 4])
            p += 4
            if flags & 1:
                a, b = struct.unpack(">hh", d[p:p + 4])
                p += 4
            else:
                a, b = struct.unpack(">bb", d[p:p + 2])
                p += 2
            sx = sy = 1.0
            s01 = s10 = 0.0
            if flags & 8:
                sx = sy = struct.unpack(">h", d[p:p + 2])[0] / 16384.0
                p += 2
            elif flags & 0x40:
                sx, sy = [v / 16384.0 for v in struct.unpack(">hh", d[p:p + 4])]
                p += 4
            elif flags & 0x80:
                sx, s01, s10, sy = [v / 16384.0 for v in struct.unpack(">hhhh", d[p:p + 8])]
                p += 8
            if not flags & 2:
                a = b = 0  # point matching is not used by the fonts we read
            for c in self.contours(sub, depth + 1):
                out.append([(x * sx + y * s10 + a, x * s01 + y * sy + b, on) for x, y, on in c])
            if not flags & 0x20:
                break
        return out


def flatten(contour, steps=6):
    """Closed polyline of a contour; quadratic pieces cut into steps."""
    pts = contour
    n = len(pts)
    if n == 0:
        return []
    # start at an on-curve point (or the midpoint of two off-curve ones)
    k = next((i for i in range(n) if pts[i][2]), None)
    if k is None:
        a, b = pts[0], pts[1]
        pts = [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 1)] + pts[1:] + pts[:1]
        k = 0
    pts = pts[k:] + pts[:k]
    seq = []
    for i in range(len(pts)):
        a, b = pts[i], pts[(i + 1) % len(pts)]
        seq.append(a)
        if not a[2] and not b[2]:
            seq.append(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 1))
    out = [(seq[0][0], seq[0][1])]
    i = 1
    m = len(seq)
    while i <= m:
        p = seq[i % m]
        if p[2]:
            out.append((p[0], p[1]))
            i += 1
        else:
            p0 = out[-1]
            p2 = seq[(i + 1) % m]
            for s in range(1, steps + 1):
                t = s / steps
                x = (1 - t) ** 2 * p0[0] + 2 * t * (1 - t) * p[0] + t * t * p2[0]
                y = (1 - t) ** 2 * p0[1] + 2 * t * (1 - t) * p[1] + t * t * p2[1]
                out.append((x, y))
            i += 2
    return out
