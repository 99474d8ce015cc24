"""The hero's rig: bones, their colliders, the ragdoll, and a pose solver for wall cut-outs.

Positions are in metres relative to the hero's root, which stands on the floor. The hero faces
+Z (toward the walls) and its right hand is on +X, the right of the screen.
"""

import math


class Bone:
    def __init__(self, parent, offset, segment=(0, 0, 0), radius=0.0, mass=1.0, sphere=None):
        self.parent = parent
        self.offset = offset
        # The collider runs from the bone's origin along `segment`; a sphere sits at `sphere`.
        self.segment = segment
        self.radius = radius
        self.mass = mass
        self.sphere = sphere

    @property
    def collider_center(self):
        if self.sphere is not None:
            return self.sphere
        return tuple(c / 2 for c in self.segment)

    @property
    def collider_length(self):
        if self.sphere is not None:
            return 2 * self.radius
        return math.sqrt(sum(c * c for c in self.segment)) + 2 * self.radius


def _side(sign):
    s = "R" if sign > 0 else "L"
    return {
        "UpperArm" + s: Bone("Chest", (0.2 * sign, 0.18, 0), (0, -0.28, 0), 0.05, 2.0),
        "Forearm" + s: Bone("UpperArm" + s, (0, -0.28, 0), (0, -0.25, 0), 0.045, 1.5),
        "Hand" + s: Bone("Forearm" + s, (0, -0.25, 0), radius=0.065, mass=0.5,
                         sphere=(0, -0.05, 0)),
        "Thigh" + s: Bone("Hips", (0.1 * sign, -0.05, 0), (0, -0.42, 0), 0.07, 6.0),
        "Shin" + s: Bone("Thigh" + s, (0, -0.42, 0), (0, -0.42, 0), 0.055, 3.5),
        "Foot" + s: Bone("Shin" + s, (0, -0.42, 0), radius=0.06, mass=1.0, sphere=(0, 0, 0.04)),
    }


BONES = {
    "Body": Bone(None, (0, 0, 0)),
    "Hips": Bone("Body", (0, 0.95, 0), (0, 0.12, 0), 0.14, 10.0),
    "Spine": Bone("Hips", (0, 0.12, 0), (0, 0.2, 0), 0.13, 8.0),
    "Chest": Bone("Spine", (0, 0.2, 0), (0, 0.2, 0), 0.15, 12.0),
    "Neck": Bone("Chest", (0, 0.22, 0), (0, 0.08, 0), 0.05, 1.0),
    "Head": Bone("Neck", (0, 0.08, 0), radius=0.12, mass=4.0, sphere=(0, 0.11, 0)),
    "HeadTop": Bone("Head", (0, 0.22, 0)),
}
BONES.update(_side(-1))
BONES.update(_side(1))

# Bodies of the ragdoll, in the order the posed bones are copied onto them.
RAGDOLL = ["Hips", "Chest", "Head", "UpperArmL", "ForearmL", "UpperArmR", "ForearmR",
           "ThighL", "ShinL", "ThighR", "ShinR"]
# The remaining posed bones, after the ragdoll's.
EXTRA = ["Spine", "Neck", "HandL", "HandR", "FootL", "FootR"]

# The reference figure holds the cheer's opening pose: both arms raised.
CHEER_ARMS = {"UpperArmL": (0, 0, -150), "UpperArmR": (0, 0, 150)}


# Capsules run from a bone to the named joint; spheres sit midway between two joints.
CAPSULES = [("Hips", "Spine"), ("Spine", "Chest"), ("Chest", "Neck"), ("Neck", "Head")] + [
    (part + s, tip + s) for s in "LR"
    for part, tip in (("UpperArm", "Forearm"), ("Forearm", "Hand"), ("Thigh", "Shin"),
                      ("Shin", "Foot"))]
SPHERES = [("Head", "Head", "HeadTop")] + [
    (part + s, part + s, end + s) for s in "LR" for part, end in (("Hand", "HandEnd"),
                                                                    ("Foot", "Foot"))]


class PoseError(ValueError):
    pass


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def scale(a, s):
    return tuple(x * s for x in a)


def length(a):
    return math.sqrt(sum(x * x for x in a))


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def fabrik(joints, target, pole=None, iterations=20, tolerance=1e-4):
    """Forward and backward reaching; the root stays put. Returns the solved joints."""
    lengths = [length(sub(joints[i + 1], joints[i])) for i in range(len(joints) - 1)]
    root = joints[0]
    reach = sum(lengths)
    if length(sub(target, root)) >= reach:
        direction = scale(sub(target, root), 1 / max(length(sub(target, root)), 1e-9))
        out = [root]
        for l in lengths:
            out.append(add(out[-1], scale(direction, l)))
        return out
    pts = list(joints)
    if pole is not None and len(pts) == 3:
        # Start bent toward the pole so the knee or elbow folds the human way.
        pts[1] = lerp(pts[1], pole, 0.3)
    for _ in range(iterations):
        pts[-1] = target
        for i in range(len(pts) - 2, -1, -1):
            d = sub(pts[i], pts[i + 1])
            pts[i] = add(pts[i + 1], scale(d, lengths[i] / max(length(d), 1e-9)))
        pts[0] = root
        for i in range(len(pts) - 1):
            d = sub(pts[i + 1], pts[i])
            pts[i + 1] = add(pts[i], scale(d, lengths[i] / max(length(d), 1e-9)))
        if length(sub(pts[-1], target)) < tolerance:
            break
    return pts


