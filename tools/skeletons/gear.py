"""Weapons in their bones' spaces, and the Piece every item's picture is made of: a silhouette (the
polygon the game draws, glows and trails from) and the details painted over it in its picture
(grips, guards, fullers, gems, bands). Units are skeleton units, y up; weapons point along +y
from the grip, fist weapons along +x over the knuckles. Hats and bracelets are in accessories.py.

A weapon's metal and fittings come from METALS, named by its look in tools/content/gear_table.py
(by default the tier's: iron with wood, steel with bronze, gold with rubies, and a dark crimson
blade set in gold with sapphires); each tier is larger and carries more ornament.
"""
import math
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "content"))
import gear_table  # noqa: E402

INK = "#1f1c22"
TIERS = {
    1: {"metal": "#8e949c", "light": "#c3c8ce", "dark": "#5d6269", "fit": "#6b4a2b", "grip": "#5a3b22", "gem": None},
    2: {"metal": "#a9c4e4", "light": "#e4f0fb", "dark": "#6f8cb0", "fit": "#b0773a", "grip": "#3b2a1e", "gem": "#3aa1d8"},
    3: {"metal": "#d9a21e", "light": "#ffe08a", "dark": "#8c6210", "fit": "#f2d36b", "grip": "#6b1d1d", "gem": "#d3263a"},
    4: {"metal": "#a81c2c", "light": "#ff7a6a", "dark": "#5a0a14", "fit": "#e8bb3c", "grip": "#1e1e2a", "gem": "#2f6bff"},
}
METALS = {
    "iron": TIERS[1], "steel": TIERS[2], "gold": TIERS[3], "crimson": TIERS[4],
    # blackened steel that drinks the light, violet-set
    "shadow": {"metal": "#4a4458", "light": "#8f86ad", "dark": "#221c2e", "fit": "#6b5a8c", "grip": "#17141c", "gem": "#9b4dff"},
    # pale silver with a cold blue shine, set with moonstones
    "moon": {"metal": "#d8e2f0", "light": "#ffffff", "dark": "#8e9fbe", "fit": "#b8c6dc", "grip": "#263152", "gem": "#a8dcff"},
    # undyed cloth bound with a red cord
    "cloth": {"metal": "#e4d6b4", "light": "#f5eedb", "dark": "#a8956f", "fit": "#9c2f22", "grip": "#c4b28a", "gem": None},
    # a green-gold cane with darker nodes and a cord grip
    "bamboo": {"metal": "#c8b462", "light": "#e8dc98", "dark": "#7a6a28", "fit": "#8a5a2e", "grip": "#6b4a2b", "gem": None},
}


def _mirror(right):
    """Points of a shape symmetric about x = 0 from its right half (listed bottom to top)."""
    return right + [(-x, y) for x, y in reversed(right) if x != 0]


class Piece:
    """A silhouette and the details drawn over it: ("poly", points, colour), ("circle", (x, y, r), colour),
    ("line", points, colour, width)."""

    def __init__(self, outline, fill, details=()):
        self.outline, self.fill, self.details = outline, fill, list(details)

    def scaled(self, k):
        """The piece k times larger about its grip (the bone's origin)."""
        def pts(ps):
            return [(x * k, y * k) for x, y in ps]
        details = []
        for d in self.details:
            if d[0] == "circle":
                x, y, r = d[1]
                details.append(("circle", (x * k, y * k, r * k), d[2]))
            elif d[0] == "poly":
                details.append(("poly", pts(d[1]), d[2]))
            else:
                details.append(("line", pts(d[1]), d[2], d[3] * k))
        return Piece(pts(self.outline), self.fill, details)

    def bounds(self, margin=0.02):
        xs = [p[0] for p in self.outline]
        ys = [p[1] for p in self.outline]
        for d in self.details:
            if d[0] == "circle":
                x, y, r = d[1]
                xs += [x - r, x + r]
                ys += [y - r, y + r]
            else:
                xs += [p[0] for p in d[1]]
                ys += [p[1] for p in d[1]]
        return min(xs) - margin, min(ys) - margin, max(xs) + margin, max(ys) + margin


