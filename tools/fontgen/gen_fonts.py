#!/usr/bin/env python3
"""Generates the stroke-font tables of the library:

  lib/text/strokefont_data.cpp     the stroke sets (packed coordinates)
  lib/text/strokefont_outline.cpp  the four outline sets (separate x and y)

Sources: the stroke-font data of Debian's hershey-fonts-data package (JHF
text files), the outline fonts of fonts-dejavu-core, and the designs of this
folder (velalf_design.py, the marks and letters of compose.py and below).
Only this generator needs the packages; the build uses the committed output.

usage: python3 tools/fontgen/gen_fonts.py [--check]
"""
import math
import os
import sys
import unicodedata

import velalf_design
from compose import Composer, arc, bbox, circle, dedupe, rnd, shift, tilde
from jhf import read_jhf
from ttf import Font, flatten

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
HERSHEY = "/usr/share/hershey-fonts"
DEJAVU = "/usr/share/fonts/truetype/dejavu"

# The library's extended codes 127 to 264 of the standard alphabet.
EXTENDED = ("ÄÖÜäöüßÅØÆåøæÑñÇçËÏëïÁÉÍÓÚáéíóúÀÈÌÒÙàèìòùÂÊÎÔÛâêîôûÃãÕõÝýÿ¡¿ÐðÞþ"
            "ĄŁĽŚŠŞŤŹŽŻąłľśšşťźžżŔĂĹĆČĘĚĎŃŇŐŘŮŰŢŕăĺćčęěďńňőřůűţĞİğıĠġĤĥĦħĴĵŬŭĈĉĊċĜĝŜŝ¤©")
assert len(EXTENDED) == 138
# Greek keys in the order of the Greek alphabet, and the accented Greek
# letters of the extended codes 127 to 147.
GREEK_KEYS = "ABCDEZHQIKLMNXOPRSTYFGUW"
GREEK_UPPER = "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"
GREEK_EXT = "ΆΈΉΊΌΎΏΐΪΫάέήίΰϊϋόύώς"
# Cyrillic: (our key, the JHF code) for the capitals and small letters.
CYR_KEYS = [65, 66, 86, 71, 68, 91, 72, 90, 73, 69, 75, 76, 77, 78, 79, 80, 82, 83, 84, 89, 70, 88, 93, 74,
            81, 87, 36, 37, 38, 67, 85, 94]
CYR_SMALL = [97, 98, 118, 103, 100, 123, 104, 122, 105, 101, 107, 108, 109, 110, 111, 112, 114, 115, 116, 121,
             102, 120, 125, 106, 113, 119, 60, 61, 62, 99, 117, 126]
CYR_SOURCE = {93: 96, 36: 93, 37: 36, 38: 95, 125: 37, 60: 124, 61: 38, 62: 126, 126: 125}


def load(name):
    """JHF glyphs by ASCII code, in our orientation (y up from the baseline,
    x from the glyph's left bearing)."""
    out = {}
    for i, (left, right, strokes) in enumerate(read_jhf(os.path.join(HERSHEY, name + ".jhf"))):
        out[32 + i] = [dedupe([(x - left, 9 - y) for x, y in s]) for s in strokes]
    return out


def normal(glyph):
    """Moves a glyph so that its leftmost point lies at x = 0."""
    if not glyph:
        return glyph
    x0 = bbox(glyph)[0]
    return shift(glyph, -x0)


