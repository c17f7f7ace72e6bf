"""Gear in the weapon, head and forearm bones' spaces: each piece's silhouette (the polygon the game
draws, glows and trails from) and the details painted over it in its picture (grips, guards,
fullers, gems, bands). Units are skeleton units, y up; weapons point along +y from the grip, fist
weapons along +x over the knuckles.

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


def _gem(x, y, r, colour):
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
        details += _gem(-0.02, 0.0, 0.012 + 0.004 * t, c["gem"])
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
        details += _gem(0.0, 0.05, 0.01 + 0.002 * t, c["gem"])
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
        details += _gem(0.0, g + 0.02, 0.014 + 0.003 * t, c["gem"])
        details += _gem(0.0, 0.0, 0.01 + 0.002 * t, c["gem"])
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
        details += _gem(0.0, top - 0.2, 0.016 + 0.003 * t, c["gem"])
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
        details += _gem(0.0, L - 0.02, 0.014 + 0.002 * t, c["gem"])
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


# Hats are drawn upright around the setup pose's head (centre 0.01, 1.52, about 0.12 across the
# middle, facing +x); bracelets around the near forearm just above the wrist (x 0, y 0.71 to 0.97).
# Which shape and colours each item wears is its look in tools/content/gear_table.py.
HEAD = (0.01, 1.52)


def _arc(cx, cy, rx, ry, a0, a1, n=10):
    return [(cx + math.cos(math.radians(a0 + (a1 - a0) * k / n)) * rx, cy + math.sin(math.radians(a0 + (a1 - a0) * k / n)) * ry)
            for k in range(n + 1)]


def _mix(colour, other, t):
    """`colour` moved the fraction t of the way to `other` (both #rrggbb)."""
    a = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(other[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % int(round(x + (y - x) * t)) for x, y in zip(a, b))


def straw_hat(look):
    """A farmer's hat of woven straw: a wide soft brim, a round crown and a cloth band."""
    crown = _arc(0.01, 1.625, 0.125, 0.13, 0, 180, 12)
    outline = [(-0.27, 1.585), (0.29, 1.585), (0.3, 1.603), (0.135, 1.625)] + crown + [(-0.115, 1.625), (-0.265, 1.605)]
    weave = _mix(look.colour, "#6b4a12", 0.45)
    details = [("poly", [(-0.117, 1.625), (0.137, 1.625), (0.134, 1.665), (-0.114, 1.665)], look.accent)]
    for y in (1.69, 1.72):
        half = 0.125 * math.sqrt(max(0.0, 1 - ((y - 1.625) / 0.13) ** 2))
        details.append(("line", [(0.01 - half + 0.01, y), (0.01 + half - 0.01, y)], weave, 0.007))
    for x in (-0.22, -0.17, 0.18, 0.23):
        details.append(("line", [(x, 1.59), (x + 0.02, 1.605)], weave, 0.006))
    return Piece(outline, look.colour, details)


def leather_cap(look):
    """A close cap of boiled leather: a dome of panels sewn together, a rolled rim and a short peak."""
    dome = _arc(0.01, 1.54, 0.135, 0.135, 0, 180, 12)
    outline = [(0.2, 1.545), (0.2, 1.56), (0.145, 1.565)] + dome[1:] + [(-0.125, 1.49), (-0.09, 1.5)]
    seam = _mix(look.colour, "#000000", 0.45)
    details = [("poly", [(-0.128, 1.535), (0.148, 1.535), (0.146, 1.57), (-0.126, 1.57)], seam),
               ("line", _arc(0.01, 1.555, 0.07, 0.118, 15, 90, 6), seam, 0.008),
               ("line", _arc(0.01, 1.555, 0.07, 0.118, 90, 165, 6), seam, 0.008)]
    for k in range(7):  # stitches along the rim
        x = -0.11 + 0.04 * k
        details.append(("line", [(x, 1.552), (x + 0.018, 1.552)], look.accent, 0.006))
    details.append(("circle", (0.01, 1.676, 0.014), seam))
    return Piece(outline, look.colour, details)


def kasa(look):
    """A wide, flat cone of split bamboo with a knob on top and rings of binding."""
    outline = [(-0.33, 1.585), (0.35, 1.585), (0.355, 1.6), (0.03, 1.75), (0.01, 1.765), (-0.01, 1.75), (-0.335, 1.6)]
    weave = _mix(look.colour, "#3a2a10", 0.4)
    details = []
    for k in range(1, 8):  # splits running up to the point
        x = -0.3 + 0.085 * k
        details.append(("line", [(x, 1.6), (0.01 + (x - 0.01) * 0.2, 1.72)], weave, 0.006))
    for f in (0.3, 0.62):  # binding rings
        details.append(("line", [(-0.335 + 0.345 * f, 1.6 + 0.15 * f), (0.355 - 0.345 * f, 1.6 + 0.15 * f)], look.accent, 0.012))
    details.append(("poly", [(-0.335, 1.585), (0.35, 1.585), (0.354, 1.6), (-0.334, 1.6)], look.accent))
    details.append(("circle", (0.01, 1.765, 0.018), look.accent))
    return Piece(outline, look.colour, details)


def helmet(look):
    """A plain iron helm: a riveted dome, a rim, a nose guard and a guard over the nape."""
    dome = _arc(0.01, 1.52, 0.15, 0.165, 0, 180, 12)
    outline = [(0.17, 1.49), (0.165, 1.52)] + dome + [(-0.15, 1.42), (-0.2, 1.38), (-0.12, 1.46)]
    light = _mix(look.colour, "#ffffff", 0.45)
    details = [("poly", [(-0.14, 1.52), (0.165, 1.52), (0.165, 1.55), (-0.14, 1.55)], look.accent),
               ("poly", [(0.12, 1.52), (0.15, 1.52), (0.15, 1.43), (0.13, 1.43)], look.accent),
               ("line", _arc(0.01, 1.52, 0.1, 0.12, 40, 110, 6), light, 0.016),
               ("line", [(0.01, 1.55), (0.01, 1.685)], look.accent, 0.012)]
    for x in (-0.11, -0.05, 0.07, 0.13):
        details.append(("circle", (x, 1.535, 0.009), light))
    return Piece(outline, look.colour, details)


def hood(look):
    """A monk's hood of plain cloth, its folds falling over the nape and the shoulders."""
    outline = [(0.145, 1.63), (0.07, 1.705), (-0.07, 1.705), (-0.165, 1.62), (-0.2, 1.46), (-0.23, 1.3), (-0.02, 1.3),
               (0.0, 1.4), (0.05, 1.5), (0.11, 1.6)]
    details = [("line", [(0.14, 1.625), (0.1, 1.595), (0.045, 1.5), (0.0, 1.4), (-0.015, 1.31)], look.accent, 0.018),
               ("line", [(-0.12, 1.64), (-0.17, 1.34)], look.accent, 0.012),
               ("line", [(-0.04, 1.68), (-0.1, 1.42)], look.accent, 0.009)]
    return Piece(outline, look.colour, details)


def horned_helmet(look):
    """A warlord's helmet: a lacquered bowl, a flared neck guard of lames, and two tall horns of
    gilded metal rising from the brow."""
    dome = _arc(0.01, 1.55, 0.14, 0.13, 0, 180, 10)
    outline = ([(0.16, 1.53)] + dome + [(-0.14, 1.53), (-0.2, 1.47), (-0.26, 1.4), (-0.2, 1.39), (-0.14, 1.43),
                                       (-0.1, 1.48)])
    horn = look.accent
    details = [("poly", [(0.08, 1.62), (0.11, 1.64), (0.2, 1.78), (0.21, 1.9), (0.16, 1.79), (0.08, 1.67)], horn),
               ("poly", [(0.06, 1.63), (0.09, 1.65), (0.1, 1.8), (0.06, 1.91), (0.05, 1.79), (0.04, 1.66)], horn),
               ("circle", (0.09, 1.625, 0.028), horn),
               ("circle", (0.09, 1.625, 0.013), "#b3282d"),
               ("poly", [(-0.145, 1.53), (0.165, 1.53), (0.16, 1.565), (-0.14, 1.565)], horn)]
    for k in range(3):  # the lames of the neck guard
        y = 1.5 - 0.035 * k
        details.append(("line", [(-0.13 - 0.03 * k, y), (-0.19 - 0.03 * k, y - 0.045)], horn, 0.01))
    for x in (-0.09, -0.03, 0.03):
        details.append(("circle", (x, 1.548, 0.008), horn))
    return Piece(outline, look.colour, details)


def crown(look):
    """An emperor's crown of gold, its points tipped with pearls and a great gem at the front."""
    outline = [(-0.13, 1.585), (0.14, 1.585), (0.15, 1.64), (0.16, 1.74), (0.1, 1.67), (0.06, 1.77), (0.01, 1.68),
               (-0.04, 1.77), (-0.08, 1.67), (-0.14, 1.74), (-0.135, 1.64)]
    details = [("poly", [(-0.13, 1.585), (0.14, 1.585), (0.145, 1.615), (-0.132, 1.615)], _mix(look.colour, "#5a3a08", 0.4))]
    for x, y in ((0.06, 1.77), (-0.04, 1.77), (0.16, 1.74), (-0.14, 1.74)):
        details.append(("circle", (x, y, 0.016), "#fff0b0"))
    details += _gem(0.01, 1.64, 0.02, look.accent)
    return Piece(outline, look.colour, details)


HAT_SHAPES = {f.__name__: f for f in (straw_hat, leather_cap, kasa, helmet, hood, horned_helmet, crown)}


def _band(y0, y1, w0, w1):
    return [(-w0, y0), (w0, y0), (w1, y1), (-w1, y1)]


def cord(look):
    """A braided cord tied round the wrist, its knot hanging loose."""
    outline = _band(0.755, 0.79, 0.058, 0.059) + [(-0.059, 0.79), (-0.075, 0.745), (-0.06, 0.74)]
    details = [("line", [(-0.05 + 0.02 * k, 0.757), (-0.04 + 0.02 * k, 0.788)], look.accent, 0.007) for k in range(6)]
    details.append(("circle", (-0.062, 0.772, 0.013), look.accent))
    return Piece(outline, look.colour, details)


def band(look):
    """A plain band of beaten metal with darker rolled edges and a bright streak."""
    outline = _band(0.735, 0.815, 0.06, 0.063)
    details = [("poly", _band(0.735, 0.75, 0.061, 0.0615), look.accent), ("poly", _band(0.8, 0.815, 0.0625, 0.063), look.accent),
               ("poly", _band(0.762, 0.776, 0.061, 0.0615), _mix(look.colour, "#ffffff", 0.45))]
    return Piece(outline, look.colour, details)


def beads(look):
    """Round beads threaded on a dark string."""
    outline = _band(0.745, 0.8, 0.06, 0.06)
    details = [("line", [(-0.06, 0.772), (0.06, 0.772)], look.accent, 0.01)]
    for x in (-0.045, -0.015, 0.015, 0.045):
        details += [("circle", (x, 0.772, 0.02), look.colour), ("circle", (x - 0.006, 0.779, 0.006), "#ffffff")]
    return Piece(outline, look.colour, details)


def cuff(look):
    """A broad, polished cuff with an engraved line and a shine across it."""
    outline = _band(0.72, 0.84, 0.062, 0.066)
    details = [("poly", _band(0.72, 0.735, 0.063, 0.0635), look.accent), ("poly", _band(0.825, 0.84, 0.0655, 0.066), look.accent),
               ("line", [(-0.055, 0.78), (0.056, 0.78)], look.accent, 0.006),
               ("poly", [(0.01, 0.74), (0.03, 0.74), (0.0, 0.82), (-0.02, 0.82)], "#ffffff")]
    return Piece(outline, look.colour, details)


def bangle(look):
    """A smooth, rounded ring cut from one stone, lit along its edge."""
    outline = [(-0.062, 0.752), (-0.05, 0.74), (0.05, 0.74), (0.064, 0.752), (0.066, 0.78), (0.052, 0.794), (-0.05, 0.794),
               (-0.064, 0.78)]
    details = [("line", [(-0.042, 0.785), (0.045, 0.785)], look.accent, 0.008),
               ("circle", (0.03, 0.776, 0.006), "#ffffff")]
    return Piece(outline, look.colour, details)


def bracer(look):
    """A long bracer of metal plates with raised edges and a set gem."""
    outline = _band(0.71, 0.87, 0.062, 0.07)
    details = [("poly", _band(0.71, 0.73, 0.063, 0.064), look.accent), ("poly", _band(0.85, 0.87, 0.069, 0.07), look.accent),
               ("line", [(-0.055, 0.79), (0.06, 0.79)], look.accent, 0.008)]
    details += _gem(0.0, 0.79, 0.018, look.gem)
    return Piece(outline, look.colour, details)


def feathers(look):
    """A golden bracer with flame-coloured feathers fanning out from it."""
    plumes = []
    for k, (dx, dy) in enumerate(((-0.13, 0.74), (-0.14, 0.79), (-0.12, 0.84))):
        plumes.append(("poly", [(-0.05, dy - 0.015), (dx, dy - 0.02 + 0.01 * k), (dx - 0.03, dy + 0.01), (-0.05, dy + 0.015)],
                       look.accent))
    outline = _band(0.72, 0.86, 0.062, 0.068)
    details = plumes + [("poly", _band(0.72, 0.74, 0.063, 0.064), _mix(look.colour, "#5a3a08", 0.4)),
                        ("poly", _band(0.84, 0.86, 0.067, 0.068), _mix(look.colour, "#5a3a08", 0.4))]
    details += _gem(0.0, 0.79, 0.02, look.gem)
    return Piece(outline, look.colour, details)


BRACELET_SHAPES = {f.__name__: f for f in (cord, band, beads, cuff, bangle, bracer, feathers)}


def worn(shapes, item_id, look):
    """The piece an item's look describes; a shape this file lacks stops the generator."""
    if look.shape not in shapes:
        raise SystemExit("gear: %s's look names the shape '%s', which gear.py does not draw" % (item_id, look.shape))
    return shapes[look.shape](look)


def hats():
    """(item id, piece) of every hat with a look, in the table's order."""
    return [(i, worn(HAT_SHAPES, i, look)) for i, look in gear_table.looks(gear_table.HATS).items()]


def bracelets():
    """(item id, piece) of every bracelet with a look, in the table's order."""
    return [(i, worn(BRACELET_SHAPES, i, look)) for i, look in gear_table.looks(gear_table.BRACELETS).items()]