class Posed:
    """Joint positions of a pose, and what a wall needs from it."""

    def __init__(self, joints, target_points):
        self.joints = joints
        self.target_points = target_points

    def silhouette(self):
        """The body's colliders as 2D segments with radii, seen from the camera."""
        j = self.joints
        out = []
        for name, tip in CAPSULES:
            out.append(((j[name][0], j[name][1]), (j[tip][0], j[tip][1]), BONES[name].radius))
        for name, a, b in SPHERES:
            c = lerp(j[a], j[b], 0.5)
            out.append(((c[0], c[1]), (c[0], c[1]), BONES[name].radius))
        return out

    def targets(self):
        """(name, (x, y)) for the hands, feet and head, named after the drag point that fits."""
        return list(zip(("HandL", "HandR", "FootL", "FootR", "Head"), self.target_points))


class Rig:
    def children(self, name):
        return [child for child, bone in BONES.items() if bone.parent == name]

    def paths(self, root):
        out = {}

        def walk(name, path):
            out[name] = path
            for child in self.children(name):
                walk(child, path + "/" + child)
        walk(root, root)
        return out

    def rest_positions(self):
        out = {}

        def walk(name, at):
            out[name] = at
            for child in self.children(name):
                walk(child, add(at, BONES[child].offset))
        walk("Body", BONES["Body"].offset)
        return {k: _Vec(v) for k, v in out.items()}

    def current_order(self):
        return RAGDOLL + EXTRA

    def ragdoll(self):
        joints = {}
        cone = lambda connected, axis, s1, s2, tw: [{  # noqa: E731
            "type": "ConeTwistJoint", "connectedBody": "#Ragdoll/Rag" + connected + ":Rigidbody",
            "anchor": [0, 0, 0], "axis": axis, "swingSpan1": s1, "swingSpan2": s2,
            "twistSpan": tw}]
        hinge = lambda connected, lo, hi: [{  # noqa: E731
            "type": "HingeJoint", "connectedBody": "#Ragdoll/Rag" + connected + ":Rigidbody",
            "anchor": [0, 0, 0], "axis": [1, 0, 0], "useLimits": True, "limitMin": lo,
            "limitMax": hi}]
        joints["Chest"] = cone("Hips", [0, 1, 0], 25, 25, 20)
        joints["Head"] = cone("Chest", [0, 1, 0], 35, 35, 40)
        for s in "LR":
            joints["UpperArm" + s] = cone("Chest", [0, -1, 0], 80, 80, 45)
            joints["Forearm" + s] = hinge("UpperArm" + s, -140, 0)
            joints["Thigh" + s] = cone("Hips", [0, -1, 0], 60, 35, 20)
            joints["Shin" + s] = hinge("Thigh" + s, 0, 140)
        return RAGDOLL, joints

    def cheer_clip(self, paths):
        def arm(name, up, mid):
            return {"path": paths[name], "property": "localEulerAngles",
                    "keys": [[0, [0, 0, up]], [0.35, [0, 0, mid]], [0.7, [0, 0, up]]]}
        return {"name": "Cheer", "length": 0.7, "loop": True, "tracks": [
            arm("UpperArmL", -150, -120), arm("UpperArmR", 150, 120),
            {"path": "Body", "property": "localPosition",
             "keys": [[0, [0, 0, 0]], [0.35, [0, 0.12, 0]], [0.7, [0, 0, 0]]]}]}

    def pose(self, wanted):
        """Solves a pose: hand, foot and head targets (x, y) and a body drop `body` (m)."""
        rest = {k: tuple(v) for k, v in self.rest_positions().items()}
        drop = wanted.get("body", 0.0)
        if drop < -0.8 or drop > 0.35:
            raise PoseError("body height %.2f outside -0.8..0.35" % drop)
        moved = {k: add(v, (0, drop, 0)) for k, v in rest.items()}
        joints = dict(moved)
        targets = []

        def limb(upper, middle, end, key, pole, fixed_default):
            goal = wanted.get(key)
            if goal is None:
                goal = rest[end][:2] if fixed_default else moved[end][:2]
            goal3 = (goal[0], goal[1], 0.0)
            chain = [joints[upper], joints[middle], joints[end]]
            reach = length(sub(chain[1], chain[0])) + length(sub(chain[2], chain[1]))
            if key in wanted and length(sub(goal3, chain[0])) > reach * 0.97:
                raise PoseError("%s target out of reach" % key)
            solved = fabrik(chain, goal3, pole)
            joints[upper], joints[middle], joints[end] = solved
            targets.append(solved[2][:2])

        limb("UpperArmL", "ForearmL", "HandL", "handL", (-0.45, 1.1 + drop, -0.6), False)
        limb("UpperArmR", "ForearmR", "HandR", "handR", (0.45, 1.1 + drop, -0.6), False)
        limb("ThighL", "ShinL", "FootL", "footL", (-0.1, 0.6, 1.0), True)
        limb("ThighR", "ShinR", "FootR", "footR", (0.1, 0.6, 1.0), True)
        head_goal = wanted.get("head")
        if head_goal is not None:
            goal3 = (head_goal[0], head_goal[1], 0.0)
            if length(sub(goal3, joints["Neck"])) > 0.29:
                raise PoseError("head target out of reach")
            chain = fabrik([joints["Neck"], joints["Head"], joints["HeadTop"]], goal3)
            joints["Head"], joints["HeadTop"] = chain[1], chain[2]
        targets.append(lerp(joints["Head"], joints["HeadTop"], 0.5)[:2])
        for s in "LR":
            fore = sub(joints["Hand" + s], joints["Forearm" + s])
            joints["HandEnd" + s] = add(joints["Hand" + s],
                                            scale(fore, 0.1 / max(length(fore), 1e-9)))
        return Posed(joints, [tuple(round(c, 4) for c in t) for t in targets])


class _Vec(tuple):
    def __add__(self, other):
        return _Vec(x + y for x, y in zip(self, other))
