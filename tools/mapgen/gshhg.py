"""Whole shoreline polygons and river lines from the binned netCDF files of
GSHHG (Debian's gmt-gshhg-low), written in the GSHHS binary layout.

The binned files cut every polygon at the edges of bins (10 degrees in the
low resolution, 5 in the intermediate one) and store
the pieces (segments) with the polygon's id, its level and the bin sides
where the piece enters and leaves. Coordinates are 16-bit fractions of the
bin relative to its south-west corner, so a point on a shared bin edge has
the same global integer coordinate in both bins: the pieces of a polygon are
joined where the end of one is the start of the next.
"""

import struct

import netCDF4
import numpy as np

BIN_UNITS = 65535          # one bin edge in the files' units
GSHHS_VERSION = 12         # header with area_full, container and ancestor


class Grid:
    """The bins of one file: their size in minutes sets the units."""

    def __init__(self, ds):
        self.minutes = int(ds['Bin_size_in_minutes'][0])
        self.ncol = int(ds['N_bins_in_360_longitude_range'][0])
        self.nrow = int(ds['N_bins_in_180_degree_latitude_range'][0])
        self.wrap = self.ncol * BIN_UNITS  # 360 degrees in the files' units

    def micro(self, units):
        """Micro-degrees of a global coordinate in bin units."""
        return (units * self.minutes * 1000000 + 30 * BIN_UNITS) // (60 * BIN_UNITS)


def _segments(ds, grid, with_info):
    """Yields (key, level, points) for every segment: points as a list of
    (x, y) global units, x east of 0 degrees, y north of -90 degrees."""
    ncol, nrow = grid.ncol, grid.nrow
    first_seg = np.asarray(ds['Id_of_first_segment_in_a_bin'][:], dtype=np.int64)
    nseg = np.asarray(ds['N_segments_in_a_bin'][:], dtype=np.int64)
    first_pt = np.asarray(ds['Id_of_first_point_in_a_segment'][:], dtype=np.int64)
    rel_x = np.asarray(ds['Relative_longitude_from_SW_corner_of_bin'][:], dtype=np.int64) & 0xFFFF
    rel_y = np.asarray(ds['Relative_latitude_from_SW_corner_of_bin'][:], dtype=np.int64) & 0xFFFF
    if with_info:
        info = np.asarray(ds['Embedded_npts_levels_exit_entry_for_a_segment'][:], dtype=np.int64)
        counts = info >> 9
        levels = (info >> 6) & 7
        keys = np.asarray(ds['Id_of_GSHHS_ID'][:], dtype=np.int64)
    else:
        counts = np.asarray(ds['N_points_for_a_segment'][:], dtype=np.int64)
        levels = np.asarray(ds['Hierarchial_level_of_a_segment'][:], dtype=np.int64)
        keys = levels
    for b in range(ncol * nrow):
        row, col = divmod(b, ncol)
        x0 = col * BIN_UNITS
        y0 = (nrow - 1 - row) * BIN_UNITS
        for s in range(first_seg[b], first_seg[b] + nseg[b]):
            a, n = first_pt[s], counts[s]
            pts = [(int(x0 + rel_x[i]) % grid.wrap, int(y0 + rel_y[i])) for i in range(a, a + n)]
            yield int(keys[s]), int(levels[s]), pts


def _chain(pieces, closed):
    """Joins pieces (lists of points) where one ends and the next starts.
    Closed polygons give rings (first point not repeated); lines give the
    longest chains from pieces that no other piece leads into."""
    by_start = {}
    for i, p in enumerate(pieces):
        by_start.setdefault(p[0], []).append(i)
    used = [False] * len(pieces)
    ends = {p[-1] for p in pieces}
    order = list(range(len(pieces)))
    if not closed:
        order.sort(key=lambda i: (pieces[i][0] in ends, i))
    chains = []
    for i in order:
        if used[i]:
            continue
        used[i] = True
        chain = list(pieces[i])
        while True:
            nxt = [j for j in by_start.get(chain[-1], []) if not used[j]]
            if not nxt:
                break
            used[nxt[0]] = True
            chain.extend(pieces[nxt[0]][1:])
        if closed and len(chain) > 1 and chain[0] == chain[-1]:
            chain.pop()
        chains.append(chain)
    return chains