def gem(x, y, r, colour):
    return [("circle", (x, y, r * 1.35), "#f2d36b"), ("circle", (x, y, r), colour), ("circle", (x - r * 0.35, y + r * 0.35, r * 0.35), "#ffffff")]


def _blade_lines(y0, y1, width, t, c):
    """A fuller down the blade and a bright edge on its near side."""
    out = [("poly", [(0.004, y0), (width * 0.55, y0), (width * 0.2, y1), (0.004, y1)], c["light"]),
           ("line", [(0, y0 + 0.02), (0, y1 - (y1 - y0) * 0.12)], c["dark"], 0.012 + 0.002 * t)]
    return out


def gauntlet(t, c=None, claws=False):
    c = c or TIERS[t]
    reach = 0.085 + 0.02 * t
    body = [(-0.12, -0.06), (0.035, -0.065), (0.07, -0.05)]
    spikes = []
    for k in range(t if t > 1 else 0):  # knuckle spikes, one more each tier
        y = -0.04 + 0.08 * (k + 0.5) / t
        hw = 0.04 / t * 0.95
        if claws:  # long blades curving down from the knuckles, as a beast's
            spikes += [(reach - 0.035, y - hw), (reach + 0.1, y - 0.03), (reach + 0.17, y - 0.08), (reach + 0.09, y - 0.005),
                       (reach - 0.035, y + hw)]
        else:
            spikes += [(reach - 0.035, y - hw), (reach + 0.03 + (0.06 if t == 4 else 0.0), y), (reach - 0.035, y + hw)]
    if t == 1:
        spikes = [(0.085, -0.03), (0.09, 0.0), (0.085, 0.03)]
    outline = body + spikes + [(0.07, 0.05), (0.035, 0.065), (-0.12, 0.06)]
    details = [("poly", [(-0.12, -0.06), (-0.07, -0.062), (-0.07, 0.062), (-0.12, 0.06)], c["grip"]),
               ("line", [(-0.065, -0.055), (-0.065, 0.055)], c["fit"], 0.018),
               ("poly", [(0.0, -0.05), (0.05, -0.045), (0.05, 0.045), (0.0, 0.05)], c["light"])]
    for k in range(3):  # knuckle rivets
        details.append(("circle", (0.03, -0.035 + 0.035 * k, 0.011), c["dark"]))
    if c["gem"]:
        details += gem(-0.02, 0.0, 0.012 + 0.004 * t, c["gem"])
    # Larger than the hand it covers, so that it reads as a weapon at a glance.
    return Piece(outline, c["metal"], details).scaled(1.25)


def dagger(t, c=None, edge="plain"):
    """A dagger; its `edge` plain, "wavy" (a kris) or "serrated" (fangs along both edges)."""
    c = c or TIERS[t]
    L = 0.24 + 0.04 * t
    g = 0.05 + 0.012 * t  # guard half-width
    base = 0.06
    if edge == "wavy":
        right = [(0.024, base)] + [(0.024 + 0.014 * math.sin(k * math.pi / 2), base + L * 0.8 * k / 6) for k in range(1, 7)]
    elif edge == "serrated":
        right = [(0.026 + 0.002 * t, base)]
        for k in range(1, 6):
            y = base + L * 0.8 * k / 6
            right += [(0.03 + 0.002 * t - 0.002 * k, y - 0.02), (0.018 + 0.002 * t - 0.002 * k, y)]
    else:
        right = [(0.022 + 0.002 * t, base), (0.014 + 0.002 * t, base + L * 0.8)]
    blade = right + [(0.0, base + L)]
    grip = [(0.015, -0.07), (0.015, 0.04), (g, 0.04 - (0.02 if t >= 3 else 0.0)), (g, 0.06)]
    outline = _mirror(grip[:1] + grip[1:] + blade)
    details = [("poly", [(-0.015, -0.06), (0.015, -0.06), (0.015, 0.04), (-0.015, 0.04)], c["grip"]),
               ("circle", (0.0, -0.07, 0.022 + 0.003 * t), c["fit"]),
               ("poly", [(-g, 0.04 - (0.02 if t >= 3 else 0.0)), (g, 0.04 - (0.02 if t >= 3 else 0.0)), (g, 0.06), (-g, 0.06)], c["fit"])]
    details += _blade_lines(base + 0.01, base + L * 0.8, 0.022, t, c)
    for k in range(3):
        details.append(("line", [(-0.015, -0.04 + 0.03 * k), (0.015, -0.03 + 0.03 * k)], INK, 0.006))
    if c["gem"]:
        details += gem(0.0, 0.05, 0.01 + 0.002 * t, c["gem"])
    return Piece(outline, c["metal"], details)


