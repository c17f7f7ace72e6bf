"""Gear in the weapon, head and forearm bones' spaces: each piece's silhouette (the polygon the game
draws, glows and trails from) and the details painted over it in its picture (grips, guards,
fullers, gems, bands). Units are skeleton units, y up; weapons point along +y from the grip, fist
weapons along +x over the knuckles.

A tier's metal and fittings come from TIERS: iron with wood, steel with bronze, gold with rubies,
and a dark crimson blade set in gold with sapphires; each tier is larger and carries more ornament.
"""
import json
import math
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

INK = "#1f1c22"
TIERS = {
    1: {"metal": "#8e949c", "light": "#c3c8ce", "dark": "#5d6269", "fit": "#6b4a2b", "grip": "#5a3b22", "gem": None},
    2: {"metal": "#a9c4e4", "light": "#e4f0fb", "dark": "#6f8cb0", "fit": "#b0773a", "grip": "#3b2a1e", "gem": "#3aa1d8"},
    3: {"metal": "#d9a21e", "light": "#ffe08a", "dark": "#8c6210", "fit": "#f2d36b", "grip": "#6b1d1d", "gem": "#d3263a"},
    4: {"metal": "#a81c2c", "light": "#ff7a6a", "dark": "#5a0a14", "fit": "#e8bb3c", "grip": "#1e1e2a", "gem": "#2f6bff"},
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


def _blade_lines(y0, y1, width, t):
    """A fuller down the blade and a bright edge on its near side."""
    c = TIERS[t]
    out = [("poly", [(0.004, y0), (width * 0.55, y0), (width * 0.2, y1), (0.004, y1)], c["light"]),
           ("line", [(0, y0 + 0.02), (0, y1 - (y1 - y0) * 0.12)], c["dark"], 0.012 + 0.002 * t)]
    return out


def gauntlet(t):
    c = TIERS[t]
    reach = 0.085 + 0.02 * t
    body = [(-0.12, -0.06), (0.035, -0.065), (0.07, -0.05)]
    spikes = []
    for k in range(t if t > 1 else 0):  # knuckle spikes, one more each tier
        y = -0.04 + 0.08 * (k + 0.5) / t
        hw = 0.04 / t * 0.95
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


def dagger(t):
    c = TIERS[t]
    L = 0.24 + 0.04 * t
    g = 0.05 + 0.012 * t  # guard half-width
    base = 0.06
    if t == 4:  # a wavy blade
        right = [(0.024, base)] + [(0.024 + 0.012 * math.sin(k * math.pi / 2), base + L * 0.8 * k / 4) for k in range(1, 5)]
    else:
        right = [(0.022 + 0.002 * t, base), (0.014 + 0.002 * t, base + L * 0.8)]
    blade = right + [(0.0, base + L)]
    grip = [(0.015, -0.07), (0.015, 0.04), (g, 0.04 - (0.02 if t >= 3 else 0.0)), (g, 0.06)]
    outline = _mirror(grip[:1] + grip[1:] + blade)
    details = [("poly", [(-0.015, -0.06), (0.015, -0.06), (0.015, 0.04), (-0.015, 0.04)], c["grip"]),
               ("circle", (0.0, -0.07, 0.022 + 0.003 * t), c["fit"]),
               ("poly", [(-g, 0.04 - (0.02 if t >= 3 else 0.0)), (g, 0.04 - (0.02 if t >= 3 else 0.0)), (g, 0.06), (-g, 0.06)], c["fit"])]
    details += _blade_lines(base + 0.01, base + L * 0.8, 0.022, t)
    for k in range(3):
        details.append(("line", [(-0.015, -0.04 + 0.03 * k), (0.015, -0.03 + 0.03 * k)], INK, 0.006))
    if c["gem"]:
        details += _gem(0.0, 0.05, 0.01 + 0.002 * t, c["gem"])
    return Piece(outline, c["metal"], details)


def sword(t):
    c = TIERS[t]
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
    details += _blade_lines(g + 0.05, g + L * 0.85, w, t)
    for k in range(5):
        details.append(("line", [(-0.02, 0.05 + 0.045 * k), (0.02, 0.07 + 0.045 * k)], INK, 0.007))
    if c["gem"]:
        details += _gem(0.0, g + 0.02, 0.014 + 0.003 * t, c["gem"])
        details += _gem(0.0, 0.0, 0.01 + 0.002 * t, c["gem"])
    return Piece(outline, c["metal"], details)


def axe(t):
    c = TIERS[t]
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


def polearm(t):
    c = TIERS[t]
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


WEAPONS = {"fist": gauntlet, "dagger": dagger, "sword": sword, "axe": axe, "polearm": polearm}


# Hats are drawn upright around the setup pose's head (centre 0.01, 1.52, about 0.12 across the
# middle, facing +x); bracelets around the near forearm just above the wrist (x 0, y 0.71 to 0.97).
HEAD = (0.01, 1.52)


def _arc(cx, cy, rx, ry, a0, a1, n=10):
    return [(cx + math.cos(math.radians(a0 + (a1 - a0) * k / n)) * rx, cy + math.sin(math.radians(a0 + (a1 - a0) * k / n)) * ry)
            for k in range(n + 1)]


def headband(colour, trim):
    outline = [(-0.125, 1.54), (0.128, 1.565), (0.128, 1.615), (-0.115, 1.6), (-0.2, 1.56), (-0.25, 1.46), (-0.19, 1.5)]
    details = [("line", [(-0.11, 1.575), (0.126, 1.592)], trim, 0.012),
               ("poly", [(-0.13, 1.55), (-0.1, 1.53), (-0.095, 1.61), (-0.13, 1.61)], trim)]
    return Piece(outline, colour, details)


def straw_hat(colour, band):
    outline = [(-0.28, 1.6), (-0.24, 1.585), (0.25, 1.585), (0.29, 1.6), (0.04, 1.8), (0.02, 1.8)]
    details = [("poly", [(-0.115, 1.6), (0.14, 1.6), (0.12, 1.635), (-0.1, 1.635)], band)]
    for k in (0.33, 0.55, 0.77):
        details.append(("line", [(-0.28 + 0.3 * k, 1.6 + 0.2 * k), (0.29 - 0.26 * k, 1.6 + 0.2 * k)], "#a8842c", 0.008))
    return Piece(outline, colour, details)


def helmet(colour, crest):
    dome = _arc(0.01, 1.52, 0.15, 0.16, 0, 180, 12)
    outline = [(0.17, 1.49), (0.165, 1.52)] + dome + [(-0.15, 1.42), (-0.2, 1.38), (-0.12, 1.46)]
    details = [("poly", [(-0.14, 1.52), (0.165, 1.52), (0.165, 1.55), (-0.14, 1.55)], "#d7dbe0"),
               ("poly", [(0.12, 1.52), (0.15, 1.52), (0.15, 1.43), (0.13, 1.43)], "#d7dbe0"),
               ("poly", [(-0.02, 1.67), (0.03, 1.67), (0.09, 1.78), (-0.1, 1.74)], crest)]
    return Piece(outline, colour, details)


def hood(colour, lining):
    outline = [(0.14, 1.63), (0.06, 1.7), (-0.08, 1.69), (-0.17, 1.58), (-0.18, 1.34), (-0.08, 1.39), (-0.1, 1.52), (0.0, 1.62)]
    details = [("poly", [(0.14, 1.63), (0.0, 1.62), (-0.04, 1.6), (0.1, 1.6)], lining),
               ("line", [(-0.12, 1.64), (-0.155, 1.38)], "#1f3d1c", 0.01)]
    return Piece(outline, colour, details)


def horned_helmet(colour, horn):
    dome = _arc(0.01, 1.55, 0.14, 0.12, 0, 180, 10)
    outline = [(0.15, 1.53)] + dome + [(-0.13, 1.53)]
    details = [("poly", [(0.1, 1.6), (0.2, 1.66), (0.25, 1.8), (0.19, 1.7), (0.12, 1.66)], horn),
               ("poly", [(-0.08, 1.6), (-0.19, 1.67), (-0.24, 1.82), (-0.16, 1.71), (-0.1, 1.66)], horn),
               ("poly", [(-0.135, 1.53), (0.155, 1.53), (0.15, 1.565), (-0.13, 1.565)], "#6b4a2b"),
               ("line", [(0.01, 1.57), (0.01, 1.67)], "#5d6269", 0.012)]
    for x in (-0.09, -0.03, 0.05, 0.11):
        details.append(("circle", (x, 1.548, 0.008), "#e4e7ea"))
    return Piece(outline, colour, details)


def top_hat(colour, band):
    outline = [(-0.18, 1.6), (0.19, 1.6), (0.19, 1.635), (0.12, 1.635), (0.125, 1.84), (-0.105, 1.84), (-0.1, 1.635), (-0.18, 1.635)]
    details = [("poly", [(-0.1, 1.635), (0.12, 1.635), (0.121, 1.67), (-0.101, 1.67)], band),
               ("poly", [(0.07, 1.69), (0.1, 1.69), (0.1, 1.82), (0.07, 1.82)], "#3a3a40")]
    return Piece(outline, colour, details)


def crown(colour, gem):
    outline = [(-0.13, 1.585), (0.14, 1.585), (0.15, 1.64), (0.16, 1.74), (0.1, 1.67), (0.06, 1.77), (0.01, 1.68),
               (-0.04, 1.77), (-0.08, 1.67), (-0.14, 1.74), (-0.135, 1.64)]
    details = [("poly", [(-0.13, 1.585), (0.14, 1.585), (0.145, 1.615), (-0.132, 1.615)], "#a87a18")]
    for x, y in ((0.06, 1.77), (-0.04, 1.77), (0.16, 1.74), (-0.14, 1.74)):
        details.append(("circle", (x, y, 0.016), "#fff0b0"))
    details += _gem(0.01, 1.64, 0.02, gem)
    return Piece(outline, colour, details)


HATS = [
    (headband, "#c23b22", "#f2ead3"),
    (straw_hat, "#d9b44a", "#8b1e1e"),
    (helmet, "#6f7c8c", "#c23b22"),
    (hood, "#3f7d3a", "#1e3a1c"),
    (horned_helmet, "#8e949c", "#f2ead3"),
    (top_hat, "#1e1e1e", "#b3282d"),
    (crown, "#e8bb3c", "#2f6bff"),
    (headband, "#2e5e9e", "#e8bb3c"),
    (straw_hat, "#b8860b", "#1e1e1e"),
    (helmet, "#4a7a8c", "#e8bb3c"),
    (hood, "#6b3f8c", "#2a1a40"),
    (horned_helmet, "#707070", "#d9b44a"),
]


def hat(i):
    make, colour, accent = HATS[(i - 1) % len(HATS)]
    return make(colour, accent)


def _band(y0, y1, w0, w1):
    return [(-w0, y0), (w0, y0), (w1, y1), (-w1, y1)]


BRACELETS = [
    # band colour, trim colour, studs, gem
    ("#7a4a2a", "#c9a66b", 2, None),
    ("#8e949c", "#5d6269", 3, None),
    ("#e8bb3c", "#a87a18", 0, "#d3263a"),
    ("#2e8b57", "#9fe0b8", 0, None),
    ("#2a2a2a", "#c3c8ce", 4, None),
    ("#f2ead3", "#b3282d", 0, None),
    ("#e8bb3c", "#fff0b0", 2, "#2f6bff"),
]


def bracelet(i):
    band, trim, studs, gem = BRACELETS[(i - 1) % len(BRACELETS)]
    kind = (i - 1) % len(BRACELETS)
    outline = _band(0.73, 0.82, 0.06, 0.064)
    details = [("poly", _band(0.73, 0.745, 0.061, 0.062), trim), ("poly", _band(0.805, 0.82, 0.0635, 0.064), trim)]
    if kind == 3:  # beads
        outline = _band(0.735, 0.8, 0.055, 0.058)
        details = [("circle", (x, 0.768, 0.02), "#2e8b57") for x in (-0.04, 0.0, 0.04)] + \
                  [("circle", (x - 0.006, 0.775, 0.006), trim) for x in (-0.04, 0.0, 0.04)]
    if kind == 4:  # spikes along the band
        outline = _band(0.73, 0.82, 0.06, 0.064)[:2] + [(0.09, 0.775)] + _band(0.73, 0.82, 0.06, 0.064)[2:] + [(-0.09, 0.775)]
    if kind == 5:  # a cloth wrap
        details = [("line", [(-0.06, 0.74 + 0.025 * k), (0.062, 0.755 + 0.025 * k)], trim if k == 1 else "#cfc6ad", 0.008) for k in range(3)]
    for k in range(studs):
        details.append(("circle", (-0.035 + 0.07 * (k + 0.5) / studs, 0.775, 0.01), trim))
    if gem:
        details += _gem(0.0, 0.775, 0.016, gem)
    return Piece(outline, band, details)


def item_ids(prefix, count):
    """Hat or bracelet ids that get a picture: a fixed default list and every one the configuration names."""
    ids = ["%s%d" % (prefix, i) for i in range(1, count + 1)]
    path = os.path.join(ROOT, "assets", "Data", "Config.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            config = json.load(f)
        for cat in config.get("itemCategories", []) or []:
            for item in cat.get("items", []) or []:
                iid = str(item.get("id", ""))
                if iid.startswith(prefix) and iid != prefix + "0" and iid not in ids:
                    ids.append(iid)
    return ids
