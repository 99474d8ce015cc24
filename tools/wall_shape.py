"""A wall's shape: the slab with its openings, as smooth outlines, a triangle mesh and boxes.

A wall's openings are the union of the pose's capsules grown by a margin. Everything is read off
one field sampled on a fine grid: positive inside the wall's solid part, negative in an opening
or outside the slab. Its zero line, traced and thinned to a few millimetres, is the outline the
mesh is cut along; the boxes the physics uses lie along the same outline.

Coordinates here are as the characters see the wall: x to their right, y up, in metres from
the middle of the wall's foot.
"""

import math

GRID = 0.025
# How far a traced outline may stray from the field's zero line when it is thinned.
DRAWN_TOLERANCE = 0.004
# How far the far-away copy of a wall's outlines may stray from them.
COARSE_TOLERANCE = 0.015


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    denom = dx * dx + dy * dy
    t = 0.0 if denom == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / denom))
    return math.hypot(px - (ax + dx * t), py - (ay + dy * t))


class Openings:
    """Distance from the openings: how far a point lies outside every grown capsule."""

    BUCKET = 0.25

    def __init__(self, capsules, reach):
        self.capsules = capsules
        self.buckets = {}
        for i, (a, b, r) in enumerate(capsules):
            grow = r + reach
            x0, x1 = min(a[0], b[0]) - grow, max(a[0], b[0]) + grow
            y0, y1 = min(a[1], b[1]) - grow, max(a[1], b[1]) + grow
            for bx in range(math.floor(x0 / self.BUCKET), math.floor(x1 / self.BUCKET) + 1):
                for by in range(math.floor(y0 / self.BUCKET), math.floor(y1 / self.BUCKET) + 1):
                    self.buckets.setdefault((bx, by), []).append(i)
        self.far = reach

    def __call__(self, x, y):
        near = self.buckets.get((math.floor(x / self.BUCKET), math.floor(y / self.BUCKET)))
        best = self.far
        if near:
            for i in near:
                a, b, r = self.capsules[i]
                best = min(best, segment_distance(x, y, a[0], a[1], b[0], b[1]) - r)
        return best


class Field:
    """A field sampled on a grid whose lines fall between the slab's edges."""

    def __init__(self, grid, values):
        self.x0, self.y0, self.cols, self.rows = grid.x0, grid.y0, grid.cols, grid.rows
        self.values = values

    def point(self, c, r):
        return (self.x0 + c * GRID, self.y0 + r * GRID)


class Samples:
    """The distance from the openings at every grid point of one wall, read once."""

    def __init__(self, width, height, openings):
        self.width, self.height = width, height
        self.x0 = -width / 2 - GRID * 1.5
        self.y0 = -GRID * 1.5
        self.cols = int(math.ceil(width / GRID)) + 4
        self.rows = int(math.ceil(height / GRID)) + 4
        self.distance = [[openings(self.x0 + c * GRID, self.y0 + r * GRID)
                          for c in range(self.cols)] for r in range(self.rows)]

    def field(self, bottom, level_of):
        """min(inside the slab above `bottom`, level_of(distance)) at every grid point."""
        w2, h = self.width / 2, self.height
        rows = []
        for r, distances in enumerate(self.distance):
            y = self.y0 + r * GRID
            edge_y = min(y - bottom, h - y)
            row = []
            for c, d in enumerate(distances):
                x = self.x0 + c * GRID
                value = min(edge_y, x + w2, w2 - x, level_of(d))
                # never exactly on the line, so no outline passes through a grid point
                row.append(value if value != 0 else -1e-9)
            rows.append(row)
        return Field(self, rows)