def sword(t, c=None):
    c = c or TIERS[t]
    L = 0.72 + 0.05 * t
    w = 0.03 + 0.006 * t  # blade half-width
    g = 0.26  # top of the grip
    guard = 0.085 + 0.025 * t
    if t >= 3:  # guard arms sweep up towards the blade
        guard_pts = [(0.02, g), (guard, g - 0.03), (guard + 0.015, g + 0.03), (w + 0.01, g + 0.045)]
    else:
        guard_pts = [(0.02, g), (guard, g), (guard, g + 0.035), (w, g + 0.035)]
    if t == 4:  # flamed edge
        edge = [(w + (0.012 if k % 2 else 0.0), g + 0.05 + L * 0.8 * k / 6) for k in range(1, 7)]
    else:
        edge = [(w * 0.95, g + L * 0.85)]
    right = [(0.02, 0.0)] + guard_pts + edge + [(0.0, g + L)]
    outline = _mirror(right)
    details = [("poly", [(-0.02, 0.02), (0.02, 0.02), (0.02, g), (-0.02, g)], c["grip"]),
               ("circle", (0.0, 0.0, 0.03 + 0.004 * t), c["fit"]),
               ("poly", [(-p[0], p[1]) for p in reversed(guard_pts)] + guard_pts, c["fit"])]
    details += _blade_lines(g + 0.05, g + L * 0.85, w, t, c)
    for k in range(5):
        details.append(("line", [(-0.02, 0.05 + 0.045 * k), (0.02, 0.07 + 0.045 * k)], INK, 0.007))
    if c["gem"]:
        details += gem(0.0, g + 0.02, 0.014 + 0.003 * t, c["gem"])
        details += gem(0.0, 0.0, 0.01 + 0.002 * t, c["gem"])
    return Piece(outline, c["metal"], details)


def axe(t, c=None):
    c = c or TIERS[t]
    top = 0.86 + 0.04 * t
    reach = 0.2 + 0.025 * t
    shaft = [(0.022, 0.0), (0.022, top - 0.3)]
    bit = [(0.09, top - 0.34), (reach, top - 0.42 - 0.01 * t), (reach + 0.05, top - 0.2),
           (reach, top + 0.01 * t), (0.1, top - 0.08), (0.022, top - 0.06)]
    spike = [(0.022, top), (0.0, top + 0.06 + 0.03 * t)] if t >= 2 else [(0.022, top), (0.0, top)]
    if t >= 3:  # a second bit behind the shaft
        back = [(-0.022, top - 0.06), (-0.09, top - 0.06), (-reach * 0.8, top + 0.0), (-reach * 0.8 - 0.04, top - 0.2),
                (-reach * 0.8, top - 0.38), (-0.09, top - 0.32), (-0.022, top - 0.3)]
    else:
        back = [(-0.022, top - 0.1), (-0.08, top - 0.16), (-0.022, top - 0.24)]
    outline = shaft + bit + spike + back + [(-0.022, 0.0)]
    details = [("poly", [(-0.022, 0.0), (0.022, 0.0), (0.022, top - 0.3), (-0.022, top - 0.3)], c["grip"]),
               ("poly", [(-0.03, top - 0.36), (0.03, top - 0.36), (0.03, top - 0.04), (-0.03, top - 0.04)], c["fit"]),
               ("poly", [(reach - 0.03, top - 0.36 - 0.01 * t), (reach + 0.035, top - 0.2), (reach - 0.03, top - 0.02 + 0.01 * t),
                         (reach - 0.06, top - 0.2)], c["light"]),
               ("circle", (0.0, 0.0, 0.028), c["fit"])]
    for k in range(4):
        details.append(("line", [(-0.022, 0.05 + 0.04 * k), (0.022, 0.07 + 0.04 * k)], INK, 0.007))
    if c["gem"]:
        details += gem(0.0, top - 0.2, 0.016 + 0.003 * t, c["gem"])
    return Piece(outline, c["metal"], details)


