#!/usr/bin/env python3
"""Generates the posable hero and the fifteen stages from the pose table in stages.py.

    tools/make_content.py            write assets/Prefabs/Characters/Hero.json and Stages/*.json
    tools/make_content.py --check    exit 1 if a committed file differs from what would be written

Everything is computed from one rig: the hero template's bones, its drag points and its
colliders, and for every wall the pose the wall asks for. A wall is a slab with the pose's
silhouette (the body's capsules seen from the camera, grown by a margin) cut out of it; its
targets sit where the pose puts the hands, feet and head.
"""

import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import stages  # noqa: E402  (the table of stages and poses)
import wall_shape  # noqa: E402  (the openings' outlines, meshes and boxes)
from rig import BONES, Rig, PoseError  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

# Wall geometry, in metres.
WALL_WIDTH = 5.4
WALL_WIDTH_TWO = 7.0
WALL_HEIGHT = 3.2
WALL_DEPTH = 0.3
CELL = 0.1
BLOCK_GAP = 0.004
FLOOR_GAP = 0.01
# The grid of the wall's solid boxes. Touching boxes could not share the wall's one physics
# body, so they stand a hair apart; a finer grid would be more pieces for every step.
FINE_CELL = 0.05
HOLE_MARGIN = 0.2
TARGET_RADIUS = 0.12
FIRST_WALL_Z = 9.0
CHECK_Z = -0.7
TWO_PLAYER_X = 1.0


def vec(v, digits=4):
    return [round(float(c), digits) + 0.0 for c in v]


def component(kind, **fields):
    entry = {"type": kind}
    entry.update(fields)
    return entry


def node(name, position=(0, 0, 0), rotation=None, components=None, children=None, tag=None,
         active=None, scale=None):
    out = {"name": name}
    if tag:
        out["tag"] = tag
    if active is not None:
        out["active"] = active
    transform = {"position": vec(position)}
    if rotation is not None:
        transform["rotation"] = vec(rotation)
    if scale is not None:
        transform["scale"] = vec(scale)
    out["transform"] = transform
    if components:
        out["components"] = components
    if children:
        out["children"] = children
    return out


# ----------------------------------------------------------------------------- the hero

def bone_tree(rig, prefix, make_components):
    """The bone hierarchy as template nodes; make_components(bone) gives each bone's parts."""
    def build(name):
        bone = BONES[name]
        kids = [build(child) for child in rig.children(name)]
        parts = make_components(name) or None
        has_collider = parts and any(p["type"].endswith("Collider") for p in parts)
        return node(name, bone.offset, components=parts, children=kids or None,
                    tag="Player" if has_collider else None)
    return build(prefix)


def body_collider(name):
    """The capsule (or sphere) that stands for a bone of the posed body."""
    bone = BONES[name]
    if bone.radius <= 0:
        return []
    length = bone.collider_length
    parts = [component("PlayerHitbox")]
    if length <= 2 * bone.radius + 1e-6:
        parts.insert(0, component("SphereCollider", center=vec(bone.collider_center),
                                  radius=bone.radius))
    else:
        parts.insert(0, component("CapsuleCollider", center=vec(bone.collider_center),
                                  radius=bone.radius, height=round(length, 4), direction=1))
    return parts


SOLVERS = {
    # end bone: (drag point index, pole offset from the hero root or None)
    "HandL": (0, (-0.45, 1.1, -0.6)),
    "HandR": (1, (0.45, 1.1, -0.6)),
    "FootL": (2, (-0.1, 0.6, 1.0)),
    "FootR": (3, (0.1, 0.6, 1.0)),
    "HeadTop": (8, None),
}

