#!/usr/bin/python3
"""Builds the map data of the installation folder's map/ from public data:

- Natural Earth's countries (world-atlas, TopoJSON) give the borders
  (map0.dat), the continents (map1.dat), the country regions of the
  continent routines (map2.dat, map4.dat ... map8.dat) and the coast and
  border lines of `map` (line2.dat ... line15.dat);
- us-atlas gives the states of map3.dat;
- GSHHG's binned netCDF files give the lakes of map1.dat, the shorelines
  gshhs_l.b and gshhs_i.b and the rivers wdb_rivers_l.b and
  wdb_rivers_i.b.

    mapgen.py WORLD_ATLAS_DIR US_ATLAS_DIR GSHHG_DIR OUTPUT_DIR

The output is the same byte for byte on every run from the same inputs.
"""

import os
import struct
import sys

import continents
import gshhg
import topo

END = -9000
FILLER = -1000
DRAW = -2000
MOVE = -3000
RECORD = 20

# Capacities of the readers that the files must fit.
REGION_POINTS = 4000        # one polygon of map1.dat
LAND_POINTS = 25000         # all polygons of map1.dat together
LAND_POLYGONS = 500
CONTINENT_POINTS = 25000    # one polygon of a continent region file
LAND_CROSSINGS = 100        # crossings of one scan line through map1.dat

LAKE_MIN_KM2 = 4000.0       # lakes of map1.dat: this size and above

# Continent routine files: file number, continent, largest region number.
REGION_FILES = [(4, 2, 52), (5, 3, 51), (6, 4, 14), (2, 5, 52), (7, 6, 32), (8, 7, 13)]

# Europe: three countries own extra region numbers for their largest
# outlying parts (the shading of the country's entry covers them too).
EUROPE_GROUPS = {15: [34, 35, 40, 43, 45], 29: [36, 44], 31: [33, 37, 38, 39, 41, 42, 46]}
EUROPE_GROUPED = {15: 'Norway', 29: 'Italy', 31: 'Russia'}

# The coast and border line files of `map`, by continent.
COAST_FILES = {3: 3, 4: 4, 5: 5, 6: 6, 7: 7, 2: 8, 1: 9}
BORDER_FILES = {3: 2, 4: 10, 5: 11, 6: 12, 2: 13, 7: 14}


def coded(lon, lat):
    """The two stored values of a point."""
    return [int(round((lon + 180.0) * 1000.0)), int(round((lat + 90.0) * 1000.0))]


def dedup(points):
    """Points as stored, neighbours that store alike taken once."""
    out = []
    for lon, lat in points:
        c = coded(lon, lat)
        if not out or out[-1] != c:
            out.append(c)
    while len(out) > 1 and out[0] == out[-1]:
        out.pop()
    return out


def _unwrap(pts):
    out = [pts[0]]
    for lon, lat in pts[1:]:
        prev = out[-1][0]
        while lon - prev > 180:
            lon -= 360
        while prev - lon > 180:
            lon += 360
        out.append((lon, lat))
    return out


def _clip(pts, x0, keep_below):
    """The part of a ring on one side of the meridian x0 (Sutherland and
    Hodgman), the points on the meridian placed exactly on it."""
    out = []
    for i in range(len(pts)):
        (xa, ya), (xb, yb) = pts[i - 1], pts[i]
        a_in = xa <= x0 if keep_below else xa >= x0
        b_in = xb <= x0 if keep_below else xb >= x0
        if a_in != b_in:
            out.append((x0, ya + (x0 - xa) / (xb - xa) * (yb - ya)))
        if b_in:
            out.append((xb, yb))
    return out


def split_ring(pts):
    """A ring that crosses the date line as rings within -180 ... 180; a ring
    round the pole (Antarctica) is left as it is."""
    if not any(abs(pts[i][0] - pts[i - 1][0]) > 180 for i in range(len(pts))):
        return [pts]
    u = _unwrap(pts)
    if abs(u[-1][0] - u[0][0]) > 180:
        return [pts]
    edge = 180.0 if max(x for x, _ in u) > 180 else -180.0
    inside = _clip(u, edge, edge > 0)
    outside = [(x - 2 * edge, y) for x, y in _clip(u, edge, edge < 0)]
    return [r for r in (inside, outside) if len(r) >= 3]


