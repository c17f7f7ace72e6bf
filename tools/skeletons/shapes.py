"""Polygon attachments: body parts, weapons, hats and bracelets."""
import math

from rig import to_bone_space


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


# Weapon shapes are drawn in the weapon bone's own space: the blade runs along +y from the grip.
TIER_COLORS = {1: "8e949cff", 2: "a9c4e4ff", 3: "e8bb3cff", 4: "c8323dff"}
HANDLE = "5a3b22ff"


def gauntlet(tier):
    metal = TIER_COLORS[tier]
    pts = [(-0.11, -0.055), (0.035, -0.06), (0.075, -0.045), (0.085, 0.0), (0.075, 0.05), (0.035, 0.065), (-0.11, 0.06)]
    if tier >= 2:  # knuckle spikes on the striking face
        pts = pts[:3] + [(0.085, -0.03), (0.125 + 0.01 * tier, -0.02), (0.09, 0.0), (0.125 + 0.01 * tier, 0.02), (0.085, 0.03)] + pts[4:]
    return {"type": "polygon", "color": metal, "vertices": [r4(v) for p in pts for v in p]}


def dagger(tier):
    L = 0.2 + 0.02 * tier
    pts = [(-0.015, -0.07), (0.015, -0.07), (0.015, 0.04), (0.05, 0.04), (0.05, 0.06), (0.022, 0.06), (0.012, 0.06 + L * 0.8),
           (0.0, 0.06 + L), (-0.02, 0.06 + L * 0.75), (-0.022, 0.06), (-0.05, 0.06), (-0.05, 0.04), (-0.015, 0.04)]
    return {"type": "polygon", "color": TIER_COLORS[tier], "vertices": [r4(v) for p in pts for v in p]}


def sword(tier):
    L = 0.72 + 0.04 * tier
    g = 0.26
    pts = [(-0.02, 0.0), (0.02, 0.0), (0.02, g), (0.085, g), (0.085, g + 0.035), (0.03, g + 0.035), (0.028, g + L * 0.85),
           (0.0, g + L), (-0.028, g + L * 0.85), (-0.03, g + 0.035), (-0.085, g + 0.035), (-0.085, g), (-0.02, g)]
    return {"type": "polygon", "color": TIER_COLORS[tier], "vertices": [r4(v) for p in pts for v in p]}


def axe(tier):
    L = 0.86 + 0.03 * tier
    top = L
    pts = [(-0.02, 0.0), (0.02, 0.0), (0.02, top - 0.28), (0.09, top - 0.34), (0.2 + 0.01 * tier, top - 0.38),
           (0.24 + 0.01 * tier, top - 0.2), (0.22 + 0.01 * tier, top - 0.02), (0.1, top - 0.08), (0.02, top - 0.06),
           (0.02, top), (-0.02, top), (-0.02, top - 0.1), (-0.08, top - 0.16), (-0.02, top - 0.24)]
    return {"type": "polygon", "color": TIER_COLORS[tier], "vertices": [r4(v) for p in pts for v in p]}


def polearm(tier):
    L = 1.35 + 0.05 * tier
    pts = [(-0.018, -0.08), (0.018, -0.08), (0.018, L), (0.05, L + 0.02), (0.03, L + 0.08), (0.012, L + 0.1),
           (0.0, L + 0.3 + 0.02 * tier), (-0.012, L + 0.1), (-0.03, L + 0.08), (-0.05, L + 0.02), (-0.018, L)]
    return {"type": "polygon", "color": TIER_COLORS[tier], "vertices": [r4(v) for p in pts for v in p]}


def weapon_skin(kind, tier):
    """Attachments by slot for one weapon item."""
    if kind == "fist":
        g = gauntlet(tier)
        return {"OuterLeftHandWeapon": {"OuterLeftHandWeapon": dict(g, color=shade(g["color"], 0.75))},
                "OuterRightHandWeapon": {"OuterRightHandWeapon": g}}
    if kind == "dagger":
        d = dagger(tier)
        return {"InnerLeftHandWeapon": {"InnerLeftHandWeapon": dict(d, color=shade(d["color"], 0.75))},
                "InnerRightHandWeapon": {"InnerRightHandWeapon": d}}
    shape = {"sword": sword, "axe": axe, "polearm": polearm}[kind](tier)
    return {"Weapon": {"Weapon": shape}}


HAT_COLORS = ["c23b22ff", "2e5e9eff", "d9b44aff", "3f7d3aff", "6b3f8cff", "1e1e1eff", "e0e0e0ff", "8c5a2bff",
              "b8860bff", "4a7a8cff", "a83268ff", "707070ff"]


def hat(i):
    """One of several hat shapes around the setup head (centre 0.01, 1.52)."""
    c = HAT_COLORS[(i - 1) % len(HAT_COLORS)]
    kind = (i - 1) % 6
    if kind == 0:  # headband with tails
        pts = [(-0.12, 1.54), (0.125, 1.57), (0.125, 1.61), (-0.11, 1.59), (-0.2, 1.55), (-0.24, 1.47), (-0.19, 1.5)]
    elif kind == 1:  # conical straw hat
        pts = [(-0.26, 1.6), (0.27, 1.6), (0.03, 1.78)]
    elif kind == 2:  # rounded helmet
        pts = [(0.16, 1.5)] + [(0.01 + math.cos(k * math.pi / 10) * 0.145, 1.52 + math.sin(k * math.pi / 10) * 0.15) for k in range(11)] + [(-0.14, 1.5)]
    elif kind == 3:  # hood
        pts = [(0.13, 1.62), (0.05, 1.68), (-0.08, 1.67), (-0.16, 1.56), (-0.16, 1.36), (-0.08, 1.4), (-0.1, 1.52), (0.0, 1.62)]
    elif kind == 4:  # horned helmet
        pts = [(-0.13, 1.56), (-0.2, 1.72), (-0.1, 1.62), (0.01, 1.66), (0.12, 1.62), (0.22, 1.72), (0.14, 1.56)]
    else:  # top hat
        pts = [(-0.17, 1.6), (0.18, 1.6), (0.18, 1.63), (0.11, 1.63), (0.11, 1.82), (-0.1, 1.82), (-0.1, 1.63), (-0.17, 1.63)]
    return poly("Head", pts, c)


def bracelet(i):
    c = HAT_COLORS[(i + 5) % len(HAT_COLORS)]
    w = 0.055 + 0.004 * ((i - 1) % 3)
    return poly("ForearmR", [(-w, 0.74), (w, 0.74), (w, 0.8), (-w, 0.8)], c)