def polearm(t, c=None):
    c = c or TIERS[t]
    L = 1.35 + 0.05 * t
    if t == 1:  # a spear
        head = [(0.018, L), (0.045, L + 0.06), (0.0, L + 0.3)]
    elif t == 2:  # a winged spear
        head = [(0.018, L), (0.09, L + 0.05), (0.05, L + 0.08), (0.045, L + 0.12), (0.0, L + 0.38)]
    elif t == 3:  # a glaive: a curved blade on one side
        head = [(0.018, L), (0.07, L + 0.04), (0.12, L + 0.2), (0.09, L + 0.36), (0.0, L + 0.46)]
    else:  # a halberd: axe blade, spike and hook
        head = [(0.018, L), (0.06, L + 0.0), (0.2, L - 0.06), (0.24, L + 0.1), (0.2, L + 0.24), (0.06, L + 0.2),
                (0.03, L + 0.24), (0.0, L + 0.52)]
    if t <= 2:  # the spear heads are symmetric
        back = [(-x, y) for x, y in reversed(head[:-1])]
    else:  # a hook behind the blade
        back = [(-0.018, L + 0.28), (-0.03, L + 0.2), (-0.12, L + 0.26), (-0.06, L + 0.14), (-0.018, L + 0.08), (-0.018, L)]
    outline = [(0.018, -0.08)] + head + back + [(-0.018, -0.08)]
    details = [("poly", [(-0.018, -0.08), (0.018, -0.08), (0.018, L - 0.02), (-0.018, L - 0.02)], c["grip"]),
               ("poly", [(-0.026, L - 0.06), (0.026, L - 0.06), (0.026, L + 0.02), (-0.026, L + 0.02)], c["fit"]),
               ("poly", [(-0.024, 0.25), (0.024, 0.25), (0.024, 0.3), (-0.024, 0.3)], c["fit"]),
               ("line", [(0.0, L + 0.06), (0.0, head[-1][1] - 0.08)], c["dark"], 0.012)]
    if t >= 2:  # a pennant of the tier's colour below the head
        details.append(("poly", [(-0.02, L - 0.08), (-0.2, L - 0.16), (-0.12, L - 0.22), (-0.2, L - 0.3), (-0.02, L - 0.26)], c["gem"]))
    if c["gem"]:
        details += gem(0.0, L - 0.02, 0.014 + 0.002 * t, c["gem"])
    return Piece(outline, c["metal"], details)


def wraps(t, c):
    """Strips of cloth wound round the fist, a knotted end trailing from the wrist."""
    outline = [(-0.12, -0.055), (0.04, -0.06), (0.075, -0.042), (0.088, 0.0), (0.075, 0.042), (0.04, 0.06), (-0.12, 0.055),
               (-0.17, 0.075), (-0.165, 0.035)]
    details = [("line", [(-0.105 + 0.032 * k, -0.052), (-0.085 + 0.032 * k, 0.052)], c["dark"], 0.01) for k in range(6)]
    details += [("line", [(-0.12, 0.02), (-0.16, 0.06)], c["fit"], 0.012), ("circle", (-0.12, 0.03, 0.014), c["fit"])]
    return Piece(outline, c["metal"], details).scaled(1.25)