POINTS = [
    # name, bone it rests on, kind, minY
    ("PointHandL", "HandL", "BONE", 0.0),
    ("PointHandR", "HandR", "BONE", 0.0),
    # The foot kinds name a leg by the side of the screen it shows on: the hero faces the
    # camera, so its left foot (at -x) is the leg on the screen's right, which a crouch spreads
    # toward -x. Named the other way round, a crouch would cross the shins.
    ("PointFootL", "FootL", "RIGHTLEG", 0.06),
    ("PointFootR", "FootR", "LEFTLEG", 0.06),
    ("PointElbowL", "ForearmL", "BONE", 0.0),
    ("PointElbowR", "ForearmR", "BONE", 0.0),
    ("PointKneeL", "ShinL", "BONE", 0.0),
    ("PointKneeR", "ShinR", "BONE", 0.0),
    # The head point rests on top of the head, so the head tilts about the neck when dragged.
    ("PointHead", "HeadTop", "HEAD", 0.0),
    ("PointBody", "Body", "ALL", 0.0),
]

BODY_POINT_HEIGHT = 0.7
# In front of the belly, so a touch there meets the point before the body's own colliders; no
# further, or from the camera it would cover a foot still raised behind it after a crouch.
BODY_POINT_DEPTH = -0.12
HEIGHT_LIMIT = 0.35
POINT_RADIUS = 0.14
# Smaller, and low between the legs: hands passing in front of the body should not catch it.
BODY_POINT_RADIUS = 0.1


# What each bone of the hero is dressed in.
SKIN = [0.96, 0.72, 0.56, 1]
SHIRT = [0.22, 0.55, 0.95, 1]
TROUSERS = [0.2, 0.24, 0.42, 1]
SHOES = [0.13, 0.13, 0.17, 1]
BONE_COLOURS = {"Hips": TROUSERS, "Spine": SHIRT, "Chest": SHIRT, "Neck": SKIN, "Head": SKIN,
                "UpperArmL": SHIRT, "UpperArmR": SHIRT, "ForearmL": SKIN, "ForearmR": SKIN,
                "HandL": SKIN, "HandR": SKIN, "ThighL": TROUSERS, "ThighR": TROUSERS,
                "ShinL": TROUSERS, "ShinR": TROUSERS, "FootL": SHOES, "FootR": SHOES}
# The pose's picture on the coming wall: flat and see-through.
SHADOW_COLOUR = [0.06, 0.08, 0.2, 0.45]
SHADOW_DEPTH = 0.02


def body_look(name):
    """The MeshRenderer that draws a bone's collider in its colour."""
    return component("MeshRenderer", fitCollider=True, color=BONE_COLOURS.get(name, SHIRT),
                     castShadow=True)


def shadow_look(name):
    """A flat piece of the pose's shadow, the size of the bone's collider seen from the front."""
    bone = BONES[name]
    if bone.radius <= 0:
        return []
    width = 2 * bone.radius
    length = bone.collider_length
    mesh = "sphere" if bone.sphere is not None else "box"
    return [component("MeshRenderer", mesh=mesh, color=SHADOW_COLOUR, lit=False,
                      center=vec(bone.collider_center), size=vec((width, length, SHADOW_DEPTH)))]