def trace(field):
    """Closed outlines of the field's positive part, each with that part on its left."""
    v = field.values
    rows, cols = field.rows, field.cols

    def crossing(c0, r0, c1, r1):
        a, b = v[r0][c0], v[r1][c1]
        t = a / (a - b)
        p, q = field.point(c0, r0), field.point(c1, r1)
        return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)

    # A segment of outline runs through a cell from the edge where, going round the cell
    # counter-clockwise, the corners go from inside to outside, to an edge where they go from
    # outside to inside; so the inside stays on its left.
    nexts = {}
    points = {}
    flags = [[value > 0 for value in row] for row in v]
    for r in range(rows - 1):
        low, high = flags[r], flags[r + 1]
        for c in range(cols - 1):
            a = low[c]
            if a == low[c + 1] == high[c + 1] == high[c]:
                continue
            corners = [(c, r), (c + 1, r), (c + 1, r + 1), (c, r + 1)]
            inside = [a, low[c + 1], high[c + 1], high[c]]
            kinds = []
            for i in range(4):
                j = (i + 1) % 4
                key = tuple(sorted((corners[i], corners[j])))
                if inside[i] != inside[j] and key not in points:
                    points[key] = crossing(*corners[i], *corners[j])
                kinds.append((key, "start" if inside[i] and not inside[j] else
                              "end" if inside[j] and not inside[i] else None))
            starts = [i for i in range(4) if kinds[i][1] == "start"]
            ends = [i for i in range(4) if kinds[i][1] == "end"]
            if len(starts) == 1:
                nexts[kinds[starts[0]][0]] = kinds[ends[0]][0]
                continue
            # A saddle: the centre decides whether the two inside corners are joined.
            centre = sum(v[rr][cc] for cc, rr in corners) / 4
            step = 1 if centre > 0 else -1
            for i in starts:
                nexts[kinds[i][0]] = kinds[(i + step) % 4][0]
    loops = []
    seen = set()
    for start in sorted(nexts):
        if start in seen:
            continue
        loop = []
        key = start
        while key not in seen:
            seen.add(key)
            loop.append(points[key])
            key = nexts[key]
        if len(loop) >= 3:
            loops.append(loop)
    return loops


def area(loop):
    return 0.5 * sum(loop[i - 1][0] * loop[i][1] - loop[i][0] * loop[i - 1][1]
                     for i in range(len(loop)))


def thin(loop, tolerance):
    """Douglas-Peucker on a closed outline, keeping its two farthest-apart points."""
    n = len(loop)
    first = 0
    far = max(range(n), key=lambda i: (loop[i][0] - loop[0][0]) ** 2 +
              (loop[i][1] - loop[0][1]) ** 2)
    keep = {first, far}

    def run(i, j):
        # points strictly between i and j going forward round the loop
        count = (j - i) % n
        if count < 2:
            return
        a, b = loop[i], loop[j]
        best, at = -1.0, None
        for k in range(1, count):
            p = loop[(i + k) % n]
            d = segment_distance(p[0], p[1], a[0], a[1], b[0], b[1])
            if d > best:
                best, at = d, (i + k) % n
        if best > tolerance:
            keep.add(at)
            run(i, at)
            run(at, j)

    run(first, far)
    run(far, first)
    return [loop[i] for i in sorted(keep)]


# ----------------------------------------------------------------------------- triangles

def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def point_in_triangle(p, a, b, c):
    return cross(a, b, p) >= 0 and cross(b, c, p) >= 0 and cross(c, a, p) >= 0


def point_in_loop(p, loop):
    inside = False
    for i in range(len(loop)):
        a, b = loop[i - 1], loop[i]
        if (a[1] > p[1]) != (b[1] > p[1]):
            x = a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
            if x > p[0]:
                inside = not inside
    return inside


