"""Attachments: the body's polygons, and the gear of gear.py as polygons and the regions of its pictures."""
import math

import gear
from rig import SETUP_WORLD, to_bone_space


def r4(v):
    return round(v + 0.0, 4)


def poly(bone, points, color, setup_space=True):
    pts = to_bone_space(bone, points) if setup_space else points
    flat = []
    for x, y in pts:
        flat += [r4(x), r4(y)]
    return {"type": "polygon", "color": color, "vertices": flat}


def capsule(p0, p1, w0, w1, n=4):
    """Outline of a limb from p0 to p1 with rounded ends of half-widths w0/2 and w1/2."""
    (x0, y0), (x1, y1) = p0, p1
    ang = math.atan2(y1 - y0, x1 - x0)
    pts = []
    for i in range(n + 1):  # end cap around p1
        a = ang - math.pi / 2 + math.pi * i / n
        pts.append((x1 + math.cos(a) * w1 / 2, y1 + math.sin(a) * w1 / 2))
    for i in range(n + 1):  # start cap around p0
        a = ang + math.pi / 2 + math.pi * i / n
        pts.append((x0 + math.cos(a) * w0 / 2, y0 + math.sin(a) * w0 / 2))
    return pts


def circle(cx, cy, r, n=14, rx=None):
    rx = r if rx is None else rx
    return [(cx + math.cos(2 * math.pi * i / n) * rx, cy + math.sin(2 * math.pi * i / n) * r) for i in range(n)]


def shade(hex_color, f):
    rgb = [int(hex_color[i:i + 2], 16) for i in (0, 2, 4)]
    return "".join("%02x" % max(0, min(255, int(round(c * f)))) for c in rgb) + hex_color[6:8]


def body(colors, bulk=1.0, far_shade=0.72):
    """Body attachments by slot, in setup space. `colors`: skin, top, legs, feet, belt, eye."""
    skin, top, legs, feet, belt, eye = (colors[k] for k in ("skin", "top", "legs", "feet", "belt", "eye"))
    b = bulk
    out = {}
    for side, f in (("L", far_shade), ("R", 1.0)):
        dx = -0.03 if side == "L" else 0.0
        out["UpperArm" + side] = ("UpperArm" + side, poly("UpperArm" + side, capsule((dx, 1.26), (dx, 0.97), 0.11 * b, 0.095 * b), shade(top, f)))
        out["Forearm" + side] = ("Forearm" + side, poly("Forearm" + side, capsule((dx, 0.97), (dx, 0.71), 0.09 * b, 0.075 * b), shade(skin, f)))
        out["Hand" + side] = ("Hand" + side, poly("Hand" + side, circle(dx, 0.66, 0.048 * b, 10), shade(skin, f)))
        lx = -0.02 if side == "L" else 0.02
        out["Thigh" + side] = ("Thigh" + side, poly("Thigh" + side, capsule((lx, 0.82), (lx, 0.43), 0.15 * b, 0.11 * b), shade(legs, f)))
        out["Shin" + side] = ("Shin" + side, poly("Shin" + side, capsule((lx, 0.44), (lx, 0.06), 0.105 * b, 0.075 * b), shade(legs, f)))
        out["Foot" + side] = ("Foot" + side, poly("Foot" + side, [(lx - 0.05, 0.0), (lx + 0.15, 0.0), (lx + 0.15, 0.035), (lx + 0.05, 0.075), (lx - 0.04, 0.09)], shade(feet, f)))
    out["Pelvis"] = ("Pelvis", poly("Hip", [(-0.12 * b, 0.74), (0.12 * b, 0.74), (0.12 * b, 0.9), (-0.12 * b, 0.9)], legs))
    out["Torso"] = ("Torso", poly("Torso", [(-0.11 * b, 0.82), (0.11 * b, 0.82), (0.14 * b, 1.12), (0.12 * b, 1.28), (0.04, 1.32), (-0.06, 1.32), (-0.14 * b, 1.26), (-0.15 * b, 1.1)], top))
    out["Belt"] = ("Belt", poly("Torso", [(-0.125 * b, 0.86), (0.125 * b, 0.86), (0.13 * b, 0.92), (-0.13 * b, 0.92)], belt))
    out["Neck"] = ("Neck", poly("Neck", [(-0.04, 1.28), (0.045, 1.28), (0.045, 1.43), (-0.04, 1.43)], skin))
    out["Head"] = ("Head", poly("Head", circle(0.01, 1.52, 0.125, 16, rx=0.115), skin))
    out["Face"] = ("Face", poly("Head", [(0.07, 1.535), (0.115, 1.535), (0.11, 1.56), (0.07, 1.56)], eye))
    return out


# Gear: a polygon silhouette per slot (what glows and what the trails follow) and, on the fighter,
# its picture drawn over it in the slot's "Art" twin, a region the same size as the piece.
FAR_GEAR = "bfbfbfff"
FAR_BONE = "b8b8b8ff"  # the far limbs' bones, shaded as the body's far side is
ITEM_PICTURES = "Graphics/Items/"


def piece_polygon(piece, color=None):
    flat = [r4(v) for p in piece.outline for v in p]
    return {"type": "polygon", "color": color or piece.fill.lstrip("#") + "ff", "vertices": flat}


def piece_region(piece, texture, bone=None, color="ffffffff"):
    """A region showing `piece`'s picture; a piece drawn in setup space is placed on `bone` upright."""
    x0, y0, x1, y1 = piece.bounds()
    cx, cy, rot = (x0 + x1) / 2, (y0 + y1) / 2, 0.0
    if bone:
        (cx, cy), = to_bone_space(bone, [(cx, cy)])
        a, _b, c, _d, _x, _y = SETUP_WORLD[bone]
        rot = -math.degrees(math.atan2(c, a))
    return {"type": "region", "texture": ITEM_PICTURES + texture, "color": color, "x": r4(cx), "y": r4(cy),
            "rotation": r4(rot), "width": r4(x1 - x0), "height": r4(y1 - y0)}


def weapon_skin(kind, tier, art=True, piece=None):
    """Attachments by slot for one weapon item (or, for an enemy, `piece` in its place); `art` adds
    its pictures (the fighter's, not an enemy's)."""
    piece = piece or gear.weapon("%s%d" % (kind, tier))
    name = "%s%d" % (kind, tier)
    if kind == "fist":
        pairs = (("OuterLeftHandWeapon", True), ("OuterRightHandWeapon", False))
    elif kind == "dagger":
        pairs = (("InnerLeftHandWeapon", True), ("InnerRightHandWeapon", False))
    else:
        pairs = (("Weapon", False),)
    out = {}
    for slot, far in pairs:
        out[slot] = {slot: piece_polygon(piece, shade(piece.fill.lstrip("#") + "ff", 0.75) if far else None)}
        if art:
            out[slot + "Art"] = {slot + "Art": piece_region(piece, name, color=FAR_GEAR if far else "ffffffff")}
    return out