def seat_punctuation(g):
    """Puts the full stop, comma, colon and semicolon of a set on its
    baseline, the colon's upper dot at the top of the small letters, as in
    the other sets; one source draws them a few units too high."""
    lift = bbox(g[ord(".")])[1]
    if lift <= 0:
        return
    top = bbox(g[ord("x")])[3]
    for ch in ".,":
        g[ord(ch)] = shift(g[ord(ch)], 0, -lift)
    for ch in ":;":
        low = [s for s in g[ord(ch)] if min(y for x, y in s) < top // 2]
        high = [s for s in g[ord(ch)] if min(y for x, y in s) >= top // 2]
        g[ord(ch)] = shift(high, 0, top - bbox(high)[3]) + shift(low, 0, -lift)


def sharp_s():
    return [[(0, 0), (0, 15), (1, 18), (3, 20), (5, 21), (7, 21), (9, 20), (10, 18), (10, 16), (9, 14), (7, 13),
             (10, 12), (12, 10), (13, 8), (13, 5), (12, 3), (10, 1), (8, 0), (6, 0)]]


class Roman:
    """A roman font of the JHF files with the letters it lacks composed."""

    def __init__(self, jhf, hats="timesr"):
        self.g = load(jhf)
        seat_punctuation(self.g)
        if hats:
            h = load(hats)
            self.g[94], self.g[96] = h[94], h[96]
        self.comp = Composer(lambda ch: self.g[ord(ch)])
        self.cache = {}

    def glyph(self, ch):
        if ch in self.cache:
            return self.cache[ch]
        g = self._make(ch)
        self.cache[ch] = g
        return g

    def _make(self, ch):
        c = ord(ch)
        if 33 <= c <= 126:
            return self.g[c]
        L = self.glyph
        if ch == "ß":
            return sharp_s()
        if ch in "¡¿":
            src = L("!" if ch == "¡" else "?")
            x0, y0, x1, y1 = bbox(src)
            return [[(x0 + x1 - x, 14 - y) for x, y in s] for s in src]
        if ch in "Øø":
            o = L("O" if ch == "Ø" else "o")
            x0, y0, x1, y1 = bbox(o)
            return o + [[(x0 - 1, y0 - 1), (x1 + 1, y1 + 1)]]
        if ch == "Æ":
            return [[(0, 0), (10, 21), (20, 21)], [(10, 21), (10, 0), (20, 0)], [(10, 11), (17, 11)], [(4, 8), (10, 8)]]
        if ch == "æ":
            a, e = L("a"), L("e")
            return a + shift(e, bbox(a)[2] - 3 - bbox(e)[0])
        if ch in "ÐĐ":
            d = L("D")
            x0 = bbox(d)[0]
            return d + [[(x0, 11), (x0 + 8, 11)]]
        if ch == "ð":
            o = L("o")
            x0, y0, x1, y1 = bbox(o)
            cx = (x0 + x1) // 2
            return o + [[(x1, 8), (x1 - 1, 13), (cx + 1, 18), (cx - 3, 21)], [(cx - 3, 16), (cx + 4, 19)]]
        if ch == "Þ":
            return [[(0, 0), (0, 21)], [(0, 16), (9, 16), (12, 15), (13, 14), (14, 12), (14, 9), (13, 7), (12, 6),
                                         (9, 5), (0, 5)]]
        if ch == "þ":
            return [[(0, -7), (0, 21)], [(0, 11), (2, 13), (4, 14), (7, 14), (9, 13), (11, 11), (12, 8), (12, 6),
                                          (11, 3), (9, 1), (7, 0), (4, 0), (2, 1), (0, 3)]]
        if ch in "Łł":
            g = L("L" if ch == "Ł" else "l")
            x0, y0, x1, y1 = bbox(g)
            sx = x0 + (x1 - x0) // 4 if ch == "Ł" else (x0 + x1) // 2
            return g + [[(sx - 3, 8), (sx + 4, 13)]]
        if ch == "ı":
            return self.comp.dotless("i")
        if ch in "Ħħ":
            g = L(ch == "Ħ" and "H" or "h")
            x0, y0, x1, y1 = bbox(g)
            return g + ([[(x0 - 1, 16), (x1 + 1, 16)]] if ch == "Ħ" else [[(x0 - 2, 17), (x0 + 7, 17)]])
        if ch == "¤":
            c = circle(8, 10, 5, 12)
            return [c, [(3, 5), (0, 2)], [(13, 5), (16, 2)], [(3, 15), (0, 18)], [(13, 15), (16, 18)]]
        if ch == "©":
            return [circle(11, 10, 11, 24), arc(11, 10, 5, 45, 315, 12)]
        g = self.comp.accented(ch, base_of=L)
        if g is None:
            raise KeyError(ch)
        return g


def roman_set(font, chars):
    return [normal(font.glyph(ch)) for ch in chars]


ASCII = "".join(chr(c) for c in range(33, 127))
STD101 = ASCII + EXTENDED[:7]


def greek_set(jhf, latin, with_extended):
    g = load(jhf)
    lat = Roman(latin)
    by_char = {}
    for k, key in enumerate(GREEK_KEYS):
        by_char[GREEK_UPPER[k]] = g[65 + k]
        by_char[GREEK_UPPER[k].lower()] = g[97 + k]
    by_char["ς"] = [[(9, 13), (7, 14), (4, 14), (2, 13), (1, 11), (0, 8), (0, 5), (1, 3), (3, 1), (6, 0), (8, -1),
                     (9, -3), (8, -5), (6, -6)]]
    comp = Composer(lambda ch: g[ord(ch)])

    def resolve(ch):
        if ch in by_char:
            return by_char[ch]
        if ch in "ϊϋ":
            base = by_char["ι" if ch == "ϊ" else "υ"]
            return comp.accented(ch, base_of=lambda b: base)
        return comp.accented(ch, base_of=resolve)

    comp.dotless = lambda ch: by_char["ι"]  # iota carries no dot
    out = []
    for key in [chr(c) for c in range(65, 91)] + [chr(c) for c in range(97, 123)]:
        if key.upper() in "JV":
            out.append(normal(lat.glyph(key)))
        else:
            k = GREEK_KEYS.index(key.upper())
            out.append(normal(g[(65 if key.isupper() else 97) + k]))
    if with_extended:
        for ch in GREEK_EXT:
            out.append(normal(resolve(ch)))
    return out


def cyrillic_set():
    g = load("cyrillic")
    comp = Composer(lambda ch: g[ord(ch)])
    glyph = {}
    for code in CYR_KEYS + CYR_SMALL:
        glyph[code] = g[CYR_SOURCE.get(code, code)]
    # The source lacks the breve of the capital short I and both letters io.
    breve = g[101][-1]
    glyph[69] = g[69] + shift([breve], 0, 7)
    for key, src in ((92, 91), (124, 123)):
        e = g[src]
        x0, y0, x1, y1 = bbox(e)
        glyph[key] = e + comp.mark("diaeresis", (x0 + x1) // 2, y1)
    codes = [36, 37, 38, 60, 61, 62] + list(range(65, 95)) + list(range(97, 127))
    return [normal(glyph[c]) for c in codes]


def script_set(jhf, umlauts=True):
    f = Roman(jhf, hats=None)
    chars = [chr(c) for c in range(65, 91)] + [chr(c) for c in range(97, 123)]
    out = [normal(f.glyph(ch)) for ch in chars]
    if umlauts:
        for ch in EXTENDED[:6]:
            out.append(normal(f.glyph(ch)))
        out.append([[(x + rnd(0.35 * y), y) for x, y in s] for s in normal(sharp_s())])
    return out


def math_set():
    m = load("mathlow")
    H = {"ℵ": "w", "≡": "@", "∴": "~", "×": "#", "÷": "x", "±": "!", "∓": '"', "≠": "?", "∩": "g",
         "∪": "e", "⊂": "d", "⊃": "f", "∈": "h", "→": "i", "↑": "j", "←": "k", "↓": "l", "∂": "m",
         "∇": "n", "√": "o", "∫": "p", "∃": "v", "∞": "_", "∑": ";", "∏": ":", "·": "$", "∝": "^",
         "∠": "|", "°": "`", "‖": "y"}

    def h(ch):
        return normal(m[ord(H[ch])])

    def flipv(g):
        x0, y0, x1, y1 = bbox(g)
        return [[(x, y0 + y1 - y) for x, y in s] for s in g]

    def fliph(g):
        x0, y0, x1, y1 = bbox(g)
        return [[(x0 + x1 - x, y) for x, y in s] for s in g]

    def slash(g):
        x0, y0, x1, y1 = bbox(g)
        cx = (x0 + x1) // 2
        return g + [[(cx - 5, -2), (cx + 5, 20)]]

    lt = [[(16, 18), (0, 9), (16, 0)]]
    le = [[(16, 20), (0, 13), (16, 6)], [(0, 2), (16, 2)]]
    les = [[(16, 20), (0, 13), (16, 6)], [(0, 9), (16, 2)]]
    prec = [[(16, 18), (9, 15), (4, 12), (0, 9), (4, 6), (9, 3), (16, 0)]]
    preceq = [[(16, 21), (9, 18), (4, 15), (0, 12), (4, 9), (9, 6), (16, 3)], [(0, 0), (16, 0)]]
    sub = [[(16, 18), (8, 18)] + arc(8, 9, 9, 90, 270, 8)[1:] + [(16, 0)]]
    subeq = [[(16, 21), (8, 21)] + arc(8, 13, 8, 90, 270, 8)[1:] + [(16, 5)], [(0, 0), (16, 0)]]
    sqsub = [[(16, 18), (0, 18), (0, 0), (16, 0)]]
    sqsubeq = [[(16, 21), (0, 21), (0, 5), (16, 5)], [(0, 0), (16, 0)]]
    cup = [[(0, 18)] + arc(8, 8, 8, 180, 360, 8) + [(16, 18)]]
    ring = circle(9, 9, 9, 20)
    arrow_r = [[(0, 12), (14, 12)], [(0, 6), (14, 6)], [(10, 16), (18, 9), (10, 2)]]
    wedge = [[(0, 0), (8, 18), (16, 0)]]
    angle = [[(16, 18), (0, 0), (18, 0)]]
    ll = [[(10, 16), (0, 9), (10, 2)], [(18, 16), (8, 9), (18, 2)]]
    lll = ll + [[(26, 16), (16, 9), (26, 2)]]
    dot = [[(8, 17), (7, 16), (8, 15), (9, 16), (8, 17)]]
    keys = {
        "A": h("ℵ"), "B": h("≡"), "C": h("∴"), "D": h("×"), "E": h("÷"), "F": h("±"), "G": h("∓"),
        "H": le, "I": h("≠"), "J": fliph(le), "K": [[(8, 18), (8, 0)], [(0, 0), (16, 0)]], "L": h("∩"),
        "M": h("∪"), "N": sub, "O": fliph(sub), "P": h("°"), "Q": flipv(h("∴")), "R": subeq,
        "S": fliph(subeq), "T": h("‖"), "U": h("∃"), "V": slash(h("‖")), "W": h("∈"), "X": slash(h("∈")),
        "Y": fliph(h("∈")), "Z": flipv(h("∏")),
        "a": h("→"), "b": h("↑"), "c": h("←"), "d": h("↓"), "e": arrow_r, "f": fliph(arrow_r),
        "g": [[(4, 12), (14, 12)], [(4, 6), (14, 6)], [(6, 16), (0, 9), (6, 2)], [(12, 16), (18, 9), (12, 2)]],
        "h": [ring, [(9, 0), (9, 18)], [(0, 9), (18, 9)]], "i": [ring, [(0, 9), (18, 9)]],
        "j": [ring, circle(9, 9, 1, 4)], "k": [[(0, 21), (8, 0), (16, 21)], [(3, 13), (13, 13)]],
        "l": h("∞"), "m": h("∂"), "n": h("∇"), "o": [circle(8, 9, 8, 16)], "p": flipv(wedge), "q": wedge,
        "r": h("∑"), "s": h("∏"), "t": [[(0, 18), (16, 18)], [(8, 18), (8, 0)]],
        "u": cup + [[(8, 5), (8, 13)], [(4, 9), (12, 9)]], "v": h("∫"),
        "w": h("∫") + [circle(bbox(h("∫"))[2] // 2, 9, 3, 8)], "x": h("√"),
        "y": [circle(8, 9, 8, 16), [(0, -1), (16, 19)]],
        "z": [tilde(0, 16, 15), [(0, 9), (16, 9)], [(0, 4), (16, 4)]],
    }
    ext = [h("·"), [tilde(0, 16, 12), tilde(0, 16, 6)], les, fliph(les), slash(lt), slash(fliph(lt)),
           slash(le), slash(fliph(le)), slash(les), slash(fliph(les)), prec, fliph(prec), slash(prec),
           slash(fliph(prec)), preceq, fliph(preceq), slash(preceq), slash(fliph(preceq)), ll, fliph(ll),
           lll, fliph(lll), None, slash(subeq), slash(fliph(subeq)), sqsub, fliph(sqsub), sqsubeq,
           fliph(sqsubeq), [[(0, 12), (16, 12)], [(0, 6), (16, 6)]] + dot, [tilde(0, 16, 12), [(0, 5), (16, 5)]],
           h("∝"), angle, angle + [arc(0, 0, 10, 0, 52, 5)], [[(18, 18), (0, 9), (18, 0)], arc(0, 9, 11, -35, 35, 6)],
           [circle(3, 9, 3, 8)]]
    out = [normal(keys[chr(c)]) for c in list(range(65, 91)) + list(range(97, 123))]
    for g in ext:
        out.append(normal(g) if g is not None else [[(4, -3), (12, 21)]])  # "not" keeps its offset
    assert len(out) == 88
    return out


def gothic_std():
    f = Roman("gothiceng", hats=None)
    return [normal(f.glyph(ch)) for ch in ASCII]


def outline_set(ttf_name):
    """Closed contours of the codes 33 to 133, cap height 200 units, each
    glyph simplified to at most 150 stored points."""
    font = Font(os.path.join(DEJAVU, ttf_name))
    cap = max(p[1] for c in font.contours(font.cmap[ord("H")]) for p in c)
    scale = 200.0 / cap
    out = []
    for ch in STD101:
        raw = [flatten(c) for c in font.contours(font.cmap[ord(ch)])]
        raw = [[(x * scale, y * scale) for x, y in c] for c in raw if len(c) > 2]
        x0 = min(x for c in raw for x, y in c)
        raw = [[(x - x0, y) for x, y in c] for c in raw]
        eps = 0.5
        while True:
            cons = []
            for c in raw:
                s = simplify(c, eps)
                s = dedupe([(rnd(x), rnd(y)) for x, y in s])
                if s[0] != s[-1]:
                    s.append(s[0])
                if len(s) >= 4:
                    cons.append(s)
            total = sum(len(c) for c in cons) + len(cons) - 1
            if total <= 150:
                break
            eps *= 1.25
        out.append(cons)
    return out


def simplify(pts, eps):
    """Douglas-Peucker on a closed polyline (first point kept)."""
    if len(pts) < 4:
        return pts
    pts = list(pts)
    if pts[0] != pts[-1]:
        pts.append(pts[0])
    # split at the point farthest from the start
    far = max(range(len(pts)), key=lambda i: (pts[i][0] - pts[0][0]) ** 2 + (pts[i][1] - pts[0][1]) ** 2)

    def dp(a, b):
        (x0, y0), (x1, y1) = pts[a], pts[b]
        dx, dy = x1 - x0, y1 - y0
        n = math.hypot(dx, dy) or 1e-9
        best, bi = -1, -1
        for i in range(a + 1, b):
            d = abs(dy * (pts[i][0] - x0) - dx * (pts[i][1] - y0)) / n
            if d > best:
                best, bi = d, i
        if best > eps:
            return dp(a, bi)[:-1] + dp(bi, b)
        return [pts[a], pts[b]]

    return dp(0, far)[:-1] + dp(far, len(pts) - 1)


class Encoder:
    """Packs glyphs into one coordinate table and a record table per set.
    A stroke already stored is referred to again; a stroke that is another
    one moved is stored as that one with a displacement."""

    def __init__(self, packed, factor):
        self.packed = packed
        self.factor = factor
        self.xs, self.ys = [], []
        self.exact = {}
        self.shapes = {}

    def _store(self, stroke):
        key = tuple(stroke)
        if key in self.exact:
            return [len(stroke), self.exact[key]]
        x0, y0 = stroke[0]
        shape = tuple((x - x0, y - y0) for x, y in stroke)
        if shape in self.shapes:
            start, (ox, oy) = self.shapes[shape]
            ddx, ddy = (x0 - ox) / self.factor, (y0 - oy) / self.factor
            if ddx == int(ddx) and ddy == int(ddy) and -128 <= ddx <= 127 and -128 <= ddy <= 127:
                d = (int(ddy) & 0xFF) << 8 | (int(ddx) & 0xFF)
                return [-len(stroke), start, d - 65536 if d > 32767 else d]
        start = len(self.xs) + 1
        for x, y in stroke:
            self.xs.append(x)
            self.ys.append(y)
        self.exact[key] = start
        self.shapes.setdefault(shape, (start, stroke[0]))
        return [len(stroke), start]

    def records(self, glyphs):
        words, count = [], 0
        for g in glyphs:
            rec = []
            for s in g:
                if len(s) >= 2:
                    rec += self._store(s)
            words += [len(rec) + 1] + rec
            count += 1
        return words, count

    def coords(self):
        if not self.packed:
            return self.xs, self.ys
        out = []
        for x, y in zip(self.xs, self.ys):
            assert -128 <= x <= 127 and -128 <= y <= 127
            w = (y & 0xFF) << 8 | (x & 0xFF)
            out.append(w - 65536 if w > 32767 else w)
        return out, None


def emit_table(lines, name, values):
    lines.append(f"const std::int16_t {name}[{len(values)}] = {{")
    for i in range(0, len(values), 16):
        lines.append("    " + ", ".join(str(v) for v in values[i:i + 16]) + ",")
    lines.append("};")


def emit_group(lines, decls, group, sets, packed=True, factor=0.5):
    """sets: list of (set name, glyphs, glyph count)."""
    enc = Encoder(packed, factor)
    recs = [(name, enc.records(glyphs), gc) for name, glyphs, gc in sets]
    a, b = enc.coords()
    if packed:
        emit_table(lines, f"k{group}Coords", a)
        ca = cb = f"k{group}Coords"
        n = len(a)
    else:
        emit_table(lines, f"k{group}X", a)
        emit_table(lines, f"k{group}Y", b)
        ca, cb = f"k{group}X", f"k{group}Y"
        n = -len(a)
    for name, (words, count), gc in recs:
        emit_table(lines, f"k{name}Records", words)
        lines.append(f"extern const StrokeSet k{name};")
        lines.append(f"const StrokeSet k{name} = {{{ca}, {cb}, {n}, k{name}Records, {len(words)}, {count}, {gc}}};")
        decls.append(name)


HEADER = """// {file}: {what}.
// Generated by tools/fontgen/gen_fonts.py; do not edit.
//
// The stroke glyphs derive from the Hershey fonts. The Hershey Fonts were
// originally created by Dr. A. V. Hershey while working at the U. S.
// National Bureau of Standards. The format of the Font data in the
// distribution they come from was originally created by James Hurt,
// Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821.
// The outline glyphs derive from the DejaVu fonts (Bitstream Vera license).
#include "text/strokefont.h"

namespace vk::fontdata {{
"""


def main():
    check = "--check" in sys.argv
    lines, decls = [HEADER.format(file="strokefont_data.cpp", what="the glyph tables of the stroke fonts")], []
    vel = velalf_design
    emit_group(lines, decls, "Velalf", [("VelalfStandard", vel.standard_glyphs(), 132),
                                        ("VelalfGreek", vel.greek_glyphs(), 95)])
    simplex = Roman("rowmans")
    emit_group(lines, decls, "Simplx", [("SimplxStandard", roman_set(simplex, STD101), 132),
                                        ("SimplxGreek", greek_set("greeks", "rowmans", False), 95)])
    complex_ = Roman("timesr")
    emit_group(lines, decls, "Complx", [("ComplxStandard", roman_set(complex_, ASCII + EXTENDED), 233)])
    emit_group(lines, decls, "Greek", [("Greek", greek_set("greekc", "timesr", True), 116)])
    ital = Roman("timesi", hats=None)
    emit_group(lines, decls, "ComplxItalic",
               [("ComplxItalic", [normal(ital.glyph(chr(c))) for c in range(97, 123)] +
                 [normal(ital.glyph(ch)) for ch in "äöü"], 102)])
    emit_group(lines, decls, "Math", [("Math", math_set(), 131)])
    emit_group(lines, decls, "Script", [("Script", script_set("scriptc"), 102)])
    emit_group(lines, decls, "Cyrillic", [("Cyrillic", cyrillic_set(), 95)])
    emit_group(lines, decls, "Duplx", [("DuplxStandard", roman_set(Roman("rowmand"), STD101), 132)])
    emit_group(lines, decls, "Triplx", [("TriplxStandard", roman_set(Roman("timesrb", hats=None), STD101), 132)])
    emit_group(lines, decls, "Gothic", [("GothicStandard", gothic_std(), 95)])
    emit_group(lines, decls, "GothicItalic", [("GothicItalic", script_set("gothicita", umlauts=False), 95)])
    emit_group(lines, decls, "GothicScript", [("GothicScript", script_set("gothicger"), 102)])
    lines.append("\n}  // namespace vk::fontdata")
    out_lines = [HEADER.format(file="strokefont_outline.cpp", what="the glyph tables of the outline fonts")]
    for group, ttf in (("Helve", "DejaVuSans.ttf"), ("Helves", "DejaVuSansCondensed.ttf"),
                       ("Helvet", "DejaVuSans-Bold.ttf"), ("Serif", "DejaVuSerif.ttf")):
        emit_group(out_lines, decls, group, [(group + "Outline", outline_set(ttf), 132)], packed=False, factor=2.0)
    out_lines.append("\n}  // namespace vk::fontdata")
    stale = False
    for fname, body in (("strokefont_data.cpp", lines), ("strokefont_outline.cpp", out_lines)):
        path = os.path.join(TOP, "lib", "text", fname)
        text = "\n".join(body) + "\n"
        old = open(path).read() if os.path.exists(path) else None
        if old != text:
            stale = True
            if not check:
                with open(path, "w") as f:
                    f.write(text)
        print(f"{fname}: {len(text)} bytes", file=sys.stderr)
    if check and stale:
        sys.exit(1)


if __name__ == "__main__":
    main()