def bridge(outer, hole):
    """One outline that runs round `outer` and, by a cut, round `hole` inside it."""
    m = max(range(len(hole)), key=lambda i: (hole[i][0], -hole[i][1]))
    mx, my = hole[m]
    best_x, best_edge = math.inf, None
    for i in range(len(outer)):
        a, b = outer[i], outer[(i + 1) % len(outer)]
        if (a[1] > my) == (b[1] > my) or a[1] == b[1]:
            continue
        x = a[0] + (my - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
        if mx <= x < best_x:
            best_x, best_edge = x, i
    if best_edge is None:
        raise ValueError("an opening's outline lies outside the slab")
    i = best_edge
    j = (i + 1) % len(outer)
    pick = i if outer[i][0] > outer[j][0] else j
    hit = (best_x, my)
    # A corner of the outer outline inside the triangle (hole point, hit, picked corner) would
    # make the cut cross it: take the one closest in angle instead.
    p = outer[pick]
    tri = (hole[m], hit, p) if cross(hole[m], hit, p) >= 0 else (hole[m], p, hit)
    best_angle = None
    for k, q in enumerate(outer):
        if k == pick or q[0] < mx:
            continue
        if point_in_triangle(q, *tri):
            angle = abs(math.atan2(q[1] - my, q[0] - mx))
            dist = math.hypot(q[0] - mx, q[1] - my)
            if best_angle is None or (angle, dist) < best_angle:
                best_angle, pick = (angle, dist), k
    return outer[:pick + 1] + hole[m:] + hole[:m + 1] + outer[pick:]


def ear_clip(polygon):
    """Triangles (index triples into polygon) of a simple counter-clockwise outline."""
    index = list(range(len(polygon)))
    triangles = []
    guard = 0
    i = 0
    while len(index) > 3:
        n = len(index)
        ia, ib, ic = index[(i - 1) % n], index[i % n], index[(i + 1) % n]
        a, b, c = polygon[ia], polygon[ib], polygon[ic]
        ear = cross(a, b, c) > 1e-12
        if ear:
            for k in index:
                if k in (ia, ib, ic):
                    continue
                p = polygon[k]
                if p in (a, b, c):
                    continue
                if point_in_triangle(p, a, b, c):
                    ear = False
                    break
        if ear:
            triangles.append((ia, ib, ic))
            del index[i % n]
            guard = 0
            i = max(i - 1, 0)
            continue
        i += 1
        guard += 1
        if guard > 2 * n:
            # Only slivers left (corners in a straight line): cut one anyway.
            triangles.append((ia, ib, ic))
            del index[i % n]
            guard = 0
    triangles.append(tuple(index))
    return triangles


def in_circle(a, b, c, d):
    """Whether d lies inside the circle through a, b, c (counter-clockwise)."""
    rows = [(p[0] - d[0], p[1] - d[1]) for p in (a, b, c)]
    m = [(x, y, x * x + y * y) for x, y in rows]
    det = (m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) -
           m[0][1] * (m[1][0] * m[2][2] - m[2][0] * m[1][2]) +
           m[0][2] * (m[1][0] * m[2][1] - m[2][0] * m[1][1]))
    return det > 1e-12


def flip_slivers(points, triangles):
    """Flips shared edges until no triangle's circle holds its neighbour's far corner.

    Ear clipping leaves long slivers fanned across the face; a software rasterizer pays for
    every block a triangle's edges cross, so fat triangles over the same outline draw for less.
    """
    def ccw(t):
        return list(t) if cross(*(points[i] for i in t)) > 0 else [t[0], t[2], t[1]]

    tris = [ccw(t) for t in triangles]
    for _ in range(len(tris) + 1):
        edges = {}
        for ti, t in enumerate(tris):
            for k in range(3):
                edges[(t[k], t[(k + 1) % 3])] = (ti, k)
        touched = set()
        for (a, b), (ti, k) in edges.items():
            other = edges.get((b, a))
            if other is None or a > b or ti in touched or other[0] in touched:
                continue
            tj, kj = other
            c = tris[ti][(k + 2) % 3]
            d = tris[tj][(kj + 2) % 3]
            pa, pb, pc, pd = (points[i] for i in (a, b, c, d))
            if cross(pa, pb, pc) <= 1e-12 or cross(pb, pa, pd) <= 1e-12:
                continue
            if not in_circle(pa, pb, pc, pd):
                continue
            # The two make a convex corner-to-corner quad only if c-d crosses a-b.
            if cross(pc, pd, pa) * cross(pc, pd, pb) >= -1e-12:
                continue
            tris[ti] = ccw((c, a, d))
            tris[tj] = ccw((d, b, c))
            touched.update((ti, tj))
        if not touched:
            break
    return [tuple(t) for t in tris]


def triangulate(loops):
    """Triangles of the region the outlines bound; returns (points, index triples)."""
    outers = [loop for loop in loops if area(loop) > 0]
    holes = [loop for loop in loops if area(loop) < 0]
    groups = {id(o): (o, []) for o in outers}
    for hole in holes:
        around = [o for o in outers if point_in_loop(hole[0], o)]
        if not around:
            continue
        smallest = min(around, key=area)
        groups[id(smallest)][1].append(hole)
    points = []
    triangles = []
    for outer, inner in groups.values():
        polygon = list(outer)
        for hole in sorted(inner, key=lambda h: -max(p[0] for p in h)):
            polygon = bridge(polygon, hole)
        base = len(points)
        points.extend(polygon)
        triangles.extend((base + a, base + b, base + c)
                         for a, b, c in flip_slivers(polygon, ear_clip(polygon)))
    return points, triangles


# ----------------------------------------------------------------------------- the wall