def split_line(pts):
    """A line broken where it crosses the date line, both pieces ending on it."""
    lines = [[pts[0]]]
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        if abs(xb - xa) > 180:
            edge = 180.0 if xa > 0 else -180.0
            xb_u = xb + 2 * edge
            yc = ya if xb_u == xa else ya + (edge - xa) / (xb_u - xa) * (yb - ya)
            lines[-1].append((edge, yc))
            lines.append([(-edge, yc)])
        lines[-1].append((xb, yb))
    return [l for l in lines if len(l) >= 2]


def records(values):
    """The values ended and padded to whole records, as bytes."""
    values = list(values) + [END]
    while len(values) % RECORD:
        values.append(END)
    return struct.pack('<%di' % len(values), *values)


def polygon_file(polygons, fewest=3):
    """Polygon grammar: region value and marker, then the points. Polygons
    that keep fewer than three distinct points at the stored resolution
    (a thousandth of a degree) have no area and are left out; the border
    lines of file 0 need two points (fewest)."""
    values = []
    for region, pts in polygons:
        if len(pts) < fewest:
            continue
        values += [region * 1000, DRAW]
        for c in pts:
            values += c
    return records(values)


def line_file(lines):
    """Line grammar: each line's first point is moved to, the rest drawn."""
    values = []
    for pts in lines:
        if len(pts) < 2:
            continue
        values += pts[0] + [MOVE] + pts[1] + [DRAW]
        for c in pts[2:]:
            values += c
    return records(values)


def area_of(pts):
    return abs(topo.signed_area(pts))


def country_parts(t, geoms):
    """Every polygon of every country as (name, continent, points in degrees),
    overseas parts moved to their continent."""
    parts = []
    for g in geoms:
        name = g['properties']['name']
        name = continents.ISO_PARENT.get(name, name)
        for poly in topo.polygons_of(g):
            ring = t.ring(poly[0])
            whole = [t.degrees(p) for p in ring]
            c = continents.continent_of_part(name, whole[0][0], whole[0][1])
            for pts in split_ring(whole):
                parts.append((name, c, poly, pts))
    return parts


def antarctica_ring(pts):
    """The ring of Antarctica from the date line round to the date line, with
    two points at the pole last (the shading leaves them out of outlines)."""
    pts = [p for p in pts if p[1] > -89.99]
    jump = None
    for i in range(len(pts)):
        if abs(pts[i][0] - pts[i - 1][0]) > 180:
            jump = i
    if jump is None:
        return pts
    pts = pts[jump:] + pts[:jump]
    last, first = pts[-1][0], pts[0][0]
    return pts + [(180.0 if last > 0 else -180.0, -90.0), (180.0 if first > 0 else -180.0, -90.0)]


def continent_regions(t, geoms):
    """The outlines of each continent: its countries' polygons merged."""
    parts = country_parts(t, geoms)
    out = []
    for c in sorted(continents.CONTINENTS):
        polys = []
        for _, pc, poly, _ in parts:
            if pc == c and poly not in polys:  # a part cut at the date line comes twice
                polys.append(poly)
        rings = [[t.degrees(p) for p in r] for r in topo.merged_rings(t, polys)]
        # In these files an outline runs clockwise; holes of a continent
        # are left out (lakes come from region 8).
        rings = [r for r in rings if topo.signed_area(_unwrap(r)) < 0]
        rings = [piece for r in rings for piece in split_ring(r)]
        rings.sort(key=lambda r: (-area_of(r), r[0]))
        for r in rings:
            if c == 1 and any(abs(r[i][0] - r[i - 1][0]) > 180 for i in range(len(r))):
                r = antarctica_ring(r)
            out.append((c, dedup(r)))
    return out


def lakes(shore_polygons):
    out = []
    for pid, level, lons, lats, polar, km2 in shore_polygons:
        if level != 2 or km2 < LAKE_MIN_KM2 or polar:
            continue
        shift = -360.0 if min(lons) >= 180.0 else 0.0
        out.append((8, dedup([(x + shift, y) for x, y in zip(lons, lats)])))
    return out