def hero_template(rig):
    rest = rig.rest_positions()
    bone_paths = rig.paths("Body")

    def posed_parts(name):
        parts = body_collider(name)
        if parts:
            parts.append(body_look(name))
        if name in SOLVERS:
            index, pole = SOLVERS[name]
            fields = {"target": "#Points/" + POINTS[index][0], "chainLength": 1,
                      "snapBackStrength": 0.0}
            if pole is not None:
                fields["pole"] = "#Poles/Pole" + name
            parts.append(component("FabrikSolver", **fields))
        return parts

    body = bone_tree(rig, "Body", posed_parts)
    body["children"].append(node("BodyRest", (0, BODY_POINT_HEIGHT, BODY_POINT_DEPTH)))

    points = []
    for i, (name, bone, kind, min_y) in enumerate(POINTS):
        position = rest["Body"] + [0, BODY_POINT_HEIGHT, BODY_POINT_DEPTH] if kind == "ALL" \
            else rest[bone]
        fields = {"boneObject": "#" + bone_paths[bone], "moveType": kind, "minY": min_y}
        if kind == "ALL":
            fields["moveAllBoneObject"] = "#" + bone_paths["Body"] + "/BodyRest"
            fields["heightLimit"] = HEIGHT_LIMIT
        if kind == "HEAD":
            fields["topOfHead"] = "#" + bone_paths["HeadTop"]
        solver = next((end for end, (idx, _) in SOLVERS.items() if idx == i), None)
        if solver:
            fields["chainSolver"] = "#" + bone_paths[solver] + ":FabrikSolver"
        points.append(node(name, position, active=not 4 <= i <= 7, components=[
            component("SphereCollider", isTrigger=True,
                      radius=BODY_POINT_RADIUS if kind == "ALL" else POINT_RADIUS),
            component("PointMovement", **fields)]))

    poles = [node("Pole" + end, pole) for end, (_, pole) in SOLVERS.items() if pole]

    ragdoll_bones, joints = rig.ragdoll()
    ragdoll = node("Ragdoll", active=False, components=[component("RagdollKick")], children=[
        node("Rag" + name, rest[name], rotation=(0, 0, 0), components=[
            component("CapsuleCollider", center=vec(BONES[name].collider_center),
                      radius=BONES[name].radius,
                      height=round(max(BONES[name].collider_length, 2 * BONES[name].radius), 4),
                      direction=1),
            component("Rigidbody", mass=BONES[name].mass, drag=0.05, angularDrag=0.2),
            body_look(name),
        ] + joints.get(name, [])) for name in ragdoll_bones])

    reference = node("Reference", active=False, children=[
        bone_tree(rig, "Body", lambda _: None)])
    reference["children"][0]["name"] = "RefBody"

    shadow_bones = [node("Shadow" + name, rest[name], components=shadow_look(name))
                    for name in rig.current_order()]
    shadow = node("Shadow", components=[component(
        "PlayerShadow", bones=["#Shadow/Shadow" + name for name in rig.current_order()])],
        children=shadow_bones)

    sweat = node("Sweat", (0, 1.75, 0.05), components=[component(
        "ParticleSystem", loop=True, duration=1.0, startLifetime=0.6, startSpeed=0.6,
        startSize=0.05, rateOverTime=6.0, spreadAngle=35.0, gravityModifier=0.4,
        startColor=[0.6, 0.85, 1.0, 0.9], endColor=[0.6, 0.85, 1.0, 0.0], maxParticles=16)])

    current = rig.current_order()
    player_movement = component(
        "PlayerMovement",
        movingPoints=["#Points/" + name + ":PointMovement" for name, *_ in POINTS],
        chainSolver=["#" + bone_paths[end] + ":FabrikSolver" for end in SOLVERS],
        current=["#" + bone_paths[name] for name in current],
        target=["#Ragdoll/Rag" + name for name in ragdoll_bones],
        animTransform=["#Reference/RefBody" + bone_paths[name][len("Body"):] for name in current],
        ragdoll="#Ragdoll", player="#Body", sweatParticle="#Sweat",
        myShadow="#Shadow:PlayerShadow", anim="#:Animator")
    celebration = component("Animator", enabled=False, defaultState="Cheer",
                            states=[rig.cheer_clip(bone_paths)])
    # The figure's bones, drag points and ragdoll never pair with one another (the ragdoll's
    # limbs still push each other): no handler reads those touches.
    return node("Hero", components=[player_movement, celebration, component("CollisionGroup")],
                children=[body, node("Points", children=points), node("Poles", children=poles),
                          ragdoll, reference, shadow, sweat])


# ----------------------------------------------------------------------------- walls

def solid_cells(holes, width, height):
    """Cells of the wall grid that stay solid: those clear of every grown capsule."""
    cols = int(round(width / CELL))
    rows = int(round(height / CELL))
    solid = [[True] * cols for _ in range(rows)]
    for (a, b, radius) in holes:
        c_lo = max(0, int((min(a[0], b[0]) - radius + width / 2) / CELL) - 1)
        c_hi = min(cols, int((max(a[0], b[0]) + radius + width / 2) / CELL) + 2)
        r_lo = max(0, int((min(a[1], b[1]) - radius) / CELL) - 1)
        r_hi = min(rows, int((max(a[1], b[1]) + radius) / CELL) + 2)
        for r in range(r_lo, r_hi):
            for c in range(c_lo, c_hi):
                if not solid[r][c]:
                    continue
                x0 = -width / 2 + c * CELL
                y0 = r * CELL
                if rect_segment_distance(x0, y0, x0 + CELL, y0 + CELL, a, b) < radius:
                    solid[r][c] = False
    return solid