class WallShape:
    """The outlines of one wall: `drawn` for the slab's mesh, `rim` for the band round it."""

    def __init__(self, capsules, width, height, margin, rim):
        self.width, self.height = width, height
        openings = Openings(capsules, margin + rim + 2 * GRID)
        self.openings = openings
        self.margin = margin
        samples = Samples(width, height, openings)
        drawn = trace(samples.field(0.0, lambda d: d - margin))
        band = trace(samples.field(0.0, lambda d: min(d - margin, margin + rim - d)))
        self.drawn = [thin(loop, DRAWN_TOLERANCE) for loop in drawn]
        self.rim = [thin(loop, DRAWN_TOLERANCE) for loop in band]
        # The same outlines followed less closely, for a wall far enough away that the
        # difference stays under a pixel.
        self.drawn_coarse = [thin(loop, COARSE_TOLERANCE) for loop in drawn]
        self.rim_coarse = [thin(loop, COARSE_TOLERANCE) for loop in band]

    def solid(self, x, y):
        """How far (x, y) lies inside the solid part of the wall, ignoring the slab's edges."""
        return self.openings(x, y) - self.margin

    def on_border(self, p, q, bottom):
        """Whether the edge p-q runs along the slab's own border (no opening there)."""
        eps = GRID
        for axis, value in ((0, -self.width / 2), (0, self.width / 2), (1, bottom),
                            (1, self.height)):
            if abs(p[axis] - value) < eps and abs(q[axis] - value) < eps:
                return True
        return False


# ----------------------------------------------------------------------------- output

def _local(p):
    """From the characters' view of the wall into the wall's own space (turned half round)."""
    return (-p[0], p[1], -p[2])


class MeshBuilder:
    def __init__(self):
        self.positions = []
        self.normals = []
        self.indices = []

    def vertex(self, p, n):
        self.positions.append(_local(p))
        self.normals.append(_local(n))
        return len(self.positions) - 1

    def triangle(self, a, b, c, facing):
        """Adds a-b-c wound counter-clockwise seen from the side `facing` points to."""
        pa, pb, pc = (self.positions[i] for i in (a, b, c))
        u = [pb[k] - pa[k] for k in range(3)]
        v = [pc[k] - pa[k] for k in range(3)]
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        f = _local(facing)
        if sum(n[k] * f[k] for k in range(3)) < 0:
            b, c = c, b
        self.indices.extend((a, b, c))

    def face(self, loops, z, normal):
        points, triangles = triangulate(loops)
        base = len(self.positions)
        for x, y in points:
            self.vertex((x, y, z), normal)
        for a, b, c in triangles:
            self.triangle(base + a, base + b, base + c, normal)

    def sides(self, loops, z0, z1, skip):
        """The cut faces along every outline, smooth where it curves gently."""
        for loop in loops:
            n = len(loop)
            outward = []
            for i in range(n):
                p, q = loop[i], loop[(i + 1) % n]
                length = math.hypot(q[0] - p[0], q[1] - p[1]) or 1.0
                outward.append(((q[1] - p[1]) / length, -(q[0] - p[0]) / length))
            for i in range(n):
                p, q = loop[i], loop[(i + 1) % n]
                if skip(p, q):
                    continue
                here = outward[i]
                ends = []
                for k, neighbour in ((i, outward[i - 1]), ((i + 1) % n, outward[(i + 1) % n])):
                    if here[0] * neighbour[0] + here[1] * neighbour[1] > 0.75:
                        nx, ny = here[0] + neighbour[0], here[1] + neighbour[1]
                        size = math.hypot(nx, ny)
                        ends.append((nx / size, ny / size))
                    else:
                        ends.append(here)
                a = self.vertex((p[0], p[1], z0), (ends[0][0], ends[0][1], 0))
                b = self.vertex((q[0], q[1], z0), (ends[1][0], ends[1][1], 0))
                c = self.vertex((q[0], q[1], z1), (ends[1][0], ends[1][1], 0))
                d = self.vertex((p[0], p[1], z1), (ends[0][0], ends[0][1], 0))
                facing = (here[0], here[1], 0)
                self.triangle(a, b, c, facing)
                self.triangle(a, c, d, facing)

    def asset(self):
        def flat(rows):
            return [round(v, 4) + 0.0 for row in rows for v in row]
        return {"positions": flat(self.positions), "normals": flat(self.normals),
                "indices": self.indices}


