"""Accents, marks and the letters that the source fonts lack, composed from
the strokes of a font.  Glyphs here are lists of strokes of (x, y) in font
units, x to the right, y up from the baseline; capitals are 21 high, small
letters 14."""
import math
import unicodedata


def shift(glyph, dx, dy=0):
    return [[(x + dx, y + dy) for x, y in s] for s in glyph]


def bbox(glyph):
    xs = [x for s in glyph for x, y in s]
    ys = [y for s in glyph for x, y in s]
    return min(xs), min(ys), max(xs), max(ys)


def rnd(v):
    return int(math.floor(v + 0.5))


def arc(cx, cy, r, a0, a1, n):
    return [(rnd(cx + r * math.cos(math.radians(a0 + (a1 - a0) * k / n))),
             rnd(cy + r * math.sin(math.radians(a0 + (a1 - a0) * k / n)))) for k in range(n + 1)]


def circle(cx, cy, r, n=16):
    return arc(cx, cy, r, 0, 360, n)


def tilde(x0, x1, cy, amp=2):
    n = 8
    return [(rnd(x0 + (x1 - x0) * k / n), rnd(cy + amp * math.sin(2 * math.pi * k / n))) for k in range(n + 1)]


def dedupe(stroke):
    out = []
    for p in stroke:
        if not out or out[-1] != p:
            out.append(p)
    return out


class Composer:
    """Builds accented letters from a font's own strokes.  letters(ch) gives
    the strokes of an ASCII character of the font."""

    def __init__(self, letters, small_dot=None):
        self.letters = letters
        dot = letters(".")
        x0, y0, x1, y1 = bbox(dot)
        self.dot = shift(dot, -(x0 + x1) // 2, -y0)  # centred, resting on 0
        self.dot_h = y1 - y0
        self.apos = letters("'")

    def dotless(self, ch):
        g = self.letters(ch)
        top = 15 if ch in "ij" else 99
        return [s for s in g if min(y for x, y in s) < top]

    def mark(self, kind, cx, base):
        """Strokes of an accent above a letter whose top is at base."""
        b = base + 2
        if kind == "acute":
            return [[(cx - 1, b), (cx + 2, b + 3)]]
        if kind == "grave":
            return [[(cx + 1, b), (cx - 2, b + 3)]]
        if kind == "circumflex":
            return [[(cx - 3, b), (cx, b + 3), (cx + 3, b)]]
        if kind == "caron":
            return [[(cx - 3, b + 3), (cx, b), (cx + 3, b + 3)]]
        if kind == "breve":
            return [[(cx - 3, b + 3), (cx - 2, b + 1), (cx - 1, b), (cx + 1, b), (cx + 2, b + 1), (cx + 3, b + 3)]]
        if kind == "tilde":
            return [tilde(cx - 4, cx + 4, b + 1, 1.5)]
        if kind == "ring":
            return [[(cx, b), (cx + 1, b + 1), (cx + 1, b + 2), (cx, b + 3), (cx - 1, b + 2), (cx - 1, b + 1), (cx, b)]]
        if kind == "diaeresis":
            return shift(self.dot, cx - 3, b) + shift(self.dot, cx + 3, b)
        if kind == "dot":
            return shift(self.dot, cx, b)
        if kind == "dblacute":
            return [[(cx - 3, b), (cx - 1, b + 3)], [(cx + 1, b), (cx + 3, b + 3)]]
        if kind == "tonos":
            return [[(cx - 1, b), (cx + 2, b + 3)]]
        if kind == "dialytika_tonos":
            return shift(self.dot, cx - 4, b) + shift(self.dot, cx + 4, b) + [[(cx - 1, b), (cx + 1, b + 3)]]
        raise KeyError(kind)

    MARKS = {"0301": "acute", "0300": "grave", "0302": "circumflex", "030C": "caron",
             "0306": "breve", "0303": "tilde", "030A": "ring", "0308": "diaeresis",
             "0307": "dot", "030B": "dblacute", "0327": "cedilla", "0328": "ogonek"}

    def accented(self, ch, base_of=None):
        """Composes a Unicode letter from its decomposition, or None."""
        d = unicodedata.decomposition(ch).split()
        if len(d) != 2 or d[1] not in self.MARKS:
            return None
        base = chr(int(d[0], 16))
        kind = self.MARKS[d[1]]
        if base in "ij" and kind not in ("cedilla", "ogonek"):
            g = self.dotless(base)
        elif base_of:
            g = base_of(base)
        else:
            g = self.letters(base)
        if g is None:
            return None
        x0, y0, x1, y1 = bbox(g)
        cx = (x0 + x1) // 2
        if kind == "cedilla":
            return g + [[(cx, 0), (cx, -2), (cx + 2, -2), (cx + 3, -3), (cx + 3, -4), (cx + 2, -5), (cx - 1, -5)]]
        if kind == "ogonek":
            return g + [[(x1 - 1, 0), (x1 - 3, -2), (x1 - 3, -4), (x1 - 2, -5), (x1, -5)]]
        if kind == "caron" and base in "dLlt":
            ax0, ay0, ax1, ay1 = bbox(self.apos)
            at = cx if base == "L" else x1 + 2
            return g + shift(self.apos, at - ax0, 21 - ay1)
        if base.isupper() and kind == "acute" and unicodedata.category(ch) == "Lu" and "GREEK" in unicodedata.name(ch):
            # Greek capitals carry the tonos in front, at the cap height
            return shift(g, 5 - x0) + [[(0, 17), (3, 21)]]
        if "GREEK" in unicodedata.name(ch) and kind == "acute" and unicodedata.decomposition(base):
            # dialytika with tonos: the base already is the letter with dialytika
            return g + [[(cx - 1, y1 + 1), (cx + 1, y1 + 4)]]
        top = y1
        return g + self.mark(kind, cx, top)