def katana(t, c):
    """A long grip wrapped in cord, a round guard and a slender blade that curves back to its point."""
    L = 0.76 + 0.05 * t
    g = 0.3  # top of the grip
    n = 8

    def centre(f):  # the blade's curve: back (against the facing) as it rises
        return -0.09 * f * f

    def half(f):
        return 0.032 * (1 - 0.55 * f)

    edge = [(centre(k / n) + half(k / n), g + 0.03 + L * k / n) for k in range(n)]
    spine = [(centre(k / n) - half(k / n) * 0.7, g + 0.03 + L * k / n) for k in reversed(range(n))]
    tip = [(centre(1.0) - 0.01, g + 0.03 + L)]
    outline = [(0.02, 0.0), (0.02, g), (0.065, g), (0.065, g + 0.03)] + edge + tip + spine + [(-0.065, g + 0.03), (-0.065, g),
                                                                                             (-0.02, g), (-0.02, 0.0)]
    details = [("poly", [(-0.02, 0.0), (0.02, 0.0), (0.02, g), (-0.02, g)], c["grip"]),
               ("poly", [(-0.065, g), (0.065, g), (0.065, g + 0.03), (-0.065, g + 0.03)], c["fit"]),
               ("line", [(centre(k / n) + half(k / n) * 0.45, g + 0.05 + L * k / n) for k in range(n)], c["light"], 0.012)]
    for k in range(6):  # the cord's crossings down the grip
        y = 0.03 + 0.045 * k
        details += [("line", [(-0.02, y), (0.02, y + 0.03)], c["light"], 0.006), ("line", [(0.02, y), (-0.02, y + 0.03)], c["light"], 0.006)]
    return Piece(outline, c["metal"], details)


def staff(t, c):
    """A long cane of bamboo, its nodes ringed darker, a cord wound where the hands hold it."""
    L = 1.35 + 0.05 * t + 0.3
    w = 0.024
    outline = [(w, -0.08), (w, L), (0.0, L + 0.015), (-w, L), (-w, -0.08)]
    details = []
    y = 0.12
    while y < L - 0.05:
        details.append(("line", [(-w, y), (w, y)], c["dark"], 0.012))
        y += 0.24
    details += [("poly", [(-w - 0.004, 0.22), (w + 0.004, 0.22), (w + 0.004, 0.36), (-w - 0.004, 0.36)], c["fit"]),
                ("line", [(0.008, -0.06), (0.008, L - 0.02)], c["light"], 0.008)]
    return Piece(outline, c["metal"], details)


# Each look's shape: how a weapon item of that look is drawn, from its tier and its metal.
WEAPON_SHAPES = {
    "wraps": wraps,
    "gauntlet": gauntlet,
    "claws": lambda t, c: gauntlet(t, c, claws=True),
    "dagger": dagger,
    "fangs": lambda t, c: dagger(t, c, edge="serrated"),
    "kris": lambda t, c: dagger(t, c, edge="wavy"),
    "sword": sword,
    "katana": katana,
    "axe": axe,
    "staff": staff,
    "polearm": polearm,
}


def weapon(item_id):
    """The piece a weapon item's look describes; a look gear.py cannot draw stops the generator."""
    looks = gear_table.looks(gear_table.WEAPONS)
    if item_id not in looks:
        raise SystemExit("gear: weapon %s has no record in gear_table.py" % item_id)
    look = looks[item_id]
    if look.shape not in WEAPON_SHAPES or look.metal not in METALS:
        raise SystemExit("gear: %s's look %s names a shape or metal that gear.py does not draw" % (item_id, look))
    return WEAPON_SHAPES[look.shape](int(item_id.lstrip("abcdefghijklmnopqrstuvwxyz")), METALS[look.metal])


def weapons():
    """(item id, piece) of every weapon, in the table's order."""
    return [(r.id, weapon(r.id)) for r in gear_table.WEAPONS]


def arc(cx, cy, rx, ry, a0, a1, n=10):
    return [(cx + math.cos(math.radians(a0 + (a1 - a0) * k / n)) * rx, cy + math.sin(math.radians(a0 + (a1 - a0) * k / n)) * ry)
            for k in range(n + 1)]


def mix(colour, other, t):
    """`colour` moved the fraction t of the way to `other` (both #rrggbb)."""
    a = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(other[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % int(round(x + (y - x) * t)) for x, y in zip(a, b))
