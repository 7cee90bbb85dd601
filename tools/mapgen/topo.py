"""TopoJSON reading for the map converter: arcs in their quantized integer
coordinates (so shared boundaries join exactly), rings of arc indices, and
the merge of neighbouring polygons into one outline."""

import json


class Topology:
    def __init__(self, path):
        with open(path, encoding='utf-8') as f:
            self.doc = json.load(f)
        t = self.doc['transform']
        self.scale = t['scale']
        self.translate = t['translate']
        self.arcs = []
        for arc in self.doc['arcs']:
            x = y = 0
            pts = []
            for dx, dy in arc:
                x += dx
                y += dy
                pts.append((x, y))
            self.arcs.append(pts)

    def geometries(self, name):
        return self.doc['objects'][name]['geometries']

    def degrees(self, point):
        return (point[0] * self.scale[0] + self.translate[0],
                point[1] * self.scale[1] + self.translate[1])

    def arc_points(self, index):
        return self.arcs[index] if index >= 0 else self.arcs[~index][::-1]

    def ring(self, arc_indices):
        """Points of a ring (quantized), the closing point not repeated."""
        pts = []
        for a in arc_indices:
            p = self.arc_points(a)
            pts.extend(p if not pts else p[1:])
        if len(pts) > 1 and pts[0] == pts[-1]:
            pts.pop()
        return pts


def polygons_of(geometry):
    """The polygons (lists of rings of arc indices) of a geometry."""
    if geometry.get('type') == 'Polygon':
        return [geometry['arcs']]
    if geometry.get('type') == 'MultiPolygon':
        return list(geometry['arcs'])
    return []


def signed_area(pts):
    s = 0
    for i in range(len(pts)):
        x0, y0 = pts[i - 1]
        x1, y1 = pts[i]
        s += x0 * y1 - x1 * y0
    return s / 2


def merged_rings(topo, polygons):
    """Rings of the union of polygons that share arcs: arcs used by two of
    the polygons are inside the union and dropped, the rest are joined end
    to start. Outlines and holes both come back."""
    count = {}
    for poly in polygons:
        for ring in poly:
            for a in ring:
                k = a if a >= 0 else ~a
                count[k] = count.get(k, 0) + 1
    pieces = []
    for poly in polygons:
        for ring in poly:
            for a in ring:
                k = a if a >= 0 else ~a
                if count[k] == 1:
                    pieces.append(topo.arc_points(a))
    by_start = {}
    for i, p in enumerate(pieces):
        by_start.setdefault(p[0], []).append(i)
    used = [False] * len(pieces)
    rings = []
    for i in range(len(pieces)):
        if used[i]:
            continue
        used[i] = True
        ring = list(pieces[i])
        while ring[-1] != ring[0]:
            nxt = [j for j in by_start.get(ring[-1], []) if not used[j]]
            if not nxt:
                break
            used[nxt[0]] = True
            ring.extend(pieces[nxt[0]][1:])
        if len(ring) > 1 and ring[0] == ring[-1]:
            ring.pop()
        if len(ring) >= 3:
            rings.append(ring)
    return rings


def shared_arcs(topo, geometries, keep):
    """Arcs on the boundary of two different geometries (by index), when
    keep(i, j) says the pair counts: the borders between countries."""
    owner = {}
    pairs = {}
    for gi, g in enumerate(geometries):
        for poly in polygons_of(g):
            for ring in poly:
                for a in ring:
                    k = a if a >= 0 else ~a
                    if k in owner and owner[k] != gi:
                        pairs[k] = (owner[k], gi)
                    else:
                        owner.setdefault(k, gi)
    return [k for k in sorted(pairs) if keep(*pairs[k])]
