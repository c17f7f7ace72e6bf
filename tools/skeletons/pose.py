"""Poses and keyframed animations, turned into the skeleton JSON timelines.

A pose maps bones to angles in the body frame (0 forward, 90 up, -90 down, 180 back), as if the
hip were upright; "Hip" tilts the whole body and "hip" moves it (dx, dy) from its setup place.
Bones a pose leaves out keep their setup angle relative to their parent.
"""
from rig import BONES, rotation_offsets
from shapes import r4


def arm(side, upper, fore, blade=None):
    p = {"UpperArm" + side: upper, "Forearm" + side: fore}
    if blade is not None:  # the weapon runs along the hand's +y, a quarter turn from the hand
        p["Hand" + side] = blade - 90
    return p


def leg(side, thigh, shin, foot=0.0):
    return {"Thigh" + side: thigh, "Shin" + side: shin, "Foot" + side: foot}


def body(torso=90.0, head=None, neck=None):
    head = torso if head is None else head
    return {"Torso": torso, "Neck": (torso + head) / 2 if neck is None else neck, "Head": head}


def P(*parts, **extra):
    out = {}
    for p in parts:
        out.update(p)
    out.update(extra)
    return out


def grounded(pose, ground=0.04):
    """`pose` with the hip raised or lowered so that the lower ankle rests on the ground."""
    import math
    dx = pose.get("hip", (0.0, 0.0))[0]
    ankles = []
    for side in ("L", "R"):
        t, s = pose.get("Thigh" + side, -90.0), pose.get("Shin" + side, pose.get("Thigh" + side, -90.0))
        ankles.append(0.80 + 0.38 * math.sin(math.radians(t)) + 0.38 * math.sin(math.radians(s)))
    out = dict(pose)
    out["hip"] = (dx, ground - min(ankles))
    return out


class Anim:
    """Keys of whole-body poses plus optional events and slot colour keys."""

    def __init__(self, keys, events=(), colors=None, duration=None):
        self.keys = sorted(keys, key=lambda k: k[0])
        self.events = list(events)  # (time, name, int)
        self.colors = colors or {}  # slot -> [(time, rrggbbaa, curve)]
        self.duration = duration

    def timelines(self):
        bones = {}
        offsets = [rotation_offsets(pose) for _, pose, _ in self.keys]
        for name, *_ in BONES:
            if name == "root":
                continue
            values = _unwrap([o[name] for o in offsets])
            tl = {"rotate": _keys(self.keys, values, lambda v: {"angle": r4(v)})}
            if name == "Hip":
                moves = [pose.get("hip", (0.0, 0.0)) for _, pose, _ in self.keys]
                tl["translate"] = _keys(self.keys, moves, lambda v: {"x": r4(v[0]), "y": r4(v[1])})
            bones[name] = tl
        out = {"bones": bones}
        if self.colors:
            out["slots"] = {slot: {"color": [_key(t, c, {"color": col}) for t, col, c in keys]}
                            for slot, keys in sorted(self.colors.items())}
        if self.events:
            out["events"] = [{"time": r4(t), "name": n, "int": i} for t, n, i in sorted(self.events)]
        out["duration"] = r4(self.duration if self.duration is not None else self.keys[-1][0])
        return out


def _unwrap(values):
    out = []
    for v in values:
        if out:
            while v - out[-1] > 180:
                v -= 360
            while v - out[-1] < -180:
                v += 360
        out.append(v)
    return out


def _key(time, curve, fields):
    k = {"time": r4(time)}
    k.update(fields)
    if curve and curve != "linear":
        k["curve"] = curve
    return k


def _keys(keys, values, fields):
    rounded = [fields(v) for v in values]
    if all(r == rounded[0] for r in rounded):
        return [_key(0.0, None, rounded[0])]
    return [_key(t, c, f) for (t, _, c), f in zip(keys, rounded)]