def crossings(polygons):
    """The most crossings of a line of constant latitude with the polygons,
    over latitudes every 0.1 degree."""
    worst = 0
    for k in range(-899, 900):
        lat = k / 10.0 + 0.05
        n = 0
        for _, pts in polygons:
            for i in range(len(pts)):
                y0 = pts[i - 1][1] / 1000.0 - 90.0
                y1 = pts[i][1] / 1000.0 - 90.0
                if (y0 <= lat) != (y1 <= lat):
                    n += 1
        worst = max(worst, n)
    return worst


def check_land(polygons):
    points = sum(len(p) for _, p in polygons)
    largest = max(len(p) for _, p in polygons)
    most = crossings(polygons)
    print('map1.dat: %d polygons, %d points, largest %d, %d crossings'
          % (len(polygons), points, largest, most))
    if largest > REGION_POINTS or points > LAND_POINTS or len(polygons) > LAND_POLYGONS \
            or most > LAND_CROSSINGS:
        sys.exit('map1.dat does not fit the capacities of the shading')


def numbered_regions(parts, continent, largest):
    """Region numbers of a continent routine: countries in name order; for
    Europe the grouped countries at their numbers and their largest parts
    at the group's extra numbers."""
    # Parts go with their country here, overseas parts included: each
    # country is one entry of its own continent's routine.
    names = sorted({name for name, _, _, _ in parts if continents.CONTINENT_OF[name] == continent},
                   key=str.casefold)
    number = {}
    if continent == 5:
        for n, name in EUROPE_GROUPED.items():
            number[name] = n
        taken = set(EUROPE_GROUPED) | {r for g in EUROPE_GROUPS.values() for r in g}
        free = [n for n in range(1, largest + 1) if n not in taken]
        for name in [x for x in names if x not in number]:
            number[name] = free.pop(0)
    else:
        for i, name in enumerate(names):
            number[name] = i + 1
    if max(number.values()) > largest:
        sys.exit('continent %d has %d countries, more than its %d regions'
                 % (continent, len(names), largest))
    out = []
    for name in names:
        pieces = [pts for n, _, _, pts in parts if n == name]
        pieces.sort(key=lambda r: (-area_of(r), r[0]))
        extra = []
        if continent == 5 and number[name] in EUROPE_GROUPS:
            extra = EUROPE_GROUPS[number[name]]
        for k, pts in enumerate(pieces):
            region = extra[k - 1] if 1 <= k <= len(extra) else number[name]
            out.append((region, pts))
    return out, number


def region_file(parts, continent, largest):
    regions, number = numbered_regions(parts, continent, largest)
    # Large regions first, so enclaves are filled over the country round them.
    regions.sort(key=lambda rp: (-area_of(rp[1]), rp[1][0]))
    polys = [(r, dedup(p)) for r, p in regions]
    if max(len(p) for _, p in polys) > CONTINENT_POINTS:
        sys.exit('a region of continent %d is larger than the capacity' % continent)
    return polygon_file(polys), number


def us_states(path):
    t = topo.Topology(path)
    geoms = [g for g in t.geometries('states') if int(g['id']) <= 56]
    geoms = [g for g in geoms if g['properties']['name'] not in
             ('Puerto Rico', 'Guam', 'American Samoa', 'United States Virgin Islands',
              'Commonwealth of the Northern Mariana Islands')]
    names = sorted(g['properties']['name'] for g in geoms)
    if len(names) != 51:
        sys.exit('us-atlas: %d states and districts, not 51' % len(names))
    number = {name: i + 1 for i, name in enumerate(names)}
    polys = []
    for g in geoms:
        for poly in topo.polygons_of(g):
            for pts in split_ring([t.degrees(p) for p in t.ring(poly[0])]):
                polys.append((number[g['properties']['name']], pts))
    polys.sort(key=lambda rp: (-area_of(rp[1]), rp[1][0]))
    return polygon_file([(r, dedup(p)) for r, p in polys]), number


def borders(t, geoms, keep):
    lines = []
    for k in topo.shared_arcs(t, geoms, keep):
        for piece in split_line([t.degrees(p) for p in t.arcs[k]]):
            lines.append([coded(*p) for p in piece])
    return lines