def _unwrap(grid, ring):
    """Micro-degree longitudes made continuous along the ring; a ring that
    goes once round the pole (Antarctica) is put into -180 ... 180 with its
    jump at the date line."""
    xs = [grid.micro(x) for x, _ in ring]
    ys = [grid.micro(y) - 90000000 for _, y in ring]
    out = [xs[0]]
    for x in xs[1:]:
        prev = out[-1]
        while x - prev > 180000000:
            x -= 360000000
        while prev - x > 180000000:
            x += 360000000
        out.append(x)
    closing = out[0] - out[-1]
    if abs(closing) > 180000000:
        # Round the pole: start at the point just east of the date line.
        wrapped = [((x + 180000000) % 360000000) - 180000000 for x in xs]
        start = min(range(len(wrapped)), key=lambda i: (wrapped[i], i))
        return wrapped[start:] + wrapped[:start], ys[start:] + ys[:start], True
    if max(out) > 360000000:
        out = [x - 360000000 for x in out]
    elif min(out) < -180000000:
        out = [x + 360000000 for x in out]
    return out, ys, False


def _record(pid, level, xs, ys, area, river):
    west, east, south, north = min(xs), max(xs), min(ys), max(ys)
    greenwich = 1 if west < 0 < east else 0
    flag = level | (GSHHS_VERSION << 8) | (greenwich << 16) | (river << 25)
    head = struct.pack('>11i', pid, len(xs), flag, west, east, south, north,
                       area, area, -1, -1)
    body = struct.pack('>%di' % (2 * len(xs)),
                       *[v for pair in zip(xs, ys) for v in pair])
    return head + body


def shorelines(path):
    """The GSHHS file (bytes) of the binned shoreline file at path, and the
    polygons as (id, level, lons, lats) in degrees for the region files."""
    ds = netCDF4.Dataset(path)
    grid = Grid(ds)
    areas = np.asarray(ds['The_km_squared_area_of_polygons'][:], dtype=np.float64)
    pieces = {}
    levels = {}
    for pid, level, pts in _segments(ds, grid, True):
        # Level 6 is Antarctica's grounding line; the ice front (level 1)
        # is the coastline drawn.
        if level < 1 or level > 4:
            continue
        pieces.setdefault(pid, []).append(pts)
        levels[pid] = level
    out = []
    polygons = []
    for pid in sorted(pieces):
        rings = _chain(pieces[pid], True)
        ring = max(rings, key=len)
        if len(ring) < 3:
            continue
        xs, ys, polar = _unwrap(grid, ring)
        area = int(round(areas[pid] * 10)) if pid < len(areas) else 0
        out.append(_record(pid, levels[pid], xs, ys, area, 0))
        polygons.append((pid, levels[pid], [x / 1e6 for x in xs], [y / 1e6 for y in ys], polar,
                         float(areas[pid]) if pid < len(areas) else 0.0))
    ds.close()
    return b''.join(out), polygons


def rivers(path):
    """The WDB river file (bytes) in the GSHHS layout: one record per joined
    river line, its level the river class."""
    ds = netCDF4.Dataset(path)
    grid = Grid(ds)
    pieces = {}
    for level, _, pts in _segments(ds, grid, False):
        if len(pts) >= 2:
            pieces.setdefault(level, []).append(pts)
    out = []
    pid = 0
    for level in sorted(pieces):
        for chain in _chain(pieces[level], False):
            if len(chain) < 2:
                continue
            xs, ys, _ = _unwrap(grid, chain)
            out.append(_record(pid, level, xs, ys, 0, 1))
            pid += 1
    ds.close()
    return b''.join(out)
