"""Reader of stroke-font files in the documented JHF text format.

A glyph is a line (possibly wrapped) of: a 5-character number, a 3-character
vertex count, then that many character pairs.  Each pair is two coordinates
stored as (character - 'R'); the first pair holds the left and right
bearings, a pair " R" lifts the pen.  y grows downwards, the baseline of the
roman fonts lies at y = 9.
"""


def read_jhf(path):
    """Returns a list of glyphs; each glyph is (left, right, strokes) and a
    stroke is a list of (x, y) in the file's coordinates."""
    glyphs = []
    with open(path, encoding="latin-1") as f:
        text = f.read().split("\n")
    i = 0
    while i < len(text):
        line = text[i]
        i += 1
        if not line.strip():
            continue
        count = int(line[5:8])
        body = line[8:]
        while len(body) < 2 * count and i < len(text):
            body += text[i]
            i += 1
        pairs = [body[2 * k:2 * k + 2] for k in range(count)]
        left = ord(pairs[0][0]) - ord("R")
        right = ord(pairs[0][1]) - ord("R")
        strokes, cur = [], []
        for p in pairs[1:]:
            if p == " R":
                if cur:
                    strokes.append(cur)
                cur = []
                continue
            cur.append((ord(p[0]) - ord("R"), ord(p[1]) - ord("R")))
        if cur:
            strokes.append(cur)
        glyphs.append((left, right, strokes))
    return glyphs