def coast_and_border_lines(t, geoms):
    """Line files of `map`: coasts are arcs of one country only, borders
    arcs between two; a border between continents is in both files."""
    conts = []
    for g in geoms:
        conts.append(continents.CONTINENT_OF[g['properties']['name']])
    owner = {}
    for gi, g in enumerate(geoms):
        for poly in topo.polygons_of(g):
            first = t.degrees(t.arcs[poly[0][0] if poly[0][0] >= 0 else ~poly[0][0]][0])
            c = continents.continent_of_part(g['properties']['name'], first[0], first[1])
            for ring in poly:
                for a in ring:
                    k = a if a >= 0 else ~a
                    owner.setdefault(k, []).append(c)
    files = {}
    for k in sorted(owner):
        cs = owner[k]
        for piece in split_line([t.degrees(p) for p in t.arcs[k]]):
            pts = [coded(*p) for p in piece]
            if len(cs) == 1:
                files.setdefault(COAST_FILES[cs[0]], []).append(pts)
            else:
                for c in sorted(set(cs)):
                    if c in BORDER_FILES:
                        files.setdefault(BORDER_FILES[c], []).append(pts)
    return files


def write(folder, name, data, written):
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)
    written.append((name, len(data)))


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    world, us, gshhg_dir, out = argv[1:]
    os.makedirs(out, exist_ok=True)
    written = []

    coarse = topo.Topology(os.path.join(world, 'countries-110m.json'))
    coarse_geoms = coarse.geometries('countries')
    fine = topo.Topology(os.path.join(world, 'countries-50m.json'))
    fine_geoms = fine.geometries('countries')

    shore_l, shore_polygons = gshhg.shorelines(os.path.join(gshhg_dir, 'binned_GSHHS_l.nc'))
    shore_i, _ = gshhg.shorelines(os.path.join(gshhg_dir, 'binned_GSHHS_i.nc'))
    write(out, 'gshhs_l.b', shore_l, written)
    write(out, 'gshhs_i.b', shore_i, written)
    write(out, 'wdb_rivers_l.b', gshhg.rivers(os.path.join(gshhg_dir, 'binned_river_l.nc')), written)
    write(out, 'wdb_rivers_i.b', gshhg.rivers(os.path.join(gshhg_dir, 'binned_river_i.nc')), written)

    # Borders between countries, and the continents with the lakes.
    border_lines = borders(coarse, coarse_geoms, lambda i, j: True)
    write(out, 'map0.dat', polygon_file([(0, pts) for pts in border_lines], 2), written)
    land = continent_regions(coarse, coarse_geoms) + lakes(shore_polygons)
    check_land(land)
    write(out, 'map1.dat', polygon_file(land), written)

    # Country regions of the continent routines.
    parts = country_parts(coarse, coarse_geoms)
    tables = {}
    for number, continent, largest in REGION_FILES:
        data, table = region_file(parts, continent, largest)
        write(out, 'map%d.dat' % number, data, written)
        tables[number] = table
    data, tables[3] = us_states(os.path.join(us, 'states-10m.json'))
    write(out, 'map3.dat', data, written)

    # Coast and border lines of `map`.
    # Every number that map("ALL") reads has a file, 15 (no continent's
    # borders) an empty one.
    line_files = coast_and_border_lines(fine, fine_geoms)
    for number in range(2, 16):
        write(out, 'line%d.dat' % number, line_file(line_files.get(number, [])), written)

    with open(os.path.join(out, 'REGIONS.txt'), 'w', encoding='utf-8') as f:
        f.write(regions_text(tables))
    for name, size in written:
        print('%-16s %9d bytes' % (name, size))


ROUTINES = {4: 'shdafr', 5: 'shdasi', 6: 'shdaus', 2: 'shdeur', 7: 'shdnor', 8: 'shdsou', 3: 'shdusa'}


def regions_text(tables):
    lines = ['Region numbers of the continent routines (map<N>.dat of the map folder)', '']
    for number in (4, 5, 6, 2, 7, 8, 3):
        lines.append('%s (map%d.dat)' % (ROUTINES[number], number))
        table = tables[number]
        for name in sorted(table, key=lambda n: table[n]):
            extra = ''
            if number == 2 and table[name] in EUROPE_GROUPS:
                extra = ' (also %s)' % ', '.join(str(r) for r in EUROPE_GROUPS[table[name]])
            lines.append('  %2d  %s%s' % (table[name], name, extra))
        lines.append('')
    return '\n'.join(lines)


if __name__ == '__main__':
    main(sys.argv)