def point_segment_distance(px, py, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    denom = dx * dx + dy * dy
    t = 0.0 if denom == 0 else max(0.0, min(1.0, ((px - a[0]) * dx + (py - a[1]) * dy) / denom))
    return math.hypot(px - (a[0] + dx * t), py - (a[1] + dy * t))


def rect_segment_distance(x0, y0, x1, y1, a, b):
    """Exact distance between an axis-aligned rectangle and a 2D segment."""
    def inside(p):
        return x0 <= p[0] <= x1 and y0 <= p[1] <= y1
    if inside(a) or inside(b):
        return 0.0
    corners = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    edges = list(zip(corners, corners[1:] + corners[:1]))
    if any(segments_cross(a, b, c, d) for c, d in edges):
        return 0.0
    best = min(point_segment_distance(cx, cy, a, b) for cx, cy in corners)
    for p in (a, b):
        dx = max(x0 - p[0], 0, p[0] - x1)
        dy = max(y0 - p[1], 0, p[1] - y1)
        best = min(best, math.hypot(dx, dy))
    return best


def segments_cross(p, q, r, s):
    def orient(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    d1, d2 = orient(r, s, p), orient(r, s, q)
    d3, d4 = orient(p, q, r), orient(p, q, s)
    return d1 * d2 < 0 and d3 * d4 < 0


def merge_boxes(solid, width, cell=CELL):
    """Row runs of solid cells merged with identical runs above them into boxes."""
    rows = len(solid)
    runs = []
    for r in range(rows):
        c = 0
        row = solid[r]
        while c < len(row):
            if row[c]:
                start = c
                while c < len(row) and row[c]:
                    c += 1
                runs.append((r, start, c))
            else:
                c += 1
    boxes = []
    open_boxes = {}
    for r in range(rows + 1):
        current = {(s, e) for (rr, s, e) in runs if rr == r}
        for key in list(open_boxes):
            if key not in current:
                boxes.append((key[0], key[1], open_boxes.pop(key), r))
        for key in current:
            open_boxes.setdefault(key, r)
    result = []
    for (c0, c1, r0, r1) in sorted(boxes, key=lambda b: (b[2], b[0])):
        x0 = -width / 2 + c0 * cell
        x1 = -width / 2 + c1 * cell
        result.append(((x0 + x1) / 2, (r0 + r1) * cell / 2, x1 - x0, (r1 - r0) * cell))
    return result


TARGET_COLOUR = [1.0, 0.96, 0.55, 1]
TARGET_GLOW = [1.0, 0.9, 0.35, 0.35]
GLOW_RADIUS = 2.6 * TARGET_RADIUS
TARGET_DRAWN = 1.25
# The halo breathes, so the eye finds the targets on a wall still far away.
PULSE = {"name": "Pulse", "length": 1.2, "loop": True, "tracks": [
    {"path": "Glow", "property": "localScale",
     "keys": [[0, [0.8, 1, 0.8]], [0.6, [1.2, 1, 1.2]], [1.2, [0.8, 1, 0.8]]]}]}
COIN_COLOUR = [1.0, 0.8, 0.2, 1]
# The pale band painted round an opening, on the face the characters see.
RIM_WIDTH = 0.06
RIM_LIFT = 0.004
# How closely the wall's solid boxes must follow the drawn edge of an opening.
FIT_REACH = 0.04

# Every wall's mesh, by asset path, filled in as the stages are made.
MESHES = {}


def wall_template(name, z, figures, width, mesh_path, colours):
    """figures: list of (x offset, posed rig) for the characters this wall must let through."""
    capsules = []
    targets = []
    for figure, (x, posed) in enumerate(figures):
        for (a, b, radius) in posed.silhouette():
            capsules.append(((a[0] + x, a[1]), (b[0] + x, b[1]), radius))
        suffix = "" if len(figures) == 1 else str(figure + 1)
        for kind, point in posed.targets():
            targets.append(("Target" + kind + suffix, point[0] + x, point[1]))

    shape = wall_shape.WallShape(capsules, width, WALL_HEIGHT, HOLE_MARGIN, RIM_WIDTH)
    MESHES[mesh_path] = wall_shape.slab_mesh(shape, WALL_DEPTH)
    MESHES[mesh_path + "Rim"] = wall_shape.rim_mesh(shape, WALL_DEPTH, RIM_LIFT)
    # The solid part in boxes of a fine grid, each cell solid when the drawn wall covers its
    # middle, so that what strikes the body is what the wall shows to within half a cell.
    boxes = [(cx, cy + FLOOR_GAP, 0.0, w - BLOCK_GAP, h - BLOCK_GAP)
             for cx, cy, w, h in merge_boxes(wall_shape.solid_grid(shape, FINE_CELL), width,
                                             FINE_CELL)]
    bad = wall_shape.misfits(shape, boxes, FIT_REACH, FLOOR_GAP)
    if bad:
        raise SystemExit("%s: its boxes stray from the drawn edge, e.g. %s at (%.3f, %.3f)" %
                         (mesh_path, bad[0][0], bad[0][1][0], bad[0][1][1]))
    # The wall faces the characters: its forward is -Z, so local x runs the other way, and so
    # does a turn about z. Pieces stop a hair short of the floor: touching it would keep the
    # physics busy with contacts that mean nothing.
    parts = [node("Block%d" % i, (-cx, cy, 0), rotation=(0, 0, -deg) if deg else None,
                  tag="Wall", components=[
                      component("BoxCollider", size=vec((w, h, WALL_DEPTH)))])
             for i, (cx, cy, deg, w, h) in enumerate(boxes)]
    looks = [node("Slab", components=[component("MeshRenderer", shape="@" + mesh_path,
                                                color=colours["wall"])]),
             node("Rim", components=[component("MeshRenderer", shape="@" + mesh_path + "Rim",
                                               color=colours["rim"], lit=False)])]
    hits = [node(target, (-tx, ty, 0), components=[
        component("SphereCollider", isTrigger=True, radius=TARGET_RADIUS),
        component("WallHitbox"),
        component("TargetPop", sound="@Audio/SFX/Pop"),
        # Drawn a little larger than the volume it stands for, so it reads from the start.
        component("MeshRenderer", fitCollider=True, color=TARGET_COLOUR, lit=False,
                  size=[TARGET_DRAWN] * 3),
        component("Animator", defaultState="Pulse", states=[PULSE])],
        # The halo is a flat disc turned to the camera: see-through pieces are drawn one by one,
        # and as balls they were among the dearest things in the frame for software GL.
        children=[node("Glow", rotation=(90, 0, 0), components=[component(
            "MeshRenderer", mesh="cylinder", color=TARGET_GLOW, lit=False,
            size=vec((2 * GLOW_RADIUS, 0.002, 2 * GLOW_RADIUS)))])])
        for target, tx, ty in targets]
    return node(name, (0, 0, z), rotation=(0, 180, 0), components=[
        component("WallMovement"),
        # After the mover: it has judged the pose by the time this one hears the check line.
        component("WallPass", sound="@Audio/SFX/Pass"),
        # Meets the stage's check line once per pass, high above anything it could touch.
        component("BoxCollider", center=[0, WALL_HEIGHT - 0.1, 0], size=[0.2, 0.1, 0.1])],
        children=looks + parts + hits)


# ----------------------------------------------------------------------------- scenery

# What surrounds the lane, one look per five stages so a new group of stages feels like a new
# place. Scenery is only drawn: it has no colliders and costs the physics nothing.
THEMES = [
    {  # a meadow
        "ground": [0.5, 0.74, 0.42, 1], "lane": [0.58, 0.81, 0.48, 1],
        "line": [0.95, 0.98, 0.88, 1], "side": [0.84, 0.83, 0.76, 1],
        "trim": [0.98, 0.97, 0.93, 1], "stand": [0.72, 0.9, 0.6, 1],
        "wall": [1.0, 0.6, 0.26, 1], "rim": [1.0, 0.93, 0.78, 1],
        "detail": "tree", "stem": [0.5, 0.34, 0.22, 1], "crown": [0.3, 0.6, 0.3, 1],
    },
    {  # dunes in the afternoon
        "ground": [0.9, 0.8, 0.6, 1], "lane": [0.95, 0.87, 0.7, 1],
        "line": [1.0, 0.98, 0.92, 1], "side": [0.55, 0.62, 0.8, 1],
        "trim": [0.96, 0.95, 0.9, 1], "stand": [1.0, 0.95, 0.8, 1],
        "wall": [0.2, 0.62, 0.72, 1], "rim": [0.88, 1.0, 0.98, 1],
        "detail": "cactus", "stem": [0.33, 0.6, 0.4, 1], "crown": [0.33, 0.6, 0.4, 1],
    },
    {  # a lilac evening, for two characters
        "ground": [0.6, 0.58, 0.8, 1], "lane": [0.68, 0.66, 0.86, 1],
        "line": [0.97, 0.95, 1.0, 1], "side": [0.4, 0.4, 0.6, 1],
        "trim": [1.0, 0.78, 0.4, 1], "stand": [0.82, 0.8, 0.96, 1],
        "wall": [0.86, 0.3, 0.5, 1], "rim": [1.0, 0.86, 0.55, 1],
        "detail": "lamp", "stem": [0.3, 0.28, 0.45, 1], "crown": [1.0, 0.88, 0.55, 1],
        "moon": [1.0, 0.97, 0.88, 1],
    },
]

# The ground's top lies a hair under the floor's collider and the lane's markings between the
# two, all below the characters' round shadows, which are drawn at 0.001.
GROUND_TOP = -0.012
LANE_TOP = -0.006
LINE_TOP = -0.003
# Just behind the lowest ground the camera sees, and on to where the haze hides the end.
LANE_BACK = -4.0
GROUND_END = 110.0
GROUND_HALF_WIDTH = 45.0
LINE_WIDTH = 0.1
STAND_RADIUS = 0.45
SIDE_GAP = 0.8
SIDE_SIZE = (0.35, 0.55)
PILLAR_SIZE = (0.45, 2.6)
# A few, far apart: each drawn piece costs software GL a share of the frame.
PILLARS_Z = (5.0, 15.0, 25.0)


def flat(name, x, z, top, size_x, size_z, colour):
    """A flat patch of colour on the ground, seen from above only."""
    return node(name, (x, top, z), components=[
        component("MeshRenderer", mesh="plane", color=colour,
                  size=vec((size_x / 10, 1, size_z / 10)))])


# A few landmarks out beyond the rails, one kind per group of stages: small on screen and few,
# each kind two meshes drawn in one batch apiece.
DETAILS_Z = (11.0, 19.0, 29.0)
DETAILS_OUT = 1.6
MOON = ((-16.0, 21.0, 95.0), 3.2)


def tree(name, x, z, theme):
    return node(name, (x, 0, z), children=[
        node("Stem", (0, 0.6, 0), components=[
            component("MeshRenderer", color=theme["stem"], size=[0.26, 1.2, 0.26])]),
        node("Crown", (0, 1.75, 0), components=[
            component("MeshRenderer", mesh="sphere", color=theme["crown"],
                      size=[1.5, 1.4, 1.5])])])


def cactus(name, x, z, theme):
    # The arm on the lane's side, so that each cactus shows its shape against the sand.
    out = -1 if x > 0 else 1
    return node(name, (x, 0, z), children=[
        node("Stem", (0, 0.9, 0), components=[
            component("MeshRenderer", mesh="capsule", color=theme["stem"],
                      size=[0.36, 1.8, 0.36])]),
        node("Elbow", (out * 0.3, 0.95, 0), rotation=(0, 0, 90), components=[
            component("MeshRenderer", mesh="capsule", color=theme["crown"],
                      size=[0.22, 0.5, 0.22])]),
        node("Arm", (out * 0.48, 1.25, 0), components=[
            component("MeshRenderer", mesh="capsule", color=theme["crown"],
                      size=[0.22, 0.7, 0.22])])])


def lamp(name, x, z, theme):
    return node(name, (x, 0, z), children=[
        node("Stem", (0, 1.2, 0), components=[
            component("MeshRenderer", color=theme["stem"], size=[0.12, 2.4, 0.12])]),
        node("Crown", (0, 2.5, 0), components=[
            component("MeshRenderer", mesh="sphere", color=theme["crown"], lit=False,
                      size=[0.4, 0.4, 0.4])])])


DETAIL_KINDS = {"tree": tree, "cactus": cactus, "lamp": lamp}


def details(theme, lane_width, far_z):
    make = DETAIL_KINDS[theme["detail"]]
    x = lane_width / 2 + SIDE_GAP + SIDE_SIZE[0] + DETAILS_OUT
    parts = []
    for side, sign in (("L", -1), ("R", 1)):
        for i, z in enumerate(DETAILS_Z):
            # Staggered, so the two sides do not mirror each other.
            parts.append(make("%s%s%d" % (theme["detail"].capitalize(), side, i + 1),
                              sign * (x + 0.5 * (i % 2)), z + (1.5 if sign > 0 else 0.0),
                              theme))
    if "moon" in theme:
        (mx, my, mz), radius = MOON
        parts.append(node("Moon", (mx, my, mz), components=[
            component("MeshRenderer", mesh="sphere", color=theme["moon"], lit=False,
                      size=[2 * radius] * 3)]))
    return parts


def scenery(theme, xs, lane_width, far_z):
    length = far_z - LANE_BACK
    middle = (far_z + LANE_BACK) / 2
    # The ground is laid round the lane, not under it: software GL pays for every layer.
    side_width = GROUND_HALF_WIDTH - lane_width / 2
    parts = [flat("Lane", 0, middle, LANE_TOP, lane_width, length, theme["lane"]),
             flat("GroundFar", 0, (far_z + GROUND_END) / 2, GROUND_TOP, lane_width,
                  GROUND_END - far_z, theme["ground"])]
    for side, sign in (("L", -1), ("R", 1)):
        parts.append(flat("Ground" + side, sign * (GROUND_HALF_WIDTH - side_width / 2),
                          (LANE_BACK + GROUND_END) / 2, GROUND_TOP, side_width,
                          GROUND_END - LANE_BACK, theme["ground"]))
    for side, sign in (("L", -1), ("R", 1)):
        parts.append(flat("Edge" + side, sign * (lane_width - LINE_WIDTH) / 2, middle, LINE_TOP,
                          LINE_WIDTH, length, theme["line"]))
    # A lit spot under each character and a line from it toward the coming walls.
    for i, x in enumerate(xs):
        parts.append(node("Stand%d" % (i + 1), (x, LINE_TOP - 0.002, 0), components=[
            component("MeshRenderer", mesh="cylinder", color=theme["stand"], lit=False,
                      size=vec((2 * STAND_RADIUS, 0.002, 2 * STAND_RADIUS)))]))
        parts.append(flat("Lead%d" % (i + 1), x, (STAND_RADIUS + FIRST_WALL_Z) / 2, LINE_TOP,
                          LINE_WIDTH, FIRST_WALL_Z - STAND_RADIUS, theme["line"]))
    side_x = lane_width / 2 + SIDE_GAP
    for side, sign in (("L", -1), ("R", 1)):
        x = sign * (side_x + SIDE_SIZE[0] / 2)
        parts.append(node("Side" + side, (x, SIDE_SIZE[1] / 2, middle), components=[
            component("MeshRenderer", color=theme["side"],
                      size=vec((SIDE_SIZE[0], SIDE_SIZE[1], length)))]))
        for i, z in enumerate(PILLARS_Z):
            if z < far_z:
                parts.append(node("Pillar%s%d" % (side, i + 1), (x, PILLAR_SIZE[1] / 2, z),
                                  components=[component(
                                      "MeshRenderer", color=theme["trim"],
                                      size=vec((PILLAR_SIZE[0], PILLAR_SIZE[1],
                                                PILLAR_SIZE[0])))]))
    return node("Scenery", children=parts + details(theme, lane_width, far_z))


def stage_template(number, row, rig):
    theme = THEMES[min((number - 1) // 5, len(THEMES) - 1)]
    two = row.get("players", 1) == 2
    # A row may place its characters itself (the benchmark fixtures do).
    xs = row.get("xs") or ([-TWO_PLAYER_X, TWO_PLAYER_X] if two else [0.0])
    width = row.get("width") or (WALL_WIDTH_TWO if two else WALL_WIDTH)
    walls = []
    z = FIRST_WALL_Z
    for i, wall in enumerate(row["walls"]):
        poses = wall if isinstance(wall, list) else [wall] * len(xs)
        figures = []
        for x, pose_name in zip(xs, poses):
            try:
                figures.append((x, rig.pose(stages.POSES[pose_name])))
            except PoseError as e:
                raise SystemExit("stage %d wall %d pose %s: %s" % (number, i + 1, pose_name, e))
        walls.append(wall_template("Wall%d" % (i + 1), z, figures, width,
                                   "Meshes/Stage%d/Wall%d" % (number, i + 1), theme))
        z += row["spacing"]
    heroes = [{"use": "Prefabs/Characters/Hero", "name": "Hero%d" % (i + 1),
               "transform": {"position": vec((x, 0, 0))}} for i, x in enumerate(xs)]
    coins = [node("Coin%d" % (i + 1), c, components=[
        component("SphereCollider", isTrigger=True, radius=0.18),
        component("CoinBehaviour", isRotate=True, Yaxis=True, m_RotationPower=120.0)],
        # Stood on its edge to face the camera; the coin spins about its upright axis.
        children=[node("Face", rotation=(90, 0, 0), components=[
            component("MeshRenderer", mesh="cylinder", color=COIN_COLOUR, castShadow=True,
                      size=[0.36, 0.03, 0.36])])])
        for i, c in enumerate(row.get("coins", []))]
    # The ground the ragdoll lands on; the scenery draws it.
    floor = node("Floor", (0, -0.05, 10),
                 components=[component("BoxCollider", size=[14, 0.1, 40])])
    far_z = z - row["spacing"] + 4.0
    # Only as tall as the strip the walls' check boxes run through, so that touches aimed at
    # the characters from the camera pass beneath it.
    # A group of its own: it has to meet the walls, which share the stage's.
    check = node("CheckLine", (0, WALL_HEIGHT - 0.1, CHECK_Z), tag="WallCheck", components=[
        component("BoxCollider", isTrigger=True, size=[14, 0.4, 0.2]),
        component("CollisionGroup")])
    controller = component("StageMovement", wallSpeed=row["speed"],
                           wallBoostSpeed=row["boost"],
                           walls=["#Walls/Wall%d" % (i + 1) for i in range(len(walls))])
    # The floor, the walls, their targets and the coins are one collision group, so they never
    # pair with one another: the walls glide a centimetre above the floor and the targets and
    # coins wait only for the characters, who have groups of their own. Bullet would otherwise
    # test every wall's bottom boxes against the floor in every step, for nothing.
    return node("Stage%d" % number, components=[component("LevelController"), controller,
                                                component("CollisionGroup")],
                # The scenery comes last so that it is drawn after what stands in front of it.
                children=[floor, check] + heroes + [node("Walls", children=walls)] + coins +
                [scenery(theme, xs, width, far_z)])


# ----------------------------------------------------------------------------- output

def render(obj):
    return json.dumps(obj, indent=1, separators=(",", ": ")) + "\n"


def outputs():
    rig = Rig()
    files = {os.path.join(ASSETS, "Prefabs", "Characters", "Hero.json"): hero_template(rig)}
    for number, row in enumerate(stages.STAGES, start=1):
        path = os.path.join(ASSETS, "Prefabs", "Stages", "Stage%d.json" % number)
        files[path] = stage_template(number, row, rig)
    out = {path: render(obj) for path, obj in files.items()}
    for path, mesh in MESHES.items():
        out[os.path.join(ASSETS, path + ".json")] = json.dumps(mesh, separators=(",", ":")) + "\n"
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    different = []
    for path, text in outputs().items():
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        different.append(path)
            except OSError:
                different.append(path)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
    if different:
        for path in different:
            print("differs from the generator: " + os.path.relpath(path, ROOT))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