def cover(shape, front):
    """What the face hides, in the wall's own space: solid over a box a little inside the slab
    (its corners are cut), but for the openings, boxed by every outline corner that is not
    one of those cuts, in the near and the far copy alike."""
    w, h = shape.width, shape.height
    corners = [(-w / 2, 0.0), (w / 2, 0.0), (-w / 2, h), (w / 2, h)]
    points = [p for loop in shape.drawn + shape.drawn_coarse for p in loop
              if min(math.hypot(p[0] - cx, p[1] - cy) for cx, cy in corners) >= GRID]
    inset = 2 * GRID
    solid = [round(v, 4) for v in (-w / 2 + inset, inset, w / 2 - inset, h - inset)]
    openings = [0.0, 0.0, 0.0, 0.0]
    if points:
        xs = [_local((p[0], p[1], front))[0] for p in points]
        ys = [p[1] for p in points]
        openings = [round(v, 4) for v in (min(xs), min(ys), max(xs), max(ys))]
    return {"z": _local((0, 0, front))[2], "solid": solid, "openings": openings}


def _slab(shape, loops, depth):
    mesh = MeshBuilder()
    front = -depth / 2
    mesh.face(loops, front, (0, 0, -1))
    mesh.sides(loops, front, depth / 2, lambda p, q: shape.on_border(p, q, 0.0) and
               max(p[1], q[1]) < GRID)
    return mesh.asset()


def _with_coarse(fine, coarse):
    fine["coarse"] = dict(coarse, error=COARSE_TOLERANCE)
    return fine


def slab_mesh(shape, depth):
    """The wall: its face toward the characters with the openings cut out, and the cut."""
    asset = _with_coarse(_slab(shape, shape.drawn, depth), _slab(shape, shape.drawn_coarse, depth))
    asset["cover"] = cover(shape, -depth / 2)
    return asset


def rim_mesh(shape, depth, lift):
    """The pale band round each opening, a hair in front of the wall's face."""
    meshes = []
    for loops in (shape.rim, shape.rim_coarse):
        mesh = MeshBuilder()
        mesh.face(loops, -depth / 2 - lift, (0, 0, -1))
        meshes.append(mesh.asset())
    return _with_coarse(*meshes)


def solid_grid(shape, cell):
    """Rows of cells (bottom first) whose middle the drawn wall covers."""
    cols = int(round(shape.width / cell))
    rows = int(round(shape.height / cell))
    return [[shape.solid(-shape.width / 2 + (c + 0.5) * cell, (r + 0.5) * cell) > 0
             for c in range(cols)] for r in range(rows)]


def inside_box(point, box, grow=0.0):
    x, y, degrees, w, h = box
    w, h = w + 2 * grow, h + 2 * grow
    a = math.radians(degrees)
    dx, dy = point[0] - x, point[1] - y
    u = dx * math.cos(a) + dy * math.sin(a)
    v = -dx * math.sin(a) + dy * math.cos(a)
    return abs(u) <= w / 2 and abs(v) <= h / 2


def misfits(shape, boxes, reach, floor_gap):
    """Points of the drawn outlines where the boxes do not follow the edge within `reach`, all
    the way down to the `floor_gap` the boxes keep above the floor."""
    bad = []
    for loop in shape.drawn:
        n = len(loop)
        for i in range(n):
            p, q = loop[i], loop[(i + 1) % n]
            dx, dy = q[0] - p[0], q[1] - p[1]
            length = math.hypot(dx, dy)
            if length < 1e-4 or shape.on_border(p, q, 0.0):
                continue
            out = (dy / length, -dx / length)
            steps = max(1, int(length / 0.02))
            for s in range(steps):
                t = (s + 0.5) / steps
                x, y = p[0] + dx * t, p[1] + dy * t
                solid_side = (x - out[0] * reach, y - out[1] * reach)
                open_side = (x + out[0] * reach, y + out[1] * reach)
                # Only clean edges: not where the solid is a sliver, nor by the slab's border.
                if shape.solid(*solid_side) < reach * 0.6 or shape.solid(*open_side) > -reach * 0.6:
                    continue
                if min(solid_side[1], open_side[1]) < floor_gap or \
                        max(abs(solid_side[0]), abs(open_side[0])) > shape.width / 2 - reach:
                    continue
                # The hair between two boxes is no gap a body could slip through.
                if not any(inside_box(solid_side, b, 0.005) for b in boxes):
                    bad.append(("uncovered", solid_side))
                if any(inside_box(open_side, b) for b in boxes):
                    bad.append(("in the opening", open_side))
    return bad
